// The BIOS keyboard service (interrupt 16h) on the machine's keyboard buffer,
// Machine().kbBuf with kbHead (next word to read) and kbTail (next free
// place), as the BIOS kept it at 0040:001A / 0040:001C. A key word holds the
// scan code in its high byte and the character in its low byte. The window
// front end pushes host keys straight into that buffer; headless, the
// scripted input (platform/inputscript.h) does. These functions read only the
// machine state.
#pragma once
#include <cstdint>

// Function 1: true when a key word is waiting (it stays in the buffer). A
// poll that finds none lets time move (see InputIdle).
bool BiosKeyWaiting();
// Function 1's word: the waiting key word without taking it, 0 when none
// (a poll, as BiosKeyWaiting).
uint16_t BiosPeekKey();
// Function 0: waits for a key word and takes it.
uint16_t BiosReadKey();
// Empties the type-ahead: tail := head.
void BiosFlushKeys();
// Puts a key word at the tail; false when the buffer is full (it holds
// kKbBufWords - 1 words, one place always free).
bool BiosPushKey(uint16_t word);
// Words waiting.
int BiosKeyCount();

// Key names for scripts and tools: "esc", "enter", "space", "tab", "bksp",
// "up", "down", "left", "right", "home", "end", "pgup", "pgdn", "ins",
// "del", "kp0", "f1" to "f10", a single letter or digit ("a", "7"; an upper
// case letter gives its shifted word), or a number "0x1C0D". False when
// unknown.
bool KeyWordFromName(const char* name, uint16_t* word);
// The key word a plain ASCII character types (letters, digits, space and
// the common punctuation); false for others.
bool KeyWordFromChar(char c, uint16_t* word);

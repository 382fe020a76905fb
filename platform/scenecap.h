// Scene capture: one picture of every screen a program holds, for a contact
// sheet of the game (tools/road-sheet).
//
// With MIREL_CAPTURE_SCENES=DIR in the environment the program looks at the
// display after every wait of its clock. A picture that stays up for at
// least kSceneMinHoldMs is one step of a scene; steps that differ from the
// first step of their run in no more than kSceneChangeShare of the pixels
// above the caption strip (rows 0 to 179: a new caption line, the hero a few
// cells on, a text box) belong to the same run, and a blank or black
// picture ends a run. Of every run that stayed up kSceneMinRunMs or longer
// the step that stayed up longest (the last of equals: the menu waiting for
// a key, the caption line read longest, the walk's text box) is written;
// and of a burst of shorter runs (a battle's moving fighters, a sequence of
// pictures) that stayed up kSceneMinBurstMs in all, before a run that
// counts or a black picture, the step that stayed up longest too. Each as
// DIR/<n>-<k>.png: n the line of the
// hand-over log (MIREL_CHAIN_LOG) that started the program, 0 without a
// log or for the first program, k counting the program's pictures from 1
// (both three digits or more). Each picture appends "<n> <k> <first ms>
// <shown ms>" to DIR/scenes.log: the program's clock when the run (or
// burst) came up and when the step written did.
#pragma once
#include <cstdint>

enum : uint32_t { kSceneMinHoldMs = 100, kSceneMinRunMs = 400, kSceneMinBurstMs = 1000 };
// In parts of a thousand.
enum : uint32_t { kSceneChangeShare = 40 };

// Starts looking when the environment asks for it (once a process).
void SceneCaptureArm();
// The picture up now ends its run and the run is written when it counts:
// before a hand-over and at the program's end.
void SceneCaptureFlush();
// Tests: forget everything and look at nothing.
void SceneCaptureResetForTest();

// The party's item and ally lists in the game state: items handed over by
// site events and chapter scripts, items taken away by picture id, and a new
// ally list that also chooses the hero's attack, alternative attack and
// guard action records.
#pragma once
#include <cstdint>

#include "engine/data/stg.h"

enum : int16_t { kMaxItems = 45, kMaxAllies = 6, kItemConsumable = 1 };

// Appends what fits; of the rest, each item that is not a consumable takes
// the place of the first consumable at or after a scan position that
// carries over from record to record, the others are dropped.
void AddItems(const PartyItem* items, int16_t n);
// Removes every item carrying one of the n picture ids (ids taken from the
// last, the list scanned from its end); the item menu's mark is cleared.
void DelItems(const int16_t* ids, int16_t n);
// Installs n allies (at most 6) and the guard action; ActAlt becomes entry
// 0's key, ActAtk the last entry's in game mode 0, else the entry whose key
// was the attack before (from index 1 on), or entry 1.
void SetAllyList(const AllyRec* list, int16_t n, int16_t guard);

// What the road check and mirel-check ask of the game folder's open files:
// whether a record a branch names is there.
#pragma once
#include <array>
#include <cstdint>

#include "engine/pic/pic.h"
#include "engine/scene/cast.h"

// Picture n of an open picture file: its index entry read and not empty.
bool HasPicture(int16_t handle, const FileHeadPic* head, int16_t n);
// Entry n of a MIREL.DAM section, of a size above 0.
bool HasDamRecord(int16_t section, int16_t n);
// The pictures a talk turn shows with its portrait: the background, the
// face and its eye and mouth frames (-1 where there is none).
std::array<int16_t, 6> TurnPictures(const TalkTurn& turn, const PortraitRec& p);

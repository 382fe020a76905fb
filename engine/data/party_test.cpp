#include "engine/data/party.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Type 1 equals kItemConsumable; any other value makes an item that may replace a consumable but
// is not replaced itself.
PartyItem Item(int16_t pic, int16_t type) {
  PartyItem it{};
  it.Pic = pic;
  it.Type = type;
  it.BigPic = -1;
  return it;
}

class PartyTest : public ::testing::Test {
 protected:
  // CurStg is a global, so without the reset the entries and counts of one test would reach the
  // next.
  void SetUp() override { CurStg = StgState{}; }
  // Sets entries and count together; the caller must pass at most 45 items, the size of the array.
  static void Fill(const std::vector<PartyItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) CurStg.PartyItem[i] = items[i];
    ItemCount(CurStg) = static_cast<uint16_t>(items.size());
  }
  // Reads only the counted entries, so copies left behind the end after a removal do not show.
  static std::vector<int16_t> Pics() {
    std::vector<int16_t> v;
    for (int i = 0; i < ItemCount(CurStg); ++i) v.push_back(CurStg.PartyItem[i].Pic);
    return v;
  }
};

TEST_F(PartyTest, ItemsAreAppendedWhileThereIsRoom) {
  Fill({Item(1, 1)});
  const PartyItem add[] = {Item(235, 0), Item(237, 1)};
  AddItems(add, 2);
  EXPECT_EQ(Pics(), (std::vector<int16_t>{1, 235, 237}));
}

TEST_F(PartyTest, AFullListGivesUpItsConsumablesFromTheFront) {
  // 44 items: 0..43, consumables at 5, 9 and 20.
  std::vector<PartyItem> items;
  // With 44 entries the room is 1, so only the first new record is appended and the other five go
  // through the replacement loop.
  for (int i = 0; i < 44; ++i) items.push_back(Item(static_cast<int16_t>(i), i == 5 || i == 9 || i == 20 ? 1 : 0));
  Fill(items);
  const PartyItem add[] = {Item(100, 0), Item(101, 1), Item(102, 0), Item(103, 2), Item(104, 0), Item(105, 0)};
  AddItems(add, 6);
  // 100 appended; 101 (a consumable) dropped; 102, 103, 104 take places
  // 5, 9, 20; no consumable is left for 105.
  ASSERT_EQ(ItemCount(CurStg), 45);
  EXPECT_EQ(CurStg.PartyItem[44].Pic, 100);
  EXPECT_EQ(CurStg.PartyItem[5].Pic, 102);
  EXPECT_EQ(CurStg.PartyItem[9].Pic, 103);
  EXPECT_EQ(CurStg.PartyItem[20].Pic, 104);
  for (int i = 0; i < 45; ++i) EXPECT_NE(CurStg.PartyItem[i].Pic, 105);
}

TEST_F(PartyTest, TheScanPositionCarriesOverFromRecordToRecord) {
  std::vector<PartyItem> items;
  for (int i = 0; i < 45; ++i) items.push_back(Item(static_cast<int16_t>(i), i == 3 || i == 40 ? 1 : 0));
  Fill(items);
  // The first newcomer takes place 3, the second must not look before 4.
  CurStg.PartyItem[3].Type = 1;
  // The list is full, so all three records need a consumable: 200 takes place 3 and moves the scan
  // to 4, 201 takes 40, and 202 finds none and is dropped.
  const PartyItem add[] = {Item(200, 0), Item(201, 0), Item(202, 0)};
  AddItems(add, 3);
  EXPECT_EQ(CurStg.PartyItem[3].Pic, 200);
  EXPECT_EQ(CurStg.PartyItem[40].Pic, 201);
  EXPECT_EQ(ItemCount(CurStg), 45);
}

TEST_F(PartyTest, DelItemsRemovesEveryCarrierAndClearsTheMark) {
  Fill({Item(236, 0), Item(5, 1), Item(236, 0), Item(812, 0), Item(7, 1)});
  CurStg.MenuCursor[10].Item = 34;
  CurStg.MenuCursor[10].Page = 12;
  // Id 236 is handled first and leaves 5, 812, 7; then 812 goes.
  const int16_t ids[] = {812, 236};
  DelItems(ids, 2);
  EXPECT_EQ(Pics(), (std::vector<int16_t>{5, 7}));
  EXPECT_EQ(CurStg.MenuCursor[10].Item, 0);
  EXPECT_EQ(CurStg.MenuCursor[10].Page, 0);
  // An id no item carries still clears the mark.
  CurStg.MenuCursor[10].Item = 34;
  const int16_t none[] = {999};
  DelItems(none, 1);
  EXPECT_EQ(Pics(), (std::vector<int16_t>{5, 7}));
  EXPECT_EQ(CurStg.MenuCursor[10].Item, 0);
}

// A state file is outside input: an item count past the 45 places leaves
// no room (the old room of 45 - count went negative, reading before the
// list and shrinking the count), and DelItems takes it as the 45 there are.
TEST_F(PartyTest, ACountPastTheListIsAFullList) {
  for (int i = 0; i < kMaxItems; ++i) CurStg.PartyItem[i] = Item(static_cast<int16_t>(i), i == 7 ? 1 : 0);
  ItemCount(CurStg) = 60;
  const PartyItem add[] = {Item(300, 1), Item(301, 0), Item(302, 0)};
  AddItems(add, 3);
  EXPECT_EQ(ItemCount(CurStg), 60) << "nothing appended";
  EXPECT_EQ(CurStg.PartyItem[7].Pic, 301) << "a durable newcomer still takes the consumable's place";
  for (int i = 0; i < kMaxItems; ++i) EXPECT_NE(CurStg.PartyItem[i].Pic, 302) << i;
  const int16_t ids[] = {3};
  DelItems(ids, 1);
  EXPECT_EQ(ItemCount(CurStg), kMaxItems - 1);
  EXPECT_EQ(CurStg.PartyItem[3].Pic, 4);
}

TEST_F(PartyTest, SetAllyListChoosesTheAttack) {
  const AllyRec list[] = {{797, {}, 5, 1}, {798, {}, 9, 0}, {799, {}, 11, 0}, {800, {}, 12, 0}, {801, {}, 13, 0}};
  struct Case {
    int16_t mode;
    int16_t oldAtk;  // the attack key before, among old keys 2, 3, 4, 6
    int16_t n;
    int16_t atk;
  };
  const Case cases[] = {
      {0, 6, 5, 13},                 // mode 0: always the last entry
      {0, 2, 2, 9},  {1, 6, 5, 12},  // old entry 3 stays index 3
      {1, 2, 5, 9},                  // old entry 0: entry 1
      {1, 77, 4, 9},                 // not in the old list: entry 1
      {1, 6, 2, 9},                  // old index 3 past a 2-entry list: its last entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.oldAtk << " " << c.n);
    CurStg = StgState{};
    CurStg.GameMode = c.mode;
    const AllyRec old[] = {{797, {}, 2, 1}, {798, {}, 3, 0}, {799, {}, 4, 0}, {800, {}, 6, 0}};
    for (int i = 0; i < 4; ++i) CurStg.AllyRec[i] = old[i];
    AllyCount(CurStg) = 4;
    CurStg.ActAtk = c.oldAtk;
    CurStg.MenuCursor[11].Item = 90;
    SetAllyList(list, c.n, 20);
    EXPECT_EQ(AllyCount(CurStg), c.n);
    EXPECT_EQ(CurStg.ActGuard, 20);
    EXPECT_EQ(CurStg.ActAlt, 5);
    EXPECT_EQ(CurStg.ActAtk, c.atk);
    EXPECT_EQ(CurStg.MenuCursor[11].Item, 90);
  }
}

}  // namespace

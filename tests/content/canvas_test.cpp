// The drawing canvas of the picture content: text, lines and frames drawn
// in the transparent colour would punch holes that show what lies behind
// the picture, so the canvas keeps them as its fault and the picture build
// refuses the picture by name; holes the art cuts on purpose are no fault.
#include <gtest/gtest.h>

#include <string>

#include "tools/content/art/scenery.h"
#include "tools/content/canvas.h"

namespace {

Canvas WithALine() {
  Canvas c(12, 12, kTransp);
  c.Line(0, 0, 11, 11, kTransp);
  return c;
}

TEST(Canvas, WhatIsDrawnInTheTransparentColourIsItsFault) {
  const struct Case {
    const char* what;
    void (*draw)(Canvas&);
    const char* fault;  // "" for none
  } cases[] = {
      {"a word", [](Canvas& c) { DrawWord(c, "SLOT 1", 2, 2, 1, kTransp, kBlack); },
       "text drawn in the transparent colour 255"},
      {"a word fitted to a box", [](Canvas& c) { DrawWordCentred(c, "UP", 20, 10, 30, 16, kTransp, kTransp); }, "text"},
      {"a number", [](Canvas& c) { DrawNumber(c, 17, 1, 1, 1, kTransp, kBlack); }, "text"},
      {"a line", [](Canvas& c) { c.Line(0, 0, 30, 10, kTransp); }, "a line drawn in the transparent colour"},
      {"a frame's dark side", [](Canvas& c) { c.Frame(0, 0, 20, 10, kGold + 14, kTransp); }, "a frame drawn"},
      {"the first fault is kept",
       [](Canvas& c) {
         c.Line(0, 0, 3, 3, kTransp);
         DrawWord(c, "X", 0, 0, 1, kTransp, kTransp);
       },
       "a line"},
      {"a canvas with a fault put over it", [](Canvas& c) { c.Blit(WithALine(), 1, 1); }, "a line"},
      {"a cut of a canvas with a fault", [](Canvas& c) { c = WithALine().Cut(0, 0, 4, 4); }, "a line"},
      {"letters without an outline", [](Canvas& c) { DrawWord(c, "SAVE", 2, 2, 1, kWhite, kTransp); }, ""},
      {"a number with its outline", [](Canvas& c) { DrawNumber(c, 5, 2, 2, 1, kText, kBlack); }, ""},
      {"a hole cut with a fill", [](Canvas& c) { c.Fill(2, 2, 5, 5, kTransp); }, ""},
      {"a hole cut with an ellipse", [](Canvas& c) { c.Ellipse(10, 6, 3, 3, kTransp); }, ""},
      {"a pixel cleared", [](Canvas& c) { c.Set(3, 3, kTransp); }, ""},
      {"a ramp, a ball, lines and frames in colours",
       [](Canvas& c) {
         c.VRamp(0, 0, 40, 20, kNight, 6);
         c.Ball(20, 10, 6, 6, kGold, 8);
         c.Line(0, 19, 39, 0, kWhite);
         c.Frame(0, 0, 40, 20, kGold + 14, kGold + 3);
       },
       ""},
  };
  for (const Case& k : cases) {
    Canvas c(40, 20, kStone + 4);
    k.draw(c);
    const std::string refusal = DrawnFault(c, "ZOV.PIC picture 980 (menu)");
    if (!*k.fault) {
      EXPECT_TRUE(c.fault.empty()) << k.what << ": " << c.fault;
      EXPECT_TRUE(refusal.empty()) << k.what;
      continue;
    }
    EXPECT_NE(c.fault.find(k.fault), std::string::npos) << k.what << ": " << c.fault;
    EXPECT_EQ(refusal.rfind("ZOV.PIC picture 980 (menu): ", 0), 0u)
        << k.what << ": the refusal names the picture: " << refusal;
  }
}

}  // namespace

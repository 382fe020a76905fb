// Small pictures: numbered labels, banners, hit-point bars and items.
#include <vector>

#include "tools/content/canvas.h"

namespace {

Canvas Label(int n, int w, int h) {
  Canvas c(w, h, kClear);
  // The colour repeats every six numbers, so 8 gets kPurple; n must not be negative, as it indexes
  // the list.
  const uint8_t ramp = static_cast<uint8_t>(std::vector<int>{kSky, kTeal, kPurple, kGold, kPink, kGreen}[n % 6]);
  c.VRamp(0, 0, w, h, ramp, 8);
  c.Frame(0, 0, w, h, kWhite, kGrey + 2);
  DrawNumberCentred(c, n, w / 2, h / 2, w - 4, h - 4, kText, kBlack);
  return c;
}

Canvas Banner(int n, int w, int h) {
  Canvas c(w, h, kTransp);
  c.VRamp(0, 0, w, h, kGold, 16, false);
  c.Frame(0, 0, w, h, kWhite, kSunset + 2);
  // One stud per full 12 columns: width 40 gives studs at 4, 16 and 28. The number is drawn later
  // and covers those beneath it.
  for (int k = 0; k < w / 12; ++k) c.Set(4 + k * 12, h / 2, kWhite);
  DrawNumberCentred(c, n, w / 2, h / 2, w - 6, h - 4, kRed + 2, kGold + 15);
  return c;
}

Canvas Bar(int n, int w, int h) {
  Canvas c(w, h, kBlack);
  // Picture 27 is green, 28 red and others grey; 26 also passes VRamp 4 where the rest pass 10.
  const uint8_t ramp = n == 27 ? kGreen + 4 : n == 28 ? kRed + 4 : kGrey + 2;
  c.VRamp(0, 0, w, h, ramp, n == 26 ? 4 : 10, false);
  return c;
}

Canvas Item(int n, int w, int h) {
  Canvas c(w, h, kTransp);
  c.Ball(w / 2.0, h / 2.0, w * 0.45, h * 0.45, n % 2 ? kPurple : kTeal, 8);
  c.Ball(w * 0.4, h * 0.4, w * 0.12, h * 0.12, kWhite, 2);
  // The number sits low, clear of the highlight: at height 24 it is centred on row 18 with 8 rows
  // to fill.
  DrawNumberCentred(c, n, w / 2, h * 3 / 4, w - 4, h / 3, kText, kBlack);
  return c;
}

Canvas LabelKind(int n, int w, int h) { return Label(n, SizeOr(w, 320), SizeOr(h, 200)); }
Canvas BannerKind(int n, int w, int h) { return Banner(n, SizeOr(w, 320), SizeOr(h, 200)); }
Canvas BarKind(int n, int w, int h) { return Bar(n, SizeOr(w, 320), SizeOr(h, 200)); }
Canvas ItemKind(int n, int w, int h) { return Item(n, SizeOr(w, 320), SizeOr(h, 200)); }

}  // namespace

PICTURE_KIND("label", LabelKind);
PICTURE_KIND("banner", BannerKind);
PICTURE_KIND("bar", BarKind);
PICTURE_KIND("item", ItemKind);

#include "tools/content/art/faces.h"

#include <vector>

Canvas DrawFace(const PortraitDesc& p, EyeState eyes, bool mouthOpen) {
  const int h = std::max(20, 180 - p.fy);
  int right = 0;
  if (p.eye.w) right = std::max(right, p.eye.x + p.eye.w - p.fx);
  if (p.mouth.w) right = std::max(right, p.mouth.x + p.mouth.w - p.fx);
  // Eye line and mouth place in picture coordinates. A portrait without an
  // eye pair gets painted eyes above its mouth; when they would stand at the
  // picture's left edge (the mouth near it) the head turns aside: its eyes
  // close to the mouth and inside the picture, its middle to the right of
  // them, so the face looks to the left.
  ArtRect mouth{p.mouth.x - p.fx, p.mouth.y - p.fy, p.mouth.w, p.mouth.h};
  ArtRect eye;
  bool turned = false;
  if (p.eye.w) {
    eye = ArtRect{p.eye.x - p.fx, p.eye.y - p.fy, p.eye.w, p.eye.h};
  } else {
    const int mid = mouth.x - mouth.w / 2 + mouth.w;
    turned = mid - 1.12 * std::max({mouth.w * 1.56, mouth.w * 1.1, 14.0}) < 1;
    if (turned) {
      const int half = std::max(4, std::min(mouth.w, mid - 3));
      eye = ArtRect{mid - half, mouth.y - mouth.w, 2 * half, std::max(5, mouth.h / 3)};
    } else {
      eye = ArtRect{mid - mouth.w, mouth.y - mouth.h - 14, 2 * mouth.w, std::max(6, mouth.h / 2)};
    }
  }
  const double fcx = eye.x + eye.w / 2.0;  // the middle of the features
  const double eyeY = eye.y + eye.h / 2.0, mouthY = mouth.y + mouth.h / 2.0;
  const double span = std::max(8.0, mouthY - eyeY);
  double rx = std::max({eye.w * 0.78, mouth.w * 1.1, 14.0});
  const double chin = mouthY + span * 0.6 + mouth.h * 0.4;
  // The hair reaches 1.13 radii above the head's middle: the crown is
  // lowered where the picture's top would cut it.
  const double top = std::max(eyeY - span * 1.7, (2 + 0.13 * chin) / 2.13);
  const double ry = (chin - top) / 2, cy = (chin + top) / 2;
  // The hair is 1.12 radii wide on either side of the head's middle. A
  // fitted picture is widened to hold it; a head with its eyes given that
  // would pass the left edge, or the right one of a picture of fixed width,
  // is narrowed.
  double cx = fcx;
  if (turned) {
    rx = std::max(rx, ry * 0.65);
    cx = 1 + rx * 1.12;
  }
  const int w = p.fw > 0 ? p.fw : std::max({right + 24, 90, static_cast<int>(std::ceil(cx + rx * 1.12)) + 2});
  if (cx - rx * 1.12 < 1) rx = (cx - 1) / 1.12;
  if (cx + rx * 1.12 > w - 2) rx = (w - 2 - cx) / 1.12;
  Canvas c(w, h, kTransp);
  const uint32_t seed = static_cast<uint32_t>(p.face);
  const uint8_t hairRamp = static_cast<uint8_t>(kHair + (seed % 3) * 2);
  const uint8_t cloth = static_cast<uint8_t>(std::vector<int>{kRed, kTeal, kPurple, kSky, kGreen, kGold}[seed % 6]);
  // Shoulders and body down to the bottom of the picture.
  const double neckY = chin - ry * 0.1;
  for (int y = static_cast<int>(neckY); y < h; ++y) {
    const double t = (y - neckY) / std::max(1.0, h - neckY);
    const double half = rx * (0.45 + 1.3 * std::min(1.0, t * 2.5));
    for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x)
      c.Set(x, y, static_cast<uint8_t>(cloth + 3 + std::min(10, static_cast<int>(t * 10)) + ((x + y) % 5 == 0)));
  }
  c.Fill(static_cast<int>(cx - rx * 0.28), static_cast<int>(chin - ry * 0.2), static_cast<int>(rx * 0.56),
         static_cast<int>(ry * 0.45), kSkin + 6);
  // Hair behind the head, the head, then the fringe.
  c.Ball(cx, cy - ry * 0.08, rx * 1.12, ry * 1.05, hairRamp, 8);
  c.Ball(cx, cy, rx, ry, kSkin + 3, 13);
  for (int y = static_cast<int>(top - ry * 0.1); y < static_cast<int>(eye.y - 2); ++y)
    for (int x = static_cast<int>(cx - rx * 1.05); x <= static_cast<int>(cx + rx * 1.05); ++x) {
      const double dx = (x + 0.5 - cx) / (rx * 1.05), dy = (y + 0.5 - cy) / (ry * 1.02);
      const bool lock = ((x * 3 + y) / 5) % 3 == 0;
      if (dx * dx + dy * dy <= 1.0 && y < eye.y - 2 - (lock ? 2 : 0) - std::abs(dx) * 3)
        c.Set(x, y, static_cast<uint8_t>(hairRamp + 2 + (lock ? 3 : 0) + (dy < -0.7)));
    }
  // Cheeks.
  c.Ellipse(cx - rx * 0.55, (eyeY + mouthY) / 2 + 2, rx * 0.14, span * 0.12, kPink + 6);
  c.Ellipse(cx + rx * 0.55, (eyeY + mouthY) / 2 + 2, rx * 0.14, span * 0.12, kPink + 6);
  // Eyes: two in the eye rectangle.
  const double er = std::max(1.5, std::min(eye.w / 7.0, eye.h / 2.0 - 0.5));
  const double ery = std::max(1.0, eye.h / 2.0 - 0.5);
  const uint8_t iris = static_cast<uint8_t>(std::vector<int>{kSky + 2, kGreen + 4, kEarth + 3, kPurple + 4}[seed % 4]);
  for (int side = 0; side < 2; ++side) {
    const double ex = eye.x + eye.w * (side ? 0.72 : 0.28);
    if (eyes == kEyesOpen) {
      c.Ellipse(ex, eyeY, er * 1.25, ery, kWhite);
      c.Ellipse(ex, eyeY + 0.3, er * 0.75, ery * 0.95, iris);
      c.Ellipse(ex, eyeY + 0.3, er * 0.35, ery * 0.5, kBlack);
      c.Set(static_cast<int>(ex - er * 0.3), static_cast<int>(eyeY - ery * 0.4), kWhite);
      c.Line(static_cast<int>(ex - er * 1.3), static_cast<int>(eyeY - ery), static_cast<int>(ex + er * 1.3),
             static_cast<int>(eyeY - ery), kHair + 1);
    } else {
      const int dip = eyes == kEyesSmile ? -1 : 1;
      const int x0 = static_cast<int>(ex - er * 1.25), x1 = static_cast<int>(ex + er * 1.25);
      for (int x = x0; x <= x1; ++x) {
        const double t = (x - ex) / (er * 1.25);
        c.Set(x, static_cast<int>(eyeY + dip * (1 - t * t) * std::min(2.0, ery * 0.5)), kHair + 1);
      }
    }
  }
  // Nose.
  c.Line(static_cast<int>(fcx), static_cast<int>(eyeY + span * 0.3), static_cast<int>(fcx - 1),
         static_cast<int>(eyeY + span * 0.6), kSkin + 1);
  // Mouth in the mouth rectangle.
  const double mx = mouth.x + mouth.w / 2.0, my = mouthY;
  const double mw = std::max(2.0, mouth.w * 0.32), mh = std::max(1.0, mouth.h * 0.32);
  if (mouthOpen) {
    c.Ellipse(mx, my, mw, mh, kRed);
    c.Ellipse(mx, my + mh * 0.45, mw * 0.6, mh * 0.45, kRed + 8);
    c.Fill(static_cast<int>(mx - mw * 0.6), static_cast<int>(my - mh + 1), static_cast<int>(mw * 1.2), 1, kWhite);
  } else {
    for (int x = static_cast<int>(mx - mw); x <= static_cast<int>(mx + mw); ++x) {
      const double t = (x - mx) / mw;
      c.Set(x, static_cast<int>(my - (1 - t * t) * -1.0), kRed + 3);
    }
  }
  return c;
}

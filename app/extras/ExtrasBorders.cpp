// The borders: pictures the filter stretches over the whole photo, opaque along the edges
// and clear in the middle, so the photo shows through: soft and rough edges, mats and
// instant-print frames, brushed edges.
#include "ExtrasPictures.h"

namespace extras {

namespace {

constexpr int kWidth = 1500, kHeight = 1000;

// How far in from the nearest edge a pixel lies, in pixels; and which edge that is
// (along: the position along that edge, 0 .. 1).
struct EdgePlace {
  float inset;
  float along;
  int side;  // 0 top, 1 right, 2 bottom, 3 left
};

EdgePlace edgePlace(int x, int y) {
  const float fx = x + 0.5f, fy = y + 0.5f;
  const float d[4] = {fy, kWidth - fx, kHeight - fy, fx};
  int side = 0;
  for (int i = 1; i < 4; ++i)
    if (d[i] < d[side]) side = i;
  const float along = side == 0 || side == 2 ? fx / kWidth : fy / kHeight;
  return {d[side], along, side};
}

void set(float* p, const float rgb[3], float alpha) {
  for (int c = 0; c < 3; ++c) p[c] = rgb[c];
  p[3] = std::clamp(alpha, 0.0f, 1.0f);
}

void softEdge(Canvas& c) {
  const float black[3] = {0.02f, 0.02f, 0.02f};
  c.fill([&](int x, int y, float* p) {
    const EdgePlace e = edgePlace(x, y);
    const float wobble = 14.0f * (fbm(x / float(kWidth), y / float(kHeight), 4, 3, 201) - 0.5f);
    set(p, black, 1 - smoothstep(10.0f, 130.0f, e.inset + wobble));
  });
}

void roughEdge(Canvas& c) {
  const float black[3] = {0.03f, 0.03f, 0.03f};
  c.fill([&](int x, int y, float* p) {
    const EdgePlace e = edgePlace(x, y);
    // The edge line runs about 45 pixels in, torn by two scales of noise along the edge.
    const float tear = 60.0f * (fbm(e.along, e.side * 0.25f, 12, 4, 211) - 0.5f) +
                       14.0f * (unit(hash(x / 3, y / 3, 212)) - 0.5f);
    const float line = 45.0f + tear;
    set(p, black, 1 - smoothstep(line - 1.5f, line + 1.5f, e.inset));
  });
  // Flecks just inside the torn line.
  Random random(213);
  const float fleck[3] = {0.03f, 0.03f, 0.03f};
  for (int i = 0; i < 600; ++i) {
    const int side = static_cast<int>(random.range(0, 4));
    const float along = random.next(), in = random.range(40, 110);
    float x = 0, y = 0;
    switch (side) {
      case 0: x = along * kWidth, y = in; break;
      case 1: x = kWidth - in, y = along * kHeight; break;
      case 2: x = along * kWidth, y = kHeight - in; break;
      default: x = in, y = along * kHeight; break;
    }
    c.spot(x, y, random.range(0.6f, 2.8f), 0.8f, fleck, random.range(0.5f, 1.0f));
  }
}

// A mat of `band` pixels (`bottom` at the foot) in `colour`, lightly textured, with a thin
// line of `line` colour where it meets the photo.
void mat(Canvas& c, float band, float bottom, const float colour[3], const float line[3], uint32_t seed) {
  c.fill([&](int x, int y, float* p) {
    const float fx = x + 0.5f, fy = y + 0.5f;
    const float inset = std::min({fx - band, fy - band, kWidth - band - fx, kHeight - bottom - fy});
    if (inset >= 0) {
      set(p, colour, 0);
      return;
    }
    const float texture = 0.03f * (fbm(fx / kWidth, fy / kHeight, 10, 4, seed) - 0.5f);
    float rgb[3] = {colour[0] + texture, colour[1] + texture, colour[2] + texture};
    // The inner line: two pixels wide along the opening.
    const float keyline = 1 - smoothstep(2.0f, 3.5f, -inset);
    for (int k = 0; k < 3; ++k) rgb[k] += (line[k] - rgb[k]) * keyline;
    set(p, rgb, 1);
  });
}

void whiteFrame(Canvas& c) {
  const float white[3] = {0.96f, 0.95f, 0.93f}, line[3] = {0.55f, 0.55f, 0.55f};
  mat(c, 70, 70, white, line, 221);
}

void instantFrame(Canvas& c) {
  const float cream[3] = {0.94f, 0.93f, 0.88f}, line[3] = {0.82f, 0.81f, 0.77f};
  mat(c, 60, 210, cream, line, 231);
}

void blackFrame(Canvas& c) {
  const float black[3] = {0.04f, 0.04f, 0.04f}, line[3] = {0.85f, 0.85f, 0.85f};
  mat(c, 55, 55, black, line, 241);
}

// Strokes of a brush along each edge: streaks along the stroke, the stroke's reach in from
// the edge varying along it.
void brushed(Canvas& c, const float colour[3], float reach, float dryness, uint32_t seed) {
  c.fill([&](int x, int y, float* p) {
    const EdgePlace e = edgePlace(x, y);
    const float sideSeed = static_cast<float>(e.side) * 0.25f;
    const float extent = reach + reach * 0.8f * (fbm(e.along, sideSeed, 6, 4, seed) - 0.5f);
    // Bristle streaks: noise fine across the stroke and long along it.
    const float streak = fbm(e.along * 0.1f, e.inset / 180.0f + sideSeed, 40, 3, seed + 1);
    const float edge = 1 - smoothstep(extent * 0.55f, extent, e.inset + 40.0f * (streak - 0.5f));
    const float dry = smoothstep(dryness - 0.15f, dryness + 0.15f, streak + 0.25f * (1 - e.inset / extent));
    set(p, colour, edge * (dryness > 0 ? dry : 1.0f));
  });
}

void brushStrokes(Canvas& c) {
  const float ink[3] = {0.05f, 0.05f, 0.06f};
  brushed(c, ink, 120, 0, 251);
}

void dryBrush(Canvas& c) {
  const float white[3] = {0.97f, 0.97f, 0.95f};
  brushed(c, white, 150, 0.45f, 261);
}

}  // namespace

std::vector<Picture> borderPictures() {
  return {
      {"Edges", "Soft Edge.png", kWidth, kHeight, softEdge},
      {"Edges", "Rough Edge.png", kWidth, kHeight, roughEdge},
      {"Frames", "White Frame.png", kWidth, kHeight, whiteFrame},
      {"Frames", "Instant Frame.png", kWidth, kHeight, instantFrame},
      {"Frames", "Black Frame.png", kWidth, kHeight, blackFrame},
      {"Brushed", "Brush Strokes.png", kWidth, kHeight, brushStrokes},
      {"Brushed", "Dry Brush.png", kWidth, kHeight, dryBrush},
  };
}

}  // namespace extras

// The textures: mid-grey pictures (the default blend, overlay, leaves a mid grey as it is)
// whose structure is what shows on the photo: paper fibres and mottling, woven canvas,
// grunge scratches and concrete, film grain and dust, light leaks and bokeh. Each repeats
// over its edges.
#include "ExtrasPictures.h"

namespace extras {

namespace {

// The drawings rely on this being a multiple of 32: the 2-pixel grains and the weave's thread
// pairs then fit whole across the picture, so none is cut at the seam. Stroke sizes, counts and
// the glow centres are in pixels, so another side changes the density and layout of the pictures
// as well.
constexpr int kSide = 1024;

// Positive `warm` lifts red, lifts green by a third as much and lowers blue: 0.54 with 0.02 gives
// 0.56, 0.546, 0.52. Nothing is clamped here; Canvas::image() does that. Alpha must be set because
// a new canvas starts at zero.
void setGrey(float* p, float v, float warm = 0) {
  p[0] = v + warm, p[1] = v + 0.3f * warm, p[2] = v - warm, p[3] = 1;
}

void ricePaper(Canvas& c) {
  c.fill([](int x, int y, float* p) {
    const float u = x / float(kSide), v = y / float(kSide);
    const float mottle = fbm(u, v, 6, 5, 11) - 0.5f;
    const float grain = unit(hash(x, y, 12)) - 0.5f;
    setGrey(p, 0.54f + 0.10f * mottle + 0.03f * grain, 0.02f);
  });
  // Each draw moves the stream on, and wander() takes one more per segment, so adding or removing
  // a draw changes the fibres after it.
  Random random(13);
  const float fibre[3] = {0.78f, 0.76f, 0.70f}, dark[3] = {0.40f, 0.38f, 0.34f};
  for (int i = 0; i < 700; ++i) {
    const bool light = random.next() < 0.8f;
    c.wander(random, random.range(0, kSide), random.range(0, kSide), random.range(0, 6.283f),
             static_cast<int>(random.range(15, 60)), 3.0f, 0.25f, random.range(0.8f, 1.6f), light ? fibre : dark,
             light ? 0.35f : 0.25f);
  }
}

void oldPaper(Canvas& c) {
  c.fill([](int x, int y, float* p) {
    const float u = x / float(kSide), v = y / float(kSide);
    const float mottle = fbm(u, v, 4, 6, 21) - 0.5f;
    // Stains: the darkest parts of a slow noise, with a darker rim.
    const float s = fbm(u, v, 3, 3, 22);
    // The first term darkens the inside of a stain, the second peaks at 0.68 and is gone by 0.72.
    // At s = 0.68 they take off about 0.084 + 0.08 = 0.164, at 0.72 and above just 0.10, which
    // leaves the rim darker than the middle.
    const float stain = smoothstep(0.62f, 0.70f, s) * 0.10f + smoothstep(0.66f, 0.68f, s) * (1 - smoothstep(0.68f, 0.72f, s)) * 0.08f;
    const float grain = unit(hash(x, y, 23)) - 0.5f;
    setGrey(p, 0.55f + 0.16f * mottle - stain + 0.025f * grain, 0.05f);
  });
  Random random(24);
  const float speck[3] = {0.25f, 0.20f, 0.15f};
  for (int i = 0; i < 260; ++i)
    c.spot(random.range(0, kSide), random.range(0, kSide), random.range(0.4f, 2.2f), 1.0f, speck, random.range(0.2f, 0.6f));
}

// Woven threads: `period` pixels a thread, warp and weft crossing over and under, with
// gaps between them darker by `gap`.
void weave(Canvas& c, int period, float depth, float gap, uint32_t seed, float warm) {
  // `period` must divide kSide an even number of times, or the over and under pattern breaks at
  // the seam: 8 gives 128 threads, 16 gives 64.
  c.fill([=](int x, int y, float* p) {
    const int i = x / period, j = y / period;
    const float fx = float(x % period) / period, fy = float(y % period) / period;
    const bool warpOver = ((i + j) & 1) == 0;
    // Each thread is rounded across its width and a little uneven along it.
    const float acrossWarp = std::sin(3.14159f * fx), acrossWeft = std::sin(3.14159f * fy);
    // The thread's index, not the pixel, is the coordinate across, so the whole width of a thread
    // shares one value and the noise changes just along its length.
    const float unevenWarp = fbm(i / float(kSide / period), y / float(kSide), 8, 3, seed) - 0.5f;
    const float unevenWeft = fbm(x / float(kSide), j / float(kSide / period), 8, 3, seed + 1) - 0.5f;
    const float warp = acrossWarp * (1 - 0.5f * fy * (1 - fy) * 4 * (warpOver ? 0 : 1)) + 0.4f * unevenWarp;
    const float weft = acrossWeft * (1 - 0.5f * fx * (1 - fx) * 4 * (warpOver ? 1 : 0)) + 0.4f * unevenWeft;
    float v = warpOver ? warp : weft;
    // Reaches 1 at a cell's corner, where both threads are at their edge, and falls to 0 along the
    // middle of either thread.
    const float hole = (1 - acrossWarp) * (1 - acrossWeft);
    // With linen's depth 0.22 and gap 0.10, leaving out the unevenness, a thread's crown gives 0.5
    // + 0.22 * 0.45 = 0.599 and a cell's corner 0.5 - 0.121 - 0.10 = 0.279.
    v = 0.5f + depth * (v - 0.55f) - gap * hole;
    const float fibres = unit(hash(x, y, seed + 2)) - 0.5f;
    setGrey(p, v + 0.04f * fibres, warm);
  });
}

void linenCanvas(Canvas& c) { weave(c, 8, 0.22f, 0.10f, 31, 0.01f); }
void burlap(Canvas& c) { weave(c, 16, 0.34f, 0.30f, 41, 0.04f); }

void scratchedMetal(Canvas& c) {
  c.fill([](int x, int y, float* p) {
    const float u = x / float(kSide), v = y / float(kSide);
    // Brushed along the width: noise stretched across.
    const float brushed = fbm(u * 0.05f, v * 8, 16, 3, 51) - 0.5f;
    const float blotch = fbm(u, v, 5, 4, 52) - 0.5f;
    setGrey(p, 0.5f + 0.08f * brushed + 0.14f * blotch, -0.01f);
  });
  Random random(53);
  const float bright[3] = {0.85f, 0.85f, 0.86f}, dark[3] = {0.18f, 0.18f, 0.2f};
  for (int i = 0; i < 420; ++i) {
    // The angle stays within 0.6 radians of horizontal, so the scratches roughly follow the
    // brushing.
    const float x = random.range(0, kSide), y = random.range(0, kSide), angle = random.range(-0.6f, 0.6f);
    const float length = random.range(20, 260);
    c.stroke(x, y, x + std::cos(angle) * length, y + std::sin(angle) * length, random.range(0.7f, 1.8f),
             random.next() < 0.6f ? bright : dark, random.range(0.2f, 0.55f));
  }
}

void concrete(Canvas& c) {
  c.fill([](int x, int y, float* p) {
    const float u = x / float(kSide), v = y / float(kSide);
    // A falloff of 0.6 instead of the default 0.5 gives the finer octaves more weight, for a
    // rougher surface.
    const float coarse = fbm(u, v, 8, 6, 61, 0.6f) - 0.5f;
    // Halving the coordinates gives each 2 by 2 block of pixels one value, so the sand is coarser
    // than a pixel.
    const float sand = unit(hash(x / 2, y / 2, 62)) - 0.5f;
    setGrey(p, 0.5f + 0.3f * coarse + 0.08f * sand);
  });
  Random random(63);
  const float pit[3] = {0.12f, 0.12f, 0.12f};
  for (int i = 0; i < 900; ++i)
    c.spot(random.range(0, kSide), random.range(0, kSide), random.range(0.6f, 3.5f), 1.2f, pit, random.range(0.3f, 0.8f));
  const float crack[3] = {0.08f, 0.08f, 0.08f};
  // A crack is 90 segments of 4 pixels, a path of 360 pixels; its width is drawn once and kept
  // along it.
  for (int i = 0; i < 9; ++i)
    c.wander(random, random.range(0, kSide), random.range(0, kSide), random.range(0, 6.283f), 90, 4.0f, 0.45f,
             random.range(1.0f, 2.2f), crack, 0.75f);
}

void filmGrain(Canvas& c) {
  c.fill([](int x, int y, float* p) {
    // Grains clump: a fine noise and one of twice the size, summed.
    const float fine = unit(hash(x, y, 71)) + unit(hash(x, y, 72)) + unit(hash(x, y, 73)) - 1.5f;
    const float clump = unit(hash(x / 2, y / 2, 74)) - 0.5f;
    const float slow = fbm(x / float(kSide), y / float(kSide), 16, 2, 75) - 0.5f;
    setGrey(p, 0.5f + 0.16f * fine + 0.10f * clump + 0.04f * slow);
  });
}

void dustAndScratches(Canvas& c) {
  c.fill([](int x, int y, float* p) {
    const float fine = unit(hash(x, y, 81)) - 0.5f;
    setGrey(p, 0.5f + 0.05f * fine);
  });
  Random random(82);
  const float white[3] = {0.95f, 0.95f, 0.95f}, black[3] = {0.05f, 0.05f, 0.05f};
  for (int i = 0; i < 500; ++i)
    c.spot(random.range(0, kSide), random.range(0, kSide), random.range(0.5f, 2.5f), 1.0f, random.next() < 0.7f ? white : black,
           random.range(0.5f, 0.9f));
  for (int i = 0; i < 40; ++i)  // hairs
    c.wander(random, random.range(0, kSide), random.range(0, kSide), random.range(0, 6.283f),
             static_cast<int>(random.range(8, 30)), 3.0f, 0.5f, 1.0f, random.next() < 0.5f ? white : black, 0.7f);
  for (int i = 0; i < 14; ++i) {  // scratches down the film
    float x = random.range(0, kSide);
    const float y = random.range(0, kSide), length = random.range(150, kSide);
    for (float t = 0; t < length; t += 6) {
      // Each 6-pixel piece starts where the last one ended, so the scratch drifts sideways without
      // breaks. Rows past the foot rely on a tiling canvas to come back in at the top.
      const float nx = x + random.range(-0.6f, 0.6f);
      // The strength applies to each spot of the stroke, and neighbouring spots overlap: two at
      // full cover would already reach 1 - 0.45 * 0.45, about 0.80.
      c.stroke(x, y + t, nx, y + t + 6, 1.0f, white, 0.55f);
      x = nx;
    }
  }
}

// Soft light on a torus: the distance wraps, so the picture repeats without a seam.
float torusDistance(float x, float y, float cx, float cy) {
  float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
  // Takes the shorter way round on each axis: from 1000 to 180 is 820 directly but 204 over the
  // edge. Both points must lie within 0 .. kSide, else the difference could turn negative.
  dx = std::min(dx, kSide - dx), dy = std::min(dy, kSide - dy);
  return std::hypot(dx, dy);
}

void lightLeak(Canvas& c) {
  struct Glow {
    float x, y, radius, colour[3];
  };
  const Glow glows[] = {{180, 260, 420, {1.0f, 0.45f, 0.1f}}, {760, 620, 360, {1.0f, 0.2f, 0.35f}},
                        {520, 80, 260, {1.0f, 0.85f, 0.3f}}, {900, 980, 300, {0.9f, 0.35f, 0.05f}}};
  c.fill([&](int x, int y, float* p) {
    float rgb[3] = {0.5f, 0.5f, 0.5f};
    for (const Glow& g : glows) {
      const float d = torusDistance(x + 0.5f, y + 0.5f, g.x, g.y) / g.radius;
      // A bell curve: 1 at the centre, about 0.14 at one radius, with no hard edge.
      const float w = std::exp(-d * d * 2.0f);
      // Glows add up as offsets from mid grey, so their order doesn't matter; a full red of 1.0 at
      // its centre adds 0.4.
      for (int k = 0; k < 3; ++k) rgb[k] += w * (g.colour[k] - 0.5f) * 0.8f;
    }
    const float streak = fbm(x / float(kSide), y / float(kSide), 3, 3, 91) - 0.5f;
    for (int k = 0; k < 3; ++k) p[k] = rgb[k] + 0.08f * streak;
    p[3] = 1;
  });
}

void bokeh(Canvas& c) {
  c.fill([](int x, int y, float* p) { setGrey(p, 0.44f + 0.05f * (fbm(x / float(kSide), y / float(kSide), 2, 2, 101) - 0.5f)); });
  Random random(102);
  for (int i = 0; i < 90; ++i) {
    const float hue = random.next();
    // Three cosines about a third of a turn apart make a pale colour: hue 0 gives about 1.00,
    // 0.58, 0.57. Red stays in 0.5 .. 1.0, green and blue in 0.45 .. 0.95.
    const float colour[3] = {0.75f + 0.25f * std::cos(6.283f * hue), 0.7f + 0.25f * std::cos(6.283f * (hue - 0.33f)),
                             0.7f + 0.25f * std::cos(6.283f * (hue - 0.66f))};
    const float radius = random.range(14, 70);
    // A disc with a brighter rim, as an out-of-focus light is drawn by a lens.
    const float x = random.range(0, kSide), y = random.range(0, kSide), strength = random.range(0.25f, 0.6f);
    c.spot(x, y, radius, 3.0f, colour, strength);
    c.spot(x, y, radius * 0.82f, radius * 0.18f, colour, strength * 0.4f);
  }
}

}  // namespace

// Nothing is drawn here; each entry carries its function for the caller to run on a canvas. That
// canvas should be kSide square and tiling, since the drawings divide by kSide and let strokes run
// over the edges.
std::vector<Picture> texturePictures() {
  return {
      {"Paper", "Rice Paper.jpg", kSide, kSide, ricePaper},
      {"Paper", "Old Paper.jpg", kSide, kSide, oldPaper},
      {"Canvas", "Linen.jpg", kSide, kSide, linenCanvas},
      {"Canvas", "Burlap.jpg", kSide, kSide, burlap},
      {"Grunge", "Scratched Metal.jpg", kSide, kSide, scratchedMetal},
      {"Grunge", "Concrete.jpg", kSide, kSide, concrete},
      {"Film", "Film Grain.jpg", kSide, kSide, filmGrain},
      {"Film", "Dust and Scratches.jpg", kSide, kSide, dustAndScratches},
      {"Light", "Light Leak.jpg", kSide, kSide, lightLeak},
      {"Light", "Bokeh.jpg", kSide, kSide, bokeh},
  };
}

}  // namespace extras

// The direct translators of the 8-, 9-, 12- and 16-bit gray, None, RGB, RGB_5 and
// reversible YUV formats: fixed per-pixel formulas, no state. One shared instance of each
// is handed out by the factory.
//
// The reversible YUV of an RGB pixel is Y = (R + 2G + B + 3) >> 2, U = G - R, V = G - B,
// exactly invertible in ColorYUVequal_9. ColorYUVequal_8 halves and biases U and V into
// bytes, so the low bit of each chroma value is lost by design: (10, 20, 30) comes back as
// (10, 20, 29).
#pragma once

#include "TranslatorWalk.h"

#include <ResizeEngine/EngineClamps.h>

namespace direct {

inline uint16_t Pack5(int32_t r, int32_t g, int32_t b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
inline int32_t Widen5(int32_t field) { return (field << 3) | (field >> 2); }
inline void Unpack5(uint16_t w, int32_t& r, int32_t& g, int32_t& b) {
  r = Widen5((w >> 10) & 31);
  g = Widen5((w >> 5) & 31);
  b = Widen5(w & 31);
}
inline int32_t Luma(int32_t r, int32_t g, int32_t b) { return (r + 2 * g + b + 3) >> 2; }
inline uint16_t Widen12(int32_t v) { return static_cast<uint16_t>((v << 4) | (v >> 4)); }
// Inverse transform to bytes: G is clamped before R and B are derived from it.
inline void InverseYUV(int32_t y, int32_t u, int32_t v, uint8_t& r, uint8_t& g, uint8_t& b) {
  g = MakeByte((4 * y + u + v) >> 2);
  r = MakeByte(g - u);
  b = MakeByte(g - v);
}

// Per-component formulas.
inline uint8_t None8ToNone8(uint8_t v) { return v; }
inline uint16_t None8ToNone9(uint8_t v) { return v; }
inline uint16_t None8bias128ToNone9(uint8_t v) { return static_cast<uint16_t>(ExpandChroma8(v)); }
inline uint16_t None8ToNone12(uint8_t v) { return Widen12(v); }
inline uint16_t None8ToNone16(uint8_t v) { return static_cast<uint16_t>(v * 257); }
inline uint8_t None9ToNone8(uint16_t w) { return MakeByte(w); }
inline uint8_t None9ToNone8bias128(uint16_t w) { return MakeByte((w >> 1) + 128); }
inline uint8_t None9DToNone8(uint16_t w) { return MakeByte(w >> 1); }
inline uint16_t None16ToNone16(uint16_t w) { return w; }

// Pixel formulas.
inline void None9ToRGB5(const uint16_t* in, uint16_t* out) {
  const int32_t g = in[0] & 0xFF;
  out[0] = Pack5(g, g, g);
}
inline void None9ToRGB(const uint16_t* in, uint8_t* out) { out[0] = out[1] = out[2] = static_cast<uint8_t>(in[0]); }
inline void Gray8ToRGB5(const uint8_t* in, uint16_t* out) { out[0] = Pack5(in[0], in[0], in[0]); }
inline void Gray8ToRGB(const uint8_t* in, uint8_t* out) { out[0] = out[1] = out[2] = in[0]; }
inline void Gray12ToGray8(const uint16_t* in, uint8_t* out) { out[0] = static_cast<uint8_t>(in[0] >> 4); }
inline void Gray12ToGray16(const uint16_t* in, uint16_t* out) {
  out[0] = static_cast<uint16_t>((in[0] << 4) + (in[0] >> 8));
}
inline void Gray12ToRGB5(const uint16_t* in, uint16_t* out) {
  const int32_t f = (in[0] >> 7) & 31;
  out[0] = static_cast<uint16_t>((f << 10) | (f << 5) | f);
}
inline void Gray12ToRGB(const uint16_t* in, uint8_t* out) { out[0] = out[1] = out[2] = static_cast<uint8_t>(in[0] >> 4); }
inline void Gray16ToGray8(const uint16_t* in, uint8_t* out) { out[0] = static_cast<uint8_t>(in[0] >> 8); }
inline void Gray16ToGray12(const uint16_t* in, uint16_t* out) { out[0] = static_cast<uint16_t>(in[0] >> 4); }
inline void Gray16ToRGB5(const uint16_t* in, uint16_t* out) {
  const int32_t f = in[0] >> 11;
  out[0] = static_cast<uint16_t>((f << 10) | (f << 5) | f);
}
inline void Gray16ToRGB(const uint16_t* in, uint8_t* out) { out[0] = out[1] = out[2] = static_cast<uint8_t>(in[0] >> 8); }
inline void YUVToGray8(const uint16_t* in, uint8_t* out) { out[0] = static_cast<uint8_t>(in[0]); }
inline void YUVToGray12(const uint16_t* in, uint16_t* out) { out[0] = Widen12(in[0] & 0xFF); }
inline void YUVToGray16(const uint16_t* in, uint16_t* out) { out[0] = static_cast<uint16_t>((in[0] & 0xFF) * 257); }
inline void YUVToRGB(const uint16_t* in, uint8_t* out) {
  InverseYUV(static_cast<int16_t>(in[0]), static_cast<int16_t>(in[1]), static_cast<int16_t>(in[2]), out[0], out[1],
             out[2]);
}
inline void YUVToRGB5(const uint16_t* in, uint16_t* out) {
  uint8_t rgb[3];
  YUVToRGB(in, rgb);
  out[0] = Pack5(rgb[0], rgb[1], rgb[2]);
}
inline void YUV8ToGray8(const uint8_t* in, uint8_t* out) { out[0] = in[0]; }
inline void YUV8ToGray12(const uint8_t* in, uint16_t* out) { out[0] = Widen12(in[0]); }
inline void YUV8ToGray16(const uint8_t* in, uint16_t* out) { out[0] = static_cast<uint16_t>(in[0] * 257); }
inline void YUV8ToRGB(const uint8_t* in, uint8_t* out) {
  InverseYUV(in[0], ExpandChroma8(in[1]), ExpandChroma8(in[2]), out[0], out[1], out[2]);
}
inline void YUV8ToRGB5(const uint8_t* in, uint16_t* out) {
  uint8_t rgb[3];
  YUV8ToRGB(in, rgb);
  out[0] = Pack5(rgb[0], rgb[1], rgb[2]);
}
inline void RGB5ToYUV(const uint16_t* in, uint16_t* out) {
  int32_t r, g, b;
  Unpack5(in[0], r, g, b);
  out[0] = static_cast<uint16_t>(Luma(r, g, b));
  out[1] = static_cast<uint16_t>(g - r);
  out[2] = static_cast<uint16_t>(g - b);
}
inline void RGB5ToYUV8(const uint16_t* in, uint8_t* out) {
  int32_t r, g, b;
  Unpack5(in[0], r, g, b);
  out[0] = static_cast<uint8_t>(Luma(r, g, b));
  out[1] = CompressChroma8(g - r);
  out[2] = CompressChroma8(g - b);
}
inline void RGB5ToRGB(const uint16_t* in, uint8_t* out) {
  int32_t r, g, b;
  Unpack5(in[0], r, g, b);
  out[0] = static_cast<uint8_t>(r);
  out[1] = static_cast<uint8_t>(g);
  out[2] = static_cast<uint8_t>(b);
}
inline void RGBToGray8(const uint8_t* in, uint8_t* out) { out[0] = static_cast<uint8_t>(Luma(in[0], in[1], in[2])); }
inline void RGBToGray12(const uint8_t* in, uint16_t* out) { out[0] = Widen12(Luma(in[0], in[1], in[2])); }
inline void RGBToGray16(const uint8_t* in, uint16_t* out) {
  out[0] = static_cast<uint16_t>(Luma(in[0], in[1], in[2]) * 257);
}
inline void RGBToYUV(const uint8_t* in, uint16_t* out) {
  out[0] = static_cast<uint16_t>(Luma(in[0], in[1], in[2]));
  out[1] = static_cast<uint16_t>(in[1] - in[0]);
  out[2] = static_cast<uint16_t>(in[1] - in[2]);
}
inline void RGBToYUV8(const uint8_t* in, uint8_t* out) {
  out[0] = static_cast<uint8_t>(Luma(in[0], in[1], in[2]));
  out[1] = CompressChroma8(in[1] - in[0]);
  out[2] = CompressChroma8(in[1] - in[2]);
}
inline void RGBToRGB5(const uint8_t* in, uint16_t* out) { out[0] = Pack5(in[0], in[1], in[2]); }
inline void RGBToRGB(const uint8_t* in, uint8_t* out) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}

}  // namespace direct

using None8ToNone8Translator = ComponentTranslator<ColorNone_8, ColorNone_8, uint8_t, uint8_t, &direct::None8ToNone8>;
using None8ToNone9Translator = ComponentTranslator<ColorNone_8, ColorNone_9, uint8_t, uint16_t, &direct::None8ToNone9>;
using None8bias128ToNone9Translator =
    ComponentTranslator<ColorNone_8bias128, ColorNone_9, uint8_t, uint16_t, &direct::None8bias128ToNone9>;
using None8ToNone12Translator =
    ComponentTranslator<ColorNone_8, ColorNone_12, uint8_t, uint16_t, &direct::None8ToNone12>;
using None8ToNone16Translator =
    ComponentTranslator<ColorNone_8, ColorNone_16, uint8_t, uint16_t, &direct::None8ToNone16>;
using None9ToNone8Translator = ComponentTranslator<ColorNone_9, ColorNone_8, uint16_t, uint8_t, &direct::None9ToNone8>;
using None9ToNone8bias128Translator =
    ComponentTranslator<ColorNone_9, ColorNone_8bias128, uint16_t, uint8_t, &direct::None9ToNone8bias128>;
using None9DToNone8Translator =
    ComponentTranslator<ColorNone_9double, ColorNone_8, uint16_t, uint8_t, &direct::None9DToNone8>;
using None16ToNone16Translator =
    ComponentTranslator<ColorNone_16, ColorNone_16, uint16_t, uint16_t, &direct::None16ToNone16>;

using None9ToRGB5Translator = PixelTranslator<ColorNone_9, ColorRGB_5, uint16_t, uint16_t, 1, 1, &direct::None9ToRGB5>;
using None9ToRGBTranslator = PixelTranslator<ColorNone_9, ColorRGB_8, uint16_t, uint8_t, 1, 3, &direct::None9ToRGB>;
using Gray8ToRGB5Translator = PixelTranslator<ColorGray_8, ColorRGB_5, uint8_t, uint16_t, 1, 1, &direct::Gray8ToRGB5>;
using Gray8ToRGBTranslator = PixelTranslator<ColorGray_8, ColorRGB_8, uint8_t, uint8_t, 1, 3, &direct::Gray8ToRGB>;
using Gray12ToGray8Translator =
    PixelTranslator<ColorGray_12, ColorGray_8, uint16_t, uint8_t, 1, 1, &direct::Gray12ToGray8>;
using Gray12ToGray16Translator =
    PixelTranslator<ColorGray_12, ColorGray_16, uint16_t, uint16_t, 1, 1, &direct::Gray12ToGray16>;
using Gray12ToRGB5Translator =
    PixelTranslator<ColorGray_12, ColorRGB_5, uint16_t, uint16_t, 1, 1, &direct::Gray12ToRGB5>;
using Gray12ToRGBTranslator = PixelTranslator<ColorGray_12, ColorRGB_8, uint16_t, uint8_t, 1, 3, &direct::Gray12ToRGB>;
using Gray16ToGray8Translator =
    PixelTranslator<ColorGray_16, ColorGray_8, uint16_t, uint8_t, 1, 1, &direct::Gray16ToGray8>;
using Gray16ToGray12Translator =
    PixelTranslator<ColorGray_16, ColorGray_12, uint16_t, uint16_t, 1, 1, &direct::Gray16ToGray12>;
using Gray16ToRGB5Translator =
    PixelTranslator<ColorGray_16, ColorRGB_5, uint16_t, uint16_t, 1, 1, &direct::Gray16ToRGB5>;
using Gray16ToRGBTranslator = PixelTranslator<ColorGray_16, ColorRGB_8, uint16_t, uint8_t, 1, 3, &direct::Gray16ToRGB>;
using YUVToGray8Translator = PixelTranslator<ColorYUVequal_9, ColorGray_8, uint16_t, uint8_t, 3, 1, &direct::YUVToGray8>;
using YUVToGray12Translator =
    PixelTranslator<ColorYUVequal_9, ColorGray_12, uint16_t, uint16_t, 3, 1, &direct::YUVToGray12>;
using YUVToGray16Translator =
    PixelTranslator<ColorYUVequal_9, ColorGray_16, uint16_t, uint16_t, 3, 1, &direct::YUVToGray16>;
using YUVToRGB5Translator = PixelTranslator<ColorYUVequal_9, ColorRGB_5, uint16_t, uint16_t, 3, 1, &direct::YUVToRGB5>;
using YUVToRGBTranslator = PixelTranslator<ColorYUVequal_9, ColorRGB_8, uint16_t, uint8_t, 3, 3, &direct::YUVToRGB>;
using YUV8ToGray8Translator =
    PixelTranslator<ColorYUVequal_8, ColorGray_8, uint8_t, uint8_t, 3, 1, &direct::YUV8ToGray8>;
using YUV8ToGray12Translator =
    PixelTranslator<ColorYUVequal_8, ColorGray_12, uint8_t, uint16_t, 3, 1, &direct::YUV8ToGray12>;
using YUV8ToGray16Translator =
    PixelTranslator<ColorYUVequal_8, ColorGray_16, uint8_t, uint16_t, 3, 1, &direct::YUV8ToGray16>;
using YUV8ToRGB5Translator = PixelTranslator<ColorYUVequal_8, ColorRGB_5, uint8_t, uint16_t, 3, 1, &direct::YUV8ToRGB5>;
using YUV8ToRGBTranslator = PixelTranslator<ColorYUVequal_8, ColorRGB_8, uint8_t, uint8_t, 3, 3, &direct::YUV8ToRGB>;
using RGB5ToYUVTranslator = PixelTranslator<ColorRGB_5, ColorYUVequal_9, uint16_t, uint16_t, 1, 3, &direct::RGB5ToYUV>;
using RGB5ToYUV8Translator = PixelTranslator<ColorRGB_5, ColorYUVequal_8, uint16_t, uint8_t, 1, 3, &direct::RGB5ToYUV8>;
using RGB5ToRGBTranslator = PixelTranslator<ColorRGB_5, ColorRGB_8, uint16_t, uint8_t, 1, 3, &direct::RGB5ToRGB>;
using RGBToGray8Translator = PixelTranslator<ColorRGB_8, ColorGray_8, uint8_t, uint8_t, 3, 1, &direct::RGBToGray8>;
using RGBToGray12Translator = PixelTranslator<ColorRGB_8, ColorGray_12, uint8_t, uint16_t, 3, 1, &direct::RGBToGray12>;
using RGBToGray16Translator = PixelTranslator<ColorRGB_8, ColorGray_16, uint8_t, uint16_t, 3, 1, &direct::RGBToGray16>;
using RGBToYUVTranslator = PixelTranslator<ColorRGB_8, ColorYUVequal_9, uint8_t, uint16_t, 3, 3, &direct::RGBToYUV>;
using RGBToYUV8Translator = PixelTranslator<ColorRGB_8, ColorYUVequal_8, uint8_t, uint8_t, 3, 3, &direct::RGBToYUV8>;
using RGBToRGB5Translator = PixelTranslator<ColorRGB_8, ColorRGB_5, uint8_t, uint16_t, 3, 1, &direct::RGBToRGB5>;
using RGBToRGBTranslator = PixelTranslator<ColorRGB_8, ColorRGB_8, uint8_t, uint8_t, 3, 3, &direct::RGBToRGB>;

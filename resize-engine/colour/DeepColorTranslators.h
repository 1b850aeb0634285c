// The direct translators of the deep formats (16-bit and signed 17-bit samples) and of
// CMYK: the 16- and 17-bit reversible YUV forms and the YUVK decorrelation of CMYK, which
// applies the YUV transform to c, m, y and carries k: N = k - L, U = m - c, V = m - y with
// L = (c + 2m + y + 3) >> 2. ColorYUVequal_16 loses the low chroma bit by design, as
// ColorYUVequal_8 does.
#pragma once

#include "DirectColorTranslators.h"

namespace deep {

inline void InverseYUV16(int32_t y, int32_t u, int32_t v, uint16_t* out) {
  const uint16_t g = MakeWord((4 * y + u + v) >> 2);
  out[0] = MakeWord(g - u);
  out[1] = g;
  out[2] = MakeWord(g - v);
}

inline int32_t None16ToNone17(uint16_t w) { return w; }
inline int32_t None16bias32768ToNone17(uint16_t w) { return ExpandChroma16(w); }
inline uint16_t None17ToNone16(int32_t v) { return MakeWord(v); }
inline uint16_t None17ToNone16bias32768(int32_t v) { return CompressChroma16(v); }
inline int32_t None17ToNone17(int32_t v) { return v; }

template <typename In, typename Out>
inline void ForwardYUVK(const In* in, Out* out) {
  const int32_t c = in[0], m = in[1], y = in[2], k = in[3];
  const int32_t luma = (c + 2 * m + y + 3) >> 2;
  out[0] = static_cast<Out>(k - luma);
  out[1] = static_cast<Out>(m - c);
  out[2] = static_cast<Out>(m - y);
  out[3] = static_cast<Out>(k);
}
inline void CMYKToNUVK(const uint8_t* in, int16_t* out) { ForwardYUVK(in, out); }
inline void CMYK16ToNUVK17(const uint16_t* in, int32_t* out) { ForwardYUVK(in, out); }
inline void NUVKToCMYK(const int16_t* in, uint8_t* out) {
  const int32_t k = MakeByte(in[3]);
  const int32_t luma = MakeByte(k - in[0]);
  const int32_t u = MakeSignedByte(in[1]), v = MakeSignedByte(in[2]);
  const int32_t m = MakeByte((4 * luma + u + v) >> 2);
  out[0] = MakeByte(m - u);
  out[1] = static_cast<uint8_t>(m);
  out[2] = MakeByte(m - v);
  out[3] = static_cast<uint8_t>(k);
}
inline void NUVK17ToCMYK16(const int32_t* in, uint16_t* out) {
  const int32_t k = MakeWord(in[3]);
  const int32_t luma = MakeWord(k - in[0]);
  const int32_t u = MakeSignedWord(in[1]), v = MakeSignedWord(in[2]);
  const int32_t m = MakeWord((4 * luma + u + v) >> 2);
  out[0] = MakeWord(m - u);
  out[1] = static_cast<uint16_t>(m);
  out[2] = MakeWord(m - v);
  out[3] = static_cast<uint16_t>(k);
}
inline void CMYKToCMYK9D(const uint8_t* in, uint16_t* out) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  out[3] = static_cast<uint16_t>(2 * in[3]);
}
inline void CMYK9DToCMYK(const uint16_t* in, uint8_t* out) {
  out[0] = MakeByte(in[0]);
  out[1] = MakeByte(in[1]);
  out[2] = MakeByte(in[2]);
  out[3] = MakeByte(in[3] >> 1);
}
inline void None17ToRGB16(const int32_t* in, uint16_t* out) { out[0] = out[1] = out[2] = static_cast<uint16_t>(in[0]); }
inline void YUV16ToRGB16(const uint16_t* in, uint16_t* out) {
  InverseYUV16(in[0], ExpandChroma16(in[1]), ExpandChroma16(in[2]), out);
}
inline void YUV17ToRGB16(const int32_t* in, uint16_t* out) { InverseYUV16(in[0], in[1], in[2], out); }
inline void RGB16ToYUV16(const uint16_t* in, uint16_t* out) {
  out[0] = static_cast<uint16_t>(direct::Luma(in[0], in[1], in[2]));
  out[1] = CompressChroma16(in[1] - in[0]);
  out[2] = CompressChroma16(in[1] - in[2]);
}
inline void RGB16ToYUV17(const uint16_t* in, int32_t* out) {
  out[0] = direct::Luma(in[0], in[1], in[2]);
  out[1] = in[1] - in[0];
  out[2] = in[1] - in[2];
}
inline void RGB16ToRGB16(const uint16_t* in, uint16_t* out) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}
inline void Gray16ToRGB16(const uint16_t* in, uint16_t* out) { out[0] = out[1] = out[2] = in[0]; }

}  // namespace deep

using None16ToNone17Translator =
    ComponentTranslator<ColorNone_16, ColorNone_17, uint16_t, int32_t, &deep::None16ToNone17>;
using None16bias32768ToNone17Translator =
    ComponentTranslator<ColorNone_16bias32768, ColorNone_17, uint16_t, int32_t, &deep::None16bias32768ToNone17>;
using None17ToNone16Translator =
    ComponentTranslator<ColorNone_17, ColorNone_16, int32_t, uint16_t, &deep::None17ToNone16>;
using None17ToNone16bias32768Translator =
    ComponentTranslator<ColorNone_17, ColorNone_16bias32768, int32_t, uint16_t, &deep::None17ToNone16bias32768>;
using None17ToNone17Translator =
    ComponentTranslator<ColorNone_17, ColorNone_17, int32_t, int32_t, &deep::None17ToNone17>;

using CMYKToNUVKTranslator = PixelTranslator<ColorCMYK_8, ColorYUVKequal_9, uint8_t, int16_t, 4, 4, &deep::CMYKToNUVK>;
using CMYK16ToNUVK17Translator =
    PixelTranslator<ColorCMYK_16, ColorYUVKequal_17, uint16_t, int32_t, 4, 4, &deep::CMYK16ToNUVK17>;
using NUVKToCMYKTranslator = PixelTranslator<ColorYUVKequal_9, ColorCMYK_8, int16_t, uint8_t, 4, 4, &deep::NUVKToCMYK>;
using NUVK17ToCMYK16Translator =
    PixelTranslator<ColorYUVKequal_17, ColorCMYK_16, int32_t, uint16_t, 4, 4, &deep::NUVK17ToCMYK16>;
using CMYKToCMYK9DTranslator =
    PixelTranslator<ColorCMYK_8, ColorCMYK_9double, uint8_t, uint16_t, 4, 4, &deep::CMYKToCMYK9D>;
using CMYK9DToCMYKTranslator =
    PixelTranslator<ColorCMYK_9double, ColorCMYK_8, uint16_t, uint8_t, 4, 4, &deep::CMYK9DToCMYK>;
using None17ToRGB16Translator =
    PixelTranslator<ColorNone_17, ColorRGB_16, int32_t, uint16_t, 1, 3, &deep::None17ToRGB16>;
using YUV16ToRGB16Translator =
    PixelTranslator<ColorYUVequal_16, ColorRGB_16, uint16_t, uint16_t, 3, 3, &deep::YUV16ToRGB16>;
using YUV17ToRGB16Translator =
    PixelTranslator<ColorYUVequal_17, ColorRGB_16, int32_t, uint16_t, 3, 3, &deep::YUV17ToRGB16>;
using RGB16ToYUV16Translator =
    PixelTranslator<ColorRGB_16, ColorYUVequal_16, uint16_t, uint16_t, 3, 3, &deep::RGB16ToYUV16>;
using RGB16ToYUV17Translator =
    PixelTranslator<ColorRGB_16, ColorYUVequal_17, uint16_t, int32_t, 3, 3, &deep::RGB16ToYUV17>;
using RGB16ToRGB16Translator =
    PixelTranslator<ColorRGB_16, ColorRGB_16, uint16_t, uint16_t, 3, 3, &deep::RGB16ToRGB16>;
using Gray16ToRGB16Translator =
    PixelTranslator<ColorGray_16, ColorRGB_16, uint16_t, uint16_t, 1, 3, &deep::Gray16ToRGB16>;

// Translators that reduce pixels to palette indices or to 15-bit RGB with error diffusion:
// the difference between each pixel and the colour written is spread 12/32 to the right,
// 9/32 below and 5/32 below left (nothing below right). A partition is converted in one
// pass, rows top to bottom, each row left to right. The error that crosses partition
// edges lives in the dither master's stores, whose views the master hands over before each
// partition (SetDitherEdges). Error elements are signed integers in 1/32 of an 8-bit step
// (16-bit elements, 32-bit for the 12- and 16-bit gray sources); arithmetic on them wraps
// at the element width. Each translator is made for one user, who deletes it.
#pragma once

#include "IndexedColorTranslators.h"

class DitherColorTranslator : public IndexedColorTranslator {
 public:
  using IndexedColorTranslator::IndexedColorTranslator;
  // The views must be one row (topBottom, error) and one column (leftRight), not inverted.
  void SetDitherEdges(const ImageView& topBottom, const ImageView& leftRight, const ImageView& error) override;

 protected:
  ImageView mTopBottomEdge;  // the error from the row above on entry; for the row below on exit
  ImageView mLeftRightEdge;  // one element per row: the error from the left on entry, to the right on exit
  ImageView mDitherError;    // the working row, with one guard element on each side
};

namespace dither {

// What a pixel operation gets: the palettes and the running errors already shifted to the
// 8-bit scale (r >> 5) per channel; it writes the output sample and the error per channel.
template <typename S, typename D>
using PixelOp = void (*)(const IndexedTables&, const S* in, const int32_t* shift, D* out, int32_t* error);

// x5(c): the 8-bit value that c's top five bits stand for.
inline int32_t X5(int32_t c) { return (c & 0xF8) | (c >> 5); }
inline int32_t EntryLuma(const ImageColorEntry& e) { return direct::Luma(e.mRed, e.mGreen, e.mBlue); }

// Gray sources (one channel) reduced to 8 bits: p.
inline int32_t P8(uint8_t v) { return v; }
inline int32_t P9(uint16_t v) { return v; }
inline int32_t P12(uint16_t v) { return v >> 4; }
inline int32_t P16(uint16_t v) { return v >> 8; }

template <typename S, int32_t (*P)(S)>
inline void GrayToIndex(const IndexedTables& t, const S* in, const int32_t* shift, uint8_t* out, int32_t* error) {
  const int32_t g = MakeByte(P(in[0]) + shift[0]);
  const uint8_t index = t.mDestination->mInverseGrayTable[g];
  out[0] = index;
  error[0] = g - EntryLuma(t.mDestination->Entry(index));
}

template <typename S, int32_t (*P)(S)>
inline void GrayToRGB5(const IndexedTables&, const S* in, const int32_t* shift, uint16_t* out, int32_t* error) {
  const int32_t g = MakeByte(P(in[0]) + shift[0]);
  out[0] = direct::Pack5(g, g, g);
  error[0] = g - X5(g);
}

// YUV sources: the adjusted Y', U', V'.
inline void AdjustYUV8(const uint8_t* in, const int32_t* shift, int32_t* yuv) {
  yuv[0] = MakeByte(in[0] + shift[0]);
  yuv[1] = MakeSignedByte(ExpandChroma8(in[1]) + shift[1]);
  yuv[2] = MakeSignedByte(ExpandChroma8(in[2]) + shift[2]);
}
inline void AdjustYUV9(const uint16_t* in, const int32_t* shift, int32_t* yuv) {
  yuv[0] = MakeByte(in[0] + shift[0]);
  yuv[1] = MakeSignedByte(static_cast<int16_t>(in[1]) + shift[1]);
  yuv[2] = MakeSignedByte(static_cast<int16_t>(in[2]) + shift[2]);
}

template <typename S, void (*Adjust)(const S*, const int32_t*, int32_t*)>
inline void YUVToIndex(const IndexedTables& t, const S* in, const int32_t* shift, uint8_t* out, int32_t* error) {
  int32_t yuv[3];
  Adjust(in, shift, yuv);
  const uint8_t index = t.mDestination->mInverseYUVTable[ImageColorTable::YUVKey(yuv[0], yuv[1], yuv[2])];
  out[0] = index;
  const ImageColorEntry& e = t.mDestination->Entry(index);
  error[0] = yuv[0] - EntryLuma(e);
  error[1] = yuv[1] - (e.mGreen - e.mRed);
  error[2] = yuv[2] - (e.mGreen - e.mBlue);
}

template <typename S, void (*Adjust)(const S*, const int32_t*, int32_t*)>
inline void YUVToRGB5(const IndexedTables&, const S* in, const int32_t* shift, uint16_t* out, int32_t* error) {
  int32_t yuv[3];
  Adjust(in, shift, yuv);
  uint8_t r, g, b;
  direct::InverseYUV(yuv[0], yuv[1], yuv[2], r, g, b);
  out[0] = direct::Pack5(r, g, b);
  const int32_t wr = X5(r), wg = X5(g), wb = X5(b);
  error[0] = yuv[0] - direct::Luma(wr, wg, wb);
  error[1] = yuv[1] - (wg - wr);
  error[2] = yuv[2] - (wg - wb);
}

// RGB sources: the source colour (a pixel, or a source palette entry) and its adjusted value.
inline void RGBOfPixel(const IndexedTables&, const uint8_t* in, int32_t* rgb) {
  rgb[0] = in[0];
  rgb[1] = in[1];
  rgb[2] = in[2];
}
inline void RGBOfIndex(const IndexedTables& t, const uint8_t* in, int32_t* rgb) {
  const ImageColorEntry& e = t.mSource->Entry(in[0]);
  rgb[0] = e.mRed;
  rgb[1] = e.mGreen;
  rgb[2] = e.mBlue;
}

template <void (*Colour)(const IndexedTables&, const uint8_t*, int32_t*)>
inline void RGBToIndex(const IndexedTables& t, const uint8_t* in, const int32_t* shift, uint8_t* out, int32_t* error) {
  int32_t rgb[3];
  Colour(t, in, rgb);
  const int32_t r = MakeByte(rgb[0] + shift[0]), g = MakeByte(rgb[1] + shift[1]), b = MakeByte(rgb[2] + shift[2]);
  const uint8_t index = t.mDestination->mInverseTable[ImageColorTable::RGBKey(r, g, b)];
  out[0] = index;
  const ImageColorEntry& e = t.mDestination->Entry(index);
  error[0] = r - e.mRed;
  error[1] = g - e.mGreen;
  error[2] = b - e.mBlue;
}

// The error is measured from the source value, not the adjusted one.
template <void (*Colour)(const IndexedTables&, const uint8_t*, int32_t*)>
inline void RGBToRGB5(const IndexedTables& t, const uint8_t* in, const int32_t* shift, uint16_t* out, int32_t* error) {
  int32_t rgb[3];
  Colour(t, in, rgb);
  const int32_t r = MakeByte(rgb[0] + shift[0]), g = MakeByte(rgb[1] + shift[1]), b = MakeByte(rgb[2] + shift[2]);
  out[0] = direct::Pack5(r, g, b);
  error[0] = rgb[0] - X5(r);
  error[1] = rgb[1] - X5(g);
  error[2] = rgb[2] - X5(b);
}

}  // namespace dither

// One pass over a partition: S source samples (NS components) into one D sample, with K
// error channels of element type E.
template <EImageColorFormat From, EImageColorFormat To, typename S, typename D, unsigned NS, unsigned K, typename E,
          unsigned Needs, dither::PixelOp<S, D> Op>
class DitherTranslator final : public DitherColorTranslator {
 public:
  DitherTranslator() : DitherColorTranslator(From, To) {}

  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override {
    CheckTables(Needs);
    ENGINE_ASSERT(mDitherError.Increment() == sizeof(E));
    ENGINE_ASSERT(mLeftRightEdge.RowBytes() == sizeof(E));
    const uint32_t width = source.Width(), height = source.Height();
    // The views converted must fit the edges handed over for this partition.
    ENGINE_ASSERT(width <= mDitherError.Width() && width <= mTopBottomEdge.Width());
    ENGINE_ASSERT(height <= mLeftRightEdge.Height());
    ENGINE_ASSERT(K <= mDitherError.SamplesPerPixel() && K <= mLeftRightEdge.SamplesPerPixel() &&
                  K <= mTopBottomEdge.SamplesPerPixel());

    const uint32_t status = mDitherError.Copy(mTopBottomEdge);
    if (status != 0) {
      return status;
    }
    const IndexedTables tables{mSourceTable, mDestinationTable};
    uint8_t* errorRow[K];  // element 0 of each channel's working row
    for (unsigned k = 0; k < K; ++k) {
      errorRow[k] = mDitherError.PixelAddress(static_cast<unsigned short>(k), mDitherError.Left(), mDitherError.Top());
    }
    auto at = [](uint8_t* row, int64_t x) { return row + x * static_cast<int64_t>(sizeof(E)); };
    auto load = [](const uint8_t* p) { return static_cast<int32_t>(LoadSample<E>(p)); };
    auto store = [](uint8_t* p, int64_t value) { StoreSample<E>(p, static_cast<E>(value)); };

    for (uint32_t y = 0; y < height; ++y) {
      int32_t running[K];
      for (unsigned k = 0; k < K; ++k) {
        uint8_t* left = mLeftRightEdge.PixelAddress(static_cast<unsigned short>(k), mLeftRightEdge.Left(),
                                                    mLeftRightEdge.Top() + static_cast<int32_t>(y));
        store(at(errorRow[k], width), 0);
        store(at(errorRow[k], 0), static_cast<int64_t>(load(at(errorRow[k], 0))) + load(left));
        running[k] = load(at(errorRow[k], 0));
      }
      const int32_t sourceY = source.Top() + static_cast<int32_t>(y);
      const int32_t destinationY = destination.Top() + static_cast<int32_t>(y);
      for (uint32_t x = 0; x < width; ++x) {
        S in[NS];
        for (unsigned c = 0; c < NS; ++c) {
          in[c] = LoadSample<S>(source.PixelAddress(static_cast<unsigned short>(c), source.Left() + static_cast<int32_t>(x), sourceY));
        }
        int32_t shift[K], error[K];
        for (unsigned k = 0; k < K; ++k) {
          shift[k] = running[k] >> 5;
        }
        D out[1];
        Op(tables, in, shift, out, error);
        StoreSample<D>(destination.PixelAddress(0, destination.Left() + static_cast<int32_t>(x), destinationY), out[0]);
        for (unsigned k = 0; k < K; ++k) {
          const int64_t e = error[k];
          store(at(errorRow[k], x), 9 * e);
          store(at(errorRow[k], static_cast<int64_t>(x) - 1), load(at(errorRow[k], static_cast<int64_t>(x) - 1)) + 5 * e);
          store(at(errorRow[k], x + 1), load(at(errorRow[k], x + 1)) + 12 * e);
          running[k] = load(at(errorRow[k], x + 1));
        }
      }
      for (unsigned k = 0; k < K; ++k) {
        uint8_t* right = mLeftRightEdge.PixelAddress(static_cast<unsigned short>(k), mLeftRightEdge.Left(),
                                                     mLeftRightEdge.Top() + static_cast<int32_t>(y));
        store(right, load(at(errorRow[k], width)));
      }
    }
    return mTopBottomEdge.Copy(mDitherError);
  }
};

using Gray8ToRGBIndexDitherTranslator =
    DitherTranslator<ColorGray_8, ColorRGB_Index_Dither, uint8_t, uint8_t, 1, 1, int16_t, kNeedsGrayInverse,
                     &dither::GrayToIndex<uint8_t, &dither::P8>>;
using None9ToRGBIndexDitherTranslator =
    DitherTranslator<ColorNone_9, ColorRGB_Index_Dither, uint16_t, uint8_t, 1, 1, int16_t, kNeedsGrayInverse,
                     &dither::GrayToIndex<uint16_t, &dither::P9>>;
using Gray12ToRGBIndexDitherTranslator =
    DitherTranslator<ColorGray_12, ColorRGB_Index_Dither, uint16_t, uint8_t, 1, 1, int32_t, kNeedsGrayInverse,
                     &dither::GrayToIndex<uint16_t, &dither::P12>>;
using Gray16ToRGBIndexDitherTranslator =
    DitherTranslator<ColorGray_16, ColorRGB_Index_Dither, uint16_t, uint8_t, 1, 1, int32_t, kNeedsGrayInverse,
                     &dither::GrayToIndex<uint16_t, &dither::P16>>;
using YUV8ToRGBIndexDitherTranslator =
    DitherTranslator<ColorYUVequal_8, ColorRGB_Index_Dither, uint8_t, uint8_t, 3, 3, int16_t, kNeedsYUVInverse,
                     &dither::YUVToIndex<uint8_t, &dither::AdjustYUV8>>;
using YUVToRGBIndexDitherTranslator =
    DitherTranslator<ColorYUVequal_9, ColorRGB_Index_Dither, uint16_t, uint8_t, 3, 3, int16_t, kNeedsYUVInverse,
                     &dither::YUVToIndex<uint16_t, &dither::AdjustYUV9>>;
using RGBToRGBIndexDitherTranslator =
    DitherTranslator<ColorRGB_8, ColorRGB_Index_Dither, uint8_t, uint8_t, 3, 3, int16_t, kNeedsRGBInverse,
                     &dither::RGBToIndex<&dither::RGBOfPixel>>;
using RGBIndexToRGBIndexDitherTranslator =
    DitherTranslator<ColorRGB_Index, ColorRGB_Index_Dither, uint8_t, uint8_t, 1, 3, int16_t,
                     kNeedsSourceTable | kNeedsRGBInverse, &dither::RGBToIndex<&dither::RGBOfIndex>>;
using Gray8ToRGB5DitherTranslator =
    DitherTranslator<ColorGray_8, ColorRGB_5_Dither, uint8_t, uint16_t, 1, 1, int16_t, 0,
                     &dither::GrayToRGB5<uint8_t, &dither::P8>>;
using None9ToRGB5DitherTranslator =
    DitherTranslator<ColorNone_9, ColorRGB_5_Dither, uint16_t, uint16_t, 1, 1, int16_t, 0,
                     &dither::GrayToRGB5<uint16_t, &dither::P9>>;
using Gray12ToRGB5DitherTranslator =
    DitherTranslator<ColorGray_12, ColorRGB_5_Dither, uint16_t, uint16_t, 1, 1, int32_t, 0,
                     &dither::GrayToRGB5<uint16_t, &dither::P12>>;
using Gray16ToRGB5DitherTranslator =
    DitherTranslator<ColorGray_16, ColorRGB_5_Dither, uint16_t, uint16_t, 1, 1, int32_t, 0,
                     &dither::GrayToRGB5<uint16_t, &dither::P16>>;
using YUV8ToRGB5DitherTranslator =
    DitherTranslator<ColorYUVequal_8, ColorRGB_5_Dither, uint8_t, uint16_t, 3, 3, int16_t, 0,
                     &dither::YUVToRGB5<uint8_t, &dither::AdjustYUV8>>;
using YUVToRGB5DitherTranslator =
    DitherTranslator<ColorYUVequal_9, ColorRGB_5_Dither, uint16_t, uint16_t, 3, 3, int16_t, 0,
                     &dither::YUVToRGB5<uint16_t, &dither::AdjustYUV9>>;
using RGBToRGB5DitherTranslator =
    DitherTranslator<ColorRGB_8, ColorRGB_5_Dither, uint8_t, uint16_t, 3, 3, int16_t, 0,
                     &dither::RGBToRGB5<&dither::RGBOfPixel>>;
using RGBIndexToRGB5DitherTranslator =
    DitherTranslator<ColorRGB_Index, ColorRGB_5_Dither, uint8_t, uint16_t, 1, 3, int16_t, kNeedsSourceTable,
                     &dither::RGBToRGB5<&dither::RGBOfIndex>>;

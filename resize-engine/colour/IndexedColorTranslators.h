// Translators into and out of palette indices without dithering. Into indices, each pixel
// is reduced to a gray level, a YUV triple or an RGB triple and looked up in an inverse
// table of the destination palette; out of indices, each index is looked up in the source
// palette. An index at or beyond the palette's colour count reads as black: nothing is
// read outside a table. Each translator is made for one user, who deletes it.
#pragma once

#include "DirectColorTranslators.h"

// What a conversion needs set before it runs.
enum IndexedNeeds : unsigned {
  kNeedsSourceTable = 1,
  kNeedsGrayInverse = 2,
  kNeedsYUVInverse = 4,
  kNeedsRGBInverse = 8,
};

// The palettes of an indexed conversion (borrowed).
struct IndexedTables {
  const ImageColorTable* mSource;
  const ImageColorTable* mDestination;
};

class IndexedColorTranslator : public ColorTranslator {
 public:
  using ColorTranslator::ColorTranslator;
  bool NonStatic() const override { return true; }
  // Stores both palettes (either may be null) and, with a destination, builds the inverse
  // table the source format needs when it is missing: 0 or the build's status.
  uint32_t SetColorTables(ImageColorTable* source, ImageColorTable* destination) override;

 protected:
  // Stops when a table or inverse table that needs names is not set.
  void CheckTables(unsigned needs) const;

  ImageColorTable* mSourceTable = nullptr;       // borrowed
  ImageColorTable* mDestinationTable = nullptr;  // borrowed
};

template <EImageColorFormat From, EImageColorFormat To, typename S, typename D, unsigned NS, unsigned ND,
          unsigned Needs, void (*Op)(const IndexedTables&, const S*, D*)>
class IndexedTranslator final : public IndexedColorTranslator {
 public:
  IndexedTranslator() : IndexedColorTranslator(From, To) {}
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override {
    CheckTables(Needs);
    const IndexedTables tables{mSourceTable, mDestinationTable};
    WalkPixels<S, D, NS, ND>(source, destination, [&tables](const S* in, D* out) { Op(tables, in, out); });
    return 0;
  }
};

namespace indexed {

inline uint8_t Gray(const IndexedTables& t, int32_t level) { return t.mDestination->mInverseGrayTable[level & 255]; }
inline int32_t EntryLuma(const ImageColorEntry& e) { return direct::Luma(e.mRed, e.mGreen, e.mBlue); }

inline void Gray8ToIndex(const IndexedTables& t, const uint8_t* in, uint8_t* out) { out[0] = Gray(t, in[0]); }
inline void None9ToIndex(const IndexedTables& t, const uint16_t* in, uint8_t* out) { out[0] = Gray(t, in[0] & 255); }
inline void Gray12ToIndex(const IndexedTables& t, const uint16_t* in, uint8_t* out) {
  out[0] = Gray(t, (in[0] >> 4) & 255);
}
inline void Gray16ToIndex(const IndexedTables& t, const uint16_t* in, uint8_t* out) { out[0] = Gray(t, in[0] >> 8); }
inline void YUV8ToIndex(const IndexedTables& t, const uint8_t* in, uint8_t* out) {
  out[0] = t.mDestination->mInverseYUVTable[ImageColorTable::YUVKey(in[0], ExpandChroma8(in[1]), ExpandChroma8(in[2]))];
}
inline void YUVToIndex(const IndexedTables& t, const uint16_t* in, uint8_t* out) {
  // The key takes bits 2 to 7 of Y and bits 4 to 8 of U and V directly, unclamped.
  out[0] = t.mDestination->mInverseYUVTable[ImageColorTable::YUVKey(in[0], static_cast<int16_t>(in[1]),
                                                                     static_cast<int16_t>(in[2]))];
}
inline void RGBToIndex(const IndexedTables& t, const uint8_t* in, uint8_t* out) {
  out[0] = t.mDestination->mInverseTable[ImageColorTable::RGBKey(in[0], in[1], in[2])];
}
inline void IndexToGray8(const IndexedTables& t, const uint8_t* in, uint8_t* out) {
  out[0] = static_cast<uint8_t>(EntryLuma(t.mSource->Entry(in[0])));
}
inline void IndexToGray12(const IndexedTables& t, const uint8_t* in, uint16_t* out) {
  out[0] = direct::Widen12(EntryLuma(t.mSource->Entry(in[0])));
}
inline void IndexToGray16(const IndexedTables& t, const uint8_t* in, uint16_t* out) {
  const int32_t luma = EntryLuma(t.mSource->Entry(in[0]));
  out[0] = static_cast<uint16_t>((luma << 8) | luma);
}
inline void IndexToYUV8(const IndexedTables& t, const uint8_t* in, uint8_t* out) {
  const ImageColorEntry& e = t.mSource->Entry(in[0]);
  out[0] = static_cast<uint8_t>(EntryLuma(e));
  out[1] = CompressChroma8(e.mGreen - e.mRed);
  out[2] = CompressChroma8(e.mGreen - e.mBlue);
}
inline void IndexToYUV(const IndexedTables& t, const uint8_t* in, uint16_t* out) {
  const ImageColorEntry& e = t.mSource->Entry(in[0]);
  out[0] = static_cast<uint16_t>(EntryLuma(e));
  out[1] = static_cast<uint16_t>(e.mGreen - e.mRed);
  out[2] = static_cast<uint16_t>(e.mGreen - e.mBlue);
}
inline void IndexToIndex(const IndexedTables& t, const uint8_t* in, uint8_t* out) {
  const ImageColorEntry& e = t.mSource->Entry(in[0]);
  out[0] = t.mDestination->mInverseTable[ImageColorTable::RGBKey(e.mRed, e.mGreen, e.mBlue)];
}
inline void IndexToRGB5(const IndexedTables& t, const uint8_t* in, uint16_t* out) {
  const ImageColorEntry& e = t.mSource->Entry(in[0]);
  out[0] = direct::Pack5(e.mRed, e.mGreen, e.mBlue);
}
inline void IndexToRGB(const IndexedTables& t, const uint8_t* in, uint8_t* out) {
  const ImageColorEntry& e = t.mSource->Entry(in[0]);
  out[0] = e.mRed;
  out[1] = e.mGreen;
  out[2] = e.mBlue;
}

}  // namespace indexed

using Gray8ToRGBIndexTranslator = IndexedTranslator<ColorGray_8, ColorRGB_Index, uint8_t, uint8_t, 1, 1,
                                                    kNeedsGrayInverse, &indexed::Gray8ToIndex>;
using None9ToRGBIndexTranslator = IndexedTranslator<ColorNone_9, ColorRGB_Index, uint16_t, uint8_t, 1, 1,
                                                    kNeedsGrayInverse, &indexed::None9ToIndex>;
using Gray12ToRGBIndexTranslator = IndexedTranslator<ColorGray_12, ColorRGB_Index, uint16_t, uint8_t, 1, 1,
                                                     kNeedsGrayInverse, &indexed::Gray12ToIndex>;
using Gray16ToRGBIndexTranslator = IndexedTranslator<ColorGray_16, ColorRGB_Index, uint16_t, uint8_t, 1, 1,
                                                     kNeedsGrayInverse, &indexed::Gray16ToIndex>;
using YUV8ToRGBIndexTranslator = IndexedTranslator<ColorYUVequal_8, ColorRGB_Index, uint8_t, uint8_t, 3, 1,
                                                   kNeedsYUVInverse, &indexed::YUV8ToIndex>;
using YUVToRGBIndexTranslator = IndexedTranslator<ColorYUVequal_9, ColorRGB_Index, uint16_t, uint8_t, 3, 1,
                                                  kNeedsYUVInverse, &indexed::YUVToIndex>;
using RGBToRGBIndexTranslator = IndexedTranslator<ColorRGB_8, ColorRGB_Index, uint8_t, uint8_t, 3, 1,
                                                  kNeedsRGBInverse, &indexed::RGBToIndex>;
using RGBIndexToGray8Translator = IndexedTranslator<ColorRGB_Index, ColorGray_8, uint8_t, uint8_t, 1, 1,
                                                    kNeedsSourceTable, &indexed::IndexToGray8>;
using RGBIndexToGray12Translator = IndexedTranslator<ColorRGB_Index, ColorGray_12, uint8_t, uint16_t, 1, 1,
                                                     kNeedsSourceTable, &indexed::IndexToGray12>;
using RGBIndexToGray16Translator = IndexedTranslator<ColorRGB_Index, ColorGray_16, uint8_t, uint16_t, 1, 1,
                                                     kNeedsSourceTable, &indexed::IndexToGray16>;
using RGBIndexToYUV8Translator = IndexedTranslator<ColorRGB_Index, ColorYUVequal_8, uint8_t, uint8_t, 1, 3,
                                                   kNeedsSourceTable, &indexed::IndexToYUV8>;
using RGBIndexToYUVTranslator = IndexedTranslator<ColorRGB_Index, ColorYUVequal_9, uint8_t, uint16_t, 1, 3,
                                                  kNeedsSourceTable, &indexed::IndexToYUV>;
using RGBIndexToRGBIndexTranslator =
    IndexedTranslator<ColorRGB_Index, ColorRGB_Index, uint8_t, uint8_t, 1, 1, kNeedsSourceTable | kNeedsRGBInverse,
                      &indexed::IndexToIndex>;
using RGBIndexToRGB5Translator = IndexedTranslator<ColorRGB_Index, ColorRGB_5, uint8_t, uint16_t, 1, 1,
                                                   kNeedsSourceTable, &indexed::IndexToRGB5>;
using RGBIndexToRGBTranslator = IndexedTranslator<ColorRGB_Index, ColorRGB_8, uint8_t, uint8_t, 1, 3,
                                                  kNeedsSourceTable, &indexed::IndexToRGB>;

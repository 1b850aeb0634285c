// The palette selectors of each colour format and their factory.
#include <ResizeEngine/ColorSelector.h>

#include <ResizeEngine/EngineClamps.h>
#include <ResizeEngine/MavrelErrors.h>

#include "ColorTree.h"
#include "TranslatorWalk.h"

#include <type_traits>

// Pixels add up over calls, since no EvalLoop below clears the tree, so several views can feed one
// palette. A non-zero count must be set first, and set again after Reset.
uint32_t ColorSelector::Evaluate(const ImageView& view) {
  ENGINE_ASSERT(ValidateFormat(mSourceFormat, view));
  // Zero is refused before any pixel is added: Add reduces while the leaves outnumber the limit,
  // and a tree collapsed into its root still counts one leaf, so a limit of zero would never be
  // met.
  if (mMaxNumColors == 0) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  return EvalLoop(view);
}

namespace {

// Gathers colours in a tree and turns the leaves into palette entries. The order is
// SetMaxNumColors, Evaluate for each view, then operator() on the table. The tree holds state
// between these calls, so one instance works on one palette at a time until Reset.
template <typename Tree>
class TreeColorSelector : public ColorSelector {
 public:
  using ColorSelector::ColorSelector;
  bool NonStatic() const override { return true; }
  void SetMaxNumColors(unsigned short count) override {
    ColorSelector::SetMaxNumColors(count);
    // Add reads the limit from the tree and Evaluate reads mMaxNumColors, so both must be set
    // together.
    mTree.mColorLimit = count;
  }
  // Deallocate also clears the tree's own limit, so the two limits return to zero together.
  uint32_t Reset() override {
    mTree.Deallocate();
    mMaxNumColors = 0;
    return 0;
  }
  uint32_t operator()(ImageColorTable& table) override {
    const unsigned dynamic = table.NumDynamicColors();
    // This exit also keeps the reduction loop below finite, because Reduce cannot bring the count
    // under one leaf once the root itself is the leaf.
    if (dynamic == 0) {
      return 0;  // no slot to fill: nothing to select
    }
    // Leaves close to a fixed entry go first, as the palette already offers that colour. Only if
    // too many remain does Reduce blend neighbours. When everything fits, neither step runs, and a
    // leaf may then repeat a fixed colour.
    if (mTree.mNumLeaves > dynamic) {
      for (uint32_t i = 0; i < table.mNumColors; ++i) {
        const ImageColorEntry& entry = table.mTable[i];
        if (entry.mFlags != ImageColorTable::kFixedColor) continue;
        if constexpr (std::is_same_v<Tree, QuadTree>) {
          // Weighted gray, rounded up: 10, 20, 31 gives (10 + 40 + 31 + 3) >> 2 = 21. White gives
          // 1023 >> 2 = 255, so the sum always fits a byte.
          const uint8_t level = static_cast<uint8_t>((entry.mRed + 2 * entry.mGreen + entry.mBlue + 3) >> 2);
          mTree.Prune(&level);
        } else {
          const uint8_t colour[3] = {entry.mRed, entry.mGreen, entry.mBlue};
          mTree.Prune(colour);
        }
      }
      while (mTree.mNumLeaves > dynamic) {
        mTree.Reduce();
      }
    }
    mTree.Fill(table);
    return 0;
  }

 protected:
  Tree mTree;
};

// Gray and one-component formats: every component of every pixel, component by component.
template <EImageColorFormat Format, typename S, uint8_t (*Value)(S)>
class QuadSelector final : public TreeColorSelector<QuadTree> {
 public:
  QuadSelector() : TreeColorSelector<QuadTree>(Format) {}
  // All components share one tree, so the levels of a multi-component image compete for the same
  // entries. On failure, the samples already added stay in the tree.
  uint32_t EvalLoop(const ImageView& view) override {
    const uint32_t width = view.Width(), height = view.Height();
    for (unsigned short c = 0; c < view.SamplesPerPixel() && width > 0 && height > 0; ++c) {
      const uint8_t* row = view.PixelAddress(c, view.Left(), view.Top());
      for (uint32_t y = 0; y < height; ++y, row += view.RowStep()) {
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t level = Value(LoadSample<S>(row + static_cast<size_t>(x) * view.Increment()));
          const uint32_t result = mTree.Add(&level);
          if (result != ErrorNone) {
            ENGINE_LOG_ERROR(result);
            return result;
          }
        }
      }
    }
    return 0;
  }
};

// Colour formats: one RGB colour per pixel from NS components.
template <EImageColorFormat Format, typename S, unsigned NS, void (*Colour)(const S*, const ImageColorTable*, uint8_t*)>
class OctSelector final : public TreeColorSelector<OctTree> {
 public:
  OctSelector() : TreeColorSelector<OctTree>(Format) {}
  void SetColorTables(ImageColorTable* table) override {
    if (Format == ColorRGB_Index) {
      mSourceTable = table;
    }
  }
  uint32_t EvalLoop(const ImageView& view) override {
    // IndexColour reads through the table, so SetColorTables must come before Evaluate for this
    // format. The other converters ignore the pointer.
    if (Format == ColorRGB_Index) {
      ENGINE_ASSERT(mSourceTable != nullptr);
    }
    const uint32_t width = view.Width(), height = view.Height();
    if (width == 0 || height == 0) {
      return 0;
    }
    // One cursor per component, all advanced together; packed and indexed formats use NS = 1 and
    // need just one.
    const uint8_t* row[NS];
    for (unsigned c = 0; c < NS; ++c) row[c] = view.PixelAddress(static_cast<unsigned short>(c), view.Left(), view.Top());
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        S in[NS];
        for (unsigned c = 0; c < NS; ++c) in[c] = LoadSample<S>(row[c] + static_cast<size_t>(x) * view.Increment());
        uint8_t colour[3];
        Colour(in, mSourceTable, colour);
        const uint32_t result = mTree.Add(colour);
        if (result != ErrorNone) {
          ENGINE_LOG_ERROR(result);
          return result;
        }
      }
      for (unsigned c = 0; c < NS; ++c) row[c] += view.RowStep();
    }
    return 0;
  }

 private:
  ImageColorTable* mSourceTable = nullptr;  // borrowed; the index selector's palette
};

uint8_t Byte(uint8_t v) { return v; }
uint8_t Nine(uint16_t v) { return MakeByte(v & 0x1FF); }
uint8_t Twelve(uint16_t v) { return static_cast<uint8_t>(v >> 4); }
uint8_t Sixteen(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
uint8_t Seventeen(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8); }

// Undoes y = (R + 2G + B) / 4, u = G - R, v = G - B. For y = 100, u = 20, v = 60, green is (400 +
// 80) >> 2 = 120, red 100 and blue 60. Green comes first because the other two are differences
// from it.
void FromYUV(int32_t y, int32_t u, int32_t v, uint8_t* rgb) {
  const int32_t g = MakeByte((4 * y + u + v) >> 2);
  rgb[0] = MakeByte(g - u);
  rgb[1] = static_cast<uint8_t>(g);
  rgb[2] = MakeByte(g - v);
}
void YUV8Colour(const uint8_t* in, const ImageColorTable*, uint8_t* rgb) {
  FromYUV(in[0], ExpandChroma8(in[1]), ExpandChroma8(in[2]), rgb);
}
void YUVColour(const uint16_t* in, const ImageColorTable*, uint8_t* rgb) {
  FromYUV(in[0], MakeSignedByte(in[1] & 0x3FF), MakeSignedByte(in[2] & 0x3FF), rgb);
}
void IndexColour(const uint8_t* in, const ImageColorTable* table, uint8_t* rgb) {
  const ImageColorEntry& e = table->Entry(in[0]);
  rgb[0] = e.mRed;
  rgb[1] = e.mGreen;
  rgb[2] = e.mBlue;
}
void RGB5Colour(const uint16_t* in, const ImageColorTable*, uint8_t* rgb) {
  // Repeats the top three bits at the bottom so that the full range is reached: 31 becomes 248 | 7
  // = 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
  auto widen = [](int32_t f) { return static_cast<uint8_t>((f << 3) | (f >> 2)); };
  rgb[0] = widen((in[0] >> 10) & 31);
  rgb[1] = widen((in[0] >> 5) & 31);
  rgb[2] = widen(in[0] & 31);
}
void RGBColour(const uint8_t* in, const ImageColorTable*, uint8_t* rgb) {
  rgb[0] = in[0];
  rgb[1] = in[1];
  rgb[2] = in[2];
}
void RGB16Colour(const uint16_t* in, const ImageColorTable*, uint8_t* rgb) {
  rgb[0] = static_cast<uint8_t>(in[0] >> 8);
  rgb[1] = static_cast<uint8_t>(in[1] >> 8);
  rgb[2] = static_cast<uint8_t>(in[2] >> 8);
}

using None8Selector = QuadSelector<ColorNone_8, uint8_t, &Byte>;
using None9Selector = QuadSelector<ColorNone_9, uint16_t, &Nine>;
using None12Selector = QuadSelector<ColorNone_12, uint16_t, &Twelve>;
using None16Selector = QuadSelector<ColorNone_16, uint16_t, &Sixteen>;
using None17Selector = QuadSelector<ColorNone_17, int32_t, &Seventeen>;
using YUV8Selector = OctSelector<ColorYUVequal_8, uint8_t, 3, &YUV8Colour>;
using YUVSelector = OctSelector<ColorYUVequal_9, uint16_t, 3, &YUVColour>;
using RGBIndexSelector = OctSelector<ColorRGB_Index, uint8_t, 1, &IndexColour>;
using RGB5Selector = OctSelector<ColorRGB_5, uint16_t, 1, &RGB5Colour>;
using RGBSelector = OctSelector<ColorRGB_8, uint8_t, 3, &RGBColour>;
using RGB16Selector = OctSelector<ColorRGB_16, uint16_t, 3, &RGB16Colour>;

}  // namespace

// Each call makes a new selector that the caller owns. Null means either a format without a
// selector, such as ColorCMYK_8, or a failed allocation.
ColorSelector* ColorSelectorFactory::Create(EImageColorFormat format) {
  switch (format) {
    case ColorNone_8:
    case ColorNone_8bias128:
    case ColorGray_8:
      return new (std::nothrow) None8Selector();
    case ColorNone_9:
      return new (std::nothrow) None9Selector();
    case ColorNone_12:
    case ColorGray_12:
      return new (std::nothrow) None12Selector();
    case ColorNone_16:
    case ColorGray_16:
    case ColorNone_16bias32768:
      return new (std::nothrow) None16Selector();
    case ColorNone_17:
      return new (std::nothrow) None17Selector();
    case ColorYUVequal_8:
      return new (std::nothrow) YUV8Selector();
    case ColorYUVequal_9:
      return new (std::nothrow) YUVSelector();
    // Both formats build the selector with ColorRGB_Index, the value that makes SetColorTables
    // keep the source palette.
    case ColorRGB_Index:
    case ColorRGB_Index_Dither:
      return new (std::nothrow) RGBIndexSelector();
    case ColorRGB_5:
    case ColorRGB_5_Dither:
      return new (std::nothrow) RGB5Selector();
    case ColorRGB_8:
      return new (std::nothrow) RGBSelector();
    case ColorRGB_16:
      return new (std::nothrow) RGB16Selector();
    default:
      return nullptr;
  }
}

/*
 * Holds a picture in up to two planar stores, colour and generic, and hands out views into them.
 * SetColorFormat and SetDimension can come in either order, but both must precede Allocate, which
 * builds the stores from the values they left. The stores start at (0, 0) while callers keep their
 * own coordinates; Cut subtracts the saved origin to get from one to the other. Views borrow the
 * stores, so views handed out earlier must not be used after SetDimension, Allocate, Deallocate or
 * Reset.
 */
#include "FrameCache.h"

#include "KWAVResults.h"

#include <ResizeEngine/ColorSelector.h>
#include <ResizeEngine/ImageStorageFactory.h>
#include <ResizeEngine/MavrelErrors.h>

#include <memory>

namespace {

// A row with 0 components makes Allocate skip the colour store. Colour and generic widths are
// separate because they can differ: ColorRGB_5 has one 16-bit colour component beside 8-bit
// generic ones.
struct ColorFormatTable {
  EImageColorFormat format;
  short components;
  short colorBits;
  short genericBits;
};

constexpr ColorFormatTable kFormats[] = {
    {ColorNone_8, 0, 8, 8},          {ColorNone_8bias128, 0, 8, 8},    {ColorNone_9, 0, -9, -9},
    {ColorNone_9double, 0, 9, 9},    {ColorNone_12, 0, 12, 12},        {ColorNone_16, 0, 16, 16},
    {ColorNone_16bias32768, 0, 16, 16}, {ColorNone_17, 0, 17, 17},     {ColorGray_12, 1, 12, 12},
    {ColorGray_16, 1, 16, 16},       {ColorYUVequal_8, 3, 8, 8},       {ColorRGB_8, 3, 8, 8},
    {ColorLab_8, 3, 8, 8},           {ColorYUVequal_9, 3, -9, -9},     {ColorYUVKequal_9, 4, -9, -9},
    {ColorRGB_5, 1, 16, 8},          {ColorRGB_5_Dither, 1, 16, 8},    {ColorCMYK_8, 4, 8, 8},
    {ColorCMYK_9double, 4, 9, 8},    {ColorRGB_16, 3, 16, 16},         {ColorYUVequal_16, 3, 16, 16},
    {ColorLab_16, 3, 16, 16},        {ColorYUVequal_17, 3, -17, -17},  {ColorCMYK_16, 4, 16, 16},
    {ColorYUVKequal_17, 4, -17, -17},
};

}  // namespace

void FrameCache::SetColorFormat(EImageColorFormat format, uint16_t genericCount) {
  mFormat = format;
  mGenericCount = genericCount;
  // These defaults serve formats without a row in kFormats, such as ColorGray_8 and
  // ColorRGB_Index: one component of 8 bits.
  mColorComponents = 1;
  mColorSize = 8;
  mGenericSize = 8;
  for (const ColorFormatTable& entry : kFormats) {
    if (entry.format == format) {
      mColorComponents = entry.components;
      mColorSize = entry.colorBits;
      mGenericSize = entry.genericBits;
    }
  }
  mFormatSet = true;
}

void FrameCache::SetDimension(const GRectangle& rect) {
  mOrigin = rect.TopLeft();
  // The constructor takes top, left, bottom, right, so height comes before width. A rectangle (10,
  // 20, 110, 220) gives mRect (0, 0, 100, 200) and an origin of y 10, x 20.
  mRect = GRectangle(0, 0, int32_t(rect.Height()), int32_t(rect.Width()));
  Deallocate();
  mDimensionSet = true;
}

uint32_t FrameCache::Allocate() {
  if (!mFormatSet) return kKWAVNoColorFormat;
  if (!mDimensionSet) return kKWAVEmptyRectangle;
  Deallocate();
  uint32_t result = 0;
  if (mColorComponents > 0) {
    mColorStore.reset(ImageStorageFactory::Create(uint16_t(mColorComponents), mColorSize, mRect, 1));
    if (!mColorStore) return 1;
    if ((result = mColorStore->Allocate()) != 0) return result;
    mColorView = ImageView(mRect, mColorStore.get());
  }
  if (mGenericCount > 0) {
    mGenericStore.reset(ImageStorageFactory::Create(uint16_t(mGenericCount), mGenericSize, mRect, 1));
    if (!mGenericStore) return 1;
    if ((result = mGenericStore->Allocate()) != 0) return result;
    mGenericView = ImageView(mRect, mGenericStore.get());
  }
  // Set only once both stores are ready, so after any failure above Allocated() stays false.
  mAllocated = true;
  return 0;
}

void FrameCache::Deallocate() {
  mColorStore.reset();
  mGenericStore.reset();
  // The views must go with the stores: Cut takes a non-null Storage() as proof that the store
  // exists.
  mColorView = ImageView();
  mGenericView = ImageView();
  mAllocated = false;
}

void FrameCache::Reset() {
  Deallocate();
  // The old values stay in the members, but Allocate refuses to run until both setters have been
  // called again.
  mDimensionSet = mFormatSet = false;
}

ImageView FrameCache::Cut(const ImageView& view, const GRectangle& r) const {
  // A picture without this kind of component, or not yet allocated, yields an empty view.
  // Otherwise, with origin y 10, x 20, the request (15, 30, 25, 50) becomes (5, 10, 15, 30) in the
  // store.
  if (view.Storage() == nullptr) return ImageView();
  return view.SubView(GRectangle(r.mTop - mOrigin.mY, r.mLeft - mOrigin.mX, r.mBottom - mOrigin.mY,
                                 r.mRight - mOrigin.mX));
}

ImageView FrameCache::ColorView(const GRectangle& r) const { return Cut(mColorView, r); }

ImageView FrameCache::GenericView(const GRectangle& r) const { return Cut(mGenericView, r); }

uint32_t FrameCache::GenerateColorTable(ImageColorTable* table) const {
  std::unique_ptr<ColorSelector> selector(ColorSelectorFactory::Create(mFormat));
  if (!selector) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  // The colour limit and, for the two index formats, the table itself must be set before Evaluate
  // reads the picture. The table is filled only if Evaluate succeeds.
  selector->SetMaxNumColors(table->mNumColors);
  if (mFormat == ColorRGB_Index || mFormat == ColorRGB_Index_Dither) selector->SetColorTables(table);
  uint32_t result = selector->Evaluate(mColorView);
  if (result == 0) result = (*selector)(*table);
  return result;
}

// The engine's view onto pixel memory: a rectangle of a store (in the store's pixel
// coordinates), the number of components it shows and which store component each one is,
// and how to address them. Nothing in the engine touches a pixel except through a view.
// A view is a small value copied freely; it borrows its store and must not outlive it.
//
// Component c of pixel (x, y), with mLeft <= x < mRight and mTop <= y < mBottom, lies at
//   store buffer of mComponentOrder[c] + row(y) * mRowBytes + x * mBytesPerPixel
// where row(y) is y, or mColumnHeight - 1 - y when mRowInversion is set (rows stored
// bottom-up). Addresses are computed in 64 bits.
#pragma once

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageStore.h>

#include <cstddef>
#include <stdint.h>

class RESIZEENGINE_EXPORT ImageView : public GRectangle {
 public:
  static const unsigned short sDefaultComponentOrder[ImageStore::kMaxComponents];

  ImageView() = default;
  // A view of the store (borrowed, may be null) over a rectangle at (0, 0): its rows are
  // Width() elements apart.
  ImageView(const GRectangle& rect, ImageStore* store);
  // Any rectangle, with the given row pitch in bytes, column height and row inversion.
  ImageView(const GRectangle& rect, ImageStore* store, uint32_t rowBytes, uint32_t columnHeight,
            signed char rowInversion);
  // The same area showing n components: component i is view's component list[i].
  ImageView(const ImageView& view, unsigned short n, const unsigned short* list);

  // Components first to last (inclusive).
  ImageView ComponentView(unsigned short first, unsigned short last) const;
  // The view of r, relative to this view's top-left corner; r must lie inside this view
  // unless it is empty. An empty view returns itself.
  ImageView SubView(const GRectangle& r) const;
  // As SubView(r), showing n components: component i is this view's component list[i].
  ImageView SubView(const GRectangle& r, unsigned short n, const unsigned short* list) const;

  // Copies from (same component size) into this view: the common top-left area and the
  // common leading components. 0 or the copier's status.
  uint32_t Copy(const ImageView& from) const;
  // Writes value, cut to the element width, into every pixel of every component.
  void Fill(unsigned int value) const;

  unsigned short SamplesPerPixel() const { return mSamplesPerPixel; }
  uint32_t RowBytes() const { return mRowBytes; }
  uint32_t ColumnHeight() const { return mColumnHeight; }
  ImageStore* Storage() const { return mStorage; }
  unsigned short Increment() const { return mBytesPerPixel; }
  signed char RowInversion() const { return mRowInversion; }
  unsigned short ComponentOrder(unsigned short component) const { return mComponentOrder[component]; }
  // The store's buffer of the store component that view component i shows.
  void* GetComponentBuffer(unsigned short i) const {
    ENGINE_ASSERT(mStorage != nullptr);
    ENGINE_ASSERT(i < mSamplesPerPixel);
    return mStorage->GetComponentBuffer(mComponentOrder[i]);
  }
  // The sample range of the store's component size; 0 and 0 without a store.
  int64_t MinimumValue() const;
  int64_t MaximumValue() const;

  // The element of component c at absolute pixel (x, y).
  uint8_t* PixelAddress(unsigned short c, int32_t x, int32_t y) const {
    const int64_t row = mRowInversion ? static_cast<int64_t>(mColumnHeight) - 1 - y : y;
    return static_cast<uint8_t*>(GetComponentBuffer(c)) + row * static_cast<int64_t>(mRowBytes) +
           static_cast<int64_t>(x) * mBytesPerPixel;
  }
  // Bytes from one row of the view to the next in image order (negative when inverted).
  ptrdiff_t RowStep() const {
    return mRowInversion ? -static_cast<ptrdiff_t>(mRowBytes) : static_cast<ptrdiff_t>(mRowBytes);
  }

  unsigned short mSamplesPerPixel = 0;  // components shown, at most 24
  uint32_t mRowBytes = 0;               // bytes from one row to the next in every buffer
  uint32_t mColumnHeight = 0;           // rows of the buffer; used only with inverted rows
  ImageStore* mStorage = nullptr;       // borrowed
  unsigned short mBytesPerPixel = 0;    // bytes from one pixel to the next along a row
  signed char mRowInversion = 0;        // rows stored bottom-up
  unsigned short mComponentOrder[ImageStore::kMaxComponents] = {0,  1,  2,  3,  4,  5,  6,  7,
                                                                8,  9,  10, 11, 12, 13, 14, 15,
                                                                16, 17, 18, 19, 20, 21, 22, 23};
};

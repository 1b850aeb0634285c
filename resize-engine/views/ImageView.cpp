/*
 * Describes a rectangle of pixels inside an image store, with the row stride and the component
 * order needed to address them. Narrowed views are copies that refer to the same store, so writing
 * through one changes the pixels seen by the others. Copy and Fill choose a worker object by the
 * component size in bytes and need a store to be present.
 */
#include <ResizeEngine/ImageView.h>

#include <ResizeEngine/ImageCopier.h>

const unsigned short ImageView::sDefaultComponentOrder[ImageStore::kMaxComponents] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

namespace {

// An increment of 0 counts as 1, and the 64-bit product lets the assert notice a row too long for
// 32 bits.
uint32_t RowBytesFor(uint32_t width, unsigned short increment) {
  const uint64_t bytes = static_cast<uint64_t>(width) * (increment > 0 ? increment : 1);
  ENGINE_ASSERT(bytes <= UINT32_MAX);
  return static_cast<uint32_t>(bytes);
}

}  // namespace

// Assumes tightly packed rows that begin at the start of the buffer, hence the demand for a
// rectangle at 0, 0.
ImageView::ImageView(const GRectangle& rect, ImageStore* store) : GRectangle(rect), mStorage(store) {
  ENGINE_ASSERT(rect.Left() == 0 && rect.Top() == 0);
  mColumnHeight = Height();
  if (store != nullptr) {
    mSamplesPerPixel = store->NumComponents();
    mBytesPerPixel = store->Increment();
    mRowBytes = RowBytesFor(Width(), mBytesPerPixel);
  } else {
    mRowBytes = Width();
  }
}

ImageView::ImageView(const GRectangle& rect, ImageStore* store, uint32_t rowBytes, uint32_t columnHeight,
                     signed char rowInversion)
    : GRectangle(rect), mRowBytes(rowBytes), mColumnHeight(columnHeight), mStorage(store), mRowInversion(rowInversion) {
  if (store != nullptr) {
    mSamplesPerPixel = store->NumComponents();
    mBytesPerPixel = store->Increment();
  }
}

// The list indexes the components of the given view, not those of the store: a view ordered 2, 0,
// 1 with the list 1, 2 gives 0, 1. Reading from view matters, as the entries of this object are
// overwritten during the loop.
ImageView::ImageView(const ImageView& view, unsigned short n, const unsigned short* list) : ImageView(view) {
  ENGINE_ASSERT(n <= ImageStore::kMaxComponents);
  mSamplesPerPixel = n;
  mBytesPerPixel = mStorage != nullptr ? mStorage->Increment() : 0;
  for (unsigned short i = 0; i < n; ++i) {
    ENGINE_ASSERT(list[i] < ImageStore::kMaxComponents);
    mComponentOrder[i] = view.mComponentOrder[list[i]];
  }
}

ImageView ImageView::ComponentView(unsigned short first, unsigned short last) const {
  ENGINE_ASSERT(first <= last);
  ENGINE_ASSERT(last < ImageStore::kMaxComponents);
  unsigned short list[ImageStore::kMaxComponents];
  for (unsigned short i = first; i <= last; ++i) {
    list[i - first] = i;
  }
  return ImageView(*this, static_cast<unsigned short>(last - first + 1), list);
}

// The rectangle is relative to this view's top-left corner: columns 10 to 30 of a view whose Left
// is 100 become 110 to 130. Stride and column height stay those of the parent, because the pixels
// remain in the same buffer. A non-empty result must lie inside this view.
ImageView ImageView::SubView(const GRectangle& r) const {
  if (IsEmpty()) {
    return *this;
  }
  ImageView result(*this);
  result.mTop = static_cast<int32_t>(static_cast<int64_t>(mTop) + r.mTop);
  result.mLeft = static_cast<int32_t>(static_cast<int64_t>(mLeft) + r.mLeft);
  result.mBottom = static_cast<int32_t>(static_cast<int64_t>(mTop) + r.mBottom);
  result.mRight = static_cast<int32_t>(static_cast<int64_t>(mLeft) + r.mRight);
  if (!result.IsEmpty()) {
    const GRectangle& self = *this;
    const GRectangle& part = result;
    ENGINE_ASSERT(self.Union(part) == self);
  }
  result.mBytesPerPixel = mStorage != nullptr ? mStorage->Increment() : 0;
  return result;
}

ImageView ImageView::SubView(const GRectangle& r, unsigned short n, const unsigned short* list) const {
  return ImageView(SubView(r), n, list);
}

uint32_t ImageView::Copy(const ImageView& from) const {
  ENGINE_ASSERT(mStorage != nullptr);
  const ImageStore* fromStore = from.mStorage;
  ENGINE_ASSERT(fromStore != nullptr);
  ENGINE_ASSERT(mStorage->ComponentSize() == fromStore->ComponentSize());
  ImageCopier* copier = ImageCopierFactory::Create(mStorage->ComponentSizeInBytes());
  const uint32_t result = (*copier)(from, *this);
  // Copiers that report NonStatic were created for this call and are deleted here; the others are
  // shared.
  if (copier->NonStatic()) {
    delete copier;
  }
  return result;
}

void ImageView::Fill(unsigned int value) const {
  ENGINE_ASSERT(mStorage != nullptr);
  (*ImageFillerFactory::Create(mStorage->ComponentSizeInBytes()))(value, *this);
}

// The signed range is symmetric: -16 bits gives -32767 to 32767, leaving out -32768, while 8 bits
// gives 0 to 255.
int64_t ImageView::MinimumValue() const {
  if (mStorage == nullptr) {
    return 0;
  }
  const int bits = mStorage->ComponentSize();
  return bits > 0 ? 0 : 1 - (int64_t{1} << (-bits - 1));
}

int64_t ImageView::MaximumValue() const {
  if (mStorage == nullptr) {
    return 0;
  }
  const int bits = mStorage->ComponentSize();
  return bits > 0 ? (int64_t{1} << bits) - 1 : (int64_t{1} << (-bits - 1)) - 1;
}

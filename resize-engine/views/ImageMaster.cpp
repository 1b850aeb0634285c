/*
 * Keeps two band buffers that carry pixels from one partition of an image to the next: a vertical
 * band as high as the largest partition and a horizontal band as wide as the whole image. Allocate
 * must succeed before SetupPartition, and SetupPartition must run for a component before its bands
 * are requested, since the band views are sized from the rectangle stored there.
 * PartitionImageMaster remembers that rectangle separately for the individual components.
 */
#include <ResizeEngine/ImageMaster.h>

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/ImageStorageFactory.h>
#include <ResizeEngine/MavrelErrors.h>

#include <new>

ImageMaster::~ImageMaster() { ImageMaster::Deallocate(); }

uint32_t ImageMaster::Allocate() {
  ENGINE_ASSERT(mTotalWidth != 0 && mTotalHeight != 0);
  ENGINE_ASSERT(mMaxPartitionWidth != 0 && mMaxPartitionHeight != 0);
  ENGINE_ASSERT(mBandWidth != 0 && mBandHeight != 0);
  // Old stores are released before the pointers are overwritten, so Allocate can be called again
  // after the sizes change.
  ImageMaster::Deallocate();
  mVerticalBandStore = ImageStorageFactory::Create(mNumComponents, mComponentSize, mBandWidth, mMaxPartitionHeight, 1);
  mHorizontalBandStore = ImageStorageFactory::Create(mNumComponents, mComponentSize, mTotalWidth, mBandHeight, 1);
  uint32_t result = ErrorNone;
  if (mVerticalBandStore == nullptr || mHorizontalBandStore == nullptr) {
    result = ErrorAllocation;
    ENGINE_LOG_ERROR(result);
  } else if ((result = mVerticalBandStore->Allocate()) == ErrorNone) {
    result = mHorizontalBandStore->Allocate();
  }
  // Either both bands exist or neither does: if the second allocation fails, the first store is
  // released too.
  if (result != ErrorNone) {
    ImageMaster::Deallocate();
  }
  return result;
}

void ImageMaster::Deallocate() {
  delete mVerticalBandStore;
  delete mHorizontalBandStore;
  mVerticalBandStore = nullptr;
  mHorizontalBandStore = nullptr;
}

// The casts also catch negative edges: a Right of -1 becomes 4294967295 and exceeds the total
// width.
void ImageMaster::CheckPartition(const GRectangle& next) const {
  ENGINE_ASSERT(next.Width() <= mMaxPartitionWidth);
  ENGINE_ASSERT(next.Height() <= mMaxPartitionHeight);
  ENGINE_ASSERT(next.Left() >= 0 && static_cast<uint32_t>(next.Right()) <= mTotalWidth);
  ENGINE_ASSERT(next.Top() >= 0 && static_cast<uint32_t>(next.Bottom()) <= mTotalHeight);
}

PartitionImageMaster::~PartitionImageMaster() { PartitionImageMaster::Deallocate(); }

uint32_t PartitionImageMaster::Allocate() {
  PartitionImageMaster::Deallocate();
  mPartitions.reset(new (std::nothrow) GRectangle[mNumComponents > 0 ? mNumComponents : 1]());
  if (mPartitions == nullptr) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  ClearPartition();
  // The base Allocate calls its own Deallocate by qualified name, so the rectangles created above
  // survive it.
  return ImageMaster::Allocate();
}

void PartitionImageMaster::Deallocate() {
  mPartitions.reset();
  ImageMaster::Deallocate();
}

void PartitionImageMaster::ClearPartition() {
  ImageMaster::ClearPartition();
  for (unsigned short c = 0; mPartitions != nullptr && c < mNumComponents; ++c) {
    mPartitions[c] = GRectangle();
  }
}

// Decides what the bands must forget before the next partition. For partitions with tops 0, 0, 64,
// the first call clears both bands, the second clears nothing, and the third clears the vertical
// band only, as the horizontal one still holds data from the row above.
void PartitionImageMaster::SetupPartition(const GRectangle& next, unsigned short component) {
  CheckPartition(next);
  ENGINE_ASSERT(mPartitions != nullptr && component < mNumComponents);
  ENGINE_ASSERT(mVerticalBandStore != nullptr);
  ENGINE_ASSERT(mHorizontalBandStore != nullptr);
  const GRectangle previous = mPartitions[component];
  // Views limited to this one component leave the band contents of the other components untouched.
  const unsigned short only[] = {component};
  const ImageView vertical(
      ImageView(GRectangle(0, 0, static_cast<int32_t>(mMaxPartitionHeight), static_cast<int32_t>(mBandWidth)),
                mVerticalBandStore),
      1, only);
  if (previous.IsEmpty()) {
    vertical.Fill(0);
    ImageView(ImageView(GRectangle(0, 0, static_cast<int32_t>(mBandHeight), static_cast<int32_t>(mTotalWidth)),
                        mHorizontalBandStore),
              1, only)
        .Fill(0);
  } else if (next.Top() != previous.Top()) {
    vertical.Fill(0);
  }
  mPartitions[component] = next;
}

// The component decides only the height, taken from its current partition; before SetupPartition
// that height is 0.
ImageView PartitionImageMaster::VerticalBand(unsigned short component) const {
  ENGINE_ASSERT(mVerticalBandStore != nullptr);
  ENGINE_ASSERT(mHorizontalBandStore != nullptr);
  ENGINE_ASSERT(mPartitions != nullptr && component < mNumComponents);
  return ImageView(
      GRectangle(0, 0, static_cast<int32_t>(mPartitions[component].Height()), static_cast<int32_t>(mBandWidth)),
      mVerticalBandStore);
}

ImageView PartitionImageMaster::HorizontalBand(unsigned short component) const {
  ENGINE_ASSERT(mVerticalBandStore != nullptr);
  ENGINE_ASSERT(mHorizontalBandStore != nullptr);
  ENGINE_ASSERT(mPartitions != nullptr && component < mNumComponents);
  const GRectangle& partition = mPartitions[component];
  const ImageView band(GRectangle(0, 0, static_cast<int32_t>(mBandHeight), static_cast<int32_t>(mTotalWidth)),
                       mHorizontalBandStore);
  return band.SubView(GRectangle(0, partition.Left(), static_cast<int32_t>(mBandHeight), partition.Right()));
}

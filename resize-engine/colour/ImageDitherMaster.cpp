/*
 * Manages the stores a dithering translator works with across partitions: the base class's two
 * edge bands plus one error row. Component size and partition width must be set before Allocate,
 * which sizes the error row from them. SetupNextPartition then runs once before each partition,
 * clears what must not carry over and hands the translator views of the three stores.
 */
#include <ResizeEngine/ImageDitherMaster.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/ImageStorageFactory.h>
#include <ResizeEngine/MavrelErrors.h>

ImageDitherMaster::ImageDitherMaster() {
  mBandWidth = 1;
  mBandHeight = 1;
}

ImageDitherMaster::~ImageDitherMaster() { ImageDitherMaster::Deallocate(); }

void ImageDitherMaster::SetComponentSize(short componentSize) {
  // Widens the magnitude by 5 bits and keeps the sign: 8 becomes 13 and -9 becomes -14.
  mComponentSize = static_cast<short>(componentSize > 0 ? componentSize + 5 : componentSize - 5);
}

uint32_t ImageDitherMaster::Allocate() {
  ImageDitherMaster::Deallocate();
  uint32_t result = ImageMaster::Allocate();
  if (result != ErrorNone) {
    return result;
  }
  // Summed in 64 bits because a width near UINT32_MAX would wrap to a tiny row; a sum that does
  // not fit is reported as an allocation failure.
  const uint64_t rowWidth = static_cast<uint64_t>(mMaxPartitionWidth) + 2;
  mErrorBandStore = rowWidth <= UINT32_MAX
                        ? ImageStorageFactory::Create(mNumComponents, mComponentSize, static_cast<uint32_t>(rowWidth),
                                                      mBandHeight, 1)
                        : nullptr;
  if (mErrorBandStore == nullptr) {
    ImageDitherMaster::Deallocate();
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  result = mErrorBandStore->Allocate();
  if (result != ErrorNone) {
    // Releases the base class's stores as well, so a failure leaves no half-allocated set.
    ImageDitherMaster::Deallocate();
  }
  return result;
}

void ImageDitherMaster::Deallocate() {
  ImageMaster::Deallocate();
  delete mErrorBandStore;
  mErrorBandStore = nullptr;
}

void ImageDitherMaster::SetupNextPartition(const GRectangle& next) {
  ENGINE_ASSERT(mColorTranslator != nullptr);
  ENGINE_ASSERT(mVerticalBandStore != nullptr);
  ENGINE_ASSERT(mHorizontalBandStore != nullptr);
  ENGINE_ASSERT(mErrorBandStore != nullptr);
  CheckPartition(next);

  // An empty current partition marks the start of an image, so nothing may carry over from earlier
  // work.
  if (mCurrentPartition.IsEmpty()) {
    mVerticalBandStore->Fill(0);
    mHorizontalBandStore->Fill(0);
    mErrorBandStore->Fill(0);
  } else if (next.Top() != mCurrentPartition.Top()) {
    mVerticalBandStore->Fill(0);  // a new row of partitions: nothing lies to its left
  }
  // Stored only after the tests above, which need the previous partition.
  mCurrentPartition = next;

  const ImageView topBottom =
      ImageView(GRectangle(0, 0, 1, static_cast<int32_t>(mTotalWidth)), mHorizontalBandStore)
          .SubView(GRectangle(0, next.Left(), 1, next.Right()));
  const ImageView leftRight(GRectangle(0, 0, static_cast<int32_t>(next.Height()), 1), mVerticalBandStore);
  // One element before the first column and one after the last stay inside the store for
  // the translator's guard writes.
  const ImageView error =
      ImageView(GRectangle(0, 0, 1, static_cast<int32_t>(mMaxPartitionWidth) + 2), mErrorBandStore)
          .SubView(GRectangle(0, 1, 1, static_cast<int32_t>(next.Width()) + 1));
  // For a partition 64 wide the error view covers elements 1 to 64, leaving 0 and 65 as the
  // guards.
  mColorTranslator->SetDitherEdges(topBottom, leftRight, error);
}

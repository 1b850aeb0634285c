// Image masters keep, for a whole image processed partition by partition, the edge bands
// that a partition leaves for its neighbours: a vertical band (mBandWidth columns as tall
// as the tallest partition) carried to the right neighbour, and a horizontal band
// (mBandHeight rows as wide as the image) carried to the partition below. The owner sets
// the fields, calls SetComponentSize and Allocate, then sets up partitions in row-major
// order. A master has no lock: its owner serialises the partitions.
#pragma once

#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageStore.h>
#include <ResizeEngine/ImageView.h>

#include <memory>

class RESIZEENGINE_EXPORT ImageMaster {
 public:
  ImageMaster() = default;
  virtual ~ImageMaster();
  ImageMaster(const ImageMaster&) = delete;
  ImageMaster& operator=(const ImageMaster&) = delete;

  virtual void SetComponentSize(short componentSize) { mComponentSize = componentSize; }
  // Requires non-zero sizes (a contract violation otherwise). Makes and allocates both band
  // stores, planar; 0, ErrorAllocation when a store cannot be made, or the store's status.
  // After a failure no band store is held.
  virtual uint32_t Allocate();
  virtual void Deallocate();
  // Forgets the current partition, so that the next one starts a fresh image.
  virtual void ClearPartition() { mCurrentPartition = GRectangle(); }

  unsigned short mNumComponents = 0;
  short mComponentSize = 0;
  uint32_t mTotalWidth = 0;
  uint32_t mTotalHeight = 0;
  uint32_t mMaxPartitionWidth = 0;
  uint32_t mMaxPartitionHeight = 0;
  uint32_t mBandWidth = 0;
  uint32_t mBandHeight = 0;
  ImageStore* mVerticalBandStore = nullptr;    // owned: mBandWidth x mMaxPartitionHeight
  ImageStore* mHorizontalBandStore = nullptr;  // owned: mTotalWidth x mBandHeight
  GRectangle mCurrentPartition;

 protected:
  // Checks a partition against the declared limits (contract violations otherwise).
  void CheckPartition(const GRectangle& next) const;
};

// The bands of every component kept separately: each component registers its own
// partitions, which run left to right along a row of partitions and rows top to bottom.
class RESIZEENGINE_EXPORT PartitionImageMaster : public ImageMaster {
 public:
  ~PartitionImageMaster() override;
  uint32_t Allocate() override;
  void Deallocate() override;
  void ClearPartition() override;

  // Registers the component's next partition (absolute image coordinates): the same row of
  // partitions keeps the bands; a new row clears the component's vertical band; the
  // component's first partition clears both of its bands.
  void SetupPartition(const GRectangle& next, unsigned short component);
  // The vertical band over the rows of the component's partition (all components).
  ImageView VerticalBand(unsigned short component) const;
  // The horizontal band over the columns of the component's partition (all components).
  ImageView HorizontalBand(unsigned short component) const;

 private:
  std::unique_ptr<GRectangle[]> mPartitions;  // one per component; empty when none yet
};

// One worker's private machinery for a scale: its copiers, filters and translators, the
// planar stores sized once at the start for the largest partition, and the state machine
// that takes one partition at a time through
//   translate in -> enlarge -> reduce -> sharpen -> film grain -> translate out,
// then each extra channel through translate in -> enlarge -> reduce -> write out, and asks
// the manager for the next partition. Used by one worker thread only.
#pragma once

#include "ScaleManager.h"

#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/PlanarImageStore.h>

class SAScaleInstance {
 public:
  enum EState : int32_t {
    kTranslateIn = 1,
    kEnlarge = 2,
    kReduce = 3,
    kTranslateOut = 4,
    kFiltersBegin = 5,
    kSharpen = 6,
    kFilmGrain = 7,
    kStageExtra = 9,
    kEnlargeExtra = 10,
    kReduceExtra = 11,
    kWriteExtra = 12,
    kNoPartition = 13,
  };

  // manager is borrowed and outlives the instance.
  explicit SAScaleInstance(ScaleManager* manager);
  ~SAScaleInstance();

  SAScaleInstance(const SAScaleInstance&) = delete;
  SAScaleInstance& operator=(const SAScaleInstance&) = delete;

  // Equips the instance for the manager's scale: stores, copiers, filters, translators.
  // 0 or the first failure (logged); what was made is released by DeallocateComponents.
  int32_t Allocate();
  // Takes the first partition (waiting until one is handed out). 0.
  int32_t StartScale();
  // Runs the states until no partition is left (finished) or the manager says stop.
  // 0 or the first failure of a copier, filter or translator, as a public code.
  int32_t ScaleImage(signed char& newPartition, signed char& finished);
  int32_t EndScale();
  void DeallocateComponents();

  int32_t State() const { return mState; }
  ScaleManager* Manager() const { return mManager; }

 private:
  void NewPartition();
  // Places the scale copiers on the whole image for the partition (with its overlap) and
  // its scaled rectangle.
  void PlaceCopiers(const GRectangle& partition, const GRectangle& scaled);
  int32_t FirstState() const;
  // The inputs of the stages.
  ImageView InputZoomView() const;
  ImageView InputNoiseView() const;
  ImageView InputScaledColorView() const;
  ImageView InputGenericZoomView() const;
  ImageView InputGenericSquishView() const;
  ImageView InputScaledGenericView() const;
  ImageView InputSharpenView() const;
  // A view of width x height at the top left of a store, refused when the store was not
  // planned that large.
  bool StageView(PlanarImageStore& store, uint64_t capacity, uint32_t width, uint32_t height, ImageView& view);
  // streaming: a translator's destination is written past the caches where it can be.
  int32_t Run(ImageCopier* copier, const ImageView& source, const ImageView& destination, int line,
              bool streaming = false);

  ScaleManager* mManager;
  ImageCopier* mZoomCopier = nullptr;
  ImageCopier* mSquishCopier = nullptr;
  ImageCopier* mExtraZoomCopier = nullptr;
  ImageCopier* mExtraSquishCopier = nullptr;
  ImageCopier* mSharpenFilter = nullptr;
  ImageCopier* mGrainFilter = nullptr;
  ColorTranslator* mInTranslator = nullptr;
  ColorTranslator* mOutTranslator = nullptr;
  ColorTranslator* mExtraTranslator = nullptr;
  ImageColorTable mColorTable;  // this worker's copy of the palette (its inverse tables are caches)

  int32_t mState = kNoPartition;
  unsigned int mPartition = 0;
  uint16_t mExtraIndex = 0;
  PlanarImageStore mTranslatedStore, mExtraStageStore;
  PlanarImageStore mZoomStore, mSquishStore;
  PlanarImageStore mExtraZoomStore, mExtraSquishStore;
  PlanarImageStore mSharpenStore, mGrainStore;
  uint64_t mStageCapacity = 0;       // elements per plane of the zoom, sharpen and grain stores
  uint64_t mSquishCapacity = 0;      // elements per plane of the squish stores
  uint64_t mTranslatedCapacity = 0;  // elements per plane of the translated and staging stores
  ImageView mTranslatedView, mExtraStageView, mZoomView, mExtraZoomView, mSquishView, mExtraSquishView,
      mSharpenView, mGrainView;
  GRectangle mPartitionRect;
  GRectangle mZoomSourceRect;
  GRectangle mCropRect;
  GRectangle mOutputRect;
};

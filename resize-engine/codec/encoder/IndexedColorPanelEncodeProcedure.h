#pragma once
// Codes indexed-colour panels: the index plane and the generic planes of each panel are
// copied into 8-bit work planes, padded to a multiple of 8 with index 0, and packed by
// the colour index packer (interlaced zlib streams). One state change per Process():
//   0 waiting for the image, 1 copy, 2 prescale, 3 pad, 4 pack, 5 write, 6 done.
// A frame coded at another size than its source is resampled in 8-bit RGB: state 2 looks
// the indices up in the frame's palette, resamples the colours and the generic planes,
// and maps the resampled colours back to the nearest palette entry.
#include "PanelEncodeProcedure.h"
#include "SimplePartitioner.h"

#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/ImageExtender.h>
#include <ResizeEngine/ImagePacker.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <atomic>

class IndexedColorPanelEncodeProcedure final : public PanelEncodeProcedure {
 public:
  explicit IndexedColorPanelEncodeProcedure(KWAVFormatWriter* writer) : PanelEncodeProcedure(writer) {}
  ~IndexedColorPanelEncodeProcedure() override;

  uint32_t State() const override;
  uint32_t NumPartitions() const override { return mPartitioner.NumPartitions(); }
  GRectangle MaxPartition() const override { return LargestSource(mPartitioner.MaxPartition()); }
  GRectangle ScaleMaxPartition() const override { return mPartitioner.MaxPartition(); }
  uint32_t CurrentStep() const override { return mState; }
  uint32_t TotalSteps() const override { return 7; }
  EImageColorFormat ScaleColorFormat() const override { return ColorRGB_8; }
  uint16_t ScaleNumGenericScreens() const override { return mNumGenericScreens; }
  void SetBounds(const GRectangle& source, const GRectangle& target) override;
  // Only ColorRGB_Index and ColorRGB_Index_Dither (a contract violation otherwise).
  void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                    ImageColorTable* table) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start(uint32_t panel) override;
  uint32_t SetImage(const ImageView& colorImage, const ImageView& genericImage) override;
  uint32_t Process() override;

 private:
  ImageView WorkView() const;
  // Prescaling state 2.
  uint32_t Prescale(const ImageView& work);

  std::atomic<uint32_t> mState{6};  // read by the parallel manager while a worker runs
  uint32_t mPaddedWidth = 0;
  uint32_t mPaddedHeight = 0;
  bool mPadded = false;
  PlanarImageStore mWorkStore;
  PlanarImageStore mScaleInput;   // prescaling: 8-bit RGB and the generic planes of the source
  PlanarImageStore mScaleOutput;  // prescaling: the same resampled to the panel's size
  ColorTranslator* mToRGB = nullptr;    // prescaling: indices to 8-bit RGB; owned when NonStatic()
  ColorTranslator* mFromRGB = nullptr;  // prescaling: 8-bit RGB to indices; owned when NonStatic()
  SimplePartitioner mPartitioner{kPanelSide, kPanelSide};
  const ImageExtender* mExtender = nullptr;  // shared instance
  ColorIndexPacker mPacker;
};

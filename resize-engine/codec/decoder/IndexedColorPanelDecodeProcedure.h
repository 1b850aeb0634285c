#pragma once
// Decodes a screen of an indexed-colour panel: extract its bytes, unpack the interlaced
// indices (a stream cut short fills in from the pixels it did deliver), and, when the
// frame is scaled, convert the indices to colour planes through the frame's palette.
// Process states: 0 extract, 1 unpack, 2 indices to colour, 3 complete.
#include "PanelDecodeProcedure.h"

#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/ImagePacker.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/StaticDataBuffer.h>

enum IndexedDecodeStates : uint32_t {
  IStateExtract = 0,
  IStateUnpack = 1,
  IStateToRGB = 2,
  IStateComplete = 3,
};

void IndexedDecodeStatesToString(uint32_t state, char* buffer);

class IndexedColorPanelDecodeProcedure final : public PanelDecodeProcedure {
 public:
  explicit IndexedColorPanelDecodeProcedure(KWAVFormatReader* reader) : PanelDecodeProcedure(reader) {}
  ~IndexedColorPanelDecodeProcedure() override;

  PanelDecodeStates State() const override { return mState < IStateComplete ? PStateProcess : PStateComplete; }
  uint32_t CurrentStep() const override { return mState; }
  uint32_t TotalSteps() const override { return 4; }
  ImageColorTable* FrameColorTable() override { return mDecodePath == PathOneToOne ? &mColorTable : nullptr; }
  ImageView PartitionView() const override;
  ImageView ColorPartitionView() const override { return mIndexPartitionView; }
  uint32_t SetFrame(uint32_t frameIndex, const KWAVFrame& frame) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start(uint32_t panel, uint16_t screen) override;
  uint32_t Process() override;

 private:
  ImageColorTable mColorTable;
  StaticDataBuffer mScreenData;
  PlanarImageStore mIndexStore;
  PlanarImageStore mColorStore;
  ImageView mUnpackView;
  ImageView mIndexPartitionView;
  ImageView mColorPartitionView;
  ColorIndexPacker mPacker;
  ImageView mIndexPanelView;
  ImageView mColorPanelView;
  ColorTranslator* mTranslator = nullptr;  // owned when NonStatic()
  uint32_t mState = IStateComplete;
};

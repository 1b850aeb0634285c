#pragma once
// Decodes one screen of one panel into a partition buffer, at the resolution and in the
// sample format the frame procedure asks for. Two kinds, chosen by the frame's colour
// space: wavelet panels (WaveletPanelDecodeProcedure) and indexed-colour panels
// (IndexedColorPanelDecodeProcedure). A procedure works in small steps: Start(panel,
// screen), then Process until State() is PStateComplete; the result is read through
// PartitionView / ColorPartitionView.
//
// Screens passed to Start are decoded screens: colour screens keep their index, an extra
// screen is (decoded colour screens + its index among the frame's extra screens).
//
// A procedure belongs to one frame procedure (one worker thread); only the reader it
// borrows is shared, and the reader locks itself.
#include "DecodeProcedure.h"

#include <ResizeEngine/ImageView.h>

#include <cstdint>

enum PanelDecodeStates : uint32_t {
  PStateProcess = 0,   // call Process again
  PStateComplete = 1,  // the screen is in the partition buffer
};

void PanelDecodeStatesToString(uint32_t state, char* buffer);

class PanelDecodeProcedure {
 public:
  // reader: borrowed; it outlives the procedure.
  explicit PanelDecodeProcedure(KWAVFormatReader* reader) : mReader(reader) {}
  virtual ~PanelDecodeProcedure() = default;
  PanelDecodeProcedure(const PanelDecodeProcedure&) = delete;
  PanelDecodeProcedure& operator=(const PanelDecodeProcedure&) = delete;

  virtual PanelDecodeStates State() const = 0;
  virtual uint32_t CurrentStep() const = 0;
  virtual uint32_t TotalSteps() const = 0;
  virtual uint16_t NumTotalScreens() const { return mDecodedTotalScreens; }
  virtual uint16_t NumColorScreens() const { return mDecodedColorScreens; }
  virtual EImageColorFormat FrameColorFormat() const { return mFrameColorFormat; }
  // The frame's own colour table when the procedure hands out indices, else null.
  virtual ImageColorTable* FrameColorTable() = 0;
  virtual EImageColorFormat FrameGenericFormat() const { return mFrameGenericFormat; }
  virtual short FrameComponentSize() const { return mFrameComponentSize; }
  // The frame's largest padded panel (kept for Allocate). The reader's result.
  virtual uint32_t MaximumPanelSizes(uint32_t& width, uint32_t& height);
  virtual bool PerformPanelFiltering() const { return false; }
  virtual ImageView PartitionView() const = 0;
  virtual ImageView ColorPartitionView() const = 0;
  virtual void SetDecodePath(DecodePaths path) { mDecodePath = path; }
  virtual void SetDecodeScale(int16_t scale) { mDecodeScale = scale < 0 ? scale : 0; }
  virtual void SetDecodeFormat(EImageColorFormat format) { mDecodeFormat = format; }
  // 0; 4 for a frame whose colour space this kind cannot decode; the reader's errors.
  virtual uint32_t SetFrame(uint32_t frameIndex, const KWAVFrame& frame) = 0;
  // bounds: the panel's first sample lands at its top-left; its bottom and right are the
  // partition buffer's height and width, which must hold the largest panel.
  virtual void SetPartitionBounds(const GRectangle& bounds);
  virtual uint32_t Allocate() = 0;
  virtual void Deallocate() = 0;
  virtual uint32_t Start(uint32_t panel, uint16_t screen) = 0;
  virtual int16_t PermittedSubscale() const { return 0; }
  virtual uint32_t Process() = 0;
  virtual uint32_t End() { return 0; }

  // The file's screen of a decoded screen.
  uint16_t OriginalScreen(uint16_t screen) const;
  uint32_t CurrentPanel() const { return mCurrentPanel; }

 protected:
  KWAVFormatReader* mReader;
  EImageColorFormat mDecodeFormat = ColorNone_8;
  DecodePaths mDecodePath = PathOneToOne;
  int16_t mDecodeScale = 0;
  GRectangle mPartitionBounds;
  uint32_t mFrameIndex = 0;
  uint32_t mMaxPanelWidth = 0;
  uint32_t mMaxPanelHeight = 0;
  uint16_t mFrameTotalScreens = 0;
  uint16_t mFrameColorScreens = 0;
  uint16_t mDecodedTotalScreens = 0;
  uint16_t mDecodedColorScreens = 0;
  uint8_t mColorSpace = 0;
  int32_t mClampMin = 0;
  int32_t mClampMax = 255;
  EImageColorFormat mFrameColorFormat = ColorNone_8;
  EImageColorFormat mFrameGenericFormat = ColorNone_8;
  short mFrameComponentSize = 8;
  uint32_t mCurrentPanel = 0xFFFFFFFF;
  uint16_t mCurrentScreen = 0xFFFF;
};

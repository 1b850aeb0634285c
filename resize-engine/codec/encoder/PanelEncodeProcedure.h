#pragma once
// The coding of one frame's panels, one panel at a time: the frame is cut into panels of
// 256 x 256 pixels, each panel's pixels are converted into the working format, padded to
// a multiple of 8 each way, coded into one byte string per screen (component plane) and
// handed with the panel record to the file writer. The kinds below differ in how a panel
// is coded; the parallel manager (PanelEncodeMgrBase) drives several of them at once.
//
// A procedure works in small steps: after Start(panel) it waits (state 0) for the panel's
// image (SetImage), then each Process() call does one step (state 1) until the panel is
// written (state 2, PStateDone). One thread drives a procedure at a time.
#include "EncodeTypes.h"

#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageView.h>

#include <cstdint>

class DataBuffer;
class ImageColorTable;
class KWAVFormatWriter;
class ScaleEngine;

class PanelEncodeProcedure {
 public:
  // writer: borrowed (null for the wrappers of the parallel manager); it outlives the
  // procedure.
  explicit PanelEncodeProcedure(KWAVFormatWriter* writer) : mWriter(writer) {}
  virtual ~PanelEncodeProcedure();
  PanelEncodeProcedure(const PanelEncodeProcedure&) = delete;
  PanelEncodeProcedure& operator=(const PanelEncodeProcedure&) = delete;

  virtual uint32_t State() const = 0;
  virtual uint32_t NumPartitions() const = 0;
  // The part of the frame's source image that the current panel needs (frame coordinates).
  virtual GRectangle Partition() const { return mSourceRect; }
  // The largest source rectangle a panel can need, at the origin.
  virtual GRectangle MaxPartition() const = 0;
  // The largest panel, at the origin.
  virtual GRectangle ScaleMaxPartition() const = 0;
  virtual uint32_t CurrentStep() const = 0;
  virtual uint32_t TotalSteps() const = 0;
  virtual bool HasColorScreens() const { return mNumColorScreens != 0; }
  virtual bool HasGenericScreens() const { return mNumGenericScreens != 0; }
  virtual EImageColorFormat ScaleColorFormat() const = 0;
  virtual uint16_t ScaleNumGenericScreens() const = 0;
  virtual void SetTargetQuality(EQualitySetting quality) { mTargetQuality = quality; }
  // The frame's scale engine (borrowed; the frame procedure owns it) and the engine
  // instance this procedure's thread uses. Needed before Allocate when the frame is coded
  // at another size than its source.
  virtual void SetScaler(ScaleEngine* engine, uint16_t instance);
  virtual void SetFrame(uint32_t frame) { mFrame = frame; }
  virtual void SetBounds(const GRectangle& source, const GRectangle& target);
  // table: borrowed (the encoder's), may be null. Formats above 27 and 24 screens or more
  // are contract violations.
  virtual void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                            ImageColorTable* table);
  virtual uint32_t Allocate() = 0;
  virtual void Deallocate() = 0;
  virtual uint32_t Start(uint32_t panel);
  // Copies of both views are kept (the pixels are the caller's) until the panel is coded.
  virtual uint32_t SetImage(const ImageView& colorImage, const ImageView& genericImage);
  virtual uint32_t Process() = 0;
  virtual uint32_t End() { return 0; }

  // Whether a frame of the format can be coded at another size than its source: the engine
  // resamples unsigned samples only, so the formats of signed samples cannot.
  static bool CanPrescale(EImageColorFormat format);

  uint16_t NumScreens() const { return mNumScreens; }
  uint16_t NumColorScreens() const { return mNumColorScreens; }
  uint16_t NumGenericScreens() const { return mNumGenericScreens; }
  EImageColorFormat ColorFormat() const { return mColorFormat; }
  bool DoPrescaling() const { return mDoPrescaling; }

 protected:
  // The buffers pass to the writer with SetScreens: forget them without freeing.
  void BlankBuffers();
  void BlankSegments();
  void DeallocateBuffers();
  void DeallocateSegments();
  // The segment table of the packed screens, from the packer: counts and per-screen
  // arrays of sizes. 0 or 1 when memory runs out.
  uint32_t TakeSegments(class ImagePacker& packer);
  // Hands the panel record and the screens to the writer (which logs its failures); once
  // the screens are handed over the writer owns the buffers, whatever the result.
  uint32_t WritePanel(uint16_t panelKind, uint32_t paddedWidth, uint32_t paddedHeight, uint16_t preserve);
  // One new growable buffer per screen. 0 or 1.
  uint32_t NewBuffers();
  // The source pixels of a panel of the same size (no prescaling): the panel moved from
  // the coded rectangle onto the frame's source rectangle.
  GRectangle SourceOf(const GRectangle& panel) const;
  // The source pixels a panel of the coded rectangle needs when the frame is prescaled:
  // asked from the scale engine (which also takes the panel as its next output
  // partition), in the frame's source coordinates. 0 or the engine's code.
  uint32_t ScaledSourceOf(const GRectangle& panel, GRectangle& source);
  // Takes `panel` (coded-rectangle coordinates) as the panel to code: an empty one gets blank
  // segments; otherwise the source pixels it is made from are found, directly or through the
  // scale engine when the frame is prescaled. 0 or the engine's code.
  uint32_t PlacePanel(const GRectangle& panel);
  // The largest source rectangle of a prescaled panel (the engine's), or of a panel.
  GRectangle LargestSource(const GRectangle& largestPanel) const;
  // Runs the engine's instance until it waits for its next partition (or has none left),
  // handing it the input and output views when it asks for them. 0 or the engine's code.
  uint32_t RunScaler(const ImageView& input, const ImageView& output);

  KWAVFormatWriter* mWriter;
  EQualitySetting mTargetQuality = QualityLossless;
  GRectangle mFrameSource;
  GRectangle mFrameTarget;
  EImageColorFormat mColorFormat = ColorNone_8;
  uint32_t mColorTableIndex = 0xFFFFFFFF;
  ImageColorTable* mColorTable = nullptr;  // borrowed
  uint16_t mNumColorScreens = 0;
  uint16_t mNumGenericScreens = 0;
  uint16_t mNumScreens = 0;
  uint32_t mFrame = 0;
  uint32_t mPanel = 0;
  GRectangle mSourceRect;  // frame coordinates
  GRectangle mPanelRect;   // frame coordinates
  ImageView mColorImage;
  ImageView mGenericImage;
  bool mDoPrescaling = false;
  ScaleEngine* mScaler = nullptr;  // borrowed; only while prescaling
  uint16_t mScaleInstance = 0;
  DataBuffer* mBuffers[kMaxScreens] = {};
  uint16_t mSegmentCounts[kMaxScreens] = {};
  uint32_t* mSegmentSizes[kMaxScreens] = {};
};

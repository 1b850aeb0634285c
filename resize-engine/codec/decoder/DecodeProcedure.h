#pragma once
// The interface through which the Decoder drives every decode procedure (the shared frame
// state, the frame procedure of one worker, the multi-threaded procedure), and the two
// enumerations they report in.
#include "KWAVRecords.h"
#include "ScaleCopierTypes.h"

#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/ImageView.h>

#include <cstdint>

class KWAVFormatReader;

enum DecodeState : uint32_t {
  DecodePartition = 0,  // a partition is ready: the caller supplies its output views
  DecodeProcess = 1,    // work in progress: call Process again
  DecodeComplete = 2,   // the frame is finished
};

enum DecodePaths : uint32_t {
  PathOneToOne = 0,    // the output size equals the frame size
  PathZoom = 1,        // enlargement by a zoom copier
  PathSquish = 2,      // reduction: wavelet levels are dropped, a squish copier does the rest
  PathZoomSquish = 3,  // exact doublings by a zoom copier that can only double, then squish
};

// Write the value's name, or "UNKNOWN STATE!!!", into buffer (at least 17 bytes).
void DecodeStateToString(uint32_t state, char* buffer);
void DecodePathsToString(uint32_t path, char* buffer);

class DecodeProcedure {
 public:
  virtual ~DecodeProcedure() = default;

  virtual DecodeState State() const = 0;
  // The union of every output rectangle rendered so far, relative to the region.
  virtual GRectangle UpdateRect() const = 0;
  // The current partition, relative to the region.
  virtual GRectangle Partition() const = 0;
  // The largest partition size, at the origin.
  virtual GRectangle MaxPartition() const = 0;
  virtual uint32_t CurrentStep() const = 0;
  virtual uint32_t TotalSteps() const = 0;
  virtual bool IsZooming() const = 0;
  virtual void SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) = 0;
  // order: extraCount entries (copied); table: borrowed (the decoder's copy) or null.
  virtual void SetColorInfo(EImageColorFormat format, uint16_t extraCount, const uint16_t* order,
                            ImageColorTable* table) = 0;
  virtual void SetDimensions(const GRectangle& output, const GRectangle& region) = 0;
  virtual void SetImage(const ImageView& colorView, const ImageView& extraView) = 0;
  virtual void SetFrame(uint32_t frameIndex, const KWAVFrame& frame) = 0;
  virtual uint32_t ValidateParameters() = 0;
  // reader: borrowed for the procedure's life.
  virtual uint32_t Init(KWAVFormatReader* reader) = 0;
  virtual uint32_t Allocate() = 0;
  virtual void Deallocate() = 0;
  virtual uint32_t Start() = 0;
  virtual uint32_t Process() = 0;
  virtual uint32_t End() = 0;
};

#pragma once
// The frame procedure behind the encoder: cuts one frame into panels and codes them
// through its panel procedure, asking the caller for the pixels of one panel rectangle at
// a time. State(): 0 needs the image of Partition(), 1 working, 2 done.
#include "EncodeTypes.h"
#include "KWAVColorSpace.h"

#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageView.h>

#include <cstdint>

class ImageColorTable;
class KWAVFormatWriter;

class EncodeProcedure {
 public:
  // writer: borrowed; it outlives the procedure.
  explicit EncodeProcedure(KWAVFormatWriter* writer) : mWriter(writer) {}
  virtual ~EncodeProcedure() = default;
  EncodeProcedure(const EncodeProcedure&) = delete;
  EncodeProcedure& operator=(const EncodeProcedure&) = delete;

  virtual uint32_t State() const = 0;
  virtual GRectangle Partition() const = 0;
  virtual GRectangle MaxPartition() const = 0;
  virtual uint32_t CurrentStep() const = 0;
  virtual uint32_t TotalSteps() const = 0;
  virtual void SetBounds(const GRectangle& source, const GRectangle& target) = 0;
  virtual void SetTargetQuality(EQualitySetting quality) { mTargetQuality = quality; }
  virtual void SetScalingMethod(EScaleEngineType method) { mScalingMethod = method; }
  // table: borrowed, may be null.
  virtual void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                            ImageColorTable* table) = 0;
  virtual uint32_t Allocate() = 0;
  virtual void Deallocate() = 0;
  virtual uint32_t Start(const KWAVColorSpace& colorSpace, uint32_t frame, uint32_t value) = 0;
  // The views show the pixels of Partition() and stay valid until the next Process call.
  virtual uint32_t SetImage(const ImageView& colorImage, const ImageView& genericImage) = 0;
  virtual uint32_t Process() = 0;
  virtual uint32_t End() = 0;

 protected:
  KWAVFormatWriter* mWriter;
  EQualitySetting mTargetQuality = QualityLossless;
  EScaleEngineType mScalingMethod = BicubicScaleEngine;
};

// The document size model of the engine inside Photoshop: the document's pixel size and
// resolution, the target size as a magnification of the whole image or of a crop, the
// units the user thinks in, and the limits of a resize. Every length goes through one
// unit arithmetic (pixels, percent, inches, millimetres, centimetres, points, picas).
#pragma once

#include <PSEngine/VTRecords.h>
#include <PSEngine/VTUtils.h>

#include <CoreFoundation/CoreFoundation.h>
#include <PSHostAPI/PITypes.h>

#include <stdint.h>

enum DimUnits : int32_t {
  DU_PIXELS = 0,
  DU_PERCENT = 1,
  DU_INCHES = 2,
  DU_MM = 3,
  DU_CM = 4,
  DU_POINTS = 5,
  DU_PICAS = 6,
};
enum ResUnits : int32_t { RU_PIXELS_PER_INCH = 0, RU_PIXELS_PER_CM = 1 };
enum ScalingPresets : int32_t {
  SP_NONE = 0, SP_5x7, SP_8x10, SP_11x17, SP_13x19, SP_20x30, SP_24x36, SP_27x41, SP_36x44,
  SP_A3, SP_A4, SP_B4, SP_B5, SP_UNNAMED13, SP_CUSTOM,
};
enum BatchReadPriority : int32_t {
  BRP_NONE = 0, BRP_FILE_SIZE = 1, BRP_PERCENT_ZOOM = 2, BRP_PIXEL_DIMS = 3, BRP_RESOLUTION = 4,
};

// The names of the values, for the log; a value without a name leaves the buffer alone.
void DimUnitsToString(int32_t value, char* buffer);
void ResUnitsToString(int32_t value, char* buffer);
void ScalingPresetsToString(int32_t value, char* buffer);
void BatchReadPriorityToString(int32_t value, char* buffer);

class VTModel {
 public:
  static constexpr int32_t kSizeOutOfRange = 4065;
  static constexpr int32_t kInvalidUnit = 4045;

  VTModel() = default;
  virtual ~VTModel();
  VTModel(const VTModel&) = delete;
  VTModel& operator=(const VTModel&) = delete;

  virtual VTScene getFullScene() const { return mFullScene; }
  // Applies the size part of batch data; always 0.
  virtual int32_t Load(VTBatchData& data);

  int32_t Init(int32_t width, int32_t height, double resolution, int32_t bytesPerPixel, int32_t largestSide);
  void Copy(const VTModel* from);
  void RevertState();

  double WidthD(DimUnits unit) const;
  double HeightD(DimUnits unit) const;
  int32_t WidthD(double value, DimUnits unit);
  int32_t HeightD(double value, DimUnits unit);
  int32_t NumCols() const;
  int32_t NumRows() const;
  int32_t NumCols(int32_t n) { return WidthD(n, DU_PIXELS); }
  int32_t NumRows(int32_t n) { return HeightD(n, DU_PIXELS); }
  // Pixels per inch or per centimetre; another unit throws VTException 4045.
  double Resolution(ResUnits unit) const;
  int32_t Resolution(double value, ResUnits unit);
  float Convert(float value, DimUnits from, DimUnits to) const;
  double AspectRatio() const;
  void ConstrainProportions(bool on);
  bool ConstrainProportions() const { return mConstrain; }
  static int32_t AutoRotateFrame(Rect preset, bool& rotated, Rect image);
  int32_t DocumentSizePreset(CFDictionaryRef preset, bool autoRotate);
  float MagH() const { return mFullScene.hmag; }
  float MagV() const { return mFullScene.vmag; }
  void MagH(float mag) { mFullScene.hmag = mCropScene.hmag = mag; }
  void MagV(float mag) { mFullScene.vmag = mCropScene.vmag = mag; }
  void resetCrop();
  void cropScene(const VTScene& scene);
  void SetLargestWidth(DimUnits) {}
  void SetLargestHeight(DimUnits) {}
  void SetLargestResolution(ResUnits) {}
  void DumpState() const;

  bool HasCrop() const { return !mCropScene.isEmpty(); }
  const VTScene& CropScene() const { return mCropScene; }
  double ImageSize() const { return mImageSize; }
  double WidthInches() const { return mWidthInches; }
  double HeightInches() const { return mHeightInches; }
  CFDictionaryRef HeldDocumentSizePreset() const { return mDocumentSizePreset; }

  int32_t mLargestSide = 0;
  int32_t mBytesPerPixel = 0;
  double mImageSize = 0;
  double mInitialImageSize = 0;
  double mWidthInches = 0;
  double mHeightInches = 0;
  double mResolution = 0;
  bool mConstrain = true;
  bool mLockCrop = false;
  DimUnits mDocUnits = DU_INCHES;
  ResUnits mDocResUnits = RU_PIXELS_PER_INCH;
  ScalingPresets mScalingPreset = SP_NONE;
  VTModel* mSavedState = nullptr;
  BatchReadPriority mSizeMode = BRP_PIXEL_DIMS;
  VTScene mFullScene;
  VTScene mCropScene;
  double mCropAngle = 0;
  DimUnits mPixelUnits = DU_PIXELS;
  CFDictionaryRef mDocumentSizePreset = nullptr;

 private:
  int32_t SetSize(double value, DimUnits unit, bool horizontal);
  // The scene's magnified size in whole pixels: false when it cannot be measured or a side
  // lies outside the sizes a document may have.
  bool PixelSize(const VTScene& scene, int32_t& width, int32_t& height) const;
  void ReleasePreset();
};

namespace MavrelSoftware {

// Reads document size preset files.
class DocumentSizePresets {
 public:
  virtual ~DocumentSizePresets() = default;
  // The property list at the URL (+1, immutable), or null when it cannot be read or parsed.
  CFPropertyListRef loadPresets(CFURLRef url);
};

}  // namespace MavrelSoftware

// The document size model shared by the resize module and the engine plug-ins: the source
// image (pixel size, resolution, bytes per pixel), the target size as a magnification of
// the whole image or of a crop, the units the user thinks in and the limits of a resize.
// Every length goes through one unit arithmetic (pixels, percent, inches, millimetres,
// centimetres, points, picas). It fits document size presets by covering the image and
// cropping the rest from the centre, turns a preset to the image's orientation, and keeps
// its units and a few choices in the resize preferences (VTPrefsEx).
//
// Where the two deliverables answer one behaviour differently the model follows its rules
// (VTSettingsRules). Limits: a result side of 4 .. m_maxPixels pixels, a resolution of
// 1 .. 4000 pixels per inch; a size or resolution outside them answers 4065 and changes
// nothing. Main thread only.
#pragma once

#include <ResizeEngine/VTScene.h>
#include <ResizeSettings/VTBatchData.h>
#include <ResizeSettings/VTSettingsRules.h>
#include <ResizeSettings/VTUnits.h>

#include <CoreFoundation/CoreFoundation.h>
#include <ZRCore/ZRGeometry.h>

#include <QString>

#include <stdint.h>

class VTModel {
 public:
  static constexpr int32_t kSizeOutOfRange = 4065;
  static constexpr int32_t kInvalidUnit = 4045;
  static constexpr int32_t kSettingsVersion = 9;

  // The rules of the deliverable that hosts the model (VTSettingsHost), or the given ones.
  VTModel();
  explicit VTModel(const VTSettingsRules& rules);
  virtual ~VTModel();
  VTModel(const VTModel&) = delete;
  VTModel& operator=(const VTModel&) = delete;

  const VTSettingsRules& Rules() const { return mRules; }

  // ---- Lifetime and state ----
  int32_t Init(int32_t width, int32_t height, double resolution, int32_t bytesPerPixel, int32_t maxPixels);
  void Copy(const VTModel* from);
  void RevertState();
  void DumpState() const;

  // ---- Sizes and units ----
  double WidthD(DimUnits unit) const;
  double HeightD(DimUnits unit) const;
  int32_t WidthD(double value, DimUnits unit);
  int32_t HeightD(double value, DimUnits unit);
  int32_t NumCols() const;
  int32_t NumRows() const;
  int32_t NumCols(int32_t pixels) { return WidthD(pixels, DU_PIXELS); }
  int32_t NumRows(int32_t pixels) { return HeightD(pixels, DU_PIXELS); }
  // The result's left and top edge in result pixels (of the crop when there is one).
  double LeftD() const;
  double TopD() const;
  // Pixels per inch or per centimetre; another unit is invalid input (4045).
  double Resolution(ResUnits unit) const;
  int32_t Resolution(double value, ResUnits unit);
  double AspectRatio() const;
  // A length at the model's resolution; percent on either side gives -1.
  float Convert(float value, DimUnits from, DimUnits to) const;
  // A length at the model's (or the given) resolution, percent taken of `reference` pixels;
  // percent of a zero reference converts to 0 pixels and pixels to percent of it leave the
  // value unchanged; a unit the model does not know gives -1.
  float Convert(float value, DimUnits from, DimUnits to, float reference) const;
  static float Convert(float value, DimUnits from, DimUnits to, float resolution, float reference);
  // Resolution (pixels per inch) and then the cover fit of the size in the unit.
  int32_t UpdateDocumentSize(DimUnits unit, double width, double height, double resolution);
  // The cover fit of a preset size and its centred crop, turned to the image when asked
  // (`flipped` becomes true then); -1 for a negative pixel size.
  int32_t UpdateDocumentSizePreset(bool autoRotate, DimUnits unit, double width, double height, bool& flipped);
  // Applies a document size preset {"name", "width", "height", "units" {"name"},
  // "exchangeWH"}: the image covers the preset's size and is cropped to it from the centre;
  // with autoRotate the preset turns to the image's orientation and the held copy says
  // "exchangeWH". A malformed preset answers the rules' malformed-preset code; null only
  // drops the preset held.
  int32_t DocumentSizePreset(CFDictionaryRef preset, bool autoRotate);
  // The turn (90, -90 or 0) that brings the frame's orientation to the image's: landscape
  // above a ratio of 1.1, portrait below 1/1.1, else square. `rotated` records a turn.
  static int32_t AutoRotateFrame(const VTRect& frame, bool& rotated, const VTRect& image);
  template <VTRectLike R>
    requires(!std::same_as<R, VTRect>)
  static int32_t AutoRotateFrame(const R& frame, bool& rotated, const R& image) {
    return AutoRotateFrame(VTRect::From(frame), rotated, VTRect::From(image));
  }
  void ConstrainProportions(bool on);
  bool ConstrainProportions() const { return m_constrain; }
  // The document units as stored under the settings version (the module's numbering from
  // version 9 on, its earlier one below); the preference receives them in today's numbering.
  void DocUnits(int units, double version);
  void DocResUnits(ResUnits units);
  void PixelUnits(DimUnits units);
  float MagH() const { return m_fullScene.hmag; }
  float MagV() const { return m_fullScene.vmag; }
  void MagH(float mag) { m_fullScene.hmag = m_cropScene.hmag = mag; }
  void MagV(float mag) { m_fullScene.vmag = m_cropScene.vmag = mag; }
  int32_t SetLargestWidth(DimUnits unit);
  int32_t SetLargestHeight(DimUnits unit);
  int32_t SetLargestResolution(ResUnits unit);

  // ---- Scenes ----
  virtual VTScene getFullScene() const { return m_fullScene; }
  // A scene of the full scene's magnifications at the origin whose result is the size in
  // the unit; the pixel size is kept in m_cropPixelWidth and m_cropPixelHeight.
  virtual VTScene getCropScene(float width, float height, DimUnits unit);
  // Turns the crop a quarter turn about its centre and keeps it inside the image.
  void flipCropScene();
  // The crop becomes the scene clipped to the image (the image's frame in the scene's
  // magnifications); a scene without a magnification or beside the image crops nothing.
  void cropScene(const VTScene& scene);
  void resetCrop();
  // The orientation's offset becomes the point its inverse takes the scene's centre to,
  // less that centre, and its centre the scene's centre.
  static void adjustCropOrientation(const VTScene& scene, ZROrientation& orientation);
  void adjustCropOrientation(ZROrientation& orientation) const { adjustCropOrientation(m_cropScene, orientation); }

  // ---- Preferences and batch ----
  virtual int32_t Store();
  virtual int32_t StoreSimple();
  virtual int32_t Load();
  virtual int32_t Load(VTBatchData& data);

  bool HasCrop() const { return !m_cropScene.isEmpty(); }
  const VTScene& CropScene() const { return m_cropScene; }
  double ImageSize() const { return m_imageSizeBytes; }
  double WidthInches() const { return m_widthInches; }
  double HeightInches() const { return m_heightInches; }
  CFDictionaryRef HeldDocumentSizePreset() const { return m_sizePreset; }

  int32_t m_version = kSettingsVersion;
  int32_t m_maxPixels = 0;
  int32_t m_bytesPerPixel = 0;
  double m_imageSizeBytes = 0;
  double m_sourceSizeBytes = 0;
  double m_widthInches = 0;
  double m_heightInches = 0;
  double m_resolution = 0;
  bool m_constrain = true;
  bool m_lockCrop = false;
  DimUnits m_docUnits = DU_INCHES;
  ResUnits m_docResUnits = RU_PIXELS_PER_INCH;
  ScalingPresets m_scalingPreset = SP_NONE;
  VTModel* m_saved = nullptr;
  BatchReadPriority m_priority = BRP_PIXEL_DIMS;
  VTScene m_fullScene;
  VTScene m_cropScene;
  DimUnits m_pixelUnits = DU_PIXELS;
  ZRPreviewScene m_finalCropScene{{0, 0, 0, 0}, 1.0f, 1.0f};
  ZROrientation m_cropOrientation{0, 0, 1.0f, 1.0f, 0, 0, 0};
  int32_t m_cropImageRotation = 0;
  int32_t m_cropPixelWidth = 0;
  int32_t m_cropPixelHeight = 0;
  CFDictionaryRef m_sizePreset = nullptr;
  QString m_sizePresetName;
  // The crop's straightening angle where the engine plug-ins keep it (the resize module
  // keeps it on its image source).
  double mCropAngle = 0;

  // The engine plug-ins' names of two fields.
  DimUnits& mDocUnits = m_docUnits;
  bool& mLockCrop = m_lockCrop;

 protected:
  // Logs an invalid input's code and raises it when the rules say so; answers the code.
  int32_t Invalid(int32_t code, const char* file, int line) const;
  // The value snapped to a whole number within 0.001 when the rules say so.
  double Snapped(double value) const;
  // Pixels per inch-length of a physical unit (0 for the others).
  double PerInch(DimUnits unit) const;
  // The cover fit of (width, height) in the unit: the larger magnification wins.
  int32_t CoverFit(float width, float height, DimUnits unit);
  // The centred crop of a cover fit; false for a negative pixel size.
  bool CenteredCrop(float width, float height, DimUnits unit);
  // Sets the document units and stores them in the preferences in today's numbering.
  void SetDocUnits(DimUnits units);
  // The scene's magnified size in whole pixels: false when it cannot be measured or a side
  // lies outside 4 .. m_maxPixels.
  bool PixelSize(const VTScene& scene, int64_t& width, int64_t& height) const;

 private:
  int32_t SetSize(double value, DimUnits unit, bool horizontal);
  // The preset's target in result pixels (percent gives none).
  int64_t PixelTarget(float value, DimUnits unit) const;
  void DropPreset();

  VTSettingsRules mRules;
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

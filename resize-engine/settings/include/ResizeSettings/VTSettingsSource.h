// The engine image source of a resize as its settings model sees it: the algorithm, grain,
// sharpening and texture settings, the gallery-wrap settings and the crop it is told. The
// resize module's image source and the engine plug-ins' pixel source each implement it; the
// model is lent one and never owns it.
#pragma once

#include <ResizeEngine/VTScene.h>

#include <cstdint>

// The settings a model writes as one record; the source keeps them in its own fields.
struct VTEngineSettings {
  bool grainEnabled = false;
  int32_t grainStrength = 50;
  bool sharpenEnabled = false;
  int32_t sharpenMethod = 0;
  int32_t sharpenRadius = 2;
  int32_t sharpenAmount = 25;
  int32_t sharpenThreshold = 20;
  int32_t sharpenProtectShadows = 20;
  int32_t biasY = 3;
  int32_t textureThreshold = 25;
  int32_t smoothness = 0;
  int32_t algorithm = 0;
  int32_t imageType = 0;
};

class VTSettingsSource {
 public:
  virtual ~VTSettingsSource() = default;

  virtual VTEngineSettings engineSettings() const = 0;
  virtual void setEngineSettings(const VTEngineSettings& settings) = 0;
  // Drops the gallery-wrap wings built so far when the settings just written change them; 0.
  virtual int32_t checkInvalidateGalleryWings() = 0;
  virtual void resetAlgorithmVars() = 0;
  virtual void resetGrain() = 0;
  virtual void resetSharpening() = 0;

  virtual bool galleryWrapOn() const = 0;
  virtual int32_t galleryWrapMethod() const = 0;
  virtual int32_t galleryWrapSize() const = 0;
  // Overlay colour channel 0 red, 1 green, 2 blue, 3 alpha.
  virtual float overlay(int channel) const = 0;
  virtual void enableGalleryWrap(bool on) = 0;
  virtual void setGalleryWrapMethod(int32_t method) = 0;
  virtual void setGalleryWrapSize(int32_t pixels) = 0;
  virtual void SetGalleryWrapOverlayColorR(float value) = 0;
  virtual void SetGalleryWrapOverlayColorG(float value) = 0;
  virtual void SetGalleryWrapOverlayColorB(float value) = 0;
  virtual void SetGalleryWrapOverlayColorA(float value) = 0;
  virtual void setCropScene(const VTScene& scene) = 0;
  virtual void tilingEnabled(bool on) = 0;
  // The crop's straightening angle in degrees; a source that does not keep one answers 0.
  virtual float cropAngleDegrees() const { return 0.0f; }
  virtual void setCropAngleDegrees(float) {}
};

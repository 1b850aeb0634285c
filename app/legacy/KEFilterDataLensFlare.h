// KEFilterDataLensFlare: the legacy Lens Flare record ("Lens Flare", "filterLensFlare"):
// opacity and scale (50; integers whose setters take a float and truncate it toward zero),
// the light source and camera positions (0.5 each; reals answered for by the engine base),
// show rings (true), style (0, the flare style 0 or 1), amount, angle (degrees), vibrance,
// shadow fade and blooming (0), and the colour style "colorStyle" (a curves style from
// "LensFlareColorStylePresets"). All compared; version key "lensFlareVersion". The stored
// form carries the colour style as Vintage and Cross Process carry theirs, so a record read
// from a layer and written back keeps its look.
//
// A float given to setOpacity or setScale is held to the 32-bit range before it is
// truncated; a NaN stores the key's default.
//
// randomizeSettings draws every value from a generator of numbers from 0 to 2^31 - 1: the
// one given, or the record's own (seeded once from the system's random device).
#pragma once

#include "KEFilterDataCurveLook.h"

#include <stdint.h>

#include <functional>

class KEFilterDataLensFlare : public KEFilterDataCurveLook {
 public:
  // The largest number a generator gives.
  static constexpr uint32_t kRandomMax = 2147483647u;
  typedef std::function<uint32_t()> RandomSource;

  explicit KEFilterDataLensFlare(CFStringRef key);
  ~KEFilterDataLensFlare() override;

  void setOpacity(float value);
  void setScale(float value);
  void setLightSourceXPos(float value);
  void setLightSourceYPos(float value);
  void setCameraXPos(float value);
  void setCameraYPos(float value);
  void setShowRings(bool value);
  void setStyle(int32_t value);
  void setAmount(int32_t value);
  void setAngle(int32_t value);
  void setVibrance(int32_t value);
  void setShadowFade(int32_t value);
  void setBlooming(int32_t value);
  int32_t opacity() const;
  int32_t scale() const;
  float lightSourceXPos() const;
  float lightSourceYPos() const;
  float cameraXPos() const;
  float cameraYPos() const;
  bool showRings() const;
  int32_t style() const;
  int32_t amount() const;
  int32_t angle() const;
  int32_t vibrance() const;
  int32_t shadowFade() const;
  int32_t blooming() const;

  ZRString colorStylePresetFolder() const { return stylePresetFolder(); }
  int32_t colorStylePresetCount() const { return stylePresetCount(); }
  __ZRImage* loadColorStylePresetIcon(const ZRString& path) const { return loadStylePresetIcon(path); }

  // Draws style, amount, angle, opacity, scale, the four positions, show rings, the colour
  // style's index (only with listed colour styles; the current colour style itself stays)
  // and vibrance, shadow fade and blooming, in that order, each from a fresh number.
  void randomizeSettings();
  void randomizeSettings(const RandomSource& next);
};

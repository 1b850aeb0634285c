// ZRColor: the colour value of the class interface. Red, green, blue and alpha are
// integers kept in a preset-data dictionary under "red", "green", "blue" and "alpha", so a
// colour can be put into a preset or settings dictionary (presetData) and read back
// (initWithPresetData). 0 to 255 by the convention of every caller; nothing clamps them.
// A component never set reads as 0, alpha as 255: a new colour is opaque black.
//
// Stored form: {"red", "green", "blue", "alpha", "qColorVersion": 1}.
//
// Nothing throws. A colour without its data (its dictionary could not be created) logs
// 1003 on every use and gives the defaults; a null dictionary argument logs 1005.
// Not thread-safe: one colour belongs to one thread at a time.
#pragma once

#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRPreset.h"

#include <CoreFoundation/CFDictionary.h>

#include <memory>

class ZRCORE_EXPORT ZRColor {
 public:
  ZRColor();                                          // opaque black
  ZRColor(int red, int green, int blue, int alpha);  // through setRgb
  ZRColor(const ZRColor& other);                      // new data of its own, then operator=
  virtual ~ZRColor();

  // True while the colour has its data (always, once constructed, unless the platform
  // could not create a dictionary).
  virtual bool isValid() const;
  // Opaque black: setRgb(0, 0, 0, 255).
  virtual void clear();

  virtual int red() const;    // the stored component, or 0
  virtual int green() const;  // the stored component, or 0
  virtual int blue() const;   // the stored component, or 0
  virtual int alpha() const;  // the stored component, or 255

  // The component divided by 255.0 (300 gives 300 / 255; nothing clamps).
  virtual float redF() const;
  virtual float greenF() const;
  virtual float blueF() const;
  virtual float alphaF() const;
  // (redF, greenF, blueF).
  virtual ZRVec3F rgbF() const;

  // Store the component as given.
  virtual void setRed(int red);
  virtual void setGreen(int green);
  virtual void setBlue(int blue);
  virtual void setAlpha(int alpha);
  // setRed, setGreen, setBlue, setAlpha, in that order.
  virtual void setRgb(int red, int green, int blue, int alpha);

  // Copies the four components into this colour's own data (the dictionaries stay
  // separate); assignment to itself does nothing.
  virtual ZRColor& operator=(const ZRColor& other);
  // The same object is equal without reading anything; otherwise red, green, blue and
  // alpha are compared in that order through the getters.
  virtual bool operator==(const ZRColor& other) const;
  virtual bool operator!=(const ZRColor& other) const;

  // Reads "red", "green", "blue" (default 0) and "alpha" (default 255) from the dictionary
  // (borrowed) and sets all four: keys it lacks take the defaults, not the current values.
  // Null logs 1005 and changes nothing. Taken mutable for the callers' sake; not changed.
  virtual void initWithPresetData(CFMutableDictionaryRef data);
  // Adds "qColorVersion" = 1 to the colour data and lends its dictionary (null when the
  // colour has no data). The dictionary is the colour's live data: later changes to the
  // colour show in it. Whoever retains it (a settings dictionary that stores it) keeps
  // its contents after the colour is destroyed.
  virtual CFMutableDictionaryRef presetData();
  // Deletes this colour, which must have been made with new. The caller must not use it
  // afterwards.
  virtual void deletePreset();

 private:
  // The colour data, or null after logging 1003 when the colour has none.
  ZRPresetData* data() const;

  std::unique_ptr<ZRPresetData> mData;  // owned; wraps a dictionary made for this colour
};

// KEPresetCurves: the curves style preset of the Vintage, Cross Process and Lens Flare
// records: four tone curves (composite, red, green, blue, each a reference-counted
// ZRBezierCurve) and the channel selected for editing.
//
// Curves are shared, not duplicated: after assignment, copyParameterData or the copy
// constructor both presets refer to the same four curve objects (each with one more
// reference), so a later setCurve or undo on either changes what both see, and a curve
// lives as long as any preset refers to it.
//
// Stored form: the common preset fields, "presetCurvesVersion" 8, "curveComposite",
// "curveRed", "curveGreen", "curveBlue" (ZRBezierCurve's form) and "channel" when a channel
// was ever set. Loading reads the common fields and the four curves (KECurves::loadCurve);
// "channel" is not read, so a loaded preset keeps its channel (0 for a new one).
//
// Channels outside 0 .. 3 are refused wherever one comes in (setChannel, setCurve, undo and
// redo); a curve accessor given one answers null. Used by one thread at a time.
#pragma once

#include "KECurves.h"

#include <HBX/EEPreset.h>

#include <ZRCore/ZRPreset.h>

class EEFilterData;

class KEPresetCurves : public EEPreset {
 public:
  static constexpr int32_t kVersion = 8;

  KEPresetCurves();
  KEPresetCurves(const KEPresetCurves& other);
  explicit KEPresetCurves(CFMutableDictionaryRef data);
  ~KEPresetCurves() override;

  void initCurves();
  void deleteCurves();

  // Stores a channel of 0 .. 3 under "channel"; another is refused (1005).
  void setChannel(CurvesChannelType channel);
  // "channel", 0 when absent or outside 0 .. 3.
  CurvesChannelType channel() const;
  // Copies the whole curve (ZRBezierCurve::operator=) into the held curve of the channel.
  void setCurve(CurvesChannelType channel, const ZRBezierCurve* curve);
  // The held curve (lent), or null for a channel outside 0 .. 3.
  ZRBezierCurve* curve(CurvesChannelType channel) const;
  const KECurveList& curves() const { return mCurves; }

  int32_t getRGBCurves(KECurveTable out) const { return KECurves::getRGBCurves(mCurves, out); }
  int32_t getCompositeCurves(KECurveTable out) const { return KECurves::getCompositeCurves(mCurves, out); }
  int32_t getCombinedCurves(KECurveTable out, KECurves::ConcatFunction concat = nullptr) const {
    return KECurves::getCombinedCurves(mCurves, out, concat);
  }

  // "channel" and "curves".
  bool supportsControl(const ZRString& key) override;
  // "channel": the value's integer (a channel of 0 .. 3) under "channel"; "curves": the
  // value's curve (a ZRBezierCurve) copied into the held curve its id names. Any other key
  // changes nothing. True, except for a refused value (a channel or curve id outside
  // 0 .. 3, or a value of another kind): false.
  bool undo(EEUndoCommand* command) override;
  bool redo(EEUndoCommand* command) override;

  void initWithPresetData(CFMutableDictionaryRef data) override;
  // The version and the four curves into the preset's own dictionary, which is lent.
  CFMutableDictionaryRef presetData() override;

  // With `load`, the common preset fields of the dictionary (borrowed).
  void copyPresetData(CFDictionaryRef data, bool load);
  // Drops the own curves and shares those of `other`.
  void copyCurves(const KEPresetCurves& other);
  KEPresetCurves& operator=(const KEPresetCurves& other);
  EEPreset& operator=(const EEPreset& other) override;
  // The curves only: the channel and the common fields stay.
  void copyParameterData(const EEPreset& other) override;

  // The style of a record read back from a layer dictionary: a temporary preset built from a
  // copy of `stored` (borrowed) goes into the record's style list (the listed style of its
  // name takes its curves, else the list's custom entry takes it whole).
  static void loadStoredStyle(EEFilterData& record, CFDictionaryRef stored);

 private:
  bool apply(EEUndoCommand* command, bool useNewValue);

  KECurveList mCurves = {};  // one reference each (null only after deleteCurves)
};

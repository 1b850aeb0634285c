// KRCropState: the plug-in's hold on the host's crop tool during a visit, and what it knows of
// the crop under way.
//
// Hooking the tool up lends it the module's undo stack and sends its apply and reset signals
// to the plug-in's commit and cancel; while the module crops, the tool bar's quarter-turn
// buttons turn the module's photo (the plug-in's slots) instead of the bar's own. All of it is
// given back when the visit ends, so another module finds the tool in its own wiring.
//
// The crop's state: the quarter turns made and not committed yet, whether tiling and gallery
// wrap were switched off for the crop (to switch them on again when it ends), whether the
// crop tool is engaged, whether a preset left a crop to apply, the crop angle the settings
// had when the crop began, and the status of the last crop or turn. Main thread.
#pragma once

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/ZRCFRef.h>

#include <cstdint>

class HBXCropToolCtrlr;
class HBXUndoStack;
class KRPlugin;
class MavrelCropOptionsBar;

class KRCropState {
 public:
  explicit KRCropState(KRPlugin& plugin);
  KRCropState(const KRCropState&) = delete;
  KRCropState& operator=(const KRCropState&) = delete;

  // ---- The crop tool's hook-up ----
  // Lends the tool the undo stack and connects its apply and reset to the plug-in, once
  // however often it is called. Nothing without a tool.
  void hook(HBXCropToolCtrlr* tool, HBXUndoStack* undo);
  // Gives the hooked tool back: its signals, its bar's turns and its undo stack. Nothing
  // when no tool is hooked.
  void unhook();
  // Gives the tool back in its own wiring whatever this plug-in did to it, hooked or not
  // (the plug-in's end).
  void giveBack(HBXCropToolCtrlr* tool);
  // The hooked tool's option bar, else `fallback`'s; null when neither has one.
  MavrelCropOptionsBar* bar(HBXCropToolCtrlr* fallback) const;
  // Routes the bar's quarter turns to the plug-in, once; a proxy run cannot turn the photo,
  // so the bar's turn buttons are disabled then.
  void rewireRotation(MavrelCropOptionsBar* bar, bool proxyRun);
  // The bar's turns back to the bar, which may turn again.
  void restoreRotation(MavrelCropOptionsBar* bar);

  // ---- Quarter turns ----
  // In degrees, a multiple of 90 from -270 to 180; 0 when no turn is pending.
  int pendingRotation() const { return mPendingRotation; }
  void setPendingRotation(int degrees) { mPendingRotation = degrees; }
  // The pending turn after one more quarter turn, kept in that range.
  int turned(bool clockwise) const;
  // The pending turn as the commit hands it to the action, which takes -180 and -270 as 180
  // and 270.
  int rotationToApply() const;

  // ---- Tiling and gallery wrap switched off for the crop ----
  bool reapplyTiling() const { return mReapplyTiling; }
  bool reapplyGalleryWrap() const { return mReapplyGalleryWrap; }
  void setReapplyTiling(bool on) { mReapplyTiling = on; }
  void setReapplyGalleryWrap(bool on) { mReapplyGalleryWrap = on; }

  // ---- The crop ----
  bool engaged() const { return mEngaged; }
  void setEngaged(bool on) { mEngaged = on; }
  bool presetCropPending() const { return mPresetCropPending; }
  void setPresetCropPending(bool on) { mPresetCropPending = on; }
  int angle() const { return mAngle; }
  void setAngle(int degrees) { mAngle = degrees; }
  int64_t lastStatus() const { return mLastStatus; }
  void setLastStatus(int64_t status) { mLastStatus = status; }
  // Whether ending the crop changes the photo: gallery wrap waits for it, a preset left a
  // crop, the settings carry an angle, or the user changed the tool's crop (`toolModified`).
  bool changesPending(bool toolModified) const;
  // The crop of a visit that ends: no turn pending, no preset crop, no angle, not engaged.
  void endVisit();

  // ---- The settings before a preset whose size waits on the crop tool ----
  // Takes over the snapshot (+1, may be null); the crop bar's Cancel brings it back.
  void keepSettingsBeforePreset(CFMutableDictionaryRef state) { mBeforePreset.reset(state); }
  // Hands it over (+1, or null when none is kept); none is kept after.
  CFMutableDictionaryRef takeSettingsBeforePreset() { return mBeforePreset.release(); }
  bool keepsSettingsBeforePreset() const { return mBeforePreset.get() != nullptr; }

 private:
  KRPlugin& mPlugin;
  HBXCropToolCtrlr* mHookedTool = nullptr;  // the host's, while this visit has it hooked up
  bool mHooked = false;
  bool mRotationRewired = false;
  int mPendingRotation = 0;
  bool mReapplyTiling = false;
  bool mReapplyGalleryWrap = false;
  bool mEngaged = false;
  bool mPresetCropPending = false;
  int mAngle = 0;
  int64_t mLastStatus = 0;
  ZRCFRef<CFMutableDictionaryRef> mBeforePreset;
};

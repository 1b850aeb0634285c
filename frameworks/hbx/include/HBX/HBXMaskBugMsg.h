// HBXMaskBugMsg: what a mask bug tool tells its listeners at a press, drag, release or key
// press: the bug's feather and opacity (0 .. 100), its shape, the tool's preset, which of
// these fields are valid (flags: 1 and 2 opacity and feather, always set together; 4 the
// preset; 8 the shape) and the event (' mdn' press or bug added, 'mdrg' drag, ' mup'
// release, ' kdn' key press). A plain value, so that it travels through queued signals.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <QMetaType>

#include <stdint.h>

class HBXMaskBugMsg {
 public:
  static constexpr uint32_t kFlagOpacity = 1;
  static constexpr uint32_t kFlagFeather = 2;
  static constexpr uint32_t kFlagPreset = 4;
  static constexpr uint32_t kFlagShape = 8;

  int maskFeatherSize() const { return mFeather; }
  int maskOpacity() const { return mOpacity; }
  HBXMaskBugPreset currentPreset() const { return mPreset; }
  uint32_t flags() const { return mFlags; }
  uint32_t message() const { return mMessage; }
  ZRPreviewBugShape shape() const { return mShape; }

 protected:
  int mFeather = 0;
  int mOpacity = 0;
  uint32_t mFlags = 0;
  uint32_t mMessage = 0;
  ZRPreviewBugShape mShape = 0;
  HBXMaskBugPreset mPreset = 0;
};

Q_DECLARE_METATYPE(HBXMaskBugMsg)

// HBXRecording: what a brush tool keeps of one stroke for its undo step: the brush mode
// the stroke started with, every dab it drew (centre and outer radius in the target's
// pixels) and, for the retouch tools, the settings the stroke ended with. A brush tool
// attaches a recording (HBXBrushToolCtrlrBase::SetRecording); once started, it receives
// the stroke's dabs until it is ended. The undo command of the stroke keeps it
// (HBXToolUndoRedoCommand::setRecording).
//
// HBXRecordingRedEye, HBXRecordingBlemish and HBXRecordingErase add the final settings of
// the red-eye tool, the blemish brush and the content-aware eraser.
//
// Reference counted; used on the thread of the tool that fills it.
#pragma once

#include <HBX/HBXBrushRec.h>
#include <HBX/HBXExport.h>
#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/CBaseCore.h>

#include <vector>

class HBX_EXPORT HBXRecording : public CBaseCore {
 public:
  HBXRecording();

  // Begins the recording (again): earlier dabs and the end mark are dropped.
  void start(ZRBrushMode mode);
  // A dab of the stroke; taken only between start and end.
  void addDab(const HBXBrushRec& dab);
  void end();

  bool isStarted() const { return mStarted; }
  bool isEnded() const { return mEnded; }
  // Started and not ended: dabs are taken.
  bool isRecording() const { return mStarted && !mEnded; }
  ZRBrushMode mode() const { return mMode; }
  const std::vector<HBXBrushRec>& dabs() const { return mDabs; }

 protected:
  ~HBXRecording() override;

 private:
  bool mStarted = false;
  bool mEnded = false;
  ZRBrushMode mMode = 0;
  std::vector<HBXBrushRec> mDabs;
};

class HBX_EXPORT HBXRecordingRedEye : public HBXRecording {
 public:
  void writeFinalSettings(HBXRedEyeThresholdColorIndex colorIndex, int threshold, int brightness);
  HBXRedEyeThresholdColorIndex colorIndex() const { return mColorIndex; }
  int threshold() const { return mThreshold; }
  int brightness() const { return mBrightness; }

 private:
  HBXRedEyeThresholdColorIndex mColorIndex = 0;
  int mThreshold = 0;
  int mBrightness = 0;
};

class HBX_EXPORT HBXRecordingBlemish : public HBXRecording {
 public:
  void writeFinalSettings(int textureSize, int strength);
  int textureSize() const { return mTextureSize; }
  int strength() const { return mStrength; }

 private:
  int mTextureSize = 0;
  int mStrength = 0;
};

class HBX_EXPORT HBXRecordingErase : public HBXRecording {};

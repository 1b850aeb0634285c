/*
 * Collects brush dabs between start() and end(), and stores the final settings of the red-eye and
 * blemish tools.
 */
#include <HBX/HBXRecording.h>

HBXRecording::HBXRecording() = default;

HBXRecording::~HBXRecording() = default;

void HBXRecording::start(ZRBrushMode mode) {
  mStarted = true;
  mEnded = false;
  mMode = mode;
  // Starting again discards the dabs of the previous recording.
  mDabs.clear();
}

void HBXRecording::addDab(const HBXBrushRec& dab) {
  if (isRecording()) mDabs.push_back(dab);
}

void HBXRecording::end() {
  // Without a start() before it, this changes nothing.
  if (mStarted) mEnded = true;
}

void HBXRecordingRedEye::writeFinalSettings(HBXRedEyeThresholdColorIndex colorIndex, int threshold, int brightness) {
  mColorIndex = colorIndex;
  mThreshold = threshold;
  mBrightness = brightness;
}

void HBXRecordingBlemish::writeFinalSettings(int textureSize, int strength) {
  mTextureSize = textureSize;
  mStrength = strength;
}

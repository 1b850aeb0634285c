// The brush half of PCToolController: one row of brush parameters per tool value, pushed
// into the masking-brush tool and kept in the module's settings store, and the keyboard
// brush commands of the personality's emitter.
#include "PCToolController.h"

#include "KLMaskBrushToolCtrlr2.h"
#include "KLRefineBrushToolCtrlr2.h"
#include "KLRetouchToolCtrlrBlemish2.h"
#include "KLRetouchToolCtrlrClone2.h"
#include "KLRetouchToolCtrlrErase2.h"
#include "KLSettings.h"
#include "PCController.h"
#include "PCEmitter.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXSettings.h>
#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>

#include <algorithm>

// Each text is the name under which a value sits in the settings store, so changing one makes
// values already saved under the old name unreachable. Brush modes and smart-brush values have no
// key here, and neither have the masking brush's pressure flags, which go to the application's
// settings instead.
const char* const PCToolController::kMaskingBrushSize = "MaskingBrushSize";
const char* const PCToolController::kMaskingBrushFeather = "MaskingBrushFeather";
const char* const PCToolController::kMaskingBrushOpacity = "MaskingBrushOpacity";
const char* const PCToolController::kRefineBrushSize = "RefineBrushSize";
const char* const PCToolController::kRefineBrushWacomSize = "RefineBrushWacomSize";
const char* const PCToolController::kRetouchToolSize = "RetouchToolSize";
const char* const PCToolController::kRetouchToolFeather = "RetouchToolFeather";
const char* const PCToolController::kRetouchToolOpacity = "RetouchToolOpacity";
const char* const PCToolController::kRetouchToolWacomSize = "RetouchToolWacomSize";
const char* const PCToolController::kKestinEraserToolSize = "KestinEraserToolSize";
const char* const PCToolController::kKestinEraserToolWacomSize = "KestinEraserToolWacomSize";
const char* const PCToolController::kCloneStampToolSize = "CloneStampToolSize";
const char* const PCToolController::kCloneStampToolFeather = "CloneStampToolFeather";
const char* const PCToolController::kCloneStampToolOpacity = "CloneStampToolOpacity";
const char* const PCToolController::kCloneStampToolWacomSize = "CloneStampToolWacomSize";

namespace {

// True for 1 and 3 only, the two tool values that share the tool behind mMaskBrush. Because both
// are valid row numbers, code that has passed this test may index mRows directly.
bool isMaskingBrush(int tool) {
  return tool == PCToolController::kToolAdjustmentBrush || tool == PCToolController::kToolMaskingBrush;
}

// Applied before a feather or opacity reaches a row, a tool or the store, so all three hold the
// same limited value.
int percent(int value) { return std::clamp(value, 0, 100); }

}  // namespace

// On limited graphics a limit of 300 gives 300, while a limit of 800 gives 500. Without limited
// graphics the limit is ignored and the result is 500.
int PCToolController::retouchBrushSizeMax(bool intelVideo, int intelLimit) {
  constexpr int kLargest = 500;
  return intelVideo && intelLimit <= kLargest ? intelLimit : kLargest;
}

// Null has two meanings here: the value has no brush in this list, or its tool was not installed.
// Callers must test for it either way. Tools 1 and 3 also give null, since the setters handle them
// through mMaskBrush.
KLBrushToolCtrlr2* PCToolController::retouchTool(int tool) const {
  switch (tool) {
    case kToolRetouchBrush: return mBlemish;
    case kToolKestinEraser: return mKestinEraser;
    case kToolCloneStamp: return mCloneStamp;
    case kToolRefineBrush: return mRefineBrush;
    default: return nullptr;
  }
}

// An out-of-range number yields one shared, constant row of zeros, so the getters can read a field
// without a check of their own.
const PCToolController::BrushRow& PCToolController::row(int tool) const {
  static const BrushRow kNone;
  return tool >= 0 && tool < kToolCount ? mRows[tool] : kNone;
}

// The writable counterpart of row(): it returns null instead of the zero row, and each setter
// leaves at once on null, before it touches a tool or the store.
PCToolController::BrushRow* PCToolController::rowFor(int tool) {
  return tool >= 0 && tool < kToolCount ? &mRows[tool] : nullptr;
}

// Clears the modes and pressure flags of every row, then gives each the same starting values,
// including rows whose tool has no brush. Only the rows change: neither the tools nor the stored
// settings are touched.
void PCToolController::resetBrushRows() {
  for (BrushRow& r : mRows) {
    r = BrushRow();
    r.size = 150;
    r.feather = 25;
    r.opacity = 100;
  }
}

// Without a controller or its store the value is silently dropped. The setters still update the
// row and the tool, so the choice then lasts only as long as they do.
void PCToolController::writeSetting(const char* key, const QVariant& value) const {
  if (HBXSettings* settings = mController ? mController->settings() : nullptr)
    settings->setValue(QString::fromLatin1(key), value);
}

// The fallback serves twice: it is handed to the store with the key, and it is the result when
// there is no store to ask.
QVariant PCToolController::readSetting(const char* key, const QVariant& fallback) const {
  HBXSettings* settings = mController ? mController->settings() : nullptr;
  return settings ? settings->value(QString::fromLatin1(key), fallback) : fallback;
}

// The order matters: the tool gets the size first, and only what it reports back is saved and put
// in the row. If it keeps 500 of a requested 600, then 500 is what the store and the row receive.
// With the tool missing, the requested size is kept as it is.
void PCToolController::setToolBrushSize(int tool, int size) {
  BrushRow* r = rowFor(tool);
  if (!r) return;
  switch (tool) {
    case kToolAdjustmentBrush:
    case kToolMaskingBrush:
      // The tool keeps the size within its own limits; the rows take what it kept.
      if (mMaskBrush) {
        mMaskBrush->setBrushSize(size);
        size = mMaskBrush->brushSize();
      }
      writeSetting(kMaskingBrushSize, size);
      mRows[kToolAdjustmentBrush].size = size;
      mRows[kToolMaskingBrush].size = size;
      break;
    case kToolRefineBrush:
    case kToolRetouchBrush:
    case kToolKestinEraser:
    case kToolCloneStamp:
      if (KLBrushToolCtrlr2* brush = retouchTool(tool)) {
        brush->setBrushSize(size);
        size = brush->brushSize();
      }
      writeSetting(tool == kToolRefineBrush    ? kRefineBrushSize
                   : tool == kToolRetouchBrush ? kRetouchToolSize
                   : tool == kToolKestinEraser ? kKestinEraserToolSize
                                               : kCloneStampToolSize,
                   size);
      break;
    default: break;
  }
  // For a tool without a case above this is the only effect: its size lives in the row and is not
  // saved.
  r->size = size;
  updateTOB();
}

// The value is limited before anything is stored, so 120 becomes 100 everywhere. The refine brush
// and the Kestin eraser have no case here: their feather stays in the row and reaches neither tool
// nor store.
void PCToolController::setToolBrushFeatherSize(int tool, int feather) {
  BrushRow* r = rowFor(tool);
  if (!r) return;
  feather = percent(feather);
  r->feather = feather;
  switch (tool) {
    case kToolAdjustmentBrush:
    case kToolMaskingBrush:
      if (mMaskBrush) mMaskBrush->setFeatherPercent(feather);
      writeSetting(kMaskingBrushFeather, feather);
      // Both rows are written whichever of the two tools was named, so that switching between them
      // shows the feather the shared tool really has.
      mRows[kToolAdjustmentBrush].feather = feather;
      mRows[kToolMaskingBrush].feather = feather;
      break;
    case kToolRetouchBrush:
    case kToolCloneStamp:
      if (KLBrushToolCtrlr2* brush = retouchTool(tool)) brush->setFeatherPercent(feather);
      writeSetting(tool == kToolRetouchBrush ? kRetouchToolFeather : kCloneStampToolFeather, feather);
      break;
    default: break;
  }
  updateTOB();
}

void PCToolController::setToolBrushOpacity(int tool, int opacity) {
  BrushRow* r = rowFor(tool);
  if (!r) return;
  opacity = percent(opacity);
  r->opacity = opacity;
  switch (tool) {
    case kToolAdjustmentBrush:
    case kToolMaskingBrush:
      // The tool takes the opacity as a percentage, not a fraction: 50 is passed as 50.0.
      if (mMaskBrush) mMaskBrush->setOpacity(float(opacity));
      writeSetting(kMaskingBrushOpacity, opacity);
      mRows[kToolAdjustmentBrush].opacity = opacity;
      mRows[kToolMaskingBrush].opacity = opacity;
      break;
    case kToolRetouchBrush:
    case kToolCloneStamp:
      if (KLBrushToolCtrlr2* brush = retouchTool(tool)) brush->setOpacity(float(opacity));
      writeSetting(tool == kToolRetouchBrush ? kRetouchToolOpacity : kCloneStampToolOpacity, opacity);
      break;
    default: break;
  }
  updateTOB();
}

// The mode is neither saved nor copied to the other masking row. The shared tool therefore has the
// mode pushed to it last, while rows 1 and 3 may differ.
void PCToolController::setToolBrushMode(int tool, ZRBrushMode mode) {
  BrushRow* r = rowFor(tool);
  if (!r) return;
  r->mode = mode;
  if (isMaskingBrush(tool) && mMaskBrush) mMaskBrush->setBrushMode(mode);
}

void PCToolController::setToolWacomPressureBrushSize(int tool, bool on) {
  BrushRow* r = rowFor(tool);
  if (!r) return;
  r->pressureSize = on;
  switch (tool) {
    case kToolAdjustmentBrush:
    case kToolMaskingBrush:
      if (mMaskBrush) mMaskBrush->setPressureControlsSize(on);
      // This goes through the services and not writeSetting(), so it is stored even when there is
      // no controller.
      mServices.settings().setPressureControlsBrushSize(on);
      break;
    case kToolRefineBrush:
    case kToolRetouchBrush:
    case kToolKestinEraser:
    case kToolCloneStamp:
      if (KLBrushToolCtrlr2* brush = retouchTool(tool)) brush->setPressureControlsSize(on);
      writeSetting(tool == kToolRefineBrush    ? kRefineBrushWacomSize
                   : tool == kToolRetouchBrush ? kRetouchToolWacomSize
                   : tool == kToolKestinEraser ? kKestinEraserToolWacomSize
                                               : kCloneStampToolWacomSize,
                   on);
      break;
    default: break;
  }
  updateTOB();
}

// Only tools 1 and 3 pass the flag on to a tool and a setting; for the others it stays in the row.
void PCToolController::setToolWacomPressureBrushOpacity(int tool, bool on) {
  BrushRow* r = rowFor(tool);
  if (!r) return;
  r->pressureOpacity = on;
  if (isMaskingBrush(tool)) {
    if (mMaskBrush) mMaskBrush->setPressureControlsOpacity(on);
    mServices.settings().setPressureControlsOpacity(on);
  }
  updateTOB();
}

// The slider widget chooses the next step, so keys and slider follow the same scale. The result
// passes through setToolBrushSize(), where the tool's own limits apply.
void PCToolController::incrementBrushSize() {
  setToolBrushSize(mCurrentTool, MavrelBrushSizeHSliderEditWidgetBase::nextBrushSizeIncremented(
                                     toolBrushSize(mCurrentTool)));
}

void PCToolController::decrementBrushSize() {
  setToolBrushSize(mCurrentTool, MavrelBrushSizeHSliderEditWidgetBase::nextBrushSizeDecremented(
                                     toolBrushSize(mCurrentTool)));
}

// The four feather and opacity steps rely on the setters for their limits: 98 + 5 arrives as 103
// and is stored as 100, and 3 - 5 arrives as -2 and is stored as 0.
void PCToolController::incrementBrushFeather() {
  setToolBrushFeatherSize(mCurrentTool, toolBrushFeatherSize(mCurrentTool) + 5);
}
void PCToolController::decrementBrushFeather() {
  setToolBrushFeatherSize(mCurrentTool, toolBrushFeatherSize(mCurrentTool) - 5);
}
void PCToolController::incrementBrushOpacity() {
  setToolBrushOpacity(mCurrentTool, toolBrushOpacity(mCurrentTool) + 5);
}
void PCToolController::decrementBrushOpacity() {
  setToolBrushOpacity(mCurrentTool, toolBrushOpacity(mCurrentTool) - 5);
}

void PCToolController::toggleBrushModeSlot() {
  if (!isMaskingBrush(mCurrentTool)) return;
  BrushRow& r = mRows[mCurrentTool];
  // Any mode other than paint-in turns into paint-in, so the first toggle from such a mode does
  // not give paint-out.
  r.mode = r.mode == kZRBrushModePaintIn ? kZRBrushModePaintOut : kZRBrushModePaintIn;
  if (mMaskBrush) mMaskBrush->setBrushMode(r.mode);
}

void PCToolController::setSmartBrushEnabled(bool on) {
  if (isMaskingBrush(mCurrentTool) && mMaskBrush) mMaskBrush->smartBrush = on;
  if (on && mHost) mHost->showKestinBrushExampleDialogIfAllowed();
}

// The smart-brush values live on the tool alone, with no row or setting behind them. That is why
// they can be read and changed only while a masking brush is current and installed.
bool PCToolController::smartBrushEnabled() const {
  return isMaskingBrush(mCurrentTool) && mMaskBrush && mMaskBrush->smartBrush;
}
int PCToolController::smartBrushTransition() const {
  return isMaskingBrush(mCurrentTool) && mMaskBrush ? mMaskBrush->smartTransition : 0;
}
void PCToolController::setSmartBrushTransition(int value) {
  if (isMaskingBrush(mCurrentTool) && mMaskBrush) mMaskBrush->smartTransition = value;
}
int PCToolController::smartBrushThreshold() const {
  return isMaskingBrush(mCurrentTool) && mMaskBrush ? mMaskBrush->smartThreshold : 0;
}
void PCToolController::setSmartBrushThreshold(int value) {
  if (isMaskingBrush(mCurrentTool) && mMaskBrush) mMaskBrush->smartThreshold = value;
}

void PCToolController::setEraseModeEnabled(bool on) {
  // The row keeps its mode, so the bars never show erase.
  if (mCurrentTool != kToolMaskingBrush || !mMaskBrush) return;
  if (on) {
    // The mode is taken from the tool, not the row, so that switching off brings back what was
    // really in use: paint-out becomes erase, then paint-out again.
    mSavedBrushMode = mMaskBrush->brushMode();
    mMaskBrush->setBrushMode(kZRBrushModeErase);
  } else {
    mMaskBrush->setBrushMode(mSavedBrushMode);
  }
}

void PCToolController::setupBrushSignals() {
  if (!mEmitter) return;
  // Dropping the old connections first keeps a repeated setup from doubling them; otherwise one
  // opacity command would step by 10 instead of 5.
  cleanupBrushSignals();
  PCEmitter* e = mEmitter;
  // Watch the directions: a softer feather is a larger value, but a softer opacity is a smaller
  // one, so the two "softer" signals lead to opposite steps.
  mBrushSignals << connect(e, &PCEmitter::brushSizeLarger, this, &PCToolController::incrementBrushSize)
                << connect(e, &PCEmitter::brushSizeSmaller, this, &PCToolController::decrementBrushSize)
                << connect(e, &PCEmitter::brushFeatherSofter, this, &PCToolController::incrementBrushFeather)
                << connect(e, &PCEmitter::brushFeatherHarder, this, &PCToolController::decrementBrushFeather)
                << connect(e, &PCEmitter::toggleBrushMode, this, &PCToolController::toggleBrushModeSlot)
                << connect(e, &PCEmitter::brushOpacity100, this, &PCToolController::brushOpacity100Slot)
                << connect(e, &PCEmitter::brushOpacity10, this, &PCToolController::brushOpacity10Slot)
                << connect(e, &PCEmitter::brushOpacity20, this, &PCToolController::brushOpacity20Slot)
                << connect(e, &PCEmitter::brushOpacity30, this, &PCToolController::brushOpacity30Slot)
                << connect(e, &PCEmitter::brushOpacity40, this, &PCToolController::brushOpacity40Slot)
                << connect(e, &PCEmitter::brushOpacity50, this, &PCToolController::brushOpacity50Slot)
                << connect(e, &PCEmitter::brushOpacity60, this, &PCToolController::brushOpacity60Slot)
                << connect(e, &PCEmitter::brushOpacity70, this, &PCToolController::brushOpacity70Slot)
                << connect(e, &PCEmitter::brushOpacity80, this, &PCToolController::brushOpacity80Slot)
                << connect(e, &PCEmitter::brushOpacity90, this, &PCToolController::brushOpacity90Slot)
                << connect(e, &PCEmitter::brushOpacityHarder, this, &PCToolController::incrementBrushOpacity)
                << connect(e, &PCEmitter::brushOpacitySofter, this, &PCToolController::decrementBrushOpacity);
}

// Disconnects by stored handle, which leaves other connections between the emitter and this object
// alone. Clearing the list makes a second call do nothing.
void PCToolController::cleanupBrushSignals() {
  for (const QMetaObject::Connection& c : mBrushSignals) disconnect(c);
  mBrushSignals.clear();
}

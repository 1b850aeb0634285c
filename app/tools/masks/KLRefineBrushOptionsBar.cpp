/*
 * Carries the refine brush's values between the bar's controls and the tool, in both directions. A
 * change made in the bar arrives as one of its own signals and is handed to the tool; mode and
 * size changes come back through the shared emitter, and the tool also calls the update methods
 * directly. Updates set the controls with signals blocked, so a value that is merely shown does
 * not return to the tool as a new choice.
 */
#include "KLRefineBrushOptionsBar.h"

#include "KLEmitter.h"
#include "KLRefineBrushToolCtrlr.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>

KLRefineBrushOptionsBar::KLRefineBrushOptionsBar(const KLToolServices& services, QWidget* parent,
                                                 KLRefineBrushToolCtrlr* tool)
    : MavrelRefineBrushOptionsBar(parent), mServices(services), mTool(tool) {
  setMaximumBrushSize(KLRefineBrushToolCtrlr::kBrushSizeMax);
  connect(this, &KLRefineBrushOptionsBar::brushModeChanged, this, &KLRefineBrushOptionsBar::onBrushModeChanged);
  connect(this, &KLRefineBrushOptionsBar::brushSizeChanging, this, &KLRefineBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLRefineBrushOptionsBar::brushSizeChanged, this, &KLRefineBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLRefineBrushOptionsBar::brushSizeWacomStateChanged, this,
          &KLRefineBrushOptionsBar::onBrushSizeWacomStateChanged);
  connect(this, &KLRefineBrushOptionsBar::useColorDecontaminationStateChanged, this,
          &KLRefineBrushOptionsBar::onUseColorDecontaminationStateChanged);
  KLEmitter* hub = &mServices.emitter;
  connect(hub, &KLEmitter::brushModeChanged, this, &KLRefineBrushOptionsBar::updateBrushMode);
  connect(hub, &KLEmitter::brushSizeChanged, this, &KLRefineBrushOptionsBar::updateBrushSizeSlider);
  initializeController();
}

KLRefineBrushOptionsBar::~KLRefineBrushOptionsBar() {
  disconnect(this, nullptr, this, nullptr);
  disconnect(&mServices.emitter, nullptr, this, nullptr);
}

void KLRefineBrushOptionsBar::setRefineBrushToolCtrlr(KLRefineBrushToolCtrlr* tool) { mTool = tool; }

// The constructor runs this too, so it asks only for a tool and not for the current one; with the
// stricter test, a bar made before its tool became current would leave the stored switch
// unapplied.
void KLRefineBrushOptionsBar::initializeController() {
  if (mTool) mTool->SetPressureControlsBrushSize(mServices.settings().pressureControlsRefineBrushSize());
}

// A missing tool, host or tool manager answers false, so callers may use mTool without a null test
// of their own once this is true.
bool KLRefineBrushOptionsBar::toolIsCurrent() const {
  HBXHost* host = mTool ? mTool->GetHost() : nullptr;
  HBXToolManager* tools = host ? host->toolManager() : nullptr;
  return tools && tools->CurrentToolName() == kHBXPreviewerToolRefineBrush;
}

void KLRefineBrushOptionsBar::onBrushModeChanged(ZRBrushMode mode) {
  if (toolIsCurrent()) mTool->TOBModeChanged(mode);
}

void KLRefineBrushOptionsBar::onBrushSizeSliderChanged(int size) {
  if (toolIsCurrent()) mTool->TOBSizeChanged(size);
}

// Only Qt::Checked counts as on; a partially checked state would reach the tool as off.
void KLRefineBrushOptionsBar::onBrushSizeWacomStateChanged(int state) {
  if (toolIsCurrent()) mTool->TOBBrushSizeWacomStateChanged(state == Qt::Checked);
}

void KLRefineBrushOptionsBar::onUseColorDecontaminationStateChanged(int state) {
  if (toolIsCurrent()) mTool->TOBUseColorDecontaminationStateChanged(state == Qt::Checked);
}

void KLRefineBrushOptionsBar::updateBrushMode(ZRBrushMode mode) {
  // The erasing mode has no button: the choice stays as it was.
  if (toolIsCurrent()) setBrushModeAndBlockSignals(mode);
}

void KLRefineBrushOptionsBar::updateBrushSizeSlider(int size) {
  if (toolIsCurrent()) setBrushSizeAndBlockSignals(size);
}

void KLRefineBrushOptionsBar::updatePressureControlsBrushSizeButton(bool on) {
  if (toolIsCurrent()) setBrushSizeWacomStateAndBlockSignals(on ? Qt::Checked : Qt::Unchecked);
}

void KLRefineBrushOptionsBar::updateColorDecontaminationButton(bool on) {
  if (toolIsCurrent()) setColorDecontaminationStateAndBlockSignals(on ? Qt::Checked : Qt::Unchecked);
}

// The base class handles the event first; the tool is then told even if it is not the current one.
void KLRefineBrushOptionsBar::showEvent(QShowEvent* event) {
  MavrelRefineBrushOptionsBar::showEvent(event);
  if (mTool) mTool->TOBShowEvent();
}

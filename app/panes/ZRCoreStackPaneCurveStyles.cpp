/*
 * Connects a combo of ready-made curve sets to a bundle's stored curves. The entries' curves are
 * borrowed from the combo, so they must not be released here. mPreviewing links the handlers:
 * highlighting sets it, and closing the list or choosing an entry clears it.
 */
#include "ZRCoreStackPaneCurveStyles.h"

#include "PCCurveLookBundle.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneCurvesData.h"
#include "ZRCoreStackPaneEdits.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRWidgets/MavrelComboBox.h>

#include <QSignalBlocker>

ZRCoreStackPaneCurveStyles::ZRCoreStackPaneCurveStyles(ZRCoreStackPane* pane, MavrelComboBox* combo, Bundle bundle)
    : mPane(pane), mCombo(combo), mBundle(std::move(bundle)) {}

void ZRCoreStackPaneCurveStyles::render() {
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneCurveStyles::show() {
  PCCurveLookBundle* look = mBundle();
  if (!mCombo || !look) return;
  ZRCoreStackPaneCurvesData::CurvesData stored;
  stored.curveComposite = look->getCurve(kZRBezierCurveComposite);
  stored.curveRed = look->getCurve(kZRBezierCurveRed);
  stored.curveGreen = look->getCurve(kZRBezierCurveGreen);
  stored.curveBlue = look->getCurve(kZRBezierCurveBlue);
  // Blocked signals keep this selection from coming back as a user's choice; index -1, for no
  // match, clears the selection.
  const QSignalBlocker blocker(mCombo.data());
  mCombo->setCurrentIndex(ZRCoreStackPaneCurvesData::indexOfCurvesData(mCombo, stored));
}

void ZRCoreStackPaneCurveStyles::highlighted(int index) {
  PCCurveLookBundle* look = mBundle();
  const ZRCoreStackPaneCurvesData::CurvesData entry = ZRCoreStackPaneCurvesData::curvesDataAt(mCombo, index);
  if (!look || !entry.isComplete()) return;
  look->updateCurves(entry.curveComposite, entry.curveRed, entry.curveGreen, entry.curveBlue);
  mPreviewing = true;
  render();
}

void ZRCoreStackPaneCurveStyles::popupHidden() {
  // A list closed without a preview needs no push or render.
  if (!mPreviewing) return;
  mPreviewing = false;
  if (PCCurveLookBundle* look = mBundle()) look->pushCurves();
  render();
}

void ZRCoreStackPaneCurveStyles::chosen(int index) {
  PCCurveLookBundle* look = mBundle();
  const ZRCoreStackPaneCurvesData::CurvesData entry = ZRCoreStackPaneCurvesData::curvesDataAt(mCombo, index);
  if (!look || !entry.isComplete()) return;
  // Cleared before the edit, so a popupHidden that follows the choice does not push again. If
  // popupHidden comes first, it restores the stored curves and the choice then replaces them.
  mPreviewing = false;
  paneedits::PushLoadFormEdit(mPane, [&] {
    // The bundle gets copies: the entry's curves stay the entry's.
    for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type) {
      auto* copy = new ZRBezierCurve(0, 210, 11);
      *copy = *entry.curve(type);
      look->setCurve(type, copy);
      // This drops the local reference, so the bundle must hold its own from setCurve.
      copy->Release();
    }
    // Pushed after the loop, so the filter gets the four new curves together.
    look->pushCurves();
  });
  mPane->reload();
  render();
}

void ZRCoreStackPaneCurveStyles::previewStyle(ZRCoreStackBundle* bundle) {
  if (auto* look = dynamic_cast<PCCurveLookBundle*>(bundle)) look->pushCurves();
}

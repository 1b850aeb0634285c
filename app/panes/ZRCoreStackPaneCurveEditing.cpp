/*
 * Turns a curve editor's signals into filter previews and undoable edits of a bundle's curves.
 * Each call fetches the curves anew through a callback, so the work is skipped while the pane's
 * bundle has none. A drag step goes straight to the update callback, while a committed change is
 * made inside a PushLoadFormEdit block and followed by a pane reload and a render.
 */
#include "ZRCoreStackPaneCurveEditing.h"

#include "ZRCoreStackBundleCurvesData.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneEdits.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRWidgets/MavrelCurvesWidget.h>

ZRCoreStackPaneCurveEditing::ZRCoreStackPaneCurveEditing(ZRCoreStackPane* pane, MavrelCurvesWidget* editor,
                                                         Curves curves, Update update)
    : mPane(pane), mEditor(editor), mCurves(std::move(curves)), mUpdate(std::move(update)) {}

void ZRCoreStackPaneCurveEditing::render() {
  if (ZRCoreStackCtrlr* stack = mPane->stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneCurveEditing::curveChanging(ZRBezierCurveType type, ZRBezierCurve* curve) {
  if (!mCurves() || !curve) return;
  mUpdate(type, curve);
  render();
}

void ZRCoreStackPaneCurveEditing::curveChanged(ZRBezierCurveType type, ZRBezierCurve* curve) {
  ZRCoreStackBundleCurvesData* curves = mCurves();
  if (!curves || !curve) return;
  paneedits::PushLoadFormEdit(mPane, [&] {
    curves->setCurve(type, curve);
    mUpdate(type, curve);
  });
  mPane->reload();
  render();
}

void ZRCoreStackPaneCurveEditing::curveTypeChanged(ZRBezierCurveType type) {
  ZRCoreStackBundleCurvesData* curves = mCurves();
  if (!curves) return;
  paneedits::PushLoadFormEdit(mPane, [&] { curves->setSelectedChannel(type); });
  mPane->reload();
  render();
}

void ZRCoreStackPaneCurveEditing::show() {
  ZRCoreStackBundleCurvesData* curves = mCurves();
  // mEditor is a QPointer and turns null once the widget is deleted, so a late call does nothing.
  if (!mEditor || !curves) return;
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
    mEditor->setCurve(type, curves->getCurve(type));
  mEditor->setCurveType(curves->selectedChannel());
}

/*
 * Hosts a curve editor widget and a reset button, and leaves the editing itself to a helper
 * object. The widget's three signals arrive in slots that forward them unchanged to the helper.
 * The helper reaches the bundle through two callbacks given in the constructor, one to fetch it
 * and one to update a curve in it. A reload closes the loop by having the helper show the curves
 * again.
 */
#include "ZRCoreStackPaneCurves.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackPaneCurveEditing.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCurvesWidget.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {

// No control of the form is bound to a parameter; the base still adds its blending rows
// for a bundle that has them.
const char kControlMap[] = "[]";

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneCurves", text); }

}  // namespace

void Ui_ZRCoreStackPaneCurves::setupUi(QWidget* pane) {
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneCurves"));
  pane->resize(232, 288);
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(2);
  verticalLayout->setContentsMargins(6, 0, 6, 0);
  curvesWidget = new MavrelCurvesWidget(pane);
  curvesWidget->setObjectName(QStringLiteral("curvesWidget"));
  verticalLayout->addWidget(curvesWidget);
  // Also fills in resetButton, which retranslateUi uses below.
  resetWidget = paneforms::MakeResetRow(pane, "resetWidget", resetButton);
  verticalLayout->addWidget(resetWidget);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneCurves::retranslateUi(QWidget* pane) {
  pane->setWindowTitle(tr("Curves"));
  resetButton->setText(tr("Reset"));
}

// The helper is created before the signals are connected because the slots use mEditing without a
// check.
ZRCoreStackPaneCurves::ZRCoreStackPaneCurves(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneCurves) {
  mUi->setupUi(this);
  // Both callbacks look the bundle up when called, since none is set yet here.
  mEditing = std::make_unique<ZRCoreStackPaneCurveEditing>(
      this, mUi->curvesWidget, [this]() -> ZRCoreStackBundleCurvesData* { return toneEnhancer(); },
      [this](ZRBezierCurveType type, ZRBezierCurve* curve) {
        // With no tone enhancer bundle the update is dropped silently.
        if (ZRCoreStackBundleToneEnhancer* tone = toneEnhancer()) tone->updateCurves(type, curve);
      });
  mConnections = {
      connect(mUi->curvesWidget, &MavrelCurvesWidget::curveTypeChanged, this, &ZRCoreStackPaneCurves::onCurveTypeChanged),
      connect(mUi->curvesWidget, &MavrelCurvesWidget::curveChanging, this, &ZRCoreStackPaneCurves::onCurvesChanging),
      connect(mUi->curvesWidget, &MavrelCurvesWidget::curveChanged, this, &ZRCoreStackPaneCurves::onCurvesChanged),
  };
}

// Disconnecting comes first: curvesWidget is a child of the pane and outlives this body, so a late
// signal would otherwise reach a slot after mEditing is gone.
ZRCoreStackPaneCurves::~ZRCoreStackPaneCurves() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mEditing.reset();
  delete mUi;
}

ZRCoreStackBundleToneEnhancer* ZRCoreStackPaneCurves::toneEnhancer() const {
  return dynamic_cast<ZRCoreStackBundleToneEnhancer*>(bundle());
}

// The base must run first, as bundle() is read right after it. Any failure ends the sequence and
// is returned.
int32_t ZRCoreStackPaneCurves::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The helper refreshes the curves even when the base reload fails; the base's result is still what
// the caller gets.
int32_t ZRCoreStackPaneCurves::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  mEditing->show();
  return result;
}

void ZRCoreStackPaneCurves::onCurveTypeChanged(ZRBezierCurveType inCurveType) {
  mEditing->curveTypeChanged(inCurveType);
}

// The curve pointer is only passed through; the pane keeps no copy of it.
void ZRCoreStackPaneCurves::onCurvesChanging(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve) {
  mEditing->curveChanging(inCurveType, inCurve);
}

void ZRCoreStackPaneCurves::onCurvesChanged(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve) {
  mEditing->curveChanged(inCurveType, inCurve);
}

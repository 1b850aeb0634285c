/*
 * Builds the Transform pane and carries its edits to the bundle along two paths. The perspective
 * and rotation sliders are bound by name through the control map, which setupUi() turns into rows
 * and initialize() hands to initCtrls(). The scale slider has no map entry: its signals open
 * mScaleCommand, write the scale to the bundle, reload the other controls and ask the stack to
 * render, and the end of a drag pushes the command. mScaleSync tells reload() whether it may move
 * the scale slider. initialize() must have found the bundle before the scale slots do anything.
 */
#include "ZRCoreStackPaneTransform.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleTransform.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Read twice, for building the rows and for binding them, so each "widget" name has to match the
// one given to rows.take() in setupUi().
const char kControlMap[] = R"([
  {"widget": "verticalSlider", "label": "verticalLabel", "stack_item": "ZRCoreFilterPerspectiveTransform", "key": "PerspectiveTransformVerticalAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Vertical", "tip": "Adjusts the vertical perspective"},
  {"widget": "horizontalSlider", "label": "horizontalLabel", "stack_item": "ZRCoreFilterPerspectiveTransform", "key": "PerspectiveTransformHorizontalAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Horizontal", "tip": "Adjusts the horizontal perspective"},
  {"widget": "rotationSlider", "label": "rotationLabel", "stack_item": "ZRCoreFilterRotationTransform", "key": "RotationAngle", "item_type": "sliderSteppedDouble", "range": "Actual",
   "text": "Rotation", "tip": "Levels the photo"}
])";

// The context has to stay equal to the one given to ZRCorePaneMapRows below, so that the pane's
// own texts and the map's texts are looked up together.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneTransform", text); }

}  // namespace

void Ui_ZRCoreStackPaneTransform::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneTransform"));
  pane->resize(246, 136);
  formLayout = MakePaneForm(pane, "formLayout");
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneTransform");
  rows.addRows(pane, formLayout, 3);
  rows.take("verticalSlider", verticalLabel, verticalSlider);
  rows.take("horizontalSlider", horizontalLabel, horizontalSlider);
  rows.take("rotationSlider", rotationLabel, rotationSlider);
  scaleLabel = MakeRowLabel(pane, "scaleLabel");
  scaleSlider = MakeField<MavrelHSliderEditWidget>(pane, "scaleSlider");
  formLayout->addRow(scaleLabel, scaleSlider);
  // Also sets resetButton, which retranslateUi() dereferences, so this row has to exist before
  // that call.
  widget = MakeResetRow(pane, "widget", resetButton);
  widget->setMinimumWidth(154);
  formLayout->addRow(new QWidget(pane), widget);
  retranslateUi(pane);
  // Qt finds the children by object name here, so this comes after they are all made and named.
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneTransform::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  pane->setWindowTitle(tr("Transform"));
  SetRowTexts(scaleLabel, scaleSlider, tr("Scale"),
              tr("Increases the zoom of the photo to maintain the crop after other adjustments"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneTransform::ZRCoreStackPaneTransform(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneTransform), mScaleCommand(this) {
  mUi->setupUi(this);
  mUi->scaleSlider->setMinimum(0);
  mUi->scaleSlider->setMaximum(100);
  // The map entry for rotation holds no limits; -45 to 45 is given here.
  populateSliderRange(mUi->rotationSlider, -45.0f, 45.0f, 0.1);
  // Connected after the ranges are set, so that a value clamped by setMinimum() or setMaximum()
  // can't arrive as a user's edit.
  connect(mUi->scaleSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
          &ZRCoreStackPaneTransform::onScaleSliderChanging);
  connect(mUi->scaleSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
          &ZRCoreStackPaneTransform::onScaleSliderChanged);
  connect(mUi->scaleLabel, &MavrelLabel::doubleClicked, this, &ZRCoreStackPaneTransform::onScaleLabelDoubleClicked);
}

// A scale drag still open is dropped with the pane (the command's destructor).
ZRCoreStackPaneTransform::~ZRCoreStackPaneTransform() { delete mUi; }

int32_t ZRCoreStackPaneTransform::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Null when the bundle is of another type; the scale slots then return at once and reload()
  // leaves the slider alone.
  mTransform = dynamic_cast<ZRCoreStackBundleTransform*>(bundle());
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The scale is refreshed whatever the base returns, and the base's result is passed on.
int32_t ZRCoreStackPaneTransform::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (mTransform && mScaleSync) {
    // Without the blocker, setValue() would come back through the scale slots as an edit and open
    // a command.
    const QSignalBlocker blocker(mUi->scaleSlider);
    mUi->scaleSlider->setValue(mTransform->getScale());
  }
  return result;
}

void ZRCoreStackPaneTransform::setTabFocusList(QList<QWidget*>& list) {
  // With the rotation field at index 2 the scale field goes in at 3. If the rotation field isn't
  // in the list, indexOf() gives -1 and the scale field goes first.
  const int rotation = list.indexOf(mUi->rotationSlider->lineEdit());
  list.insert(rotation + 1, mUi->scaleSlider->lineEdit());
  MavrelWidget::setTabFocusList(list);
}

// Used while the slider itself is the source of the change. Were getScale() to give 36 for a
// dragged 37, a plain reload() would pull the handle back under the user's hand.
void ZRCoreStackPaneTransform::reloadKeepingScale() {
  // The other controls follow the bundle; the scale slider keeps what the user gave it.
  mScaleSync = false;
  reload();
  mScaleSync = true;
}

void ZRCoreStackPaneTransform::render() {
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// Runs for each step of a drag and never pushes. A drag over 10, 11 and 12 writes the bundle three
// times; the one push comes from onScaleSliderChanged().
void ZRCoreStackPaneTransform::onScaleSliderChanging(int inScale) {
  if (!mTransform || !mScaleCommand.open()) return;
  mTransform->setScale(inScale);
  reloadKeepingScale();
  render();
}

void ZRCoreStackPaneTransform::onScaleSliderChanged(int inScale) {
  // A typed value or a click on the track comes without a drag.
  if (!mTransform || !mScaleCommand.open()) return;
  // The final scale is written before push(), so the bundle already holds it when the undo entry
  // is made.
  mTransform->setScale(inScale);
  mScaleCommand.push();
  reloadKeepingScale();
  render();
}

void ZRCoreStackPaneTransform::onScaleLabelDoubleClicked() {
  if (!mTransform || !mScaleCommand.open()) return;
  mTransform->resetScale();
  mScaleCommand.push();
  // A plain reload(), since here the bundle and not the slider has the new value, and the slider
  // must follow it.
  reload();
  render();
}

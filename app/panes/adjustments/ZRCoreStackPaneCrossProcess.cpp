/*
 * Builds the pane's form and connects its two kinds of control to the bundle by separate routes.
 * The sliders and style buttons go through one control map, which is read once to build the slider
 * rows and again in initialize to bind them. The color combo is not in that map: its signals go
 * through small slots to a curve-style helper, which asks the pane for the current bundle through
 * a callback. The helper exists from the constructor on, but there is a bundle to work on only
 * after the base class has initialized, so controls are bound and shown in that order.
 */
#include "ZRCoreStackPaneCrossProcess.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleCrossProcess.h"
#include "ZRCoreStackPaneCurveStyles.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

#include <iterator>

namespace {

// The widget names here must match the names passed to rows.take in setupUi: "brightnessSlider",
// for instance, names the row built there and the control later tied to CrossProcessBrightness.
// The styleGroupWidget entry has no key and no label, because setupUi makes that row by hand.
const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterCrossProcess", "key": "CrossProcessAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Amount", "tip": "Adjust the color amount"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterCrossProcess", "key": "CrossProcessBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[255,255,255]],
   "text": "Brightness", "tip": "Adjust the overall brightness", "field_tip": false},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterCrossProcess", "key": "CrossProcessContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100",
   "text": "Contrast", "tip": "Adjusts the overall contrast of the image", "field_tip": false},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterCrossProcess", "key": "CrossProcessSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]],
   "text": "Saturation", "tip": "Adjusts the underlying saturation", "field_tip": false},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterCrossProcess", "item_type": "groupButtons"}
])";

// Each first string is the name retranslateUi uses to find the button again, so a rename has to be
// made in both places.
const paneforms::StyleButton kStyles[] = {
    {"blueButton", ":/ZRWidgets/PresetButtons/CrossProcess/Blue.png"},
    {"greenButton", ":/ZRWidgets/PresetButtons/CrossProcess/Green.png"},
    {"yellowButton", ":/ZRWidgets/PresetButtons/CrossProcess/Yellow.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// Ui_ZRCoreStackPaneCrossProcess is not a QObject and has no tr of its own, so its methods pick up
// this one. The context string is the same one given to ZRCorePaneMapRows, which keeps all the
// form's texts in one translation context.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneCrossProcess", text); }

}  // namespace

void Ui_ZRCoreStackPaneCrossProcess::setupUi(QWidget* pane) {
  using namespace paneforms;
  // A name the caller has already set is kept.
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneCrossProcess"));
  pane->resize(246, 202);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  look.moreCheckable = false;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  colorLabel = MakeRowLabel(pane, "colorLabel");
  colorComboBox = MakeField<MavrelComboBox>(pane, "colorComboBox");
  formLayout->addRow(colorLabel, colorComboBox);
  // The row set must be filled from the map before addRows and take can use it. It stays a member
  // because retranslateUi asks it to renew the row texts.
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneCrossProcess");
  rows.addRows(pane, formLayout, 4);
  rows.take("amountSlider", amountLabel, amountSlider);
  rows.take("brightnessSlider", brightnessLabel, brightnessSlider);
  rows.take("contrastSlider", contrastLabel, contrastSlider);
  rows.take("saturationSlider", saturationLabel, saturationSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  // Needs every widget above to exist, including resetButton, which MakeResetRow fills in through
  // its last argument.
  retranslateUi(pane);
  // Leaves the combo with no entry selected. The pane's slots are not connected yet, so this
  // reaches no style code.
  colorComboBox->setCurrentIndex(-1);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneCrossProcess::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Cross Process"));
  SetStyleTexts(styleGroupWidget, "blueButton", tr("Blue"), tr("Blue"));
  SetStyleTexts(styleGroupWidget, "greenButton", tr("Green"), tr("Green"));
  SetStyleTexts(styleGroupWidget, "yellowButton", tr("Yellow"), tr("Yellow"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(colorLabel, colorComboBox, tr("Color"), tr("Select the color style"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

// The order matters: the form first, since the helper takes its combo, then the list data and the
// helper, and the signals last. Index changes made while the list is being set up therefore never
// arrive as a choice, and no slot can run before mStyles exists.
ZRCoreStackPaneCrossProcess::ZRCoreStackPaneCrossProcess(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneCrossProcess) {
  mUi->setupUi(this);
  populateComboBoxCurvesData();
  // The callback looks the bundle up on every call, because the pane has none yet at this point.
  // It yields null when the bundle is of another type.
  mStyles = std::make_unique<ZRCoreStackPaneCurveStyles>(this, mUi->colorComboBox,
                                                         [this]() -> PCCurveLookBundle* { return crossProcess(); });
  mConnections = {
      connect(mUi->colorComboBox, QOverload<int>::of(&QComboBox::highlighted), this,
              &ZRCoreStackPaneCrossProcess::onColorComboBoxChanging),
      connect(mUi->colorComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &ZRCoreStackPaneCrossProcess::onColorComboBoxChanged),
      // A list closed without a choice gives the filter the stored curves back.
      connect(mUi->colorComboBox, &MavrelComboBoxBase::hidingPopup, this, [this] { mStyles->popupHidden(); }),
  };
}

// Signals are cut first because the slots use mStyles without a check, and the combo, a child
// widget, outlives this body. The list data is released while mUi still exists, since
// curvesComboBox reads it. Deleting mUi frees only the struct of pointers.
ZRCoreStackPaneCrossProcess::~ZRCoreStackPaneCrossProcess() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  releaseComboBoxCurvesData();
  mStyles.reset();
  delete mUi;
}

// Null when there is no bundle or it is of another type.
ZRCoreStackBundleCrossProcess* ZRCoreStackPaneCrossProcess::crossProcess() const {
  return dynamic_cast<ZRCoreStackBundleCrossProcess*>(bundle());
}

MavrelComboBox* ZRCoreStackPaneCrossProcess::curvesComboBox() const { return mUi->colorComboBox; }

QString ZRCoreStackPaneCrossProcess::resourceUrlPrefix() const { return kCrossProcessResourceUrlPrefix; }

ZRCoreStackPaneCurvesData::KeyToDisplayNameMap ZRCoreStackPaneCrossProcess::curvesKeyToDisplayNameMap() {
  return kCrossProcessKeyToDisplayNameMap;
}

// Stops at the first failure and returns its code, so controls are not bound unless the base
// succeeded, nor shown unless binding did.
int32_t ZRCoreStackPaneCrossProcess::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// If the base reload fails, the combo keeps what it was showing.
int32_t ZRCoreStackPaneCrossProcess::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateColorsComboBox(bundle());
  return result;
}

// The argument is ignored: the helper gets its bundle from the constructor's callback.
// updateStyleChanging, in contrast, passes on the bundle it is given.
void ZRCoreStackPaneCrossProcess::updateColorsComboBox(ZRCoreStackBundle*) { mStyles->show(); }

void ZRCoreStackPaneCrossProcess::updateStyleChanging(ZRCoreStackBundle* bundle) { mStyles->previewStyle(bundle); }

void ZRCoreStackPaneCrossProcess::onColorComboBoxChanging(int inIndex) { mStyles->highlighted(inIndex); }

// Qt emits this signal for index changes made by code as well as by the user, and with -1 when the
// selection is cleared.
void ZRCoreStackPaneCrossProcess::onColorComboBoxChanged(int inIndex) { mStyles->chosen(inIndex); }

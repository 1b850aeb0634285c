/*
 * Builds the form (a style row, four labelled sliders and a reset row) and ties it to the bundle.
 * One JSON map serves both halves: setupUi makes the labelled rows from it, and initialize later
 * hands the same map to initCtrls. The widgets exist from the constructor on, so binding always
 * finds them in place.
 */
#include "ZRCoreStackPaneSunshine.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

#include <iterator>

namespace {

// The entries with a label come first and in form order, since setupUi asks addRows for 4 rows;
// the style row has no label and is built apart. The widget names are the ones rows.take looks up,
// so a rename must be made in both places.
const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterSunshine", "key": "SunshineAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Amount", "tip": "Adjust the amount of sunshine"},
  {"widget": "warmthSlider", "label": "warmthLabel", "stack_item": "ZRCoreFilterSunshine", "key": "SunshineWarmth", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[43,43,129],[129,128,43]],
   "text": "Warmth", "tip": "Change the warmth of the sunshine", "field_tip": false},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterSunshine", "key": "SunshineSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]],
   "text": "Saturation", "tip": "Makes the image more or less vibrant or saturated", "field_tip": false},
  {"widget": "glowSlider", "label": "glowLabel", "stack_item": "ZRCoreFilterSunshine", "key": "SunshineGlow", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Glow", "tip": "Adds a bright glow"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterSunshine", "item_type": "groupButtons"}
])";

// The object names double as lookup keys in retranslateUi, which gives each button its text by
// name.
const paneforms::StyleButton kStyles[] = {
    {"naturalButton", ":/ZRWidgets/PresetButtons/Sunshine/Natural.png"},
    {"strongButton", ":/ZRWidgets/PresetButtons/Sunshine/Strong.png"},
    {"glowButton", ":/ZRWidgets/PresetButtons/Sunshine/Glow.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneSunshine", text); }

}  // namespace

void Ui_ZRCoreStackPaneSunshine::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneSunshine"));
  pane->resize(246, 191);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneSunshine");
  ZRCorePaneMapRows::Look rowLook;
  rowLook.labelPointSize = 11;
  // The count must match the labelled entries of the map: a fifth slider needs 5 here and its own
  // take below.
  rows.addRows(pane, formLayout, 4, rowLook);
  rows.take("amountSlider", amountLabel, amountSlider);
  rows.take("warmthSlider", warmthLabel, warmthSlider);
  rows.take("saturationSlider", saturationLabel, saturationSlider);
  rows.take("glowSlider", glowLabel, glowSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  // The empty widget fills the label column, so the reset row lines up with the sliders' fields.
  formLayout->addRow(new QWidget(pane), resetWidget);
  // Runs after every widget is made, because it uses the style row, the rows and the reset button
  // without null checks.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneSunshine::retranslateUi(QWidget* pane) {
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Sunshine"));
  SetStyleTexts(styleGroupWidget, "naturalButton", tr("Natural"), tr("Natural"));
  SetStyleTexts(styleGroupWidget, "strongButton", tr("Strong"), tr("Strong"));
  SetStyleTexts(styleGroupWidget, "glowButton", tr("Glow"), tr("Glow"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneSunshine::ZRCoreStackPaneSunshine(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneSunshine) {
  mUi->setupUi(this);
}

// Frees only the struct of pointers; widgets parented to the pane go later, with its QWidget base.
ZRCoreStackPaneSunshine::~ZRCoreStackPaneSunshine() { delete mUi; }

int32_t ZRCoreStackPaneSunshine::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Reached only when the base has succeeded; the first step to fail ends the set-up and its code
  // is returned.
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The qualified name bypasses virtual dispatch, so a reload override in a subclass would not run
  // from here.
  return PC_LOGGED(ZRCoreStackPane::reload());
}

/*
 * Builds the contrast, tone and vibrance form from one control map and binds it to the bundle,
 * leaving later editing to the base class. The constructor makes the widgets through setupUi(),
 * which takes the labelled rows from the map in three portions and then adjusts some slider
 * limits. initialize() has to follow before the controls stand for the bundle's values: base
 * set-up, binding, then loading. The map serves both stages, so its widget names must agree with
 * the members they fill.
 */
#include "ZRCoreStackPaneDynamicContrast.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

#include <iterator>

namespace {

// The eight labelled rows come out in this order, in portions of 3, 4 and 1, so an entry added or
// moved here also needs the counts in setupUi() changed. Whites and blacks name a fixed range and
// the stepped slider type; their members are declared with the matching stepped class. The style
// row has no label and is made by MakeStyleRow() instead.
const char kControlMap[] = R"([
  {"widget": "smallSlider", "label": "smallLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastSmall", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Small", "tip": "Adjusts the small contrast areas"},
  {"widget": "mediumSlider", "label": "mediumLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastMedium", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Medium", "tip": "Adjusts the medium contrast areas"},
  {"widget": "largeSlider", "label": "largeLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastLarge", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Large", "tip": "Adjusts the large contrast areas"},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastHilites", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[175,175,175],[255,255,255]],
   "text": "Highlights", "tip": "Recover details in the bright highlights like clouds"},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastShadows", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[0,0,0],[80,80,80]],
   "text": "Shadows", "tip": "Reveal details in the deep shadows"},
  {"widget": "whitesSlider", "label": "whitesLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastWhites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[175,175,175],[255,255,255]],
   "text": "Whites", "tip": "Set the amount of pure white"},
  {"widget": "blacksSlider", "label": "blacksLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastBlacks", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[80,80,80]],
   "text": "Blacks", "tip": "Set the amount of pure black"},
  {"widget": "vibranceSlider", "label": "vibranceLabel", "stack_item": "ZRCoreFilterDynamicContrast", "key": "DynamicContrastVibrance", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[90,90,90],[191,119,50]],
   "text": "Vibrance", "tip": "Adjusts the vibrance of muted colors"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterDynamicContrast", "item_type": "groupButtons"}
])";

// The third button is named grungeButton although its picture and text say Soft. retranslateUi()
// addresses it by the object name, so the two places must keep the same spelling.
const paneforms::StyleButton kStyles[] = {
    {"naturalButton", ":/ZRWidgets/PresetButtons/DynamicContrast/Natural.png"},
    {"surrealButton", ":/ZRWidgets/PresetButtons/DynamicContrast/Surreal.png"},
    {"grungeButton", ":/ZRWidgets/PresetButtons/DynamicContrast/Soft.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneDynamicContrast", text); }

// The label comes back without text and outside the layout: the caller adds it to a row, and
// retranslateUi() needs a line for each heading made here.
MavrelLabel* heading(QWidget* parent, const char* name) {
  auto* label = new MavrelLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setMinimumHeight(22);
  return label;
}

}  // namespace

void Ui_ZRCoreStackPaneDynamicContrast::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneDynamicContrast"));
  pane->resize(246, 345);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));

  dynamicContrastLabel = heading(pane, "dynamicContrastLabel");
  // The empty widget takes the label column, so the heading lines up with the sliders and not with
  // their labels.
  formLayout->addRow(new QWidget(pane), dynamicContrastLabel);
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneDynamicContrast");
  // The first portion is small, medium and large. The next call carries on at highlights, since
  // rows remembers how far it has got.
  rows.addRows(pane, formLayout, 3);
  rows.take("smallSlider", smallLabel, smallSlider);
  rows.take("mediumSlider", mediumLabel, mediumSlider);
  rows.take("largeSlider", largeLabel, largeSlider);
  // Set on the finished sliders, so it must come after take(). Medium and large reach down to
  // -100, while small keeps the minimum it was made with.
  mediumSlider->setMinimum(-100);
  largeSlider->setMinimum(-100);
  formLayout->addRow(MakeLine(pane, "line2"));

  toneLabel = heading(pane, "toneLabel");
  formLayout->addRow(new QWidget(pane), toneLabel);
  rows.addRows(pane, formLayout, 4);
  rows.take("highlightsSlider", highlightsLabel, highlightsSlider);
  rows.take("shadowsSlider", shadowsLabel, shadowsSlider);
  rows.take("whitesSlider", whitesLabel, whitesSlider);
  rows.take("blacksSlider", blacksLabel, blacksSlider);
  // The maximum is raised before the value is set, so 100 is applied with the limit of 1000
  // already in place. Shadows gets a lower minimum and keeps its value.
  highlightsSlider->setMaximum(1000);
  highlightsSlider->setValue(100);
  shadowsSlider->setMinimum(-100);
  formLayout->addRow(MakeLine(pane, "line3"));
  rows.addRows(pane, formLayout, 1);
  rows.take("vibranceSlider", vibranceLabel, vibranceSlider);
  vibranceSlider->setMaximum(1000);
  vibranceSlider->setValue(100);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  // Needs the headings, the style row and the reset button, so it runs after the last of them is
  // made.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneDynamicContrast::retranslateUi(QWidget* pane) {
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Dynamic Contrast"));
  SetStyleTexts(styleGroupWidget, "naturalButton", tr("Natural"), tr("Natural"));
  SetStyleTexts(styleGroupWidget, "surrealButton", tr("Surreal"), tr("Surreal"));
  SetStyleTexts(styleGroupWidget, "grungeButton", tr("Soft"), tr("Soft"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  dynamicContrastLabel->setText(tr("Dynamic Contrast:"));
  toneLabel->setText(tr("Tone:"));
  // Sets the texts of the eight map rows from their "text" and "tip" entries, which is why no
  // slider is named in this method.
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneDynamicContrast::ZRCoreStackPaneDynamicContrast(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneDynamicContrast) {
  mUi->setupUi(this);
}

// Frees the struct of pointers; the widgets were made with the pane as parent and go with it.
ZRCoreStackPaneDynamicContrast::~ZRCoreStackPaneDynamicContrast() { delete mUi; }

int32_t ZRCoreStackPaneDynamicContrast::initialize(ZRCoreStackPaneParams& params) {
  // The base takes the params first, and bundle() is read for the binding after that. The values
  // are loaded last, once the controls are bound; a failure before that is logged and returned,
  // and the load is skipped.
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(ZRCoreStackPane::reload());
}

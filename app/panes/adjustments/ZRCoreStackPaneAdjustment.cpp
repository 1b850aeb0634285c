#include "ZRCoreStackPaneAdjustment.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRUtils.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>

#include <iterator>

namespace {

// Two filters in one map; the style row belongs to the tone enhancer.
const char kControlMap[] = R"([
  {"widget": "exposureSlider", "label": "exposureLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerExposure", "item_type": "sliderSteppedDouble", "gradient_colors": [[0,0,0],[64,64,64],[255,255,255]],
   "text": "Exposure", "tip": "Adjust the overall exposure", "field_tip": false},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[128,128,128]],
   "text": "Contrast", "tip": "Adjust the overall contrast", "field_tip": false},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerHilites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[255,255,255]],
   "text": "Highlights", "tip": "Recover details in the bright highlights like clouds", "field_tip": false},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerShadows", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[128,128,128]],
   "text": "Shadows", "tip": "Reveal details in the deep shadows", "field_tip": false},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerDetail", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100",
   "text": "Detail", "tip": "Increase the small details or local contrast", "field_tip": false},
  {"widget": "temperatureSlider", "label": "temperatureLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerTemp", "item_type": "sliderSteppedFloat", "range": "minus400ToPlus400", "gradient_colors": [[43,43,129],[129,128,43]],
   "text": "Temperature", "tip": "Adjust the warmth or coolness"},
  {"widget": "tintSlider", "label": "tintLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerTint", "item_type": "sliderSteppedFloat", "range": "minus400ToPlus400", "gradient_colors": [[45,130,42],[130,43,129]],
   "text": "Tint", "tip": "Adjust the green to magenta tint"},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]],
   "text": "Saturation", "tip": "Adjust the saturation"},
  {"widget": "vibranceSlider", "label": "vibranceLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerVibrance", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[191,119,50]],
   "text": "Vibrance", "tip": "Adjust the vibrance of the selected color"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterToneEnhancer", "item_type": "groupButtons"}
])";

const paneforms::StyleButton kStyles[] = {
    {"lightenButton", ":/ZRWidgets/PresetButtons/Adjustment/EffectsAdjustLighten.png"},
    {"darkenButton", ":/ZRWidgets/PresetButtons/Adjustment/EffectsAdjustDarken.png"},
    {"vibranceButton", ":/ZRWidgets/PresetButtons/Adjustment/EffectsAdjustVibrance.png"},
    {"detailButton", ":/ZRWidgets/PresetButtons/Adjustment/EffectsAdjustDetail.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneAdjustment", text); }

}  // namespace

void Ui_ZRCoreStackPaneAdjustment::setupUi(QWidget* widget) {
  using namespace paneforms;
  if (widget->objectName().isEmpty()) widget->setObjectName(QStringLiteral("ZRCoreStackPaneAdjustment"));
  widget->resize(246, 391);
  formLayout = MakePaneForm(widget, "formLayout");
  StyleRowLook look;
  look.minimumWidth = 46;
  styleGroupWidget = MakeStyleRow(widget, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);

  autoLevelsWidget = MakeField<QWidget>(widget, "autoLevelsWidget");
  auto* levels = new QHBoxLayout(autoLevelsWidget);
  levels->setObjectName(QStringLiteral("horizontalLayout_2"));
  levels->setSpacing(0);
  levels->setContentsMargins(0, 0, 0, 0);
  toneLabel = new MavrelLabel(autoLevelsWidget);
  toneLabel->setObjectName(QStringLiteral("toneLabel"));
  toneLabel->setMinimumHeight(22);
  levels->addWidget(toneLabel);
  formLayout->addRow(new QWidget(widget), autoLevelsWidget);

  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneAdjustment");
  ZRCorePaneMapRows::Look rowLook;
  rows.addRows(widget, formLayout, 4);
  rows.take("exposureSlider", exposureLabel, exposureSlider);
  rows.take("contrastSlider", contrastLabel, contrastSlider);
  rows.take("highlightsSlider", highlightsLabel, highlightsSlider);
  rows.take("shadowsSlider", shadowsLabel, shadowsSlider);
  formLayout->addRow(MakeLine(widget, "line2", true));
  rows.addRows(widget, formLayout, 1);
  rows.take("detailSlider", detailLabel, detailSlider);
  formLayout->addRow(MakeLine(widget, "line3", true));

  colorGroupLabel = MakeField<MavrelLabel>(widget, "colorGroupLabel");
  colorGroupLabel->setMinimumHeight(22);
  colorGroupLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  formLayout->addRow(new QWidget(widget), colorGroupLabel);
  rowLook.labelPointSize = 11;
  rows.addRows(widget, formLayout, 4, rowLook);
  rows.take("temperatureSlider", temperatureLabel, temperatureSlider);
  rows.take("tintSlider", tintLabel, tintSlider);
  rows.take("saturationSlider", saturationLabel, saturationSlider);
  rows.take("vibranceSlider", vibranceLabel, vibranceSlider);

  resetWidget = MakeResetRow(widget, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  retranslateUi(widget);
  QMetaObject::connectSlotsByName(widget);
}

void Ui_ZRCoreStackPaneAdjustment::retranslateUi(QWidget* widget) {
  using paneforms::SetStyleTexts;
  widget->setWindowTitle(tr("Adjustment"));
  SetStyleTexts(styleGroupWidget, "lightenButton", tr("Lighten"), tr("Lighten"));
  SetStyleTexts(styleGroupWidget, "darkenButton", tr("Darken"), tr("Darken"));
  SetStyleTexts(styleGroupWidget, "vibranceButton", tr("Vibrance"), tr("Vibrance"));
  SetStyleTexts(styleGroupWidget, "detailButton", tr("Detail"), tr("Detail"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  toneLabel->setText(tr("Tone:"));
  colorGroupLabel->setText(tr("Color:"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneAdjustment::ZRCoreStackPaneAdjustment(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneAdjustment) {
  mUi->setupUi(this);
}

ZRCoreStackPaneAdjustment::~ZRCoreStackPaneAdjustment() { delete mUi; }

int32_t ZRCoreStackPaneAdjustment::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  setupExposureDefaults();
  // A new local adjustment paints through a mask of its own from the start.
  makeMask(bundle());
  return PC_LOGGED(reload());
}

int32_t ZRCoreStackPaneAdjustment::setupExposureDefaults() {
  ZRCoreStackPaneItemDesc* binding = bindingForWidget(mUi->exposureSlider);
  ZRCoreStackItem* item = binding ? binding->stackItem() : nullptr;
  CFDictionaryRef info = item ? item->paramInfoWithKey(CFSTR(ZRPARAM_ToneEnhancerExposure)) : nullptr;
  if (!info) return kZRNoErr;
  const bool blocked = mUi->exposureSlider->blockSignals(true);
  populateSliderRange(mUi->exposureSlider, ZRUtilsCFDictionaryGetValueFloat(info, CFSTR("FilterParameterMinimum")),
                      ZRUtilsCFDictionaryGetValueFloat(info, CFSTR("FilterParameterMaximum")), 0.05);
  mUi->exposureSlider->blockSignals(blocked);
  return kZRNoErr;
}

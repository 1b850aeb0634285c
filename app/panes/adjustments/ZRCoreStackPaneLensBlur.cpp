#include "ZRCoreStackPaneLensBlur.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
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

const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurRadius", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "opticQualitySlider", "label": "opticQualityLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurOpticQuality", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "sidesSlider", "label": "sidesLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurSides", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "curvatureSlider", "label": "curvatureLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurCurvature", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "bloomingSlider", "label": "bloomingLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurBlooming", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[255,255,255]]},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "noiseSlider", "label": "noiseLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurGrainAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterLensBlur", "item_type": "groupButtons"}
])";

const paneforms::StyleButton kStyles[] = {
    {"tiltShiftButton", ":/ZRWidgets/PresetButtons/LensBlur/TiltShift.png"},
    {"sidesButton", ":/ZRWidgets/PresetButtons/LensBlur/Sides.png"},
    {"roundButton", ":/ZRWidgets/PresetButtons/LensBlur/Round.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneLensBlur", text); }

}  // namespace

void Ui_ZRCoreStackPaneLensBlur::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneLensBlur"));
  pane->resize(246, 337);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  look.moreCheckable = false;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line2"));
  amountLabel = MakeRowLabel(pane, "amountLabel");
  amountSlider = MakeField<MavrelHSliderEditWidget>(pane, "amountSlider");
  amountSlider->setValue(15);
  formLayout->addRow(amountLabel, amountSlider);
  opticQualityLabel = MakeRowLabel(pane, "opticQualityLabel");
  opticQualitySlider = MakeField<MavrelSteppedHSliderEditWidget>(pane, "opticQualitySlider");
  formLayout->addRow(opticQualityLabel, opticQualitySlider);
  formLayout->addRow(MakeLine(pane, "line2_2"));

  apertureGroupLabel = new MavrelLabel(pane);
  apertureGroupLabel->setObjectName(QStringLiteral("apertureGroupLabel"));
  apertureGroupLabel->setMinimumHeight(22);
  formLayout->addRow(new QWidget(pane), apertureGroupLabel);
  sidesLabel = MakeRowLabel(pane, "sidesLabel");
  sidesSlider = MakeField<MavrelHSliderEditWidget>(pane, "sidesSlider");
  sidesSlider->setRange(3, 11);
  sidesSlider->setValue(9);
  formLayout->addRow(sidesLabel, sidesSlider);
  curvatureLabel = MakeRowLabel(pane, "curvatureLabel");
  curvatureSlider = MakeField<MavrelSteppedHSliderEditWidget>(pane, "curvatureSlider");
  formLayout->addRow(curvatureLabel, curvatureSlider);
  formLayout->addRow(MakeLine(pane, "line4"));

  bloomingLabel = MakeRowLabel(pane, "bloomingLabel");
  bloomingSlider = MakeField<MavrelHSliderEditWidget>(pane, "bloomingSlider");
  bloomingSlider->setMaximum(1000);
  bloomingSlider->setValue(100);
  formLayout->addRow(bloomingLabel, bloomingSlider);
  brightnessLabel = MakeRowLabel(pane, "brightnessLabel");
  brightnessSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "brightnessSlider");
  formLayout->addRow(brightnessLabel, brightnessSlider);
  contrastLabel = MakeRowLabel(pane, "contrastLabel");
  contrastSlider = MakeField<MavrelSteppedHSliderEditWidget>(pane, "contrastSlider");
  formLayout->addRow(contrastLabel, contrastSlider);
  noiseLabel = MakeRowLabel(pane, "noiseLabel");
  noiseSlider = MakeField<MavrelHSliderEditWidget>(pane, "noiseSlider");
  formLayout->addRow(noiseLabel, noiseSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneLensBlur::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Lens Blur"));
  SetStyleTexts(styleGroupWidget, "tiltShiftButton", tr("Tilt Shift"), tr("Tilt Shift"));
  SetStyleTexts(styleGroupWidget, "sidesButton", tr("Sides"), tr("Sides"));
  SetStyleTexts(styleGroupWidget, "roundButton", tr("Round"), tr("Round"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(amountLabel, amountSlider, tr("Amount"), tr("Set the blur amount or strength"));
  SetRowTexts(opticQualityLabel, opticQualitySlider, tr("Optic Quality"),
              tr("Set the quality or creaminess of the blurred area"));
  apertureGroupLabel->setText(tr("Aperture:"));
  SetRowTexts(sidesLabel, sidesSlider, tr("Sides"),
              tr("Sets the number of blades in the lens aperture. This changes the shape of the bokeh"));
  SetRowTexts(curvatureLabel, curvatureSlider, tr("Curvature"),
              tr("Sets the curvature of the aperture blades. This changes the shape of the bokeh"));
  SetRowTexts(bloomingLabel, bloomingSlider, tr("Blooming"), tr("Sets how bright the highlight bokeh is"));
  SetRowTexts(brightnessLabel, brightnessSlider, tr("Brightness"), tr("Adjust the overall brightness"));
  SetRowTexts(contrastLabel, contrastSlider, tr("Contrast"), tr("Adjusts the overall contrast of the image"));
  SetRowTexts(noiseLabel, noiseSlider, tr("Noise"),
              tr("Adds simulated film grain to match the structure of the blurred region to the sharp region"));
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneLensBlur::ZRCoreStackPaneLensBlur(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneLensBlur) {
  mUi->setupUi(this);
}

ZRCoreStackPaneLensBlur::~ZRCoreStackPaneLensBlur() { delete mUi; }

int32_t ZRCoreStackPaneLensBlur::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(ZRCoreStackPane::reload());
}

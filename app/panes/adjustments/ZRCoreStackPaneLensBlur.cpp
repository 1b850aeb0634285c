/*
 * Builds the Lens Blur pane from one JSON control map and binds the same map to the pane's bundle.
 * The constructor makes the widgets: setupUi lays out the map's rows in three batches, with
 * separator lines and a heading between them, and copies each label and control into a typed
 * member. Nothing is bound to a bundle until initialize runs, which sets up the base, connects the
 * controls and then loads their values, in that order.
 */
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

// Order matters: setupUi takes the eight labelled rows by count, 2 + 2 + 4, so moving or inserting
// an entry shifts rows into another section and breaks the take calls that follow. The last entry
// has no label, key or text because the style group is no labelled row; setupUi makes it by hand
// and the map only binds it.
const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurRadius", "item_type": "sliderInt", "range": "Automatic",
   "text": "Amount", "tip": "Set the blur amount or strength"},
  {"widget": "opticQualitySlider", "label": "opticQualityLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurOpticQuality", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100",
   "text": "Optic Quality", "tip": "Set the quality or creaminess of the blurred area"},
  {"widget": "sidesSlider", "label": "sidesLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurSides", "item_type": "sliderInt", "range": "Automatic",
   "text": "Sides", "tip": "Sets the number of blades in the lens aperture. This changes the shape of the bokeh"},
  {"widget": "curvatureSlider", "label": "curvatureLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurCurvature", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100",
   "text": "Curvature", "tip": "Sets the curvature of the aperture blades. This changes the shape of the bokeh"},
  {"widget": "bloomingSlider", "label": "bloomingLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurBlooming", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Blooming", "tip": "Sets how bright the highlight bokeh is"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[255,255,255]],
   "text": "Brightness", "tip": "Adjust the overall brightness"},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100",
   "text": "Contrast", "tip": "Adjusts the overall contrast of the image"},
  {"widget": "noiseSlider", "label": "noiseLabel", "stack_item": "ZRCoreFilterLensBlur", "key": "LensBlurGrainAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Noise", "tip": "Adds simulated film grain to match the structure of the blurred region to the sharp region"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterLensBlur", "item_type": "groupButtons"}
])";

// The first member of each entry is the name retranslateUi uses to find the button again, so
// renaming one here means renaming it there too.
const paneforms::StyleButton kStyles[] = {
    {"tiltShiftButton", ":/ZRWidgets/PresetButtons/LensBlur/TiltShift.png"},
    {"sidesButton", ":/ZRWidgets/PresetButtons/LensBlur/Sides.png"},
    {"roundButton", ":/ZRWidgets/PresetButtons/LensBlur/Round.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The fixed translation context ties these texts to the Ui class; rows is given the same context
// string, so texts from the map and texts from the code are looked up together.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneLensBlur", text); }

}  // namespace

void Ui_ZRCoreStackPaneLensBlur::setupUi(QWidget* pane) {
  using namespace paneforms;
  // A name the creator has already given the pane is kept.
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
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneLensBlur");
  // Adds the next two map entries, amount and optic quality; the take calls below can only ask for
  // rows that have been added.
  rows.addRows(pane, formLayout, 2);
  rows.take("amountSlider", amountLabel, amountSlider);
  rows.take("opticQualitySlider", opticQualityLabel, opticQualitySlider);
  amountSlider->setValue(15);
  formLayout->addRow(MakeLine(pane, "line2_2"));

  apertureGroupLabel = new MavrelLabel(pane);
  apertureGroupLabel->setObjectName(QStringLiteral("apertureGroupLabel"));
  apertureGroupLabel->setMinimumHeight(22);
  // The empty widget fills the label column, so the heading lines up with the controls.
  formLayout->addRow(new QWidget(pane), apertureGroupLabel);
  rows.addRows(pane, formLayout, 2);
  rows.take("sidesSlider", sidesLabel, sidesSlider);
  rows.take("curvatureSlider", curvatureLabel, curvatureSlider);
  // The map leaves this range as Automatic, so the limits are set here, and before the value 9,
  // which lies inside 3 to 11.
  sidesSlider->setRange(3, 11);
  sidesSlider->setValue(9);
  formLayout->addRow(MakeLine(pane, "line4"));

  rows.addRows(pane, formLayout, 4);
  rows.take("bloomingSlider", bloomingLabel, bloomingSlider);
  rows.take("brightnessSlider", brightnessLabel, brightnessSlider);
  rows.take("contrastSlider", contrastLabel, contrastSlider);
  rows.take("noiseSlider", noiseLabel, noiseSlider);
  // The maximum is set first so that the starting value is applied within the final range.
  bloomingSlider->setMaximum(1000);
  bloomingSlider->setValue(100);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  // Must come after all widgets exist, since it dereferences them without checks.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneLensBlur::retranslateUi(QWidget* pane) {
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Lens Blur"));
  SetStyleTexts(styleGroupWidget, "tiltShiftButton", tr("Tilt Shift"), tr("Tilt Shift"));
  SetStyleTexts(styleGroupWidget, "sidesButton", tr("Sides"), tr("Sides"));
  SetStyleTexts(styleGroupWidget, "roundButton", tr("Round"), tr("Round"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  apertureGroupLabel->setText(tr("Aperture:"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneLensBlur::ZRCoreStackPaneLensBlur(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneLensBlur) {
  mUi->setupUi(this);
}

// Frees only the struct of pointers; the widgets are children of the pane and go with it in the
// QWidget destructor.
ZRCoreStackPaneLensBlur::~ZRCoreStackPaneLensBlur() { delete mUi; }

// Stops at the first failing step and returns its code, so the values are never loaded into
// controls that failed to bind.
int32_t ZRCoreStackPaneLensBlur::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(ZRCoreStackPane::reload());
}

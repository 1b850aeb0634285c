#include "ZRCoreStackPaneHDRLook.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

#include <iterator>

namespace {

const char kControlMap[] = R"([
  {"widget": "compressionSlider", "label": "compressionLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookCompression", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookDetail", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "claritySlider", "label": "clarityLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookClarity", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookHilights", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[175,175,175],[255,255,255]]},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookShadows", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[0,0,0],[80,80,80]]},
  {"widget": "vibranceSlider", "label": "vibranceLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookVibrance", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[90,90,90],[191,119,50]]},
  {"widget": "glowSlider", "label": "glowLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookGlow", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "grungeSlider", "label": "grungeLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookGrunge", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterHDRLook", "item_type": "groupButtons"}
])";

const paneforms::StyleButton kStyles[] = {
    {"naturalButton", ":/ZRWidgets/PresetButtons/HDRLook/Natural.png"},
    {"surrealButton", ":/ZRWidgets/PresetButtons/HDRLook/Surreal.png"},
    {"glowButton", ":/ZRWidgets/PresetButtons/HDRLook/Glow.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("ZRCoreStackPaneHDRLook", text); }

template <class Slider>
Slider* slider(QWidget* pane, const char* name, bool bipolar) {
  auto* field = paneforms::MakeField<Slider>(pane, name);
  // The base sets each bound slider's range again; the form's minimum only shapes the
  // form before binding.
  if (bipolar) field->setMinimum(-100);
  return field;
}

}  // namespace

void Ui_ZRCoreStackPaneHDRLook::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneHDRLook"));
  pane->resize(246, 313);
  formLayout = MakePaneForm(pane, "formLayout");
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)));
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  compressionLabel = MakeRowLabel(pane, "compressionLabel");
  compressionSlider = slider<MavrelHSliderEditWidget>(pane, "compressionSlider", false);
  formLayout->addRow(compressionLabel, compressionSlider);
  detailLabel = MakeRowLabel(pane, "detailLabel");
  detailSlider = slider<MavrelHSliderEditWidget>(pane, "detailSlider", true);
  formLayout->addRow(detailLabel, detailSlider);
  clarityLabel = MakeRowLabel(pane, "clarityLabel");
  claritySlider = slider<MavrelHSliderEditWidget>(pane, "claritySlider", true);
  formLayout->addRow(clarityLabel, claritySlider);
  formLayout->addRow(MakeLine(pane, "line2"));
  highlightsLabel = MakeRowLabel(pane, "highlightsLabel");
  highlightsSlider = slider<MavrelGradientHSliderEditWidget>(pane, "highlightsSlider", false);
  formLayout->addRow(highlightsLabel, highlightsSlider);
  shadowsLabel = MakeRowLabel(pane, "shadowsLabel");
  shadowsSlider = slider<MavrelGradientHSliderEditWidget>(pane, "shadowsSlider", true);
  formLayout->addRow(shadowsLabel, shadowsSlider);
  formLayout->addRow(MakeLine(pane, "line3"));
  vibranceLabel = MakeRowLabel(pane, "vibranceLabel");
  vibranceSlider = slider<MavrelGradientHSliderEditWidget>(pane, "vibranceSlider", false);
  formLayout->addRow(vibranceLabel, vibranceSlider);
  glowLabel = MakeRowLabel(pane, "glowLabel");
  glowSlider = slider<MavrelHSliderEditWidget>(pane, "glowSlider", true);
  formLayout->addRow(glowLabel, glowSlider);
  grungeLabel = MakeRowLabel(pane, "grungeLabel");
  grungeSlider = slider<MavrelHSliderEditWidget>(pane, "grungeSlider", true);
  formLayout->addRow(grungeLabel, grungeSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneHDRLook::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("HDR Look"));
  SetStyleTexts(styleGroupWidget, "naturalButton", tr("Natural"), tr("Natural"));
  SetStyleTexts(styleGroupWidget, "surrealButton", tr("Surreal"), tr("Surreal"));
  SetStyleTexts(styleGroupWidget, "glowButton", tr("Glow"), tr("Glow"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(compressionLabel, compressionSlider, tr("Compression"),
              tr("Compresses the tonal scale to reveal highlight and shadow detail"));
  SetRowTexts(detailLabel, detailSlider, tr("Detail"), tr("Enhances the small details by increasing the micro contrast"));
  SetRowTexts(clarityLabel, claritySlider, tr("Clarity"), tr("Increase the clarity or global contrast "));
  SetRowTexts(highlightsLabel, highlightsSlider, tr("Highlights"), tr("Recover details in the bright highlights like clouds"));
  // The label's tool tip and the slider's differ by a trailing blank.
  SetRowTexts(shadowsLabel, nullptr, tr("Shadows"), tr("Reveal details in the deep shadows "));
  shadowsSlider->setToolTip(tr("Reveal details in the deep shadows"));
  SetRowTexts(vibranceLabel, nullptr, tr("Vibrance"), tr("Adjusts the vibrance of muted colors "));
  vibranceSlider->setToolTip(tr("Adjusts the vibrance of muted colors"));
  SetRowTexts(glowLabel, glowSlider, tr("Glow"), tr("Add a bright glow "));
  SetRowTexts(grungeLabel, grungeSlider, tr("Grunge"), tr("Add a dark, gritty look"));
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneHDRLook::ZRCoreStackPaneHDRLook(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneHDRLook) {
  mUi->setupUi(this);
}

ZRCoreStackPaneHDRLook::~ZRCoreStackPaneHDRLook() { delete mUi; }

int32_t ZRCoreStackPaneHDRLook::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

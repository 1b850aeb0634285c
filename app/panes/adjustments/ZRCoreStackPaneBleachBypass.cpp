#include "ZRCoreStackPaneBleachBypass.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackPaneToner.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/ZRTheme.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpacerItem>

#include <iterator>

namespace {

const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterBleachBypass", "key": "BleachBypassAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterBleachBypass", "key": "BleachBypassBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[255,255,255]]},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterBleachBypass", "key": "BleachBypassContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterBleachBypass", "key": "BleachBypassDetail", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterBleachBypass", "key": "BleachBypassSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]]},
  {"widget": "tintAmountSlider", "label": "tintAmountLabel", "stack_item": "ZRCoreFilterBleachBypass", "key": "BleachBypassTintAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterBleachBypass", "item_type": "groupButtons"}
])";

const CFStringRef kTintColor = CFSTR(ZRPARAM_BleachBypassTintColor);

const paneforms::StyleButton kStyles[] = {
    {"normalButton", ":/ZRWidgets/PresetButtons/BleachBypass/Normal.png"},
    {"lighterButton", ":/ZRWidgets/PresetButtons/BleachBypass/Lighter.png"},
    {"darkerButton", ":/ZRWidgets/PresetButtons/BleachBypass/Darker.png"},
    {"strongButton", ":/ZRWidgets/PresetButtons/BleachBypass/Strong.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneBleachBypass", text); }

}  // namespace

void Ui_ZRCoreStackPaneBleachBypass::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneBleachBypass"));
  pane->resize(262, 308);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  look.moreCheckable = false;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  amountLabel = MakeRowLabel(pane, "amountLabel");
  amountSlider = MakeField<MavrelHSliderEditWidget>(pane, "amountSlider");
  formLayout->addRow(amountLabel, amountSlider);
  brightnessLabel = MakeRowLabel(pane, "brightnessLabel");
  brightnessSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "brightnessSlider");
  formLayout->addRow(brightnessLabel, brightnessSlider);
  contrastLabel = MakeRowLabel(pane, "contrastLabel");
  contrastSlider = MakeField<MavrelSteppedHSliderEditWidget>(pane, "contrastSlider");
  formLayout->addRow(contrastLabel, contrastSlider);
  detailLabel = MakeRowLabel(pane, "detailLabel");
  detailSlider = MakeField<MavrelSteppedHSliderEditWidget>(pane, "detailSlider");
  formLayout->addRow(detailLabel, detailSlider);
  formLayout->addRow(MakeLine(pane, "line3"));
  saturationLabel = MakeRowLabel(pane, "saturationLabel", 11);
  saturationSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "saturationSlider");
  formLayout->addRow(saturationLabel, saturationSlider);
  formLayout->addRow(MakeLine(pane, "line4"));

  tintColorWidget = MakeField<QWidget>(pane, "tintColorWidget");
  auto* tintRow = new QHBoxLayout(tintColorWidget);
  tintRow->setSpacing(0);
  tintRow->setContentsMargins(0, 0, 0, 0);
  tintLabel = new MavrelLabel(tintColorWidget);
  tintLabel->setObjectName(QStringLiteral("tintLabel"));
  tintRow->addWidget(tintLabel);
  tintRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  colorButton = new MavrelColorPickerButton(tintColorWidget);
  colorButton->setObjectName(QStringLiteral("colorButton"));
  colorButton->setFixedSize(30, 20);
  tintRow->addWidget(colorButton);
  tintRow->addItem(new QSpacerItem(34, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  formLayout->addRow(new QWidget(pane), tintColorWidget);
  hueLabel = MakeRowLabel(pane, "hueLabel");
  hueSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "hueSlider");
  formLayout->addRow(hueLabel, hueSlider);
  tintAmountLabel = MakeRowLabel(pane, "tintAmountLabel");
  tintAmountSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "tintAmountSlider");
  formLayout->addRow(tintAmountLabel, tintAmountSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneBleachBypass::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Bleach Bypass"));
  SetStyleTexts(styleGroupWidget, "normalButton", tr("Normal"), tr("Normal"));
  SetStyleTexts(styleGroupWidget, "lighterButton", tr("Lighter"), tr("Lighter"));
  SetStyleTexts(styleGroupWidget, "darkerButton", tr("Darker"), tr("Darker"));
  SetStyleTexts(styleGroupWidget, "strongButton", tr("Strong"), tr("Strong"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(amountLabel, amountSlider, tr("Amount"), tr("Adjust the bleach bypass amount"));
  SetRowTexts(brightnessLabel, nullptr, tr("Brightness"), tr("Adjust the overall brightness"));
  SetRowTexts(contrastLabel, nullptr, tr("Contrast"), tr("Adjusts the overall contrast of the image"));
  SetRowTexts(detailLabel, nullptr, tr("Detail"), tr("Adjust the amount of detail enhancement"));
  SetRowTexts(saturationLabel, nullptr, tr("Saturation"), tr("Adjusts the underlying saturation"));
  tintLabel->setText(tr("Tint:"));
  colorButton->setToolTip(tr("Select the tint color"));
  SetRowTexts(hueLabel, hueSlider, tr("Hue"), tr("Set the shadow hue angle"));
  SetRowTexts(tintAmountLabel, nullptr, tr("Amount"), tr("Adjust the tint amount"));
  tintAmountSlider->setToolTip(tr("Set the shadow hue angle"));
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneBleachBypass::ZRCoreStackPaneBleachBypass(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneBleachBypass) {
  mUi->setupUi(this);
  mUi->hueSlider->initHueColors();
  ZRCoreStackPaneToner::Colour tint;
  tint.picker = mUi->colorButton;
  tint.hueSlider = mUi->hueSlider;
  tint.amountSlider = mUi->tintAmountSlider;
  tint.amountStart = ZRTheme::SLIDER_GROVE_COLOR;
  tint.get = [this] { return bleachBypassTintColor(bundle()); };
  tint.set = [this](const ZRColor& colour) { setBleachBypassTintColor(bundle(), colour); };
  // One colour: the toner's second colour stays empty.
  mTint = std::make_unique<ZRCoreStackPaneToner>(this, tint, ZRCoreStackPaneToner::Colour());
  Ui_ZRCoreStackPaneBleachBypass* ui = mUi;
  mConnections = {
      connect(ui->colorButton, &MavrelColorPickerButton::colorChanging, this,
              &ZRCoreStackPaneBleachBypass::onColorPickerChanging),
      connect(ui->colorButton, &MavrelColorPickerButton::colorChanged, this,
              &ZRCoreStackPaneBleachBypass::onColorPickerChanged),
      connect(ui->colorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              &ZRCoreStackPaneBleachBypass::onColorPickerCanceled),
      connect(ui->hueSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              &ZRCoreStackPaneBleachBypass::onHueSliderChanging),
      connect(ui->hueSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              &ZRCoreStackPaneBleachBypass::onHueSliderChanged),
  };
}

ZRCoreStackPaneBleachBypass::~ZRCoreStackPaneBleachBypass() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mTint.reset();
  delete mUi;
}

ZRColor ZRCoreStackPaneBleachBypass::bleachBypassTintColor(ZRCoreStackBundle* bundle) const {
  ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  return item ? pcbundle::colorParam(item, kTintColor) : ZRColor(0, 0, 0, 255);
}

void ZRCoreStackPaneBleachBypass::setBleachBypassTintColor(ZRCoreStackBundle* bundle, const ZRColor& colour) {
  if (ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr)
    item->setParamZRVec3F(kTintColor, pcbundle::vecFromColor(colour));
}

int32_t ZRCoreStackPaneBleachBypass::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

int32_t ZRCoreStackPaneBleachBypass::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  // A failed reload leaves the tint's controls as they were.
  if (result != kZRNoErr) return PC_LOGGED(result);
  mTint->show();
  return result;
}

void ZRCoreStackPaneBleachBypass::setTabFocusList(QList<QWidget*>& list) {
  const int saturation = list.indexOf(mUi->saturationSlider->lineEdit());
  list.insert(saturation + 1, mUi->hueSlider->lineEdit());
  MavrelWidget::setTabFocusList(list);
}

void ZRCoreStackPaneBleachBypass::onHueSliderChanging(int inHsvHue) {
  mTint->hueChanging(ZRCoreStackPaneToner::kHighlight, inHsvHue);
}

void ZRCoreStackPaneBleachBypass::onHueSliderChanged(int inHsvHue) {
  mTint->hueChanged(ZRCoreStackPaneToner::kHighlight, inHsvHue);
}

void ZRCoreStackPaneBleachBypass::onColorPickerChanging(const QColor& inColor) {
  mTint->colorChanging(ZRCoreStackPaneToner::kHighlight, inColor);
}

void ZRCoreStackPaneBleachBypass::onColorPickerChanged(const QColor& inColor) {
  mTint->colorChanged(ZRCoreStackPaneToner::kHighlight, inColor);
}

void ZRCoreStackPaneBleachBypass::onColorPickerCanceled() { mTint->colorCanceled(ZRCoreStackPaneToner::kHighlight); }

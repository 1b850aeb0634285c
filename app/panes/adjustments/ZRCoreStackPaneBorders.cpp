#include "ZRCoreStackPaneBorders.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackPaneItemDesc.h"
#include "ZRCoreStackPaneOverlayEdits.h"

#include <HBX/HBXAssetMgr.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelTransformButtons.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFont>
#include <QLineEdit>

#include <iterator>
#include <ZRQtCore/ZRFilterParameterKeys.h>

namespace {

const char kContext[] = "ZRCoreStackPaneBorders";

const char kControlMap[] = R"([
  {"widget": "modeComboBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersMode", "item_type": "combo"},
  {"widget": "categoryComboBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersCategory", "item_type": "combo", "item_value_type": "string"},
  {"widget": "borderComboBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersName", "item_type": "combo", "item_value_type": "string"},
  {"widget": "opacitySlider", "label": "opacityLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersOpacity", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0, 0, 0], [255, 255, 255]]},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90, 90, 90], [72, 149, 192]]},
  {"widget": "hueSlider", "label": "hueLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersHue", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "cbInvert", "stack_item": "ZRCoreFilterBorders", "key": "BordersInvert", "item_type": "checkbox"},
  {"widget": "cbColorize", "stack_item": "ZRCoreFilterBorders", "key": "BordersColorize", "item_type": "checkbox"},
  {"widget": "amountColorSlider", "label": "amountColorLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersColorizeAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "thicknessSlider", "label": "thicknessLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersThickness", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "fitImageSlider", "label": "fitImageLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersFitImage", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterBorders", "item_type": "groupButtons"}
])";

const paneforms::StyleButton kStyles[] = {
    {"whiteButton", ":/ZRWidgets/PresetButtons/Border/White.png"},
    {"sloppyButton", ":/ZRWidgets/PresetButtons/Border/Sloppy.png"},
    {"InstantButton", ":/ZRWidgets/PresetButtons/Border/Instant.png"},
    {"emulsionButton", ":/ZRWidgets/PresetButtons/Border/Emulsion.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The entry at index n stands for "BordersMode" n.
const char* const kModes[] = {
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Normal"),     QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Lighter"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Darker"),     QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Screen"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Multiply"),   QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Soft Light"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Overlay"),    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Hard Light"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Color"),
};

const char kChangedSlot[] = "1borderAssetsChanged()";
const char kClosedSlot[] = "1borderAssetsDlgClosed()";

QString tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

void Ui_ZRCoreStackPaneBorders::setupUi(QWidget* pane) {
  const Look look{"ZRCoreStackPaneBorders", 487, 538, kStyles, int(std::size(kStyles)),
                  "borderLabel", "borderComboBox", "colorizeLayout", true};
  buildOverlayForm(pane, look);
  if (auto* sloppy = styleGroupWidget->findChild<QWidget*>(QStringLiteral("sloppyButton"))) {
    QFont font = sloppy->font();
    font.setPointSize(10);
    sloppy->setFont(font);
  }
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneBorders::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Borders"));
  retranslateOverlayForm(kContext);
  SetStyleTexts(styleGroupWidget, "whiteButton", tr("White"), tr("White Style"));
  SetStyleTexts(styleGroupWidget, "sloppyButton", tr("Sloppy"), tr("Sloppy Style"));
  SetStyleTexts(styleGroupWidget, "InstantButton", tr("Instant"), tr("Instant Style"));
  SetStyleTexts(styleGroupWidget, "emulsionButton", tr("Emulsion"), tr("Emulsion Style"));
  mLabel_2->setText(tr("Border:"));
  SetRowTexts(categoryLabel, categoryComboBox, tr("Category"), tr("Select the border category"));
  SetRowTexts(borderLabel, borderComboBox, tr("Border"), tr("Select the border"));
  SetRowTexts(modelLabel, nullptr, tr("Mode"), tr("Set the border mode"));
  SetRowTexts(opacityLabel, opacitySlider, tr("Opacity"), tr("Set the strength or opacity of the border, normally 100"));
  SetRowTexts(brightnessLabel, brightnessSlider, tr("Brightness"), tr("Adjust the brightness of the border"));
  SetRowTexts(saturationLabel, saturationSlider, tr("Saturation"), tr("Adjust the saturation of the border"));
  SetRowTexts(hueLabel, hueSlider, tr("Hue Shift"), tr("Adjust the hue shift of the border"));
  cbInvert->setToolTip(tr("Invert the border color"));
  cbColorize->setToolTip(tr("Colorize the border"));
  SetRowTexts(hueColorLabel, hueColorSlider, tr("Hue Fill"), tr("Adjust the colorize hue fill of the border"));
  SetRowTexts(amountColorLabel, amountColorSlider, tr("Amount"), tr("Adjust the colorize amount of the border"));
  SetRowTexts(thicknessLabel, thicknessSlider, tr("Scale"), tr("Adjust the size of the border to make it thinner"));
  SetRowTexts(fitImageLabel, fitImageSlider, tr("Fit Image"), tr("Adjust the size of the image under the border"));
  modeComboBox->clear();
  for (int i = 0; i < int(std::size(kModes)); ++i) {
    modeComboBox->addItem(tr(kModes[i]));
    modeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
}

ZRCoreStackPaneBorders::ZRCoreStackPaneBorders(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneBorders) {
  mUi->setupUi(this);
  mUi->btnImport->setCheckable(true);
  mUi->hueSlider->initHueColors();
  mUi->hueColorSlider->initHueColors();
  mUi->transformButtons->setRotateCounterClockwiseVisible(false);

  ZRCoreStackPaneOverlayEdits::Keys keys;
  keys.category = CFSTR(ZRPARAM_BordersCategory);
  keys.name = CFSTR(ZRPARAM_BordersName);
  keys.user = CFSTR(ZRPARAM_BordersUser);
  keys.color = CFSTR(ZRPARAM_BordersColorizeColor);
  keys.rotation = CFSTR(ZRPARAM_BordersRotation);
  keys.flipHorizontal = CFSTR(ZRPARAM_BordersFlipHorizontal);
  keys.flipVertical = CFSTR(ZRPARAM_BordersFlipVertical);
  ZRCoreStackPaneOverlayEdits::Controls controls;
  controls.categoryCombo = mUi->categoryComboBox;
  controls.itemCombo = mUi->borderComboBox;
  controls.importButton = mUi->btnImport;
  controls.dropper = mUi->colorDropper;
  controls.colorButton = mUi->colorButton;
  controls.hueSlider = mUi->hueColorSlider;
  controls.amountSlider = mUi->amountColorSlider;
  controls.colorizeWidget = mUi->colorizeWidget;
  controls.colorizeCheck = mUi->cbColorize;
  mEdits = std::make_unique<ZRCoreStackPaneOverlayEdits>(this, ZRCoreStackPaneOverlayEdits::kBorders, keys, controls);

  mConnections = {
      connect(mUi->btnImport, &QAbstractButton::clicked, this, &ZRCoreStackPaneBorders::onImportButtonClicked),
      connect(mUi->colorDropper, &QAbstractButton::clicked, this, &ZRCoreStackPaneBorders::onColorDropperClickedSlot),
      connect(mUi->colorButton, &MavrelColorPickerButton::colorChanging, this,
              &ZRCoreStackPaneBorders::onColorPickerChanging),
      connect(mUi->colorButton, &MavrelColorPickerButton::colorChanged, this,
              &ZRCoreStackPaneBorders::onColorPickerChanged),
      connect(mUi->colorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              &ZRCoreStackPaneBorders::onColorPickerCanceled),
      connect(mUi->hueColorSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              &ZRCoreStackPaneBorders::onHueColorSliderChanging),
      connect(mUi->hueColorSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              &ZRCoreStackPaneBorders::onHueColorSliderChanged),
      connect(mUi->hueColorLabel, &MavrelLabel::doubleClicked, this,
              &ZRCoreStackPaneBorders::onHueColorLabelDoubleClicked),
      connect(mUi->transformButtons, &MavrelTransformButtons::rotateClockwiseClicked, this,
              &ZRCoreStackPaneBorders::onRotate90Clicked),
      connect(mUi->transformButtons, &MavrelTransformButtons::flipHorizontalClicked, this,
              &ZRCoreStackPaneBorders::onFlipHorizontalClicked),
      connect(mUi->transformButtons, &MavrelTransformButtons::flipVerticalClicked, this,
              &ZRCoreStackPaneBorders::onFlipVerticalClicked),
  };
}

ZRCoreStackPaneBorders::~ZRCoreStackPaneBorders() {
  if (mRegistered && assetMgr()) {
    assetMgr()->unregisterAssetsChangedMsg(this, kChangedSlot);
    assetMgr()->unregisterAssetsDlgCloseddMsg(this, kClosedSlot);
  }
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mEdits.reset();
  delete mUi;
}

int32_t ZRCoreStackPaneBorders::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (HBXAssetMgr* assets = assetMgr(); assets && !mRegistered) {
    assets->registerAssetsChangedMsg(this, kChangedSlot);
    assets->registerAssetsDlgClosedMsg(this, kClosedSlot);
    mRegistered = true;
  }
  mEdits->fillCategories();
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

void ZRCoreStackPaneBorders::bundleInserted() { mEdits->startOnFirstAsset(); }

int32_t ZRCoreStackPaneBorders::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  // The pane's own controls follow the bundle whatever the base answered.
  mEdits->showBundle();
  return PC_LOGGED(result);
}

void ZRCoreStackPaneBorders::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  if (binding && binding->widget() == mUi->cbColorize) updateColorizeWidget();
}

void ZRCoreStackPaneBorders::comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, QString value) {
  if (!mEdits->comboHighlighted(binding, value)) ZRCoreStackPane::comboBoxDidHighlight(binding, value);
}

void ZRCoreStackPaneBorders::setTabFocusList(QList<QWidget*>& list) {
  const int at = list.indexOf(mUi->hueSlider->lineEdit());
  list.insert(at < 0 ? 0 : at + 1, mUi->hueColorSlider->lineEdit());
  MavrelWidget::setTabFocusList(list);
}

void ZRCoreStackPaneBorders::setBorder(ZRCoreStackBundle* bundle, const QString& category, const QString& name,
                                         bool user) {
  mEdits->setAsset(bundle, category, name, user);
}

ZRColor ZRCoreStackPaneBorders::colorizeColor(ZRCoreStackBundle* bundle) { return mEdits->colorizeColor(bundle); }
void ZRCoreStackPaneBorders::updateColorizeControls(const ZRColor& color) { mEdits->updateColorizeControls(color); }
void ZRCoreStackPaneBorders::updateColorizeWidget() { mEdits->updateColorizeWidget(); }
void ZRCoreStackPaneBorders::rotateAndFlipBorder(int kind) { mEdits->rotateAndFlip(kind); }

void ZRCoreStackPaneBorders::borderAssetsChanged() { mEdits->assetsChanged(); }
void ZRCoreStackPaneBorders::borderAssetsDlgClosed() { mEdits->assetsDlgClosed(); }
void ZRCoreStackPaneBorders::onImportButtonClicked() { mEdits->importClicked(); }
void ZRCoreStackPaneBorders::onColorPickerChanging(const QColor& color) { mEdits->pickerChanging(color); }
void ZRCoreStackPaneBorders::onColorPickerChanged(const QColor& color) { mEdits->pickerChanged(color); }
void ZRCoreStackPaneBorders::onColorPickerCanceled() { mEdits->pickerCanceled(); }
void ZRCoreStackPaneBorders::onColorDropperClickedSlot(bool checked) { mEdits->dropperClicked(checked); }
void ZRCoreStackPaneBorders::oneShotToolSessionComplete() { mEdits->sessionComplete(); }
void ZRCoreStackPaneBorders::colorChanging(const ZRColor& color) { mEdits->colorChanging(color); }
void ZRCoreStackPaneBorders::colorChanged(const ZRColor& color) { mEdits->colorChanged(color); }
void ZRCoreStackPaneBorders::onHueColorSliderChanging(int hue) { mEdits->hueChanging(hue); }
void ZRCoreStackPaneBorders::onHueColorSliderChanged(int hue) { mEdits->hueChanged(hue); }
void ZRCoreStackPaneBorders::onHueColorLabelDoubleClicked() { mEdits->resetColor(); }
void ZRCoreStackPaneBorders::onRotate90Clicked() { rotateAndFlipBorder(ZRCoreStackPaneOverlayEdits::kRotate); }
void ZRCoreStackPaneBorders::onFlipHorizontalClicked() {
  rotateAndFlipBorder(ZRCoreStackPaneOverlayEdits::kFlipHorizontal);
}
void ZRCoreStackPaneBorders::onFlipVerticalClicked() { rotateAndFlipBorder(ZRCoreStackPaneOverlayEdits::kFlipVertical); }

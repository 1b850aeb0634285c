#include "ZRCoreStackPaneAntique.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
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

const char kControlMap[] = R"([
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterAntique", "key": "AntiqueBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[255,255,255]],
   "text": "Brightness", "tip": "Adjust the overall brightness"},
  {"widget": "fadeSlider", "label": "fadeLabel", "stack_item": "ZRCoreFilterAntique", "key": "AntiqueHaze", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[0,0,0],[79,79,79]],
   "text": "Fade", "tip": "Adds fade to the image"},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterAntique", "key": "AntiqueSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]],
   "text": "Saturation", "tip": "Adjusts the underlying saturation"},
  {"widget": "filmGrainAmountSlider", "label": "filmGrainAmountLabel", "stack_item": "ZRCoreFilterAntique", "key": "AntiqueGrainAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Amount", "tip": "Add film grain"},
  {"widget": "filmGrainSizeSlider", "label": "filmGrainSizeLabel", "stack_item": "ZRCoreFilterAntique", "key": "AntiqueGrainSize", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Size", "tip": "Adjust the size of the film grain"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterAntique", "item_type": "groupButtons"}
])";

const paneforms::StyleButton kStyles[] = {
    {"neutralButton", ":/ZRWidgets/PresetButtons/Antique/Neutral.png"},
    {"warmButton", ":/ZRWidgets/PresetButtons/Antique/Warm.png"},
    {"coolButton", ":/ZRWidgets/PresetButtons/Antique/Cool.png"},
    {"redButton", ":/ZRWidgets/PresetButtons/Antique/Red.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("ZRCoreStackPaneAntique", text); }

}  // namespace

void Ui_ZRCoreStackPaneAntique::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneAntique"));
  // No minimum height of its own: one would replace what the form's rows need (more than the
  // initial 262) and let the list squeeze the style row to its icons.
  pane->resize(262, 262);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.minimumWidth = 47;
  look.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  for (const char* checkable : {"neutralButton", "warmButton"}) {
    if (auto* button = styleGroupWidget->findChild<QAbstractButton*>(QString::fromLatin1(checkable))) {
      button->setCheckable(true);
      button->setMouseTracking(true);
    }
  }
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line"));
  colorLabel = MakeRowLabel(pane, "colorLabel");
  colorComboBox = MakeField<MavrelComboBox>(pane, "colorComboBox");
  colorComboBox->setMinimumWidth(160);
  formLayout->addRow(colorLabel, colorComboBox);
  rows = ZRCorePaneMapRows(kControlMap, "ZRCoreStackPaneAntique");
  rows.addRows(pane, formLayout, 3);
  rows.take("brightnessSlider", brightnessLabel, brightnessSlider);
  rows.take("fadeSlider", fadeLabel, fadeSlider);
  rows.take("saturationSlider", saturationLabel, saturationSlider);
  formLayout->addRow(MakeLine(pane, "line_2"));
  filmGrainGroupLabel = MakeField<MavrelLabel>(pane, "filmGrainGroupLabel");
  filmGrainGroupLabel->setMinimumHeight(22);
  formLayout->addRow(new QWidget(pane), filmGrainGroupLabel);
  rows.addRows(pane, formLayout, 2);
  rows.take("filmGrainAmountSlider", filmGrainAmountLabel, filmGrainAmountSlider);
  rows.take("filmGrainSizeSlider", filmGrainSizeLabel, filmGrainSizeSlider);
  widget_2 = MakeResetRow(pane, "widget_2", resetButton);
  formLayout->addRow(widget_2);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneAntique::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Antique"));
  SetStyleTexts(styleGroupWidget, "neutralButton", tr("Neutral"), tr("Neutral Style"));
  SetStyleTexts(styleGroupWidget, "warmButton", tr("Warm"), tr("Warm Style"));
  SetStyleTexts(styleGroupWidget, "coolButton", tr("Cool"), tr("Cool Style"));
  SetStyleTexts(styleGroupWidget, "redButton", tr("Red"), tr("Red Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(colorLabel, colorComboBox, tr("Color"), tr("Select the color"));
  filmGrainGroupLabel->setText(tr("Film Grain:"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneAntique::ZRCoreStackPaneAntique(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneAntique) {
  mUi->setupUi(this);
  populateComboBoxColorData();
  mConnections = {
      connect(mUi->colorComboBox, QOverload<int>::of(&QComboBox::highlighted), this,
              &ZRCoreStackPaneAntique::onColorComboBoxChanging),
      connect(mUi->colorComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &ZRCoreStackPaneAntique::onColorComboBoxChanged),
      connect(mUi->colorComboBox, &MavrelComboBoxBase::hidingPopup, this, [this] { presetListClosed(); }),
  };
}

ZRCoreStackPaneAntique::~ZRCoreStackPaneAntique() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  // A preview still open is dropped, never pushed later.
  mPreset.drop();
  releaseComboBoxColorData();
  delete mUi;
}

MavrelComboBox* ZRCoreStackPaneAntique::colorComboBox() const { return mUi->colorComboBox; }

QString ZRCoreStackPaneAntique::resourceUrlPrefix() const { return kColorResourceUrlPrefix; }

ZRCoreStackPaneColorData::KeyToDisplayNameMap ZRCoreStackPaneAntique::colorKeyToDisplayNameMap() {
  return kColorKeyToDisplayNameMap;
}

ZRCoreStackItem* ZRCoreStackPaneAntique::antiqueItem() const {
  ZRCoreStackBundle* own = bundle();
  return own && own->stackItemCount() > 0 ? own->stackItemAtIndex(0) : nullptr;
}

int32_t ZRCoreStackPaneAntique::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

int32_t ZRCoreStackPaneAntique::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateColorsComboBox(bundle());
  return result;
}

ZRColor ZRCoreStackPaneAntique::hiliteColor() const {
  return pcbundle::colorParam(antiqueItem(), CFSTR(ZRPARAM_AntiqueHiliteColor));
}

ZRColor ZRCoreStackPaneAntique::shadowColor() const {
  return pcbundle::colorParam(antiqueItem(), CFSTR(ZRPARAM_AntiqueShadowColor));
}

void ZRCoreStackPaneAntique::setHiliteColor(const ZRColor& color) {
  if (ZRCoreStackItem* item = antiqueItem()) pcbundle::setColorParam(item, CFSTR(ZRPARAM_AntiqueHiliteColor), color);
}

void ZRCoreStackPaneAntique::setShadowColor(const ZRColor& color) {
  if (ZRCoreStackItem* item = antiqueItem()) pcbundle::setColorParam(item, CFSTR(ZRPARAM_AntiqueShadowColor), color);
}

void ZRCoreStackPaneAntique::updateAntiqueColor(ZRCoreStackBundle*, const ColorData& data) {
  // Always the pane's own bundle: a preset never reaches another one.
  ZRCoreStackItem* item = antiqueItem();
  if (!item) return;
  item->setParamFloat(CFSTR(ZRPARAM_AntiqueBalance), data.balance);
  item->setParamFloat(CFSTR(ZRPARAM_AntiqueHiliteAmount), data.highlightAmount);
  setHiliteColor(data.highlightColor);
  item->setParamFloat(CFSTR(ZRPARAM_AntiqueShadowAmount), data.shadowAmount);
  setShadowColor(data.shadowColor);
}

void ZRCoreStackPaneAntique::updateColorsComboBox(ZRCoreStackBundle*) {
  ZRCoreStackItem* item = antiqueItem();
  if (!item) return;
  ColorData current;
  current.balance = item->paramFloat(CFSTR(ZRPARAM_AntiqueBalance));
  current.highlightAmount = item->paramFloat(CFSTR(ZRPARAM_AntiqueHiliteAmount));
  current.highlightColor = hiliteColor();
  current.shadowAmount = item->paramFloat(CFSTR(ZRPARAM_AntiqueShadowAmount));
  current.shadowColor = shadowColor();
  // Values of no preset (set by hand, or by other presets) show no entry and stay as they
  // are: a reload is no edit.
  const QSignalBlocker blocker(mUi->colorComboBox);
  mUi->colorComboBox->setCurrentIndex(indexOfColorData(current));
}

bool ZRCoreStackPaneAntique::recordAt(int index, ColorData& record) const {
  if (index < 0 || index >= mUi->colorComboBox->count()) return false;
  const QVariant data = mUi->colorComboBox->itemData(index, Qt::UserRole);
  if (data.userType() != qMetaTypeId<ColorData>()) return false;
  record = data.value<ColorData>();
  return true;
}

void ZRCoreStackPaneAntique::render() {
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneAntique::onColorComboBoxChanging(int index) {
  ColorData record;
  if (!recordAt(index, record) || !mPreset.open()) return;
  updateAntiqueColor(bundle(), record);
  render();
}

void ZRCoreStackPaneAntique::onColorComboBoxChanged(int index) {
  ColorData record;
  if (!recordAt(index, record)) return;
  // A choice made without a preview (the keyboard on a closed list) opens its entry here.
  if (!mPreset.open()) return;
  updateAntiqueColor(bundle(), record);
  mPreset.push();
  reload();
  render();
}

void ZRCoreStackPaneAntique::presetListClosed() {
  // Reached before the choice's own step when the list closes on a choice, which then
  // writes its preset over the values as they were before the list opened.
  if (!mPreset.cancel()) return;
  reload();
  render();
}

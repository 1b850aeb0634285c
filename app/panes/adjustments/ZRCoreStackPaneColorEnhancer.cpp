/*
 * Runs the colour enhancer pane, where several routes change the same temperature and tint: the
 * sliders, the white balance combo, the Auto button and the gray dropper. The bundle keeps the
 * white balance mode and the automatic flag beside those values, and followValues() drops a mode
 * or flag that the values no longer match. Edits end in reload(), which copies the bundle's state
 * back into the widgets with their signals blocked. initialize() has to run first, as it sets
 * mColorBundle; while that is null the colour methods do nothing or leave the work to the base
 * class. The swatches and the target tool work on one colour range at a time and are handed to
 * helper objects.
 */
#include "ZRCoreStackPaneColorEnhancer.h"

#include "PCBundleSupport.h"
#include "IPaneToolSessions.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleColor.h"
#include "ZRCoreStackPaneColorDropper.h"
#include "ZRCoreStackPaneEdits.h"
#include "ZRCoreStackPaneTargetBrightness.h"

#include <ZREffects/ZREffects.h>
#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <iterator>

namespace {

// The widget and label values repeat the object names from setupUi(). The whiteBalanceComboBox row
// has no key because its choice is a mode of the bundle and not one parameter;
// comboBoxDidHighlight() and comboBoxChanged() deal with it. The hue, saturation and brightness
// rows at the end serve whichever swatch is selected, while the saturationSlider row has a key of
// its own, ColorEnhancerSaturation as against ColorEnhancerSat.
const char kControlMap[] = R"([
  {"widget": "temperatureSlider", "label": "temperatureLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerTemp", "item_type": "sliderSteppedFloat", "range": "minus400ToPlus400", "gradient_colors": [[43,43,129],[129,128,43]]},
  {"widget": "tintSlider", "label": "tintLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerTint", "item_type": "sliderSteppedFloat", "range": "minus400ToPlus400", "gradient_colors": [[45,130,42],[130,43,129]]},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]]},
  {"widget": "vibranceSlider", "label": "vibranceLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerVibrance", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[191,119,50]]},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerHilites", "item_type": "sliderSteppedFloat", "range": "0To100", "gradient_colors": [[175,173,123],[255,255,255]]},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerShadows", "item_type": "sliderSteppedFloat", "range": "0To100", "gradient_colors": [[72,79,108],[106,106,106]]},
  {"widget": "cbReduceVibranceOnSkin", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerProtectSkin", "item_type": "checkbox"},
  {"widget": "whiteBalanceComboBox", "stack_item": "ZRCoreFilterColorEnhancer", "item_type": "combo"},
  {"widget": "rangeSlider", "label": "rangeLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerRange", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "hueSlider", "label": "hueLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerHue", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "satSlider", "label": "satLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerSat", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterColorEnhancer", "item_type": "groupButtons"}
])";

// retranslateUi() finds the buttons by these names to set their texts, so the two lists have to
// change together.
const paneforms::StyleButton kStyles[] = {
    {"autoButton", ":/ZRWidgets/PresetButtons/BW/Auto.png"},
    {"fallButton", ":/ZRWidgets/PresetButtons/BW/BWFilterYellow.png"},
    {"skyButton", ":/ZRWidgets/PresetButtons/BW/BWFilterBlue.png"},
    {"desertButton", ":/ZRWidgets/PresetButtons/BW/BWFilterRed.png"},
    {"foliageButton", ":/ZRWidgets/PresetButtons/BW/BWFilterGreen.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/MoreRound.png"},
};

// The position of an entry is its white balance mode: reload() uses the mode as the combo's index,
// and comboBoxChanged() compares the index with kWhiteBalanceAuto. An entry inserted or moved here
// without the same change to the mode constants would select the wrong mode.
const char* const kWhiteBalanceItems[] = {
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "As Shot"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Auto"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Daylight"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Cloudy"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Shade"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Tungsten"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Fluorescent"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Flash"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorEnhancer", "Custom"),
};

// The target tool's choices: the text and the key it changes.
const struct {
  // Marked here and translated in the constructor, under the pane's own class name as context and
  // not the Ui_ one used by tr().
  const char* text;
  // Stored as the combo entry's user data, so the target tool gets the key whatever the language
  // or row order.
  const char* key;
} kTargetKeys[] = {
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneColorEnhancer", "Adjust Hue"), ZRPARAM_ColorEnhancerHue},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneColorEnhancer", "Adjust Saturation"), ZRPARAM_ColorEnhancerSat},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneColorEnhancer", "Adjust Brightness"), ZRPARAM_ColorEnhancerBrightness},
};

// Shared by doAuto() and the gray dropper, the two places in this pane that write temperature and
// tint to the item directly. A CFSTR string is a constant and needs no release.
const CFStringRef kTemp = CFSTR(ZRPARAM_ColorEnhancerTemp);
const CFStringRef kTint = CFSTR(ZRPARAM_ColorEnhancerTint);

// The Ui_ class is no QObject, so its methods find this function. In the pane's own methods the
// name tr means QObject's version, with a different context, which is why the constructor calls
// translate() in full.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneColorEnhancer", text); }

// For the headings that stand in the field column above a group of rows. The height of 22 is the
// one the combo boxes and the check box get.
MavrelLabel* MakeFieldLabel(QWidget* parent, const char* name) {
  auto* label = paneforms::MakeField<MavrelLabel>(parent, name);
  label->setMinimumHeight(22);
  return label;
}

}  // namespace

// The order of the addRow() calls is the order on screen: styles, white balance, overall colour,
// purity, colour ranges, target tool, reset. This object keeps plain pointers to the widgets and
// deletes none of them.
void Ui_ZRCoreStackPaneColorEnhancer::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneColorEnhancer"));
  pane->resize(266, 576);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.minimumWidth = 40;
  look.minimumRowHeight = 0;
  look.moreCheckable = false;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line_3"));

  grayDropperButton = new MavrelDropperToolButton(pane);
  grayDropperButton->setObjectName(QStringLiteral("grayDropperButton"));
  grayDropperButton->setCheckable(true);
  widget = new QWidget(pane);
  widget->setObjectName(QStringLiteral("widget"));
  auto* autoRow = new QHBoxLayout(widget);
  autoRow->setSpacing(0);
  autoRow->setContentsMargins(0, 0, 0, 0);
  mLabel_2 = new MavrelLabel(widget);
  mLabel_2->setObjectName(QStringLiteral("mLabel_2"));
  mLabel_2->setMinimumHeight(22);
  autoRow->addWidget(mLabel_2);
  autoRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  btnAutoColor = MakeButton(widget, "btnAutoColor");
  btnAutoColor->setMinimumHeight(20);
  autoRow->addWidget(btnAutoColor);
  formLayout->addRow(grayDropperButton, widget);
  whiteBalanceComboBox = MakeField<MavrelComboBox>(pane, "whiteBalanceComboBox");
  whiteBalanceComboBox->setMinimumHeight(22);
  // Adds empty rows, because setItemText() in retranslateUi() can only change rows that exist.
  // Both loops take their count from kWhiteBalanceItems, so a new entry needs no change here.
  for (int i = 0; i < int(std::size(kWhiteBalanceItems)); ++i) whiteBalanceComboBox->addItem(QString());
  // The empty widget fills the label column and so keeps the combo in line with the sliders below.
  // The check box and the headings further down use the same arrangement.
  formLayout->addRow(new QWidget(pane), whiteBalanceComboBox);

  temperatureLabel = MakeRowLabel(pane, "temperatureLabel", 11);
  temperatureSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "temperatureSlider");
  formLayout->addRow(temperatureLabel, temperatureSlider);
  tintLabel = MakeRowLabel(pane, "tintLabel", 11);
  tintSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "tintSlider");
  formLayout->addRow(tintLabel, tintSlider);
  saturationLabel = MakeRowLabel(pane, "saturationLabel", 11);
  saturationSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "saturationSlider");
  formLayout->addRow(saturationLabel, saturationSlider);
  vibranceLabel = MakeRowLabel(pane, "vibranceLabel", 11);
  vibranceSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "vibranceSlider");
  formLayout->addRow(vibranceLabel, vibranceSlider);
  cbReduceVibranceOnSkin = MakeField<MavrelCheckBox>(pane, "cbReduceVibranceOnSkin");
  cbReduceVibranceOnSkin->setMinimumHeight(22);
  formLayout->addRow(new QWidget(pane), cbReduceVibranceOnSkin);
  formLayout->addRow(MakeLine(pane, "line"));

  mLabel = MakeFieldLabel(pane, "mLabel");
  formLayout->addRow(new QWidget(pane), mLabel);
  highlightsLabel = MakeRowLabel(pane, "highlightsLabel", 11);
  highlightsSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "highlightsSlider");
  formLayout->addRow(highlightsLabel, highlightsSlider);
  shadowsLabel = MakeRowLabel(pane, "shadowsLabel", 11);
  shadowsSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "shadowsSlider");
  formLayout->addRow(shadowsLabel, shadowsSlider);
  formLayout->addRow(MakeLine(pane, "line_2"));

  colorRangeLabel = MakeFieldLabel(pane, "colorRangeLabel");
  formLayout->addRow(new QWidget(pane), colorRangeLabel);
  widget_3 = new QWidget(pane);
  widget_3->setObjectName(QStringLiteral("widget_3"));
  widget_3->setMinimumWidth(50);
  auto* swatchRow = new QHBoxLayout(widget_3);
  swatchRow->setSpacing(6);
  swatchRow->setContentsMargins(0, 0, 0, 0);
  swatchRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  // Has to run before the assignments below, which give the eight array entries their colour
  // names. The array index is the number of the colour range, so swatches[5] and btnBlue are the
  // same button.
  btnGroupColor = ZRCoreStackPaneSwatches::makeButtons(widget_3, swatchRow, pane, swatches);
  btnRed = swatches[0];
  btnOrange = swatches[1];
  btnYellow = swatches[2];
  btnGreen = swatches[3];
  btnAqua = swatches[4];
  btnBlue = swatches[5];
  btnPurple = swatches[6];
  btnMagenta = swatches[7];
  // Together with the spacer added before the buttons, this one centres the swatches in the row.
  swatchRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  formLayout->addRow(widget_3);

  labelColorName = MakeFieldLabel(pane, "labelColorName");
  formLayout->addRow(new QWidget(pane), labelColorName);
  rangeLabel = MakeRowLabel(pane, "rangeLabel", 11);
  rangeSlider = MakeField<MavrelSteppedHSliderEditWidget>(pane, "rangeSlider");
  formLayout->addRow(rangeLabel, rangeSlider);
  hueLabel = MakeRowLabel(pane, "hueLabel", 11);
  hueSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "hueSlider");
  formLayout->addRow(hueLabel, hueSlider);
  satLabel = MakeRowLabel(pane, "satLabel", 11);
  satSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "satSlider");
  formLayout->addRow(satLabel, satSlider);
  brightnessLabel = MakeRowLabel(pane, "brightnessLabel", 11);
  brightnessSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "brightnessSlider");
  formLayout->addRow(brightnessLabel, brightnessSlider);

  btnDropper = new MavrelToolButton(pane);
  btnDropper->setObjectName(QStringLiteral("btnDropper"));
  btnDropper->setFixedSize(32, 32);
  btnDropper->setIconSize(QSize(24, 24));
  comboHSB = MakeField<MavrelComboBox>(pane, "comboHSB");
  comboHSB->setMinimumHeight(22);
  formLayout->addRow(btnDropper, comboHSB);

  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  // Comes after the last widget is created, since it uses the pointers unchecked and fills in the
  // empty combo rows.
  retranslateUi(pane);
  whiteBalanceComboBox->setCurrentIndex(0);
  // Connects slots named on_objectName_signalName, which works only once the object names are set.
  // The slots this pane declares have other names and are connected in the constructor.
  QMetaObject::connectSlotsByName(pane);
}

// Sets texts on widgets that already exist. The target tool's combo is left out, as the
// constructor translates its entries while adding them.
void Ui_ZRCoreStackPaneColorEnhancer::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Color Enhancer"));
  SetStyleTexts(styleGroupWidget, "autoButton", tr("Auto"), tr("Auto Style"));
  SetStyleTexts(styleGroupWidget, "fallButton", tr("Fall"), tr("Fall Style"));
  SetStyleTexts(styleGroupWidget, "skyButton", tr("Sky"), tr("Sky Style"));
  SetStyleTexts(styleGroupWidget, "desertButton", tr("Desert"), tr("Desert Style"));
  SetStyleTexts(styleGroupWidget, "foliageButton", tr("Foliage"), tr("Foliage Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  grayDropperButton->setToolTip(tr("Click on an area that should be gray to remove a color cast"));
  mLabel_2->setText(tr("Color: "));
  btnAutoColor->setText(tr("Auto"));
  // Replaces the texts in place, so the rows keep their numbers and the selected mode stays
  // selected.
  for (int i = 0; i < int(std::size(kWhiteBalanceItems)); ++i)
    whiteBalanceComboBox->setItemText(i, tr(kWhiteBalanceItems[i]));
  whiteBalanceComboBox->setToolTip(tr("Select a white balance preset to reduce a color cast"));
  SetRowTexts(temperatureLabel, temperatureSlider, tr("Temperature"), tr("Adjust the warmth or coolness"));
  SetRowTexts(tintLabel, tintSlider, tr("Tint"), tr("Adjust the green to magenta tint"));
  SetRowTexts(saturationLabel, saturationSlider, tr("Saturation"), tr("Adjust the saturation"));
  SetRowTexts(vibranceLabel, vibranceSlider, tr("Vibrance"), tr("Adjust the vibrance of the selected color"));
  cbReduceVibranceOnSkin->setText(tr("Reduce Vibrance on Skin"));
  cbReduceVibranceOnSkin->setToolTip(tr("Reduce the effect of vibrance on the skin"));
  mLabel->setText(tr("Purity:"));
  SetRowTexts(highlightsLabel, highlightsSlider, tr("Highlights"), tr("Reduce the color in the highlights"));
  SetRowTexts(shadowsLabel, shadowsSlider, tr("Shadows"), tr("Reduce the color in the shadows"));
  colorRangeLabel->setText(tr("Color Range:"));
  for (int i = 0; i < ZRCoreStackPaneSwatches::kCount; ++i)
    swatches[i]->setToolTip(tr(ZRCoreStackPaneSwatches::kRows[i].name));
  // Holds only until the first reload(), which passes the label to mSwatches.
  labelColorName->setText(tr("Red:"));
  SetRowTexts(rangeLabel, rangeSlider, tr("Range"), tr("Increase or decrease the global contrast"));
  SetRowTexts(hueLabel, hueSlider, tr("Hue"), tr("Lightens the shadows to reveal detail"));
  SetRowTexts(satLabel, satSlider, tr("Saturation"), tr("Darkens the highlights to recover detail"));
  SetRowTexts(brightnessLabel, brightnessSlider, tr("Brightness"), tr("Adjust the white point to increase highlights"));
  resetButton->setText(tr("Reset"));
}

// Wires the widgets and creates the two tool helpers. The bundle is not known yet, so the
// callbacks below look up their data when they run and not when they are made.
ZRCoreStackPaneColorEnhancer::ZRCoreStackPaneColorEnhancer(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneColorEnhancer) {
  mUi->setupUi(this);
  // doAuto() reads the checked state to tell on from off. Qt toggles a checkable button before it
  // emits clicked, so the slot already sees the new state.
  mUi->btnAutoColor->setCheckable(true);
  mUi->btnDropper->initOnOffStyle(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/ToolButtons/TargetColorTool.png")));
  connect(mUi->btnAutoColor, &QAbstractButton::clicked, this, &ZRCoreStackPaneColorEnhancer::onAutoButtonClicked);
  connect(mUi->grayDropperButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPaneColorEnhancer::onGrayDropperClickedSlot);
  // QOverload selects the form of the signal that passes the button itself, which colorSelected()
  // needs; Qt 5 also has one with an int id.
  connect(mUi->btnGroupColor, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          &ZRCoreStackPaneColorEnhancer::colorSelected);
  connect(mUi->btnDropper, &QAbstractButton::clicked, this,
          &ZRCoreStackPaneColorEnhancer::targetBrightnessButtonClicked);
  // Takes the array that setupUi() filled, so it cannot move above that call.
  mSwatches.build(mUi->swatches);
  for (const auto& entry : kTargetKeys)
    mUi->comboHSB->addItem(QCoreApplication::translate("ZRCoreStackPaneColorEnhancer", entry.text),
                           QString::fromLatin1(entry.key));
  mUi->comboHSB->setCurrentIndex(0);

  ZRCoreStackPaneTargetBrightness::Config target;
  target.indexKey = CFSTR(ZRPARAM_ColorEnhancerColorIndex);
  // Asked while the tool runs, so a new choice in the combo counts without rebuilding the helper.
  // A range that has no swatch colour yields an empty key. With "Adjust Hue" chosen, range 0
  // yields the hue key.
  target.keyForRange = [this](int range) {
    if (!mSwatches.hsbColorForIndex(range)) return QString();
    return mUi->comboHSB->currentData(Qt::UserRole).toString();
  };
  mTarget = std::make_unique<ZRCoreStackPaneTargetBrightness>(this, mUi->btnDropper, target);

  ZRCoreStackPaneColorDropper::Hooks gray;
  // A trial run: the two results are thrown away, and only whether the colour can be turned into a
  // temperature and tint counts. Nothing is written to the bundle.
  gray.accepts = [this](const ZRColor& color) {
    float temperature = 0.0f;
    float tint = 0.0f;
    return grayPointValues(color, temperature, tint);
  };
  // Works the values out again instead of relying on an earlier accepts(), and leaves the item
  // alone if that fails. A true result also means mColorBundle is set, because grayPointValues()
  // returns false without it.
  gray.write = [this](const ZRColor& color) {
    float temperature = 0.0f;
    float tint = 0.0f;
    if (!grayPointValues(color, temperature, tint)) return;
    ZRCoreStackItem* item = mColorBundle->colorStackItem();
    item->setParamFloat(kTemp, temperature);
    item->setParamFloat(kTint, tint);
  };
  // The pick's values leave the preset's and, most often, the automatic ones; the pushed
  // entry takes that (the dropper refreshes its after-state).
  gray.afterPush = [this] { followValues(); };
  // The tool number tells this session apart from those of other tools. The hooks capture the
  // pane, so the helper must not outlive it.
  mGrayDropper = std::make_unique<ZRCoreStackPaneColorDropper>(this, mUi->grayDropperButton,
                                                               IPaneToolSessions::kToolGrayDropper, gray);
}

// Both helpers go while the widgets and mUi still exist: they hold buttons of the pane, and the
// target tool's callback reads the combo through mUi. As members they would otherwise be destroyed
// only after this body has deleted mUi.
ZRCoreStackPaneColorEnhancer::~ZRCoreStackPaneColorEnhancer() {
  mGrayDropper.reset();
  mTarget.reset();
  delete mUi;
}

// Stops at the first error and returns it, so the controls are shown only after they have been
// bound.
int32_t ZRCoreStackPaneColorEnhancer::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Must come after the base class call, which makes bundle() available, and before reload(),
  // which reads mColorBundle. A bundle of another type gives null: the plain sliders are still
  // bound, but white balance, Auto and the gray dropper have no effect.
  mColorBundle = dynamic_cast<ZRCoreStackBundleColor*>(bundle());
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The base class refreshes the bound controls first; what follows adds the state that the control
// map cannot describe. The base result is returned unchanged.
int32_t ZRCoreStackPaneColorEnhancer::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (!mColorBundle) return result;
  ZRCoreStackItem* item = mColorBundle->colorStackItem();
  {
    // Setting the index or the check mark from code emits change signals just as a user's choice
    // does. Blocked, they cannot start a new edit from what is only a refresh. The blockers end
    // with this scope, so later choices by the user are heard again.
    const QSignalBlocker comboBlocker(mUi->whiteBalanceComboBox);
    const QSignalBlocker autoBlocker(mUi->btnAutoColor);
    // The mode number is used directly as the row, which relies on the order of
    // kWhiteBalanceItems.
    mUi->whiteBalanceComboBox->setCurrentIndex(mColorBundle->whiteBalance());
    mUi->btnAutoColor->setChecked(mColorBundle->autoAdjust());
    if (item) mUi->cbReduceVibranceOnSkin->setChecked(item->paramBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin)));
  }
  // Outside the blocked scope and last, so the hue and saturation sliders and the colour name
  // follow the selected range after the base class has set its controls. The item may be null
  // here.
  mSwatches.show(item, mUi->hueSlider, mUi->satSlider, mUi->labelColorName);
  return result;
}

// Switches automatic colour to match the Auto button, whose checked state the caller must have set
// beforehand. Clicked on with Daylight, temperature 30 and tint -10, it saves these three; clicked
// off, it sets Daylight again and then writes back -10 and 30. It neither pushes an undo entry nor
// reloads, as that is left to the callers.
void ZRCoreStackPaneColorEnhancer::doAuto(ZRCoreStackBundleColor* bundle) {
  if (!bundle) return;
  ZRCoreStackItem* item = bundle->colorStackItem();
  if (mUi->btnAutoColor->isChecked()) {
    // The saving has to come before setAutoAdjust(true), after which the item may hold automatic
    // values instead of the user's. Without an item, zeros are saved, and they are not written
    // back unless an item exists later.
    mSaved = true;
    mSavedWhiteBalance = bundle->whiteBalance();
    mSavedTint = item ? item->paramFloat(kTint) : 0.0f;
    mSavedTemperature = item ? item->paramFloat(kTemp) : 0.0f;
    bundle->setAutoAdjust(true);
    return;
  }
  // False when the automatic mode was not switched on through this method, or when followValues()
  // has dropped the saved values. Then there is nothing to go back to: the current values stay and
  // only the flag is cleared.
  if (mSaved) {
    // Cleared on use, so one saved state is restored at most once.
    mSaved = false;
    // The mode first: it writes its own temperature and tint, which the saved ones replace.
    bundle->setWhiteBalance(mSavedWhiteBalance);
    if (item) {
      item->setParamFloat(kTint, mSavedTint);
      item->setParamFloat(kTemp, mSavedTemperature);
    }
  }
  bundle->setAutoAdjust(false);
}

// The whole change happens inside the callback, so the snapshots taken around it cover the mode,
// the flag and both values as one edit.
void ZRCoreStackPaneColorEnhancer::onAutoButtonClicked() {
  if (!mColorBundle) return;
  // The push applies the after-state and renders it.
  paneedits::PushSnapshotEdit(this, [this] { doAuto(mColorBundle); });
}

// Previews a white balance while the user moves through the open list, by setting the mode on the
// bundle at once. This method pushes no undo entry. Other combos, and a missing binding, go to the
// base class.
void ZRCoreStackPaneColorEnhancer::comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, int value) {
  if (!binding || binding->widget() != mUi->whiteBalanceComboBox) {
    ZRCoreStackPane::comboBoxDidHighlight(binding, value);
    return;
  }
  // The constants mark the first and last mode, so a value outside them, as when no row is
  // highlighted, leaves the bundle unchanged.
  if (mColorBundle && value >= kWhiteBalanceAsShot && value <= kWhiteBalanceCustom) mColorBundle->setWhiteBalance(value);
}

// Completes a choice in the white balance combo. Only Auto needs more than the mode, since it also
// turns on automatic colour; with another mode chosen this method changes nothing.
void ZRCoreStackPaneColorEnhancer::comboBoxChanged(ZRCoreStackPaneItemDesc* binding) {
  if (!binding || binding->widget() != mUi->whiteBalanceComboBox) {
    ZRCoreStackPane::comboBoxChanged(binding);
    return;
  }
  if (!mColorBundle || mUi->whiteBalanceComboBox->currentIndex() != kWhiteBalanceAuto) return;
  // Comes before doAuto(), which would otherwise read an unchecked button and switch automatic
  // colour off. The pane listens to clicked, which setChecked() does not emit, so
  // onAutoButtonClicked() does not run and push an edit of its own.
  mUi->btnAutoColor->setChecked(true);
  doAuto(mColorBundle);
}

// Compares the item with the values that automatic colour and the white balance preset would give,
// and lets go of whichever no longer fits. Say Auto is on with a temperature of 12 and the user
// drags it to 20: the flag is cleared, the Auto mode becomes Custom, and the result is true. True
// tells the caller that the bundle changed after its undo entry was pushed, so that entry needs
// refreshing.
bool ZRCoreStackPaneColorEnhancer::followValues() {
  if (!mColorBundle) return false;
  ZRCoreStackItem* item = mColorBundle->colorStackItem();
  bool changed = false;
  // The stored automatic values may be null, and then there is nothing to compare with and the
  // flag stays as it is.
  if (mColorBundle->autoAdjust() && mColorBundle->autoAdjustValues() &&
      paneedits::ItemDiffersFrom(item, mColorBundle->autoAdjustValues())) {
    mColorBundle->setAutoAdjust(false);
    // The saved values belong to the automatic colour that has just ended. Kept, they could be
    // written over newer values if the flag came back, for instance by undo, and the user then
    // switched Auto off.
    mSaved = false;
    changed = true;
    // Hand-set values are no automatic white balance, whether or not the automatic
    // values are still at hand to compare with (loading a state drops them).
    if (mColorBundle->whiteBalance() == kWhiteBalanceAuto) mColorBundle->setWhiteBalance(kWhiteBalanceCustom);
  }
  // A separate test, not an else: a preset such as Daylight can be left behind while automatic
  // colour is off. It is skipped when the mode has no values to compare with.
  if (mColorBundle->whiteBalanceValues() && paneedits::ItemDiffersFrom(item, mColorBundle->whiteBalanceValues())) {
    mColorBundle->setWhiteBalance(kWhiteBalanceCustom);
    changed = true;
  }
  return changed;
}

// Called after a bound control has changed its parameter. The base class has to go first, because
// RefreshLastAfterState() works on the entry that this call puts on the undo stack.
void ZRCoreStackPaneColorEnhancer::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  ZRCoreStackPane::itemDescChanged(binding);
  if (!mColorBundle) return;
  // The control's command went onto the undo stack before the values were followed: a
  // redo must not bring automatic colour or the preset back with hand-set values.
  if (followValues()) paneedits::RefreshLastAfterState(this);
  // Done whether or not a flag changed, so the combo, the Auto button and the swatches match the
  // bundle after each edit.
  reload();
}

// Works out the temperature and tint that would make the picked colour neutral. It returns false
// without a colour bundle, when the filter is not a colour enhancer, or when the calculation
// reports an error; the outputs count only when it returns true. It changes nothing in the bundle,
// so accepts can call it as a test.
bool ZRCoreStackPaneColorEnhancer::grayPointValues(const ZRColor& color, float& temperature, float& tint) const {
  if (!mColorBundle) return false;
  auto* filter = dynamic_cast<ZRCoreFilterColorEnhancer*>(mColorBundle->colorFilter());
  if (!filter) return false;
  const float a = filter->rangeMinimum();
  const float b = filter->rangeMaximum();
  // The filter's limits are passed twice, once for temperature and once for tint, so both results
  // are worked out for the same range.
  return ZREffectsTemperatureAndTintForGrayWithRanges(color.redF(), color.greenF(), color.blueF(), a, b, a, b,
                                                      &temperature, &tint) == kZRNoErr;
}

// Together with the next three slots this carries one gray pick: the click, the colours under way,
// the final colour and the end of the session. The helper decides what each step does and calls
// back through the hooks set in the constructor.
void ZRCoreStackPaneColorEnhancer::onGrayDropperClickedSlot() { mGrayDropper->buttonClicked(); }

void ZRCoreStackPaneColorEnhancer::grayPointChanging(const ZRColor& color) { mGrayDropper->colorChanging(color); }

void ZRCoreStackPaneColorEnhancer::grayPointChanged(const ZRColor& color) { mGrayDropper->colorChanged(color); }

// Reaches the gray dropper alone; the end of a target tool session arrives in
// clearTargetBrightnessButton().
void ZRCoreStackPaneColorEnhancer::oneShotToolSessionComplete() { mGrayDropper->sessionCleared(); }

// Without a colour bundle mSwatches gets a null item. The reload() that follows puts the values of
// the chosen range into the shared sliders.
void ZRCoreStackPaneColorEnhancer::colorSelected(QAbstractButton* inButton) {
  // A selection only: no undo entry, no render.
  mSwatches.select(inButton, mColorBundle ? mColorBundle->colorStackItem() : nullptr);
  reload();
}

// mTarget exists from the constructor to the destructor, so the four target tool slots use it
// without a check.
void ZRCoreStackPaneColorEnhancer::targetBrightnessButtonClicked() { mTarget->buttonClicked(); }

// Passes on a step of a running drag; the key to change comes from keyForRange, so it depends on
// the combo and on whether the range has a swatch.
void ZRCoreStackPaneColorEnhancer::targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor,
                                                                ZRPointF colorResponseValue) {
  mTarget->changing(inPoint, colorResponseColor, colorResponseValue);
}

void ZRCoreStackPaneColorEnhancer::targetBrightnessChangedSlot(int colorResponseColor) {
  mTarget->changed(colorResponseColor);
}

void ZRCoreStackPaneColorEnhancer::clearTargetBrightnessButton() { mTarget->sessionCleared(); }

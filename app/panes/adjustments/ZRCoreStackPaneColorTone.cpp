/*
 * Builds the tone and colour form, binds its controls to stack items through a JSON map, and turns
 * automatic modes, white-balance choices and gray picks into bundle changes with undo commands.
 * The bundle holds the state: handlers write to it, and reload copies it back into buttons, combo
 * and slider bindings. initialize must run first, since it finds the bundle and creates the
 * bindings that the range setup looks up. Edits pass through itemDescChanged, which drops an
 * automatic mode or preset once the raw item's values no longer match the recorded ones. Handlers
 * that need the tone bundle do nothing without it.
 */
#include "ZRCoreStackPaneColorTone.h"

#include "PCBundleSupport.h"
#include "PCEmitter.h"
#include "PCStackCtrlr.h"
#include "IPaneToolSessions.h"
#include "ZRCoreStackBundleColorTone.h"

#include <HBX/HBXUndoStack.h>
#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtBase/ZRQtSignalBlocker.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <cmath>
#include <vector>

namespace {

// The pane's control map: the raw develop stage's tone and colour, and the colour
// enhancer's vibrance, purity and skin protection. Temperature and tint bind the relative
// keys; the pane rebinds them to the kelvin keys while a raw photo shows kelvin.
const char kControlMap[] = R"([
  {"widget": "exposureSlider", "label": "exposureLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ToneEnhancerExposure", "item_type": "sliderSteppedDouble", "gradient_colors": [[0,0,0],[64,64,64],[255,255,255]]},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ToneEnhancerContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[53,53,53],[53,53,53]]},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ToneEnhancerHilites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[175,175,175],[255,255,255]]},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ToneEnhancerShadows", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[80,80,80]]},
  {"widget": "whitesSlider", "label": "whitesLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ToneEnhancerWhites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[175,175,175],[255,255,255]]},
  {"widget": "blacksSlider", "label": "blacksLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ToneEnhancerBlacks", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[80,80,80]]},
  {"widget": "sliderClarity", "label": "labelClarity", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ToneEnhancerClarity", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[53,53,53],[53,53,53]]},
  {"widget": "sliderHaze", "label": "labelHaze", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDehaze", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[53,53,53],[53,53,53]]},
  {"widget": "temperatureSlider", "label": "temperatureLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ColorEnhancerTemp", "item_type": "sliderSteppedFloat", "range": "minus400ToPlus400", "gradient_colors": [[43,43,129],[129,128,43]]},
  {"widget": "tintSlider", "label": "tintLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ColorEnhancerTint", "item_type": "sliderSteppedFloat", "range": "minus400ToPlus400", "gradient_colors": [[45,130,42],[130,43,129]]},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "ColorEnhancerSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]]},
  {"widget": "vibranceSlider", "label": "vibranceLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerVibrance", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[191,119,50]]},
  {"widget": "purityHighlightsSlider", "label": "purityHighlightsLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerHilites", "item_type": "sliderSteppedFloat", "range": "0To100", "gradient_colors": [[175,173,123],[255,255,255]]},
  {"widget": "purityShadowsSlider", "label": "purityShadowsLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerShadows", "item_type": "sliderSteppedFloat", "range": "0To100", "gradient_colors": [[72,79,108],[106,106,106]]},
  {"widget": "cbReduceVibranceOnSkin", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerProtectSkin", "item_type": "checkbox"},
  {"widget": "whiteBalanceComboBox", "stack_item": "ZRCoreFilterColorEnhancer", "item_type": "combo"}
])";

// The position in this table is the mode number: reload passes whiteBalance() to setCurrentIndex,
// and comboBoxDidHighlight passes the highlighted value to setWhiteBalance. "Auto" is entry 1 and
// "Custom" entry 8, so an entry inserted in the middle would shift the meaning of the later ones.
const char* const kWhiteBalanceItems[] = {
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "As Shot"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Auto"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Daylight"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Cloudy"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Shade"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Tungsten"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Fluorescent"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Flash"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Custom"),
};

// The context string has to equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation and returns the source text. Members of the pane itself do not reach this function
// by a plain call: the tr inherited from QObject hides it there.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneColorTone", text); }

// The label is owned by its parent widget. The object names given by these helpers are the strings
// that the control map uses under "widget" and "label", so a rename has to be made in both places.
MavrelLabel* makeLabel(QWidget* parent, const char* name, int pointSize = 11) {
  auto* label = new MavrelLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // The minimum widths add up to the width of the form: 78 for the label, 2 for the horizontal
  // spacing, 154 for the slider and 6 for each side margin make 246, the width set in setupUi.
  label->setMinimumWidth(78);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont font = label->font();
  font.setPointSize(pointSize);
  label->setFont(font);
  return label;
}

// A template because exposure uses the double-valued slider class while the other rows use the
// plain one. Both take the same name and minimum width.
template <class Slider>
Slider* makeSlider(QWidget* parent, const char* name) {
  auto* slider = new Slider(parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setMinimumWidth(154);
  return slider;
}

MavrelButton* makeButton(QWidget* parent, const char* name, bool checkable) {
  auto* button = new MavrelButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setCheckable(checkable);
  button->setMinimumHeight(20);
  return button;
}

QFrame* makeLine(QWidget* parent, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// The caller owns the returned string and must release it with CFRelease, as the temperature and
// tint setup do once they are done with the key.
CFStringRef cfKey(const char* key) { return CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8); }

// Whether the item's current values differ from a recorded state (a dictionary of its
// parameters): a state that is not there counts as unchanged.
bool differsFrom(const ZRCoreStackItem* item, CFDictionaryRef state) {
  // A missing item or a missing state gives false, so callers can pass the bundle's recorded
  // values without testing them first, and an absent record never switches a mode off.
  if (!item || !state) return false;
  const CFIndex count = CFDictionaryGetCount(state);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(state, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto key = static_cast<CFStringRef>(keys[static_cast<size_t>(i)]);
    auto value = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
    // Keys that are not strings, and parameters the item does not know, are skipped, so a record
    // holding extra entries does not count as a difference.
    if (CFGetTypeID(key) != CFStringGetTypeID() || !item->paramInfoWithKey(key)) continue;
    // Booleans are compared exactly and numbers with a tolerance; values of other types are
    // ignored.
    if (CFGetTypeID(value) == CFBooleanGetTypeID()) {
      if (item->paramBool(key) != CFBooleanGetValue(static_cast<CFBooleanRef>(value))) return true;
    } else if (CFGetTypeID(value) == CFNumberGetTypeID()) {
      float recorded = 0.0f;
      CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloatType, &recorded);
      // The tolerance absorbs rounding in small values: 0.5 against 0.5000005 counts as equal, 0.5
      // against 0.50001 as changed. Near 5000, as with kelvin temperatures, neighbouring floats
      // lie about 0.0005 apart, so there the test amounts to exact equality.
      if (std::fabs(item->paramFloat(key) - recorded) > 1e-6f) return true;
    }
  }
  // Reached when no comparable value differed, which includes an empty dictionary.
  return false;
}

}  // namespace

// ---- Form ------------------------------------------------------------------------------------

void Ui_ZRCoreStackPaneColorTone::setupUi(QWidget* widget) {
  // A name already given to the widget is kept; the default goes in when there is none.
  if (widget->objectName().isEmpty()) widget->setObjectName(QStringLiteral("ZRCoreStackPaneColorTone"));
  widget->resize(246, 566);
  formLayout = new QFormLayout(widget);
  formLayout->setObjectName(QStringLiteral("formLayout"));
  formLayout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  formLayout->setFormAlignment(Qt::AlignRight | Qt::AlignTop);
  formLayout->setHorizontalSpacing(2);
  formLayout->setVerticalSpacing(2);
  formLayout->setContentsMargins(6, 0, 6, 0);

  autoToneWidget = new QWidget(widget);
  autoToneWidget->setObjectName(QStringLiteral("autoToneWidget"));
  autoToneWidget->setMinimumWidth(154);
  auto* toneRow = new QHBoxLayout(autoToneWidget);
  toneRow->setObjectName(QStringLiteral("hLayoutAutoTone_3"));
  toneRow->setSpacing(0);
  toneRow->setContentsMargins(0, 0, 0, 0);
  groupLabelAutoTone = new MavrelLabel(autoToneWidget);
  groupLabelAutoTone->setObjectName(QStringLiteral("groupLabelAutoTone"));
  btnAutoTone = makeButton(autoToneWidget, "btnAutoTone", true);
  toneRow->addWidget(groupLabelAutoTone);
  toneRow->addWidget(btnAutoTone);
  // The empty widget fills the label column, so that the tone row lines up with the sliders in the
  // field column. The white-balance combo and the purity heading use the same filler.
  formLayout->addRow(new QWidget(widget), autoToneWidget);

  // Creates the label, stores it in the member passed by reference and appends the pair to the
  // form. Rows appear in the order of these calls, so moving a call moves the row on screen.
  auto row = [&](MavrelLabel*& label, const char* labelName, QWidget* slider) {
    label = makeLabel(widget, labelName);
    formLayout->addRow(label, slider);
  };
  exposureSlider = makeSlider<MavrelGradientSteppedHSliderDoubleEditWidget>(widget, "exposureSlider");
  row(exposureLabel, "exposureLabel", exposureSlider);
  contrastSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "contrastSlider");
  row(contrastLabel, "contrastLabel", contrastSlider);
  highlightsSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "highlightsSlider");
  row(highlightsLabel, "highlightsLabel", highlightsSlider);
  shadowsSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "shadowsSlider");
  row(shadowsLabel, "shadowsLabel", shadowsSlider);
  whitesSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "whitesSlider");
  row(whitesLabel, "whitesLabel", whitesSlider);
  blacksSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "blacksSlider");
  row(blacksLabel, "blacksLabel", blacksSlider);
  // addRow with a single widget spans both columns, which carries the separator across the whole
  // pane.
  formLayout->addRow(makeLine(widget, "line_3"));
  sliderClarity = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "sliderClarity");
  row(labelClarity, "labelClarity", sliderClarity);
  sliderHaze = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "sliderHaze");
  row(labelHaze, "labelHaze", sliderHaze);
  formLayout->addRow(makeLine(widget, "line_2"));

  // The dropper takes the place of a label: it goes into the label column of the automatic colour
  // row, beside the kelvin and "Auto" buttons.
  grayDropperButton = new MavrelDropperToolButton(widget);
  grayDropperButton->setObjectName(QStringLiteral("grayDropperButton"));
  grayDropperButton->setCheckable(true);
  autoColorWidget = new QWidget(widget);
  autoColorWidget->setObjectName(QStringLiteral("autoColorWidget"));
  auto* colorRow = new QHBoxLayout(autoColorWidget);
  colorRow->setObjectName(QStringLiteral("hLayoutAutoTone_2"));
  colorRow->setSpacing(3);
  colorRow->setContentsMargins(0, 0, 0, 0);
  labelAutoColor = new MavrelLabel(autoColorWidget);
  labelAutoColor->setObjectName(QStringLiteral("labelAutoColor"));
  btnKelvin = makeButton(autoColorWidget, "btnKelvin", true);
  btnAutoColor = makeButton(autoColorWidget, "btnAutoColor", true);
  colorRow->addWidget(labelAutoColor);
  colorRow->addWidget(btnKelvin);
  colorRow->addWidget(btnAutoColor);
  formLayout->addRow(grayDropperButton, autoColorWidget);

  whiteBalanceComboBox = new MavrelComboBox(widget);
  whiteBalanceComboBox->setObjectName(QStringLiteral("whiteBalanceComboBox"));
  whiteBalanceComboBox->setMinimumHeight(22);
  // The entries are added without text to fix their number and order; retranslateUi fills in the
  // words. Taking the count from the table keeps the loop there, which runs over the combo's
  // count, inside the table.
  for (size_t i = 0; i < sizeof(kWhiteBalanceItems) / sizeof(kWhiteBalanceItems[0]); ++i)
    whiteBalanceComboBox->addItem(QString());
  formLayout->addRow(new QWidget(widget), whiteBalanceComboBox);
  temperatureSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "temperatureSlider");
  row(temperatureLabel, "temperatureLabel", temperatureSlider);
  tintSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "tintSlider");
  row(tintLabel, "tintLabel", tintSlider);
  saturationSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "saturationSlider");
  row(saturationLabel, "saturationLabel", saturationSlider);
  vibranceSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "vibranceSlider");
  row(vibranceLabel, "vibranceLabel", vibranceSlider);
  cbReduceVibranceOnSkin = new MavrelCheckBox(widget);
  cbReduceVibranceOnSkin->setObjectName(QStringLiteral("cbReduceVibranceOnSkin"));
  cbReduceVibranceOnSkin->setMinimumHeight(22);
  // Across both columns: in the field column alone the pane's width cuts its text.
  formLayout->addRow(cbReduceVibranceOnSkin);
  QFrame* line = makeLine(widget, "line");
  line->setMinimumWidth(50);
  formLayout->addRow(line);
  mLabel = new MavrelLabel(widget);
  mLabel->setObjectName(QStringLiteral("mLabel"));
  mLabel->setMinimumHeight(22);
  formLayout->addRow(new QWidget(widget), mLabel);
  purityHighlightsSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "purityHighlightsSlider");
  row(purityHighlightsLabel, "purityHighlightsLabel", purityHighlightsSlider);
  purityShadowsSlider = makeSlider<MavrelGradientSteppedHSliderEditWidget>(widget, "purityShadowsSlider");
  row(purityShadowsLabel, "purityShadowsLabel", purityShadowsSlider);

  auto* resetRow = new QWidget(widget);
  resetRow->setObjectName(QStringLiteral("widget"));
  auto* resetLayout = new QHBoxLayout(resetRow);
  resetLayout->setContentsMargins(0, 0, 0, 0);
  // The expanding spacer takes the free width and pushes the reset button to the right edge.
  resetLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  resetButton = new MavrelButton(resetRow);
  resetButton->setObjectName(QStringLiteral("resetButton"));
  resetButton->setMinimumHeight(20);
  resetButton->setFlat(true);
  resetLayout->addWidget(resetButton);
  formLayout->addRow(resetRow);

  // Has to come after the last widget is created, because retranslateUi dereferences nearly all
  // the members set above.
  retranslateUi(widget);
  // Qt connects slots here by the pattern on_object_signal, using the object names set above. The
  // pane's own handlers do not follow that pattern, so its constructor connects them explicitly.
  QMetaObject::connectSlotsByName(widget);
}

// Sets each text afresh from its source string, so it can run again after a change of language
// without rebuilding the form or touching any value.
void Ui_ZRCoreStackPaneColorTone::retranslateUi(QWidget* widget) {
  widget->setWindowTitle(tr("Tone & Color"));
  groupLabelAutoTone->setText(tr("Tone:"));
  btnAutoTone->setText(tr("Auto"));
  // The table holds member pointers and is therefore built on each call, valid once setupUi has
  // filled them in. QT_TRANSLATE_NOOP just marks the strings for extraction; the translation
  // happens in the loop below.
  const struct {
    MavrelLabel* label;
    QWidget* slider;
    const char* text;
    const char* tip;
  } rows[] = {
      {exposureLabel, exposureSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Exposure"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Makes your photo lighter or darker")},
      {contrastLabel, contrastSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Contrast"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Increase or decrease the global contrast")},
      {highlightsLabel, highlightsSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Highlights"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Darkens the highlights to recover detail")},
      {shadowsLabel, shadowsSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Shadows"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Lightens the shadows to reveal detail")},
      {whitesLabel, whitesSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Whites"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the white point to increase highlights")},
      {blacksLabel, blacksSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Blacks"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the black point to increase shadows")},
      {labelClarity, sliderClarity, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Structure"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the small details or local contrast")},
      {labelHaze, sliderHaze, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Haze"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the small details or local contrast")},
      {temperatureLabel, temperatureSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Temperature"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the warmth or coolness")},
      {tintLabel, tintSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Tint"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the green to magenta tint")},
      {saturationLabel, saturationSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Saturation"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the saturation")},
      {vibranceLabel, vibranceSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Vibrance"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Adjust the vibrance of the selected color")},
      {purityHighlightsLabel, purityHighlightsSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Highlights"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Darkens the highlights to recover detail")},
      {purityShadowsLabel, purityShadowsSlider, QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Shadows"),
       QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneColorTone", "Lightens the shadows to reveal detail")},
  };
  for (const auto& row : rows) {
    // A label and its slider share one tip, so hovering over either shows the same help.
    row.label->setText(tr(row.text));
    row.label->setToolTip(tr(row.tip));
    row.slider->setToolTip(tr(row.tip));
  }
  grayDropperButton->setToolTip(tr("Click on an area that should be gray to remove a color cast"));
  labelAutoColor->setText(tr("Color:"));
  btnKelvin->setText(QStringLiteral("\u00b0K"));
  btnAutoColor->setText(tr("Auto"));
  whiteBalanceComboBox->setToolTip(tr("Select a white balance preset to reduce a color cast"));
  // Texts are replaced in place rather than by clearing and refilling, which leaves the entry
  // count and the chosen entry as they are.
  for (int i = 0; i < whiteBalanceComboBox->count(); ++i) whiteBalanceComboBox->setItemText(i, tr(kWhiteBalanceItems[i]));
  cbReduceVibranceOnSkin->setText(tr("Reduce Vibrance on Skin"));
  cbReduceVibranceOnSkin->setToolTip(tr("Reduce the effect of vibrance on the skin"));
  mLabel->setText(tr("Purity:"));
  resetButton->setText(tr("Reset"));
}

// ---- Pane --------------------------------------------------------------------------------------

ZRCoreStackPaneColorTone::ZRCoreStackPaneColorTone(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneColorTone) {
  // The form has to exist before the connections below, which dereference its buttons and combo.
  mUi->setupUi(this);
  mUi->whiteBalanceComboBox->setCurrentIndex(0);
  // The buttons are connected by clicked, which setChecked does not emit. reload can therefore set
  // their state from the bundle without running a handler and pushing an undo entry, while
  // click(), as used by the kelvin handler, does run one.
  connect(mUi->btnAutoTone, &QAbstractButton::clicked, this, &ZRCoreStackPaneColorTone::onAutoToneButtonClicked);
  connect(mUi->btnKelvin, &QAbstractButton::clicked, this, &ZRCoreStackPaneColorTone::onKelvinButtonClicked);
  connect(mUi->btnAutoColor, &QAbstractButton::clicked, this, &ZRCoreStackPaneColorTone::onAutoColorButtonClicked);
  connect(mUi->grayDropperButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPaneColorTone::onGrayDropperClickedSlot);
  // Opening the list is the moment to record the hand-set white balance, before highlighting
  // entries starts to overwrite it in the bundle.
  connect(mUi->whiteBalanceComboBox, &MavrelComboBoxBase::aboutToShowPopup, this,
          &ZRCoreStackPaneColorTone::aboutToShowWBPopup);
}

// A gray pick still in progress has a command that was never pushed, so the pane owns it and
// deletes it here; centerPointChanged clears the pointer once the command is finished. The widgets
// of the form are children of the pane and go with it through Qt's parent ownership.
ZRCoreStackPaneColorTone::~ZRCoreStackPaneColorTone() {
  for (const QMetaObject::Connection& connection : mSessionConnections) disconnect(connection);
  delete mGrayPointCommand;
  delete mUi;
}

// Also false when there is no tone bundle. A true result therefore proves mColorTone is set, and
// the temperature and tint setup rely on this when they call useKelvin right after it.
bool ZRCoreStackPaneColorTone::isRawDocument() const { return mColorTone && !mColorTone->isNonRaw(); }

// The order matters: the base comes first, then the bundle is looked up, initCtrls creates the
// bindings, and after that the exposure range and reload can use them. The first failure ends the
// set-up and its code is returned.
int32_t ZRCoreStackPaneColorTone::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Null when the bundle is of another class. The handlers test for that and return, so the pane
  // then leaves the tone state alone.
  mColorTone = dynamic_cast<ZRCoreStackBundleColorTone*>(bundle());
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  setupExposureDefaults();
  // Kelvin applies to raw photos; for others, or without a tone bundle, the button is hidden and
  // the sliders stay on the relative keys.
  if (!isRawDocument()) mUi->btnKelvin->hide();
  return PC_LOGGED(reload());
}

// Copies the bundle's state into the controls. The blockers keep these programmatic changes from
// being taken for user input, which would write back to the bundle being read.
int32_t ZRCoreStackPaneColorTone::reload() {
  const QSignalBlocker autoTone(mUi->btnAutoTone);
  const QSignalBlocker whiteBalance(mUi->whiteBalanceComboBox);
  const QSignalBlocker kelvin(mUi->btnKelvin);
  // Temperature and tint are rebound before the base reloads, so that the base already works with
  // the key, scale and range of the current mode. This is why a change of kelvin mode needs
  // nothing more than a reload to reach the sliders.
  setupTemperatureDefaults();
  setupTintDefaults();
  const int32_t result = ZRCoreStackPane::reload();
  if (mColorTone) {
    mUi->btnAutoTone->setChecked(mColorTone->autoTone());
    mUi->whiteBalanceComboBox->setCurrentIndex(mColorTone->whiteBalance());
    mUi->btnAutoColor->setChecked(mColorTone->autoColor());
    // Skin protection lives in the colour enhancer item, not in the raw stage. Without that item
    // the check box keeps its state.
    if (ZRCoreStackItem* color = mColorTone->colorStackItem()) {
      const QSignalBlocker skin(mUi->cbReduceVibranceOnSkin);
      mUi->cbReduceVibranceOnSkin->setChecked(color->paramBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin)));
    }
    mUi->btnKelvin->setChecked(mColorTone->useKelvin());
  }
  return result;
}

// The control map gives exposure no "range", unlike the other sliders, so its limits are read from
// the parameter description of the bound item. Without a binding, item or description the slider
// is left alone and the call still reports success.
int32_t ZRCoreStackPaneColorTone::setupExposureDefaults() {
  ZRCoreStackPaneItemDesc* binding = bindingForWidget(mUi->exposureSlider);
  ZRCoreStackItem* item = binding ? binding->stackItem() : nullptr;
  CFDictionaryRef info = item ? item->paramInfoWithKey(CFSTR(ZRPARAM_ToneEnhancerExposure)) : nullptr;
  if (!info) return kZRNoErr;
  auto number = [&](CFStringRef key) {
    float value = 0.0f;
    auto cf = static_cast<CFNumberRef>(CFDictionaryGetValue(info, key));
    // The null test has to come first, because CFGetTypeID must not be given null. A limit that is
    // absent or not a number becomes 0.
    if (cf && CFGetTypeID(cf) == CFNumberGetTypeID()) CFNumberGetValue(cf, kCFNumberFloatType, &value);
    return value;
  };
  // The earlier blocking state is kept and put back afterwards, so a caller that had already
  // blocked the slider does not find it unblocked.
  const bool blocked = mUi->exposureSlider->blockSignals(true);
  populateSliderRange(mUi->exposureSlider, number(CFSTR("FilterParameterMinimum")),
                      number(CFSTR("FilterParameterMaximum")), 0.05);
  mUi->exposureSlider->blockSignals(blocked);
  return kZRNoErr;
}

// Switches the slider between the kelvin key and the relative key, changing key, scale and range
// together; a key with the other mode's scale or range would show and store wrong values. It runs
// on each reload, so it always sets the full state of one mode rather than assuming the previous
// one.
int32_t ZRCoreStackPaneColorTone::setupTemperatureDefaults() {
  ZRCoreStackPaneItemDesc* binding = bindingForWidget(mUi->temperatureSlider);
  if (!binding) return kZRNoErr;
  // A new range can move the slider's value, and an unblocked signal would pass that on as an edit
  // by the user.
  const ZRQtSignalBlocker blocker(mUi->temperatureSlider);
  if (isRawDocument() && mColorTone->useKelvin()) {
    CFStringRef key = cfKey(ZRPARAM_RAWDecodeTempKelvinKey);
    binding->setKey(key);
    CFRelease(key);
    binding->setScale(1.0f);
    // The anchors must ascend, so the filter's limits have to stay below 3500 and above 25000.
    // Their distance grows with the temperature: 1000 between 3500 and 4500, but 12500 between
    // 12500 and 25000.
    std::vector<int> anchors = {static_cast<int>(ZRCoreFilterRAWBase::kTempKelvinMin),
                                3500,
                                4500,
                                6000,
                                7500,
                                9000,
                                12500,
                                25000,
                                static_cast<int>(ZRCoreFilterRAWBase::kTempKelvinMax)};
    populateSteppedSliderRanges(mUi->temperatureSlider, anchors, 40);
  } else {
    CFStringRef key = cfKey(ZRPARAM_ColorEnhancerTemp);
    binding->setKey(key);
    CFRelease(key);
    // The relative mode pairs scale 100 with the slider's range of -400 to 400, whereas kelvin
    // values use scale 1.
    binding->setScale(100.0f);
    mUi->temperatureSlider->initMinus400toPlus400SteppedValues();
  }
  return kZRNoErr;
}

// Works like the temperature setup, but takes the kelvin range from the parameter description
// instead of fixed anchors.
int32_t ZRCoreStackPaneColorTone::setupTintDefaults() {
  ZRCoreStackPaneItemDesc* binding = bindingForWidget(mUi->tintSlider);
  if (!binding) return kZRNoErr;
  const ZRQtSignalBlocker blocker(mUi->tintSlider);
  if (isRawDocument() && mColorTone->useKelvin()) {
    CFStringRef key = cfKey(ZRPARAM_RAWDecodeTintKelvinKey);
    binding->setKey(key);
    binding->setScale(1.0f);
    CFDictionaryRef info = binding->stackItem() ? binding->stackItem()->paramInfoWithKey(key) : nullptr;
    // The key is released after the description lookup, since paramInfoWithKey still needs it; the
    // other branches can release it directly after setKey.
    CFRelease(key);
    auto number = [&](CFStringRef name) {
      float value = 0.0f;
      auto cf = info ? static_cast<CFNumberRef>(CFDictionaryGetValue(info, name)) : nullptr;
      if (cf && CFGetTypeID(cf) == CFNumberGetTypeID()) CFNumberGetValue(cf, kCFNumberFloatType, &value);
      return value;
    };
    // The limits are cut to whole numbers toward zero, so a minimum of -150.5 would become -150.
    // Without a description both ends are 0.
    std::vector<int> anchors = {static_cast<int>(number(CFSTR("FilterParameterMinimum"))),
                                static_cast<int>(number(CFSTR("FilterParameterMaximum")))};
    populateSteppedSliderRanges(mUi->tintSlider, anchors, 150);
  } else {
    CFStringRef key = cfKey(ZRPARAM_ColorEnhancerTint);
    binding->setKey(key);
    CFRelease(key);
    binding->setScale(100.0f);
    mUi->tintSlider->initMinus400toPlus400SteppedValues();
  }
  return kZRNoErr;
}

// ---- Commands -------------------------------------------------------------------------------------

template <class Change>
void ZRCoreStackPaneColorTone::pushSnapshotCommand(Change change) {
  // Records the bundle before and after the given change and pushes the pair as one undo entry.
  // The change runs synchronously between the two snapshots, so whatever it sets on the bundle,
  // flags included, is undone and redone together. Without a bundle the change is not run.
  if (!bundle()) return;
  auto* command = new ZRCoreStackCmdBundleChange(stackCtrlr(), group(), bundle());
  CFMutableDictionaryRef before = nullptr;
  bundle()->createInfoUndo(before);
  command->setOrigInfo(before);
  change();
  // Taken after change() has returned; a snapshot made earlier would equal the first one and redo
  // would do nothing.
  CFMutableDictionaryRef after = nullptr;
  bundle()->createInfoUndo(after);
  command->setInfo(after);
  // Not applied yet: the push applies the after-state and refreshes the preview.
  if (undoStack())
    undoStack()->push(command);
  else
    delete command;
  // createInfoUndo hands over dictionaries that this function must release, and it does so after
  // the command has been pushed or deleted.
  if (before) CFRelease(before);
  if (after) CFRelease(after);
}

void ZRCoreStackPaneColorTone::onAutoToneButtonClicked() {
  if (!mColorTone) return;
  pushSnapshotCommand([this] {
    // clicked arrives after the button has toggled, so isChecked is the state the user wants, not
    // the one before the click.
    if (mUi->btnAutoTone->isChecked()) {
      mSavedTone = true;
      // The six values are stored before automatic tone goes on, while they are still the hand-set
      // ones. The slots are matched by position in the branch below: a contrast of 20 goes into
      // mTone[3] and has to come back from mTone[3].
      mTone[0] = mColorTone->blacks();
      mTone[1] = mColorTone->whites();
      mTone[2] = mColorTone->exposure();
      mTone[3] = mColorTone->contrast();
      mTone[4] = mColorTone->shadows();
      mTone[5] = mColorTone->hilites();
      mColorTone->setAutoTone(true);
    } else {
      // The saved values come back once, then the flag is cleared. If nothing was saved, the
      // current values stay and just the automatic mode goes off.
      if (mSavedTone) {
        mSavedTone = false;
        mColorTone->setBlacks(mTone[0]);
        mColorTone->setWhites(mTone[1]);
        mColorTone->setExposure(mTone[2]);
        mColorTone->setContrast(mTone[3]);
        mColorTone->setShadows(mTone[4]);
        mColorTone->setHilites(mTone[5]);
      }
      mColorTone->setAutoTone(false);
    }
  });
}

// Switches automatic colour to match the button, so the caller must have set the button first. It
// makes no undo entry itself: the button handler wraps it in pushSnapshotCommand, and
// comboBoxChanged runs it inside the command of the choice.
void ZRCoreStackPaneColorTone::doAutoColor(ZRCoreStackBundleColorTone* colorTone) {
  if (!colorTone) return;
  // Read once, so that tint and temperature are taken or restored on the same scale. The saved
  // pair carries no mark of its scale, which is why the kelvin handler switches automatic colour
  // off before it changes the mode.
  const bool kelvin = colorTone->useKelvin();
  if (mUi->btnAutoColor->isChecked()) {
    mSavedColor = true;
    mSavedWhiteBalance = colorTone->whiteBalance();
    mSavedTint = colorTone->tint(kelvin);
    mSavedTemperature = colorTone->temperature(kelvin);
    colorTone->setAutoColor(true);
  } else {
    if (mSavedColor) {
      mSavedColor = false;
      colorTone->setWhiteBalance(mSavedWhiteBalance);
      colorTone->setTint(kelvin, mSavedTint);
      colorTone->setTemperature(kelvin, mSavedTemperature);
    }
    colorTone->setAutoColor(false);
  }
}

void ZRCoreStackPaneColorTone::onAutoColorButtonClicked() {
  if (!mColorTone) return;
  pushSnapshotCommand([this] { doAutoColor(mColorTone); });
}

void ZRCoreStackPaneColorTone::onKelvinButtonClicked() {
  if (!mColorTone || !bundle()) return;
  auto* command = new ZRCoreStackCmdBundleChange(stackCtrlr(), group(), bundle());
  // The target mode is fixed before the click below, which runs other handlers.
  const bool kelvin = !mColorTone->useKelvin();
  // Auto colour goes off first, as an undo entry of its own that restores the hand-set
  // white balance.
  if (mUi->btnAutoColor->isChecked()) mUi->btnAutoColor->click();
  // The snapshot follows the click, so this entry starts from the restored white balance and
  // covers the mode change alone. One undo brings back the former mode, a second one automatic
  // colour.
  CFMutableDictionaryRef before = nullptr;
  bundle()->createInfoUndo(before);
  command->setOrigInfo(before);
  mColorTone->setUseKelvin(kelvin);
  CFMutableDictionaryRef after = nullptr;
  bundle()->createInfoUndo(after);
  command->setInfo(after);
  // The bundle already holds the new mode, so the command is marked as applied and the push need
  // not apply it again. The preview refresh that would come with applying is done by stackChanged
  // below.
  command->applied = true;
  if (undoStack())
    undoStack()->push(command);
  else
    delete command;
  stackChanged(false);
  if (before) CFRelease(before);
  if (after) CFRelease(after);
  // Rebinds temperature and tint to the keys of the new mode and updates the button.
  reload();
}

// ---- White balance -----------------------------------------------------------------------------------

void ZRCoreStackPaneColorTone::aboutToShowWBPopup() {
  // Keeps the values that highlighting "Custom" has to restore, since highlighting other entries
  // changes the bundle directly. They are read in the current mode, kelvin or relative.
  if (!mColorTone) return;
  const bool kelvin = mColorTone->useKelvin();
  mPopupCustomWB = mColorTone->customWB();
  mPopupTint = mColorTone->tint(kelvin);
  mPopupTemperature = mColorTone->temperature(kelvin);
}

void ZRCoreStackPaneColorTone::comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, int value) {
  // Other combos, and a missing binding, go to the base class.
  if (!binding || binding->widget() != mUi->whiteBalanceComboBox) {
    ZRCoreStackPane::comboBoxDidHighlight(binding, value);
    return;
  }
  if (!mColorTone) return;
  // With a temperature of 5200 when the list opened, moving over "Daylight" may show another
  // value, and moving on to "Custom" sets 5200 again. The other entries switch the custom flag off
  // before the mode is set.
  if (value == kWhiteBalanceCustom) {
    const bool kelvin = mColorTone->useKelvin();
    mColorTone->setCustomWB(mPopupCustomWB);
    mColorTone->setTint(kelvin, mPopupTint);
    mColorTone->setTemperature(kelvin, mPopupTemperature);
  } else {
    mColorTone->setCustomWB(false);
  }
  // Writes the mode straight to the bundle as a preview; no command is made here.
  mColorTone->setWhiteBalance(value);
}

void ZRCoreStackPaneColorTone::comboBoxChanged(ZRCoreStackPaneItemDesc* binding) {
  if (!binding || binding->widget() != mUi->whiteBalanceComboBox) {
    ZRCoreStackPane::comboBoxChanged(binding);
    return;
  }
  // "Auto" is the automatic colour: it runs inside the choice's own command.
  if (mUi->whiteBalanceComboBox->currentIndex() == kWhiteBalanceAuto && mColorTone) {
    // The button must be checked before doAutoColor, which reads its state to choose between
    // saving and restoring. The blocker keeps this from looking like a press of the button, which
    // would start a second command.
    const QSignalBlocker blocker(mUi->btnAutoColor);
    mUi->btnAutoColor->setChecked(true);
    doAutoColor(mColorTone);
  }
}

void ZRCoreStackPaneColorTone::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  (void)binding;
  // The binding does not matter, because the whole raw item is compared with the recorded values
  // whichever control changed. Vibrance, purity and skin protection belong to the colour enhancer
  // item, so changing them alone does not end an automatic mode or a preset.
  if (!mColorTone) return;
  ZRCoreStackItem* raw = mColorTone->rawStackItem();
  // The flag is tested first, so the recorded values count while automatic tone is on and are
  // ignored otherwise.
  if (mColorTone->autoTone() && differsFrom(raw, mColorTone->autoToneValues())) mColorTone->setAutoTone(false);
  if (mColorTone->autoColor() && differsFrom(raw, mColorTone->autoColorValues())) {
    mColorTone->setAutoColor(false);
    // The stored white balance is dropped too; otherwise a later switch-off would put it over the
    // values the user has just set.
    mSavedColor = false;
  }
  // "Custom" is chosen when the values left the recorded ones, or when the pick key is set, even
  // if the values still match. If the record holds a temperature of 0.2 and the slider moves to
  // 0.25, the difference of 0.05 is enough. Without a record the pick key alone decides.
  CFDictionaryRef recorded = mColorTone->whiteBalanceValues();
  if (recorded) {
    if (differsFrom(raw, recorded)) mColorTone->setWhiteBalance(kWhiteBalanceCustom);
    else if (raw && raw->paramBool(CFSTR(ZRPARAM_RAWDecodePickKey))) mColorTone->setWhiteBalance(kWhiteBalanceCustom);
  } else if (raw && raw->paramBool(CFSTR(ZRPARAM_RAWDecodePickKey))) {
    mColorTone->setWhiteBalance(kWhiteBalanceCustom);
  }
  // Shows the flags and the mode changed above; reload blocks the combo's signals, so setting
  // "Custom" there does not start another change.
  reload();
}

// ---- Gray point ------------------------------------------------------------------------------------

void ZRCoreStackPaneColorTone::onGrayDropperClickedSlot() {
  // The dropper button starts and ends a one-shot tool session. If there is no tool controller,
  // nothing happens.
  IPaneToolSessions* tools = toolController();
  if (!tools) return;
  if (mUi->grayDropperButton->isChecked()) {
    tools->beginOneShotToolSession(IPaneToolSessions::kToolCenteringDropper);
    if (PCEmitter* hub = emitter()) {
      // The connections last for the session and are kept in a list so that they can be cut when
      // it ends. They are made after the session has begun, so signals sent while it starts do not
      // reach this pane.
      mSessionConnections = {
          connect(hub, &PCEmitter::centerPointChanged, this, &ZRCoreStackPaneColorTone::centerPointChanged),
          connect(hub, &PCEmitter::centerPointChanging, this, &ZRCoreStackPaneColorTone::centerPointChanging),
          connect(hub, &PCEmitter::clearOneShotToolSession, this,
                  &ZRCoreStackPaneColorTone::oneShotToolSessionComplete),
      };
    }
  } else {
    tools->endOneShotToolSession();
  }
}

// Follows the pick live. The coordinates are scaled by the size of the original image at 100
// percent, so x = 0.5 on an image 6000 wide becomes 3000.
void ZRCoreStackPaneColorTone::centerPointChanging(float x, float y) {
  auto* stack = dynamic_cast<PCStackCtrlr*>(stackCtrlr());
  if (!stack || !bundle()) return;
  const ZRRectF rect = stack->origImageRectAt100();
  // The command is created on the first move, before setCustomWB changes anything, so it records
  // the state before the pick. Later moves reuse it, and the whole drag becomes one undo entry.
  if (!mGrayPointCommand) {
    mGrayPointCommand = new ZRCoreStackCmdBundleChange(stackCtrlr(), ZRCoreStackGroupFromBundle(bundle()), bundle());
    mGrayPointCommand->loadOrigInfoFromBundle(bundle());
  }
  stack->setCustomWB(ZRPointF{x * rect.width, y * rect.height});
  stackChanged(false);
}

void ZRCoreStackPaneColorTone::centerPointChanged(float x, float y) {
  (void)x;
  (void)y;
  // The position is not needed here, because the last centerPointChanging has already set the
  // white balance. If there was no such move there is no command, and the session just ends.
  if (mGrayPointCommand) {
    mGrayPointCommand->loadInfoFromBundle(bundle());
    // The picked values are already in the bundle, so the push must not apply them a second time.
    mGrayPointCommand->applied = true;
    ZRCoreStackCmdBundleChange* command = mGrayPointCommand;
    // The member is cleared before the push because the undo stack takes over the command; a
    // pointer kept here would be deleted again by the destructor.
    mGrayPointCommand = nullptr;
    if (undoStack())
      undoStack()->push(command);
    else
      delete command;
    // Lets the pick pass through the same checks as a slider edit, so automatic colour or a preset
    // that no longer fits is dropped.
    itemDescChanged(itemForKey(QStringLiteral("temperatureSlider")));
    itemDescChanged(itemForKey(QStringLiteral("tintSlider")));
    reload();
  }
  // A pick ends the tool whether or not anything was changed.
  if (IPaneToolSessions* tools = toolController()) tools->endOneShotToolSession();
}

void ZRCoreStackPaneColorTone::oneShotToolSessionComplete() {
  {
    // Releases the button without signals, since the session is already over and must not be ended
    // again from here.
    const QSignalBlocker blocker(mUi->grayDropperButton);
    mUi->grayDropperButton->setChecked(false);
  }
  // Without this, the next session would connect the same slots again while the old connections
  // still stood, and each move of the pick would be handled twice.
  for (const QMetaObject::Connection& connection : mSessionConnections) disconnect(connection);
  mSessionConnections.clear();
}

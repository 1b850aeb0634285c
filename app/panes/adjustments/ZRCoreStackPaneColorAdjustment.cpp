/*
 * Builds the colour adjustment pane and ties its controls to the first stack item of the bundle.
 * The constructor lays out the widgets, connects the buttons and creates the target tool helper;
 * initialize() then binds the sliders through the JSON control map and runs the first reload(). A
 * swatch click goes to mSwatches together with that stack item, and the reload() after it brings
 * the sliders and the colour name up to date. The targetBrightness slots hold no logic and pass
 * straight to mTarget, which reads the pane's swatches and combo through a callback, so mTarget
 * has to go before the ui does.
 */
#include "ZRCoreStackPaneColorAdjustment.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackPaneTargetBrightness.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpacerItem>

#include <iterator>

namespace {

// The widget and label values repeat the object names given in setupUi(), so a rename has to be
// made in both places. The hue, saturation and brightness rows name no colour range: one set of
// sliders serves all eight swatches. The swatches, btnDropper and comboHSB have no row here
// because the constructor wires them by hand.
const char kControlMap[] = R"([
  {"widget": "rangeSlider", "label": "rangeLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerRange", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "hueSlider", "label": "hueLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerHue", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "satSlider", "label": "satLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerSat", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterColorEnhancer", "key": "ColorEnhancerBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterColorEnhancer", "item_type": "groupButtons"}
])";

// The names are also the handles by which retranslateUi() gives each button its texts, so a button
// added or renamed here needs a matching SetStyleTexts() call there.
const paneforms::StyleButton kStyles[] = {
    {"greenButton", ":/ZRWidgets/PresetButtons/BW/BWFilterGreen.png"},
    {"yellowButton", ":/ZRWidgets/PresetButtons/BW/BWFilterYellow.png"},
    {"redButton", ":/ZRWidgets/PresetButtons/BW/BWFilterRed.png"},
    {"infraredButton", ":/ZRWidgets/PresetButtons/BW/BWFilterBlue.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/MoreRound.png"},
};

// The target tool's choices: the text and the key it changes.
const struct {
  // Only marked for translation here; the constructor looks it up. Its context is the pane's class
  // name, not the Ui_ one that tr() below uses.
  const char* text;
  // Becomes the user data of the combo entry, from which keyForRange reads it back, so the choice
  // does not depend on the translated text or the row number.
  const char* key;
} kTargetKeys[] = {
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneColorAdjustment", "Adjust Hue"), ZRPARAM_ColorEnhancerHue},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneColorAdjustment", "Adjust Saturation"), ZRPARAM_ColorEnhancerSat},
    {QT_TRANSLATE_NOOP("ZRCoreStackPaneColorAdjustment", "Adjust Brightness"), ZRPARAM_ColorEnhancerBrightness},
};

// Gives the Ui_ class, which is no QObject and has no tr() of its own, a lookup in its own
// context. Inside the pane's methods the name tr means QObject's version instead, with another
// context.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneColorAdjustment", text); }

}  // namespace

// Rows appear in the order of the addRow() calls. The Ui_ object only keeps plain pointers to the
// widgets and deletes none of them.
void Ui_ZRCoreStackPaneColorAdjustment::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneColorAdjustment"));
  pane->resize(254, 282);
  formLayout_2 = MakePaneForm(pane, "formLayout_2");
  StyleRowLook look;
  look.minimumWidth = 46;
  look.checkable = true;
  look.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout_2->addRow(styleGroupWidget);
  formLayout_2->addRow(MakeLine(pane, "line"));

  widget_4 = new QWidget(pane);
  widget_4->setObjectName(QStringLiteral("widget_4"));
  auto* centred = new QHBoxLayout(widget_4);
  centred->setContentsMargins(0, 4, 0, 0);
  // This expanding spacer and its twin after widget_3 share the spare width, which keeps the
  // swatches in the middle of the row.
  centred->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  widget_3 = new QWidget(widget_4);
  widget_3->setObjectName(QStringLiteral("widget_3"));
  widget_3->setMinimumWidth(50);
  auto* swatchRow = new QHBoxLayout(widget_3);
  swatchRow->setSpacing(6);
  swatchRow->setContentsMargins(0, 0, 0, 0);
  // Fills the swatches array, so it has to come before the named pointers below, which are second
  // names for the same eight buttons. The index is the colour range: swatches[3] is green.
  btnGroupColor = ZRCoreStackPaneSwatches::makeButtons(widget_3, swatchRow, pane, swatches);
  btnRed = swatches[0];
  btnOrange = swatches[1];
  btnYellow = swatches[2];
  btnGreen = swatches[3];
  btnAqua = swatches[4];
  btnBlue = swatches[5];
  btnPurple = swatches[6];
  btnMagenta = swatches[7];
  centred->addWidget(widget_3);
  centred->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  formLayout_2->addRow(widget_4);

  labelColorName = MakeRowLabel(pane, "labelColorName");
  // The empty widget takes the field column, so the colour name stays in the label column.
  formLayout_2->addRow(labelColorName, new QWidget(pane));
  rangeLabel = MakeRowLabel(pane, "rangeLabel", 11);
  rangeSlider = MakeField<MavrelSteppedHSliderEditWidget>(pane, "rangeSlider");
  formLayout_2->addRow(rangeLabel, rangeSlider);
  hueLabel = MakeRowLabel(pane, "hueLabel", 11);
  hueSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "hueSlider");
  formLayout_2->addRow(hueLabel, hueSlider);
  satLabel = MakeRowLabel(pane, "satLabel", 11);
  satSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "satSlider");
  formLayout_2->addRow(satLabel, satSlider);
  brightnessLabel = MakeRowLabel(pane, "brightnessLabel", 11);
  brightnessSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "brightnessSlider");
  formLayout_2->addRow(brightnessLabel, brightnessSlider);

  btnDropper = new MavrelDropperToolButton(pane);
  btnDropper->setObjectName(QStringLiteral("btnDropper"));
  comboHSB = MakeField<MavrelComboBox>(pane, "comboHSB");
  formLayout_2->addRow(btnDropper, comboHSB);

  widget = MakeResetRow(pane, "widget", resetButton);
  formLayout_2->addRow(widget);
  // Needs the widgets created above, since it writes through their pointers without checking them.
  retranslateUi(pane);
  // Looks for slots named after the pattern on_objectName_signalName, so the object names must be
  // set by now. The slots this pane declares do not follow the pattern and are connected in the
  // constructor.
  QMetaObject::connectSlotsByName(pane);
}

// Changes texts only and creates nothing. The entries of comboHSB are not among them; the
// constructor translates those when it adds them.
void Ui_ZRCoreStackPaneColorAdjustment::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Color Adjustment"));
  SetStyleTexts(styleGroupWidget, "greenButton", tr("Foliage"), tr("Green"));
  SetStyleTexts(styleGroupWidget, "yellowButton", tr("Fall"), tr("Yellow"));
  SetStyleTexts(styleGroupWidget, "redButton", tr("Desert"), tr("Red"));
  SetStyleTexts(styleGroupWidget, "infraredButton", tr("Sky"), tr("Infrared"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  for (int i = 0; i < ZRCoreStackPaneSwatches::kCount; ++i)
    swatches[i]->setToolTip(tr(ZRCoreStackPaneSwatches::kRows[i].name));
  // A starting text only: reload() hands the label to mSwatches along with the current stack item.
  labelColorName->setText(tr("Red:"));
  SetRowTexts(rangeLabel, nullptr, tr("Range"), tr("Increase or decrease the global contrast"));
  SetRowTexts(hueLabel, nullptr, tr("Hue"), tr("Lightens the shadows to reveal detail"));
  SetRowTexts(satLabel, nullptr, tr("Saturation"), tr("Darkens the highlights to recover detail"));
  SetRowTexts(brightnessLabel, nullptr, tr("Brightness"), tr("Adjust the white point to increase highlights"));
  resetButton->setText(tr("Reset"));
}

// Touches no bundle; that waits for initialize(). setupUi() has to come first because the rest
// works on the widgets it creates.
ZRCoreStackPaneColorAdjustment::ZRCoreStackPaneColorAdjustment(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneColorAdjustment) {
  mUi->setupUi(this);
  mUi->btnDropper->initOnOffStyle(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/ToolButtons/TargetColorTool.png")));
  // QOverload picks the signal that carries the button; in Qt 5 a signal of the same name carries
  // an int id.
  connect(mUi->btnGroupColor, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          &ZRCoreStackPaneColorAdjustment::colorSelected);
  connect(mUi->btnDropper, &QAbstractButton::clicked, this,
          &ZRCoreStackPaneColorAdjustment::targetBrightnessButtonClicked);
  mSwatches.build(mUi->swatches);
  for (const auto& entry : kTargetKeys)
    mUi->comboHSB->addItem(QCoreApplication::translate("ZRCoreStackPaneColorAdjustment", entry.text),
                           QString::fromLatin1(entry.key));
  mUi->comboHSB->setCurrentIndex(0);

  ZRCoreStackPaneTargetBrightness::Config target;
  target.indexKey = CFSTR(ZRPARAM_ColorEnhancerColorIndex);
  // Every range of a swatch takes the value the combo names; the picker's ninth range
  // (beyond the swatches) has none.
  target.keyForRange = [this](int range) {
    // Runs when the target tool asks, not when it is created, so it follows the combo's current
    // choice. With "Adjust Saturation" chosen, range 3 gives the saturation key, while range 8 has
    // no swatch and gives an empty string.
    if (!mSwatches.hsbColorForIndex(range)) return QString();
    return mUi->comboHSB->currentData(Qt::UserRole).toString();
  };
  mTarget = std::make_unique<ZRCoreStackPaneTargetBrightness>(this, mUi->btnDropper, target);
}

// The target helper holds the dropper button and a callback that reads mUi. Left to the automatic
// destruction of members, it would outlive mUi, which is deleted in this body.
ZRCoreStackPaneColorAdjustment::~ZRCoreStackPaneColorAdjustment() {
  mTarget.reset();
  delete mUi;
}

// The base class goes first, then the controls are bound, then shown. The first failure is
// returned at once, so reload() is not reached with controls that failed to bind.
int32_t ZRCoreStackPaneColorAdjustment::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The swatches are refreshed after the base class and even when it reports an error; its result is
// what the caller gets. Without a bundle they are given a null item.
int32_t ZRCoreStackPaneColorAdjustment::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  mSwatches.show(bundle() ? bundle()->stackItemAtIndex(0) : nullptr, mUi->hueSlider, mUi->satSlider,
                 mUi->labelColorName);
  return result;
}

// The reload() makes the shared sliders show the values of the newly selected range.
void ZRCoreStackPaneColorAdjustment::colorSelected(QAbstractButton* inButton) {
  // A selection only: no undo entry, no render.
  mSwatches.select(inButton, bundle() ? bundle()->stackItemAtIndex(0) : nullptr);
  reload();
}

// This slot and the three below use mTarget unchecked: the constructor creates it, and only the
// destructor resets it.
void ZRCoreStackPaneColorAdjustment::targetBrightnessButtonClicked() { mTarget->buttonClicked(); }

void ZRCoreStackPaneColorAdjustment::targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor,
                                                                  ZRPointF colorResponseValue) {
  mTarget->changing(inPoint, colorResponseColor, colorResponseValue);
}

void ZRCoreStackPaneColorAdjustment::targetBrightnessChangedSlot(int colorResponseColor) {
  mTarget->changed(colorResponseColor);
}

void ZRCoreStackPaneColorAdjustment::clearTargetBrightnessButton() { mTarget->sessionCleared(); }

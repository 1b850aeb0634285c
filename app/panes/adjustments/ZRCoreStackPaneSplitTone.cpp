/*
 * Sets two tints, one for highlights and one for shadows, on a ZRCoreStackBundleSplitTone.
 * Amounts, balance, blend mode and style buttons are bound through the JSON map, while the colour
 * pickers and hue sliders are run by mToner, which is given each tint as a set of widgets plus
 * get, set and reset closures. Most slots just add kHighlight or kShadow and pass the event on to
 * mToner. The closures work on mSplitTone, so initialize assigns it before the first reload, where
 * mToner->show() is called.
 */
#include "ZRCoreStackPaneSplitTone.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleSplitTone.h"
#include "ZRCoreStackPaneToner.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QSpacerItem>

#include <iterator>

namespace {

// No entry covers the hue sliders or the colour buttons; those go through mToner, and reload
// refreshes them separately. The slider and combo names equal the object names given in setupUi,
// so a rename has to be made in both places.
const char kControlMap[] = R"([
  {"widget": "hiliteAmountSlider", "label": "hiliteAmountLabel", "stack_item": "ZRCoreFilterSplitTone", "key": "SplitToneHiliteAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "balanceSlider", "label": "balanceLabel", "stack_item": "ZRCoreFilterSplitTone", "key": "SplitToneBalance", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "shadowAmountSlider", "label": "shadowAmountLabel", "stack_item": "ZRCoreFilterSplitTone", "key": "SplitToneShadowAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "modeComboBox", "stack_item": "ZRCoreFilterSplitTone", "key": "SplitToneBlendStyle", "item_type": "combo"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterSplitTone", "item_type": "groupButtons"}
])";

// The button names are repeated as plain strings in retranslateUi, which uses them to find the
// button for each text.
const paneforms::StyleButton kStyles[] = {
    {"coolButton", ":/ZRWidgets/PresetButtons/SplitTone/Cool.png"},
    {"oatsButton", ":/ZRWidgets/PresetButtons/SplitTone/Oats.png"},
    {"oceanButton", ":/ZRWidgets/PresetButtons/SplitTone/Ocean.png"},
    {"tealButton", ":/ZRWidgets/PresetButtons/SplitTone/Teal.png"},
    {"warmButton", ":/ZRWidgets/PresetButtons/SplitTone/Warm.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// Position carries the meaning: entry i names combo item i, whose MenuEntry property holds i, so
// Multiply is item 4 and MenuEntry4 is "4". Reordering the list would put the names on other
// numbers. QT_TRANSLATE_NOOP only marks the texts for extraction; tr translates them when
// retranslateUi runs.
const char* const kModes[] = {
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSplitTone", "Normal"),   QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSplitTone", "Color"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSplitTone", "Lighten"),  QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSplitTone", "Darken"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSplitTone", "Multiply"), QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSplitTone", "Screen"),
};

// Uses the same context as the QT_TRANSLATE_NOOP entries above; under a different one the lookup
// would miss the mode names and return them untranslated.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneSplitTone", text); }

// Keeps the two pickers at one fixed size. The parent widget owns the result, so nobody has to
// delete it.
MavrelColorPickerButton* makePicker(QWidget* parent, const char* name) {
  auto* picker = new MavrelColorPickerButton(parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setFixedSize(30, 20);
  return picker;
}

}  // namespace

void Ui_ZRCoreStackPaneSplitTone::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneSplitTone"));
  pane->resize(246, 307);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.minimumWidth = 40;
  look.checkable = true;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line"));

  // Label, picker and swap button of the highlights share this one widget, which takes the field
  // column; the label column gets an empty widget so that the row still lines up with the sliders
  // below.
  widget = MakeField<QWidget>(pane, "widget");
  auto* hiliteRow = new QHBoxLayout(widget);
  hiliteRow->setSpacing(10);
  hiliteRow->setContentsMargins(0, 0, 0, 0);
  hiliteLabel = new MavrelLabel(widget);
  hiliteLabel->setObjectName(QStringLiteral("hiliteLabel"));
  hiliteLabel->setMinimumHeight(22);
  hiliteRow->addWidget(hiliteLabel);
  hiliteRow->addItem(new QSpacerItem(66, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  hiliteColorButton = makePicker(widget, "hiliteColorButton");
  hiliteRow->addWidget(hiliteColorButton);
  swapColorsButton = MakeButton(widget, "swapColorsButton");
  swapColorsButton->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Browse/BrowseSync.png")))));
  hiliteRow->addWidget(swapColorsButton);
  formLayout->addRow(new QWidget(pane), widget);
  hiliteHueLabel = MakeRowLabel(pane, "hiliteHueLabel");
  hiliteHueSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "hiliteHueSlider");
  formLayout->addRow(hiliteHueLabel, hiliteHueSlider);
  hiliteAmountLabel = MakeRowLabel(pane, "hiliteAmountLabel");
  hiliteAmountSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "hiliteAmountSlider");
  formLayout->addRow(hiliteAmountLabel, hiliteAmountSlider);
  formLayout->addRow(MakeLine(pane, "line_2"));
  balanceLabel = MakeRowLabel(pane, "balanceLabel");
  balanceSlider = MakeField<MavrelHSliderEditWidget>(pane, "balanceSlider");
  formLayout->addRow(balanceLabel, balanceSlider);
  formLayout->addRow(MakeLine(pane, "line_3"));

  widget_2 = MakeField<QWidget>(pane, "widget_2");
  auto* shadowRow = new QHBoxLayout(widget_2);
  shadowRow->setSpacing(0);
  shadowRow->setContentsMargins(0, 0, 0, 0);
  mLabel_7 = new MavrelLabel(widget_2);
  mLabel_7->setObjectName(QStringLiteral("mLabel_7"));
  mLabel_7->setMinimumHeight(22);
  shadowRow->addWidget(mLabel_7);
  shadowRow->addItem(new QSpacerItem(92, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  shadowColorButton = makePicker(widget_2, "shadowColorButton");
  shadowRow->addWidget(shadowColorButton);
  // This fixed 40 pixel gap holds the shadow picker off the right edge, at the place where the
  // highlight row has its swap button.
  shadowRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  formLayout->addRow(new QWidget(pane), widget_2);
  shadowHueLabel = MakeRowLabel(pane, "shadowHueLabel");
  shadowHueSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "shadowHueSlider");
  formLayout->addRow(shadowHueLabel, shadowHueSlider);
  shadowAmountLabel = MakeRowLabel(pane, "shadowAmountLabel");
  shadowAmountSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "shadowAmountSlider");
  formLayout->addRow(shadowAmountLabel, shadowAmountSlider);
  formLayout->addRow(MakeLine(pane, "line_4"));
  modeLabel = MakeRowLabel(pane, "modeLabel");
  modeComboBox = MakeField<MavrelComboBox>(pane, "modeComboBox");
  // Items start out empty because retranslateUi writes their texts. The loop settles how many
  // there are and sets the properties MenuEntry0 to MenuEntry5 on the combo itself, not on its
  // items.
  for (int i = 0; i < int(std::size(kModes)); ++i) {
    modeComboBox->addItem(QString());
    modeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
  formLayout->addRow(modeLabel, modeComboBox);

  widget_3 = MakeResetRow(pane, "widget_3", resetButton);
  formLayout->addRow(widget_3);
  // Has to follow the creation of the last widget, since retranslateUi dereferences them and walks
  // the combo items added above.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneSplitTone::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Split Tone"));
  SetStyleTexts(styleGroupWidget, "coolButton", tr("Cool"), tr("Cool Style"));
  SetStyleTexts(styleGroupWidget, "oatsButton", tr("Oats"), tr("Oats Style"));
  SetStyleTexts(styleGroupWidget, "oceanButton", tr("Ocean"), tr("Ocean Style"));
  SetStyleTexts(styleGroupWidget, "tealButton", tr("Teal"), tr("Teal Style"));
  SetStyleTexts(styleGroupWidget, "warmButton", tr("Warm"), tr("Warm Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(hiliteLabel, hiliteColorButton, tr("Highlights:"), tr("Select the highlight color"));
  SetRowTexts(hiliteHueLabel, hiliteHueSlider, tr("Hue"), tr("Set the highlights hue angle"));
  SetRowTexts(hiliteAmountLabel, hiliteAmountSlider, tr("Amount"), tr("Set the highlight color amount"));
  SetRowTexts(balanceLabel, balanceSlider, tr("Balance"), tr("Adjust the highlight and shadow color balance"));
  SetRowTexts(mLabel_7, shadowColorButton, tr("Shadows:"), tr("Select the shadow color"));
  SetRowTexts(shadowHueLabel, shadowHueSlider, tr("Hue"), tr("Set the shadow hue angle"));
  SetRowTexts(shadowAmountLabel, shadowAmountSlider, tr("Amount"), tr("Set the shadow color amount"));
  SetRowTexts(modeLabel, modeComboBox, tr("Mode"), tr("Set the Split Tone blending mode"));
  // count() matches the size of kModes because setupUi adds one item per entry. An item added to
  // the combo elsewhere would make kModes[i] read past the end of the array.
  for (int i = 0; i < modeComboBox->count(); ++i) modeComboBox->setItemText(i, tr(kModes[i]));
  resetButton->setText(tr("Reset"));
}

// Builds the widgets, describes the two tints to mToner, then connects the signals. The order is
// needed: the descriptions hold widget pointers, and the slots being connected call mToner.
ZRCoreStackPaneSplitTone::ZRCoreStackPaneSplitTone(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneSplitTone) {
  mUi->setupUi(this);
  mUi->hiliteHueSlider->initHueHighlightColors();
  mUi->shadowHueSlider->initHueShadowColors();

  // The closures capture this and test mSplitTone on each call, so they can be made now although
  // initialize assigns it later. While it is null, get answers opaque black, and set and reset do
  // nothing.
  ZRCoreStackPaneToner::Colour highlight;
  highlight.picker = mUi->hiliteColorButton;
  highlight.hueSlider = mUi->hiliteHueSlider;
  highlight.amountSlider = mUi->hiliteAmountSlider;
  highlight.amountStart = QColor(67, 66, 65);
  highlight.get = [this] { return mSplitTone ? mSplitTone->hiliteColor() : ZRColor(0, 0, 0, 255); };
  highlight.set = [this](const ZRColor& color) {
    if (mSplitTone) mSplitTone->setHiliteColor(color);
  };
  highlight.reset = [this] {
    if (mSplitTone) mSplitTone->resetHiliteColor();
  };
  // Mirrors the highlight description with the shadow widgets and accessors. A pointer mixed up
  // between the two would make the controls of one tint edit the other.
  ZRCoreStackPaneToner::Colour shadow;
  shadow.picker = mUi->shadowColorButton;
  shadow.hueSlider = mUi->shadowHueSlider;
  shadow.amountSlider = mUi->shadowAmountSlider;
  shadow.amountStart = QColor(64, 65, 65);
  shadow.get = [this] { return mSplitTone ? mSplitTone->shadowColor() : ZRColor(0, 0, 0, 255); };
  shadow.set = [this](const ZRColor& color) {
    if (mSplitTone) mSplitTone->setShadowColor(color);
  };
  shadow.reset = [this] {
    if (mSplitTone) mSplitTone->resetShadowColor();
  };
  mToner = std::make_unique<ZRCoreStackPaneToner>(this, highlight, shadow);

  Ui_ZRCoreStackPaneSplitTone* ui = mUi;
  // The amount sliders, balance and mode are not connected here because initCtrls binds them from
  // the map. Double-clicking a hue label resets its tint. The list is kept so that the destructor
  // can undo each connection.
  mConnections = {
      connect(ui->swapColorsButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneSplitTone::onSwapColorsButtonClicked),
      connect(ui->hiliteColorButton, &MavrelColorPickerButton::colorChanging, this,
              &ZRCoreStackPaneSplitTone::onHiliteColorChanging),
      connect(ui->hiliteColorButton, &MavrelColorPickerButton::colorChanged, this,
              &ZRCoreStackPaneSplitTone::onHiliteColorChanged),
      connect(ui->shadowColorButton, &MavrelColorPickerButton::colorChanging, this,
              &ZRCoreStackPaneSplitTone::onShadowColorChanging),
      connect(ui->shadowColorButton, &MavrelColorPickerButton::colorChanged, this,
              &ZRCoreStackPaneSplitTone::onShadowColorChanged),
      connect(ui->hiliteHueSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              &ZRCoreStackPaneSplitTone::onHiliteHueSliderChanging),
      connect(ui->hiliteHueSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              &ZRCoreStackPaneSplitTone::onHiliteHueSliderChanged),
      connect(ui->hiliteHueLabel, &MavrelLabel::doubleClicked, this,
              &ZRCoreStackPaneSplitTone::onHiliteHueLabelDoubleClicked),
      connect(ui->shadowHueSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              &ZRCoreStackPaneSplitTone::onShadowHueSliderChanging),
      connect(ui->shadowHueSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              &ZRCoreStackPaneSplitTone::onShadowHueSliderChanged),
      connect(ui->shadowHueLabel, &MavrelLabel::doubleClicked, this,
              &ZRCoreStackPaneSplitTone::onShadowHueLabelDoubleClicked),
      // A cancelled chooser leaves the colour and the history as they were.
      connect(ui->hiliteColorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              [this] { mToner->colorCanceled(ZRCoreStackPaneToner::kHighlight); }),
      connect(ui->shadowColorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              [this] { mToner->colorCanceled(ZRCoreStackPaneToner::kShadow); }),
  };
}

// The widgets are children of the pane and are destroyed after this body, so the signals are cut
// first; the slots and lambdas dereference mToner. mToner goes before mUi because it was built
// from the widgets and closures set up here. Deleting mUi frees the struct of pointers, not the
// widgets.
ZRCoreStackPaneSplitTone::~ZRCoreStackPaneSplitTone() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mToner.reset();
  delete mUi;
}

// The cast comes after the base call, which takes in the bundle, and before reload, which shows
// the tints read through mSplitTone. A bundle of another type makes the cast give null: the map's
// controls are still bound, while the tint closures fall back to black and to doing nothing.
int32_t ZRCoreStackPaneSplitTone::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  mSplitTone = dynamic_cast<ZRCoreStackBundleSplitTone*>(bundle());
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The tints are shown even if the base reload failed, and its result is returned afterwards.
// mToner has existed since the constructor, so it needs no null check.
int32_t ZRCoreStackPaneSplitTone::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  mToner->show();
  return result;
}

// Adds the two hue fields, which are not in the control map, at fixed positions. With a list of
// highlight amount, balance, shadow amount, the first insert puts the highlight hue in front and
// the second puts the shadow hue at index 3: highlight hue, highlight amount, balance, shadow hue,
// shadow amount, as on screen. A list shorter than three is passed on as it is, since index 3
// would not fall before the shadow amount. The insertions come first so that MavrelWidget receives
// the finished order.
void ZRCoreStackPaneSplitTone::setTabFocusList(QList<QWidget*>& list) {
  if (list.size() >= 3) {
    list.insert(0, mUi->hiliteHueSlider->lineEdit());
    list.insert(3, mUi->shadowHueSlider->lineEdit());
  }
  MavrelWidget::setTabFocusList(list);
}

// The which argument of these three is ZRCoreStackPaneToner::kHighlight or kShadow; it is handed
// through unchecked.
void ZRCoreStackPaneSplitTone::onColorChanging(int which, const QColor& color) { mToner->colorChanging(which, color); }

void ZRCoreStackPaneSplitTone::onColorChanged(int which, const QColor& color) { mToner->colorChanged(which, color); }

void ZRCoreStackPaneSplitTone::onColorReset(int which) { mToner->reset(which); }

void ZRCoreStackPaneSplitTone::updateHiliteColor(const QColor& color) {
  mToner->updateColor(ZRCoreStackPaneToner::kHighlight, color);
}

void ZRCoreStackPaneSplitTone::updateShadowColor(const QColor& color) {
  mToner->updateColor(ZRCoreStackPaneToner::kShadow, color);
}

void ZRCoreStackPaneSplitTone::updateHiliteHueAngle(const int& angle) {
  mToner->updateHueAngle(ZRCoreStackPaneToner::kHighlight, angle);
}

void ZRCoreStackPaneSplitTone::updateShadowHueAngle(const int& angle) {
  mToner->updateHueAngle(ZRCoreStackPaneToner::kShadow, angle);
}

void ZRCoreStackPaneSplitTone::onSwapColorsButtonClicked() { mToner->swap(); }

// Picker and hue slider show the same tint, so once the colour is passed on, the slider gets its
// hue: pure blue (0, 0, 255) gives 240. A grey has no hue, hsvHue returns -1 for it, and that is
// the angle passed on.
void ZRCoreStackPaneSplitTone::onHiliteColorChanging(const QColor& inColor) {
  onColorChanging(ZRCoreStackPaneToner::kHighlight, inColor);
  updateHiliteHueAngle(inColor.hsvHue());
}

// Same two steps as while the colour is changing, but with the final colour, so that the hue
// slider ends on the value that was chosen.
void ZRCoreStackPaneSplitTone::onHiliteColorChanged(const QColor& inColor) {
  onColorChanged(ZRCoreStackPaneToner::kHighlight, inColor);
  updateHiliteHueAngle(inColor.hsvHue());
}

// Works as for the highlights, including the angle -1 for a grey, and leaves the highlight
// controls alone.
void ZRCoreStackPaneSplitTone::onShadowColorChanging(const QColor& inColor) {
  onColorChanging(ZRCoreStackPaneToner::kShadow, inColor);
  updateShadowHueAngle(inColor.hsvHue());
}

void ZRCoreStackPaneSplitTone::onShadowColorChanged(const QColor& inColor) {
  onColorChanged(ZRCoreStackPaneToner::kShadow, inColor);
  updateShadowHueAngle(inColor.hsvHue());
}

// Here the slider is the source, so its value goes straight to mToner without
// updateHiliteHueAngle. The picker slots need that extra call because their change starts outside
// the slider.
void ZRCoreStackPaneSplitTone::onHiliteHueSliderChanging(int inValue) {
  mToner->hueChanging(ZRCoreStackPaneToner::kHighlight, inValue);
}

void ZRCoreStackPaneSplitTone::onHiliteHueSliderChanged(int inValue) {
  mToner->hueChanged(ZRCoreStackPaneToner::kHighlight, inValue);
}

// The gesture is on the hue label, yet it resets the whole colour: the reset closure for this tint
// calls resetHiliteColor, not a reset of the angle alone.
void ZRCoreStackPaneSplitTone::onHiliteHueLabelDoubleClicked() { onColorReset(ZRCoreStackPaneToner::kHighlight); }

// The shadow hue follows the same direct route as the highlight hue; the index alone decides which
// set of widgets and closures mToner works with.
void ZRCoreStackPaneSplitTone::onShadowHueSliderChanging(int inValue) {
  mToner->hueChanging(ZRCoreStackPaneToner::kShadow, inValue);
}

void ZRCoreStackPaneSplitTone::onShadowHueSliderChanged(int inValue) {
  mToner->hueChanged(ZRCoreStackPaneToner::kShadow, inValue);
}

void ZRCoreStackPaneSplitTone::onShadowHueLabelDoubleClicked() { onColorReset(ZRCoreStackPaneToner::kShadow); }

/*
 * Builds the Noise Reduction pane and adds what plain parameter binding cannot do. kControlMap
 * serves twice, first to create the labelled slider rows and then to bind the widgets to filter
 * parameters. The "Apply to" list decides whether the range slider is enabled and gains a "Custom"
 * entry while a picked colour is in use or the dropper is armed. Holding Alt while dragging
 * luminance or detail switches the bundle to a special view, which ends on release or when the
 * pane hides. The bundle pointer is cached by initialize and tested before use, since it is null
 * until then.
 */
#include "ZRCoreStackPaneNoiseReduction.h"

#include "PCBundleSupport.h"
#include "IPaneToolSessions.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleNoiseReduction.h"
#include "ZRCoreStackPaneColorDropper.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

// These are the untranslated source texts; findText translates them before it compares them with
// the entries.
const char ZRCoreStackPaneNoiseReduction::kAllStr[] = "All";
const char ZRCoreStackPaneNoiseReduction::kCustomStr[] = "Custom";

namespace {

// The order matters to setupUi, which adds three rows from this map, then the dropper row, then
// one more: the three amount sliders must stay ahead of rangeSlider. Entries without a "text" are
// bound here too, but their widgets are made by hand.
const char kControlMap[] = R"([
  {"widget": "luminanceSlider", "label": "luminanceLabel", "stack_item": "ZRCoreFilterNoiseReduction", "key": "NoiseReductionLumaAmount", "item_type": "sliderFloat", "gradient_colors": [[91,91,91],[177,177,177]], "range": "Automatic",
   "text": "Luminance", "tip": "Adjust the amount of noise reduction"},
  {"widget": "colorSlider", "label": "colorLabel", "stack_item": "ZRCoreFilterNoiseReduction", "key": "NoiseReductionColorAmount", "item_type": "sliderFloat", "gradient_colors": [[91,91,91],[177,177,177]], "range": "Automatic",
   "text": "Color", "tip": "Adjust the amount of color smoothing"},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterNoiseReduction", "key": "NoiseReductionDetailAmount", "item_type": "sliderFloat", "gradient_colors": [[91,91,91],[177,177,177]], "range": "Automatic",
   "text": "Detail", "tip": "Adjust the detail preservation"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterNoiseReduction", "item_type": "groupButtons"},
  {"widget": "applyToComboBox", "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsApplyType", "item_type": "combo"},
  {"widget": "rangeSlider", "label": "rangeLabel", "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsApplyRange", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Range", "tip": "Adjust the range or fuzziness of the selection."}
])";

const paneforms::StyleButton kStyles[] = {
    {"subtleButton", ":/ZRWidgets/PresetButtons/NoiseReduction/Subtle.png"},
    {"strongButton", ":/ZRWidgets/PresetButtons/NoiseReduction/Strong.png"},
    {"blueSkyButton", ":/ZRWidgets/PresetButtons/NoiseReduction/BlueSky.png"},
    {"shadowsButton", ":/ZRWidgets/PresetButtons/NoiseReduction/Shadows.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// An entry's position is its apply type, so 0 is "All", 4 is "Reds" and 12 is "Neutrals".
// updateRange takes list indexes and stored types alike, so reordering or inserting entries would
// change the meaning of stored values.
const char* const kApplyTypes[] = {
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "All"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Highlights"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Midtones"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Shadows"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Reds"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Greens"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Blues"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Magentas"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Cyans"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Yellows"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Flesh Colors"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Vivid Colors"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneNoiseReduction", "Neutrals"),
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneNoiseReduction", text); }

// The entry that shows exactly the (translated) text, or -1.
int findText(QComboBox* combo, const char* text) {
  // Searches the display text, since the entries are told apart by what they show. The comparison
  // covers the whole text, so a longer entry that merely contains it does not match.
  return combo->findData(tr(text), Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace

// Mixes rows made from the control map with rows made by hand, in the order the form shows them.
void Ui_ZRCoreStackPaneNoiseReduction::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneNoiseReduction"));
  pane->resize(323, 258);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.minimumWidth = 45;
  look.checkable = true;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  // The look above makes each button of the row checkable; this one is then taken out.
  if (auto* shadows = styleGroupWidget->findChild<QAbstractButton*>(QStringLiteral("shadowsButton")))
    shadows->setCheckable(false);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line_2"));
  // Kept as a member because retranslateUi later asks it to set the texts of the rows it made.
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneNoiseReduction");
  rows.addRows(pane, formLayout, 3);
  // Copies the created widgets into the Ui fields, so it must follow the addRows call that made
  // them. The constructor connects to these fields.
  rows.take("luminanceSlider", luminanceLabel, luminanceSlider);
  rows.take("colorSlider", colorLabel, colorSlider);
  rows.take("detailSlider", detailLabel, detailSlider);
  formLayout->addRow(MakeLine(pane, "line"));

  dropButton = new MavrelDropperToolButton(pane);
  dropButton->setObjectName(QStringLiteral("dropButton"));
  dropButton->setCheckable(true);
  dropButton->setIcon(
      QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Cursors/eyedropper_cursor.png")))));
  // Stacks the caption above the list in the field column, which leaves the label column free for
  // the dropper button.
  applyToWidget = MakeField<QWidget>(pane, "applyToWidget");
  auto* applyColumn = new QVBoxLayout(applyToWidget);
  applyColumn->setSpacing(2);
  applyColumn->setContentsMargins(0, 0, 0, 0);
  applyToLabel = new MavrelLabel(applyToWidget);
  applyToLabel->setObjectName(QStringLiteral("applyToLabel"));
  applyToLabel->setMinimumHeight(22);
  applyColumn->addWidget(applyToLabel);
  applyToComboBox = new MavrelComboBox(applyToWidget);
  applyToComboBox->setObjectName(QStringLiteral("applyToComboBox"));
  applyToComboBox->setMinimumHeight(22);
  // Entries start empty and get their texts from retranslateUi. Each index is also recorded as a
  // property, such as MenuEntry4 = "4".
  for (int i = 0; i < int(std::size(kApplyTypes)); ++i) {
    applyToComboBox->addItem(QString());
    applyToComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
  applyColumn->addWidget(applyToComboBox);
  formLayout->addRow(dropButton, applyToWidget);
  rows.addRows(pane, formLayout, 1);
  rows.take("rangeSlider", rangeLabel, rangeSlider);

  widget_2 = MakeResetRow(pane, "widget_2", resetButton);
  formLayout->addRow(widget_2);
  // Runs after the last widget is made, because it uses their pointers without a test.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneNoiseReduction::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Noise Reduction"));
  SetStyleTexts(styleGroupWidget, "subtleButton", tr("Subtle"), tr("Subtle Style"));
  SetStyleTexts(styleGroupWidget, "strongButton", tr("Strong"), tr("Strong Style"));
  SetStyleTexts(styleGroupWidget, "blueSkyButton", tr("Blue Sky"), tr("Blue Sky Style"));
  SetStyleTexts(styleGroupWidget, "shadowsButton", tr("Shadows"), tr("Shadows Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr(" More Styles..."));
  SetRowTexts(applyToLabel, applyToComboBox, tr("Apply to:"),
              tr("Limit the Noise Reduction to a specific color or tonal range."));
  for (int i = 0; i < int(std::size(kApplyTypes)); ++i) applyToComboBox->setItemText(i, tr(kApplyTypes[i]));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

// Builds the widgets first, then the dropper that takes one of them, then the connections. No
// bundle is known yet, so the write hook fetches it when a colour arrives and does nothing if
// there is none.
ZRCoreStackPaneNoiseReduction::ZRCoreStackPaneNoiseReduction(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneNoiseReduction) {
  mUi->setupUi(this);
  ZRCoreStackPaneColorDropper::Hooks hooks;
  hooks.write = [this](const ZRColor& color) {
    if (ZRCoreStackBundleNoiseReduction* nr = noiseReduction()) nr->setBlendApplyColor(color);
  };
  // The list offers "Custom" as soon as the dropper is armed.
  hooks.beforeSession = [this] { addCustomBlendingApplyOption(true); };
  mDropper = std::make_unique<ZRCoreStackPaneColorDropper>(this, mUi->dropButton, IPaneToolSessions::kToolBlendDropper,
                                                           hooks);
  connect(mUi->luminanceSlider, &MavrelHSliderEditWidgetBase::sliderReleased, this,
          &ZRCoreStackPaneNoiseReduction::onLuminanceSliderReleased);
  connect(mUi->detailSlider, &MavrelHSliderEditWidgetBase::sliderReleased, this,
          &ZRCoreStackPaneNoiseReduction::onDetailSliderReleased);
  connect(mUi->dropButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneNoiseReduction::onBlendDropperButtonClicked);
  // Made before the base binds the combo, so the range follows first.
  connect(mUi->applyToComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ZRCoreStackPaneNoiseReduction::onApplyToComboBoxCurrentIndexChanged);
}

// The dropper goes while its button still exists. Deleting mUi frees the struct alone; the widgets
// are children of the pane and go with it.
ZRCoreStackPaneNoiseReduction::~ZRCoreStackPaneNoiseReduction() {
  mDropper.reset();
  delete mUi;
}

ZRCoreStackBundleNoiseReduction* ZRCoreStackPaneNoiseReduction::noiseReduction() const { return mNoiseReduction; }

int32_t ZRCoreStackPaneNoiseReduction::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Cached before initCtrls and reload, as reload reads the blending options through it. For a
  // bundle of another type it is null and the uses below skip their work.
  mNoiseReduction = dynamic_cast<ZRCoreStackBundleNoiseReduction*>(bundle());
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The range is updated even if the base fails. Without a bundle or a blending item the type counts
// as 0, which is "All", so the range row is disabled.
int32_t ZRCoreStackPaneNoiseReduction::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  ZRCoreStackItem* blending = mNoiseReduction ? mNoiseReduction->blendingOptionsStackItem() : nullptr;
  updateRange(blending ? blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)) : 0);
  return result;
}

// Looked up at each call because the entry comes and goes; -1 means that the list does not have it
// now.
int ZRCoreStackPaneNoiseReduction::customIndex() const { return findText(mUi->applyToComboBox, kCustomStr); }

void ZRCoreStackPaneNoiseReduction::render() {
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// Accepts a stored apply type or a list index. "All" limits nothing, so label and slider are
// disabled: type 0 stops at the first test. Type 4, "Reds", passes both tests and enables them.
// The custom type first makes sure that its entry exists and selects it, then enables them too.
void ZRCoreStackPaneNoiseReduction::updateRange(int applyType) {
  const int all = findText(mUi->applyToComboBox, kAllStr);
  if (applyType == all) {
    mUi->rangeLabel->setEnabled(false);
    mUi->rangeSlider->setEnabled(false);
    return;
  }
  if (applyType == kCustomApplyType) {
    addCustomBlendingApplyOption(true);
    // Showing the stored colour choice is no choice of the user's: no command.
    const QSignalBlocker blocker(mUi->applyToComboBox);
    mUi->applyToComboBox->setCurrentText(tr(kCustomStr));
  }
  mUi->rangeLabel->setEnabled(true);
  mUi->rangeSlider->setEnabled(true);
}

// Can be called repeatedly: it inserts only when the entry is absent and removes only when it is
// there. The entry goes at the end, so the fixed entries keep their indexes; after the 13 of
// kApplyTypes it gets index 13.
void ZRCoreStackPaneNoiseReduction::addCustomBlendingApplyOption(bool add) {
  const int custom = customIndex();
  if (add && custom < 0) {
    const QSignalBlocker blocker(mUi->applyToComboBox);
    mUi->applyToComboBox->insertItem(mUi->applyToComboBox->count(), tr(kCustomStr));
  } else if (!add && custom >= 0) {
    mUi->applyToComboBox->removeItem(custom);
  }
}

void ZRCoreStackPaneNoiseReduction::onApplyToComboBoxCurrentIndexChanged(int index) {
  updateRange(index);
  // Choosing another entry drops "Custom". As it stands last, its removal leaves the current index
  // alone: with "Reds" chosen, removing entry 13 keeps the index at 4 and this slot is not entered
  // again.
  if (customIndex() != index) addCustomBlendingApplyOption(false);
  render();
}

// Serves the luminance and detail sliders; the others have no special view. Letting go of Alt in
// the middle of a drag turns the view off at the next step, because the flag is written both ways.
void ZRCoreStackPaneNoiseReduction::sliderValueChanging(ZRCoreStackPaneItemDesc* inDesc) {
  if (!inDesc || !mNoiseReduction) return;
  // Read at every step: the view follows the key during the drag.
  if (inDesc->widget() == mUi->luminanceSlider)
    mNoiseReduction->setShowLumaOnly(altKeyHeld());
  else if (inDesc->widget() == mUi->detailSlider)
    mNoiseReduction->setShowEdgesOnly(altKeyHeld());
}

// Asks the window system for the keys held now, whereas keyboardModifiers() gives the state as of
// the last event received.
bool ZRCoreStackPaneNoiseReduction::altKeyHeld() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

// Switches the view off whether or not Alt is still down, and renders only when the setter returns
// true.
void ZRCoreStackPaneNoiseReduction::onLuminanceSliderReleased() {
  if (mNoiseReduction && mNoiseReduction->setShowLumaOnly(false)) render();
}

void ZRCoreStackPaneNoiseReduction::onDetailSliderReleased() {
  if (mNoiseReduction && mNoiseReduction->setShowEdgesOnly(false)) render();
}

void ZRCoreStackPaneNoiseReduction::hideEvent(QHideEvent* event) {
  ZRCoreStackPane::hideEvent(event);
  // A view left on by a drag that never saw its release ends with the pane.
  if (!mNoiseReduction) return;
  // Both setters are called before the test. Written inside the || expression, the second would be
  // skipped whenever the first returned true, and the edges view would stay on. One render then
  // covers both.
  const bool luma = mNoiseReduction->setShowLumaOnly(false);
  const bool edges = mNoiseReduction->setShowEdgesOnly(false);
  if (luma || edges) render();
}

// The dropper slots pass their calls on to mDropper, which runs the session and writes colours
// through the hook set in the constructor.
void ZRCoreStackPaneNoiseReduction::onBlendDropperButtonClicked() { mDropper->buttonClicked(); }

void ZRCoreStackPaneNoiseReduction::blendDropperChanging(const ZRColor& color) { mDropper->colorChanging(color); }

void ZRCoreStackPaneNoiseReduction::blendDropperChanged(const ZRColor& color) { mDropper->colorChanged(color); }

void ZRCoreStackPaneNoiseReduction::oneShotToolSessionComplete() { mDropper->sessionCleared(); }

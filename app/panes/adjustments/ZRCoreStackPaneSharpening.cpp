/*
 * Builds the sharpening pane and keeps its type combo, its per-type slider groups and the bundle
 * in step. The form holds one group of sliders per sharpening type, a protect group apart from the
 * types, and a style row and a reset row. Sliders and style buttons are bound through the control
 * map during initialize, while the type goes through a selector made in the constructor. Each show
 * reads the type from the bundle into the combo with its signals blocked, then shows the matching
 * controls; a change of the combo travels the other way, through the slot to the selector. The
 * combo entries, the type names and the selector's list share one index, so their order has to
 * stay the same.
 */
#include "ZRCoreStackPaneSharpening.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRCoreStackPaneTypeSelector.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The widget and label names are the object names given in setupUi, so a rename has to be made in
// both places. The item type goes with the slider class built there: umHaloSlider is a
// MavrelSteppedHSliderDoubleEditWidget and is listed as sliderSteppedDouble. The type combo has no
// entry because the type selector handles it.
const char kControlMap[] = R"([
  {"widget": "pgAmountSlider", "label": "pgAmountLabel", "stack_item": "ZRCoreFilterSharpenProgressive", "key": "SharpenProgressiveAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "pgDetailSlider", "label": "pgDetailLabel", "stack_item": "ZRCoreFilterSharpenProgressive", "key": "SharpenProgressiveDetail", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "pgThresholdSlider", "label": "pgThresholdLabel", "stack_item": "ZRCoreFilterSharpenProgressive", "key": "SharpenProgressiveSmoothing", "item_type": "sliderInt", "range": "Actual"},
  {"widget": "umHaloSlider", "label": "umHaloLabel", "stack_item": "ZRCoreFilterUnsharpMask", "key": "UnsharpMaskRadius", "item_type": "sliderSteppedDouble", "range": "point1To60"},
  {"widget": "umAmountSlider", "label": "umAmountLabel", "stack_item": "ZRCoreFilterUnsharpMask", "key": "UnsharpMaskStrength", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "umThresholdSlider", "label": "umThresholdLabel", "stack_item": "ZRCoreFilterUnsharpMask", "key": "UnsharpMaskThreshold", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "hpHaloSlider", "label": "hpHaloLabel", "stack_item": "ZRCoreFilterSharpenHighPass", "key": "SharpenHighPassRadius", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "hpAmountSlider", "label": "hpAmountLabel", "stack_item": "ZRCoreFilterSharpenHighPass", "key": "SharpenHighPassAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterProtectColors", "key": "ProtectColorsProtectDarks", "item_type": "sliderSteppedFloat", "range": "0To64", "gradient_colors": [[1,1,1],[79,79,79]]},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterProtectColors", "key": "ProtectColorsProtectLites", "item_type": "sliderSteppedFloat", "range": "0To64", "gradient_colors": [[255,255,255],[175,175,175]]},
  {"widget": "skinSlider", "label": "skinLabel", "stack_item": "ZRCoreFilterProtectColors", "key": "ProtectColorsProtectSkin", "item_type": "sliderSteppedFloat", "range": "Automatic", "gradient_colors": [[167,120,70],[154,141,128]]},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterProtectColors", "item_type": "groupButtons"}
])";

// retranslateUi looks these buttons up by the same names to set their texts, so the spelling has
// to match exactly, including the capital S of ScreenButton.
const paneforms::StyleButton kStyles[] = {
    {"fixButton", ":/ZRWidgets/PresetButtons/Sharpening/FixFocus.png"},
    {"ScreenButton", ":/ZRWidgets/PresetButtons/Sharpening/Display.png"},
    {"printButton", ":/ZRWidgets/PresetButtons/Sharpening/Print.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The position is the type index: 0 High Pass, 1 Progressive, 2 Unsharp Mask, as in the selector's
// list in the constructor. The macro only marks the strings for extraction; the lookup happens in
// tr(), which has to use the same context string.
const char* const kTypes[] = {
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSharpening", "High Pass"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSharpening", "Progressive"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneSharpening", "Unsharp Mask"),
};

// The Ui_ class uses this function for its texts. Inside the pane's own methods the name tr would
// find QObject's member instead, which looks in the pane class's context.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneSharpening", text); }

// Hands the new group's form back through the reference, replacing the previous one, so rows added
// afterwards land in the group made last. The form is named after its group: "hpWidget" gives
// "hpWidgetLayout".
QWidget* makeGroup(QWidget* pane, QVBoxLayout* layout, const char* name, QFormLayout*& form) {
  auto* group = new QWidget(pane);
  group->setObjectName(QString::fromLatin1(name));
  form = paneforms::MakePaneForm(group, (QByteArray(name) + "Layout").constData());
  layout->addWidget(group);
  return group;
}

// Returns the slider as its concrete class, so it can be assigned to the typed field, and stores
// the label through the reference. The group has to be the widget that owns the form.
template <class Slider>
Slider* addRow(QFormLayout* form, QWidget* group, MavrelLabel*& label, const char* labelName, const char* sliderName) {
  label = paneforms::MakeRowLabel(group, labelName);
  auto* slider = paneforms::MakeField<Slider>(group, sliderName);
  form->addRow(label, slider);
  return slider;
}

}  // namespace

void Ui_ZRCoreStackPaneSharpening::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneSharpening"));
  pane->resize(246, 448);
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(2);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  QFormLayout* form = nullptr;

  typeWidget = makeGroup(pane, verticalLayout, "typeWidget", form);
  styleGroupWidget = MakeStyleRow(typeWidget, kStyles, int(std::size(kStyles)));
  form->addRow(styleGroupWidget);
  form->addRow(MakeLine(typeWidget, "line"));
  typeLabel = MakeRowLabel(typeWidget, "typeLabel");
  typeComboBox = MakeField<MavrelComboBox>(typeWidget, "typeComboBox");
  typeComboBox->setMinimumHeight(22);
  // The entries start empty but have to exist before retranslateUi, which fills as many texts as
  // the combo counts. Each also leaves a numbered property on the combo: for i = 2, MenuEntry2
  // holds "2".
  for (int i = 0; i < int(std::size(kTypes)); ++i) {
    typeComboBox->addItem(QString());
    typeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
  form->addRow(typeLabel, typeComboBox);

  hpWidget = makeGroup(pane, verticalLayout, "hpWidget", form);
  hpHaloSlider = addRow<MavrelHSliderEditWidget>(form, hpWidget, hpHaloLabel, "hpHaloLabel", "hpHaloSlider");
  hpAmountSlider = addRow<MavrelHSliderEditWidget>(form, hpWidget, hpAmountLabel, "hpAmountLabel", "hpAmountSlider");
  pgWidget = makeGroup(pane, verticalLayout, "pgWidget", form);
  pgAmountSlider = addRow<MavrelHSliderEditWidget>(form, pgWidget, pgAmountLabel, "pgAmountLabel", "pgAmountSlider");
  pgDetailSlider = addRow<MavrelHSliderEditWidget>(form, pgWidget, pgDetailLabel, "pgDetailLabel", "pgDetailSlider");
  pgThresholdSlider =
      addRow<MavrelHSliderEditWidget>(form, pgWidget, pgThresholdLabel, "pgThresholdLabel", "pgThresholdSlider");
  umWidget = makeGroup(pane, verticalLayout, "umWidget", form);
  umHaloSlider = addRow<MavrelSteppedHSliderDoubleEditWidget>(form, umWidget, umHaloLabel, "umHaloLabel", "umHaloSlider");
  umAmountSlider = addRow<MavrelHSliderEditWidget>(form, umWidget, umAmountLabel, "umAmountLabel", "umAmountSlider");
  umThresholdSlider =
      addRow<MavrelHSliderEditWidget>(form, umWidget, umThresholdLabel, "umThresholdLabel", "umThresholdSlider");

  // This group is not in the selector's list, so its sliders are not tied to one sharpening type.
  protectWidget = makeGroup(pane, verticalLayout, "protectWidget", form);
  form->addRow(MakeLine(protectWidget, "line_2"));
  protectLabel = new MavrelLabel(protectWidget);
  protectLabel->setObjectName(QStringLiteral("protectLabel"));
  protectLabel->setMinimumHeight(22);
  // The empty widget fills the label column, which puts the heading in the field column above the
  // sliders.
  form->addRow(new QWidget(protectWidget), protectLabel);
  shadowsSlider = addRow<MavrelGradientSteppedHSliderEditWidget>(form, protectWidget, shadowsLabel, "shadowsLabel",
                                                                 "shadowsSlider");
  highlightsSlider = addRow<MavrelGradientSteppedHSliderEditWidget>(form, protectWidget, highlightsLabel,
                                                                    "highlightsLabel", "highlightsSlider");
  skinSlider =
      addRow<MavrelGradientSteppedHSliderEditWidget>(form, protectWidget, skinLabel, "skinLabel", "skinSlider");

  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  verticalLayout->addWidget(resetWidget);
  // Comes after the last widget is made, because it dereferences the labels, sliders and buttons
  // of every group.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

// Sets texts only, so it can run again after a language change. The type loop is bounded by the
// combo's count and indexes kTypes, so the combo may not hold more entries than that array.
void Ui_ZRCoreStackPaneSharpening::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Sharpening"));
  SetStyleTexts(styleGroupWidget, "fixButton", tr("Fix Focus"), tr("Fix Focus Style"));
  SetStyleTexts(styleGroupWidget, "ScreenButton", tr("Screen"), tr("Screen Style"));
  SetStyleTexts(styleGroupWidget, "printButton", tr("Print"), tr("Print Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("None"));
  SetRowTexts(typeLabel, typeComboBox, tr("Type"), tr("Set the sharpening type"));
  for (int i = 0; i < typeComboBox->count(); ++i) typeComboBox->setItemText(i, tr(kTypes[i]));
  SetRowTexts(hpHaloLabel, hpHaloSlider, tr("Halo"), tr("Set the sharpening radius"));
  SetRowTexts(hpAmountLabel, hpAmountSlider, tr("Amount"), tr("Set the sharpening amount"));
  SetRowTexts(pgAmountLabel, pgAmountSlider, tr("Amount"), tr("Set the sharpening amount"));
  SetRowTexts(pgDetailLabel, pgDetailSlider, tr("Detail"), tr("Controls the amount of small details"));
  SetRowTexts(pgThresholdLabel, pgThresholdSlider, tr("Threshold"), tr("Focuses sharpening on just the edges"));
  SetRowTexts(umHaloLabel, umHaloSlider, tr("Halo"), tr("Set the sharpening radius"));
  SetRowTexts(umAmountLabel, umAmountSlider, tr("Amount"), tr("Set the sharpening amount"));
  SetRowTexts(umThresholdLabel, umThresholdSlider, tr("Threshold"), tr("Focuses sharpening on just the edges"));
  protectLabel->setText(tr("Protect:"));
  SetRowTexts(shadowsLabel, shadowsSlider, tr("Shadows"), tr("Removes the sharpening from the shadows"));
  SetRowTexts(highlightsLabel, highlightsSlider, tr("Highlights"), tr("Removes the sharpening from the highlights"));
  SetRowTexts(skinLabel, skinSlider, tr("Skin"), tr("Removes the sharpening from the skin color ranges"));
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneSharpening::ZRCoreStackPaneSharpening(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneSharpening) {
  mUi->setupUi(this);
  // "Actual": the parameter's own range is not the slider's.
  mUi->pgThresholdSlider->setMinimum(0);
  mUi->pgThresholdSlider->setMaximum(64);
  // Adapts a getter of the sharpening bundle to the base bundle pointer the selector passes. A
  // null bundle or one of another class fails the cast and reads as false. The member pointer is
  // captured by value because the returned lambda outlives this call.
  auto flag = [](bool (ZRCoreStackBundleSharpening::*get)() const) {
    return [get](ZRCoreStackBundle* bundle) {
      auto* sharpening = dynamic_cast<ZRCoreStackBundleSharpening*>(bundle);
      return sharpening && (sharpening->*get)();
    };
  };
  // The writing counterpart: with a null bundle or one of another class the call does nothing.
  auto setter = [](void (ZRCoreStackBundleSharpening::*set)(bool)) {
    return [set](ZRCoreStackBundle* bundle, bool on) {
      if (auto* sharpening = dynamic_cast<ZRCoreStackBundleSharpening*>(bundle)) (sharpening->*set)(on);
    };
  };
  // The order is the type index. Choosing "Unsharp Mask" emits 2, which is the entry with umWidget
  // and the unsharp mask flag.
  mTypes = std::make_unique<ZRCoreStackPaneTypeSelector>(
      this, mUi->typeComboBox,
      QVector<ZRCoreStackPaneTypeSelector::Type>{
          {flag(&ZRCoreStackBundleSharpening::isHighPassFilterEnabled),
           setter(&ZRCoreStackBundleSharpening::setHighPassFilterEnabled), mUi->hpWidget},
          {flag(&ZRCoreStackBundleSharpening::isProgressiveFilterEnabled),
           setter(&ZRCoreStackBundleSharpening::setProgressiveFilterEnabled), mUi->pgWidget},
          {flag(&ZRCoreStackBundleSharpening::isUnsharpMaskFilterEnabled),
           setter(&ZRCoreStackBundleSharpening::setUnsharpMaskFilterEnabled), mUi->umWidget},
      });
  // Connected once the selector exists, since the slot dereferences it; the index change from
  // filling the combo in setupUi has already passed by then. The handle is kept for the
  // destructor.
  mTypeConnection = connect(mUi->typeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                            &ZRCoreStackPaneSharpening::onTypeComboBoxCurrentIndexChanged);
}

// The child widgets live on until the QWidget base destructor, so the combo is cut off before the
// selector its slot uses is destroyed. Deleting mUi frees only the struct of pointers; the widgets
// belong to their Qt parents.
ZRCoreStackPaneSharpening::~ZRCoreStackPaneSharpening() {
  disconnect(mTypeConnection);
  mTypes.reset();
  delete mUi;
}

// The bundle is read and the controls are bound only after the base set-up has succeeded. The
// first error ends the sequence and is returned, so a failed binding never reaches reload().
int32_t ZRCoreStackPaneSharpening::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// A visible pane gets a posted show event, which runs showEvent() without the pane being hidden
// first; the event queue owns and deletes the event. A hidden pane posts nothing, as its real show
// does the same work. The event is posted even when the base reload fails, and that error is still
// returned.
int32_t ZRCoreStackPaneSharpening::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  // The type and its controls follow the bundle at the next show, on the next turn of the
  // event loop.
  if (isVisible()) QCoreApplication::postEvent(this, new QShowEvent());
  return result;
}

void ZRCoreStackPaneSharpening::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  updatePane();
}

// The type is read once and used for both steps, so the combo and the visible group cannot
// disagree.
void ZRCoreStackPaneSharpening::updatePane() {
  const SharpenTypeIndex index = getSharpeningTypeIndex(bundle());
  updateTypeComboBox(index);
  showHideControls(index);
}

// Without a bundle the result is 0, High Pass, and the selector is not asked.
ZRCoreStackPaneSharpening::SharpenTypeIndex ZRCoreStackPaneSharpening::getSharpeningTypeIndex(
    ZRCoreStackBundle* bundle) const {
  return static_cast<SharpenTypeIndex>(bundle ? mTypes->typeFromBundle(bundle) : 0);
}

// Without the blocker, moving the combo from 0 to a stored type 2 would emit the index change and
// run the slot as if the user had chosen that type, merely because the pane was shown. The block
// lasts until the function returns.
void ZRCoreStackPaneSharpening::updateTypeComboBox(SharpenTypeIndex index) {
  const QSignalBlocker blocker(mUi->typeComboBox);
  mUi->typeComboBox->setCurrentIndex(index);
}

void ZRCoreStackPaneSharpening::showHideControls(SharpenTypeIndex index) { mTypes->showType(index); }

// Runs only when the index really changes, so picking the current entry again does not get here.
void ZRCoreStackPaneSharpening::onTypeComboBoxCurrentIndexChanged(int currentIndex) {
  mTypes->typeChosen(currentIndex);
}

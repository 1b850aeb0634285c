/*
 * Builds the Vintage pane, whose sliders and style buttons are bound by the control map while the
 * colour combo is run by mStyles. Hovering an entry, choosing one and closing the list each go
 * from a combo signal to that helper, which reaches the bundle through a callback. In the other
 * direction, a successful reload() has the helper set the combo from the bundle. The combo has to
 * be filled and the helper made before the signals are connected, and the destructor takes these
 * apart before it frees mUi.
 */
#include "ZRCoreStackPaneVintage.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleVintage.h"
#include "ZRCoreStackPaneCurveStyles.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

#include <iterator>

namespace {

// The order of the slider entries matters: setupUi() adds them two at a time, with the grain
// heading between the pairs. Two entries share the text "Amount" and are told apart by their
// widget names.
const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterVintage", "key": "VintageAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Amount", "tip": "Adjust the amount of the vintage color"},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterVintage", "key": "VintageSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]],
   "text": "Saturation", "tip": "Adjust the color saturation of the original image", "field_tip": false},
  {"widget": "grainAmountSlider", "label": "grainAmountLabel", "stack_item": "ZRCoreFilterVintage", "key": "VintageGrainAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Amount", "tip": "Adjust the amount of film grain"},
  {"widget": "grainSizeSlider", "label": "grainSizeLabel", "stack_item": "ZRCoreFilterVintage", "key": "VintageGrainSize", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Size", "tip": "Adjust the size of the film grain"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterVintage", "item_type": "groupButtons"}
])";

// These names are looked up again in setupUi(), for the wider buttons, and in retranslateUi(), for
// the texts.
const paneforms::StyleButton kStyles[] = {
    {"blueYellowButton", ":/ZRWidgets/PresetButtons/Vintage/Blue-Yellow.png"},
    {"coolButton", ":/ZRWidgets/PresetButtons/Vintage/Cool.png"},
    {"redYellowButton", ":/ZRWidgets/PresetButtons/Vintage/Red-Yellow.png"},
    {"warmButton", ":/ZRWidgets/PresetButtons/Vintage/Warm.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The context here is the pane's class name without the "Ui_" prefix, and the rows below are given
// the same one.
QString tr(const char* text) { return QCoreApplication::translate("ZRCoreStackPaneVintage", text); }

}  // namespace

void Ui_ZRCoreStackPaneVintage::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneVintage"));
  pane->resize(272, 246);
  formLayout = MakePaneForm(pane, "formLayout");
  // Only the bottom margin changes; the other three stay as MakePaneForm() set them.
  QMargins margins = formLayout->contentsMargins();
  margins.setBottom(4);
  formLayout->setContentsMargins(margins);
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  // The two-colour names need the wider buttons.
  for (const char* wide : {"blueYellowButton", "redYellowButton"})
    if (auto* button = styleGroupWidget->findChild<MavrelToolButtonItem*>(QString::fromLatin1(wide))) button->setLeastWidth(55);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  colorLabel = MakeRowLabel(pane, "colorLabel");
  // Left without entries here; the pane's constructor fills it once setupUi() is done.
  colorComboBox = MakeField<MavrelComboBox>(pane, "colorComboBox");
  colorComboBox->setMinimumHeight(22);
  formLayout->addRow(colorLabel, colorComboBox);
  rows = ZRCorePaneMapRows(kControlMap, "ZRCoreStackPaneVintage");
  // Adds the first two entries, Amount and Saturation. The remaining sliders wait until the grain
  // heading is in the form, since rows appear in the order they are added.
  rows.addRows(pane, formLayout, 2);
  rows.take("amountSlider", amountLabel, amountSlider);
  rows.take("saturationSlider", saturationLabel, saturationSlider);
  formLayout->addRow(MakeLine(pane, "line2"));
  mLabel = MakeField<MavrelLabel>(pane, "mLabel");
  mLabel->setMinimumHeight(22);
  // The empty widget fills the label column, so the heading lines up with the fields.
  formLayout->addRow(new QWidget(pane), mLabel);
  // Goes on from where the first call stopped and adds the two grain sliders, so an entry put in
  // front of them in the map would shift both groups.
  rows.addRows(pane, formLayout, 2);
  rows.take("grainAmountSlider", grainAmountLabel, grainAmountSlider);
  rows.take("grainSizeSlider", grainSizeLabel, grainSizeSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  // Added as a single widget, so the reset row spans both columns.
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  colorComboBox->setCurrentIndex(-1);
  QMetaObject::connectSlotsByName(pane);
}

// The combo's entries are not renamed here, only its label and tip; the row texts come from the
// map through rows.retranslate().
void Ui_ZRCoreStackPaneVintage::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Vintage"));
  SetStyleTexts(styleGroupWidget, "blueYellowButton", tr("Blue-Yellow"), tr("Blue - Yellow"));
  SetStyleTexts(styleGroupWidget, "coolButton", tr("Cool"), tr("Cool"));
  SetStyleTexts(styleGroupWidget, "redYellowButton", tr("Red-Yellow"), tr("Red - Yellow"));
  SetStyleTexts(styleGroupWidget, "warmButton", tr("Warm"), tr("Warm"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(colorLabel, colorComboBox, tr("Color"), tr("Select a vintage style"));
  mLabel->setText(tr("Film Grain:"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneVintage::ZRCoreStackPaneVintage(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneVintage) {
  mUi->setupUi(this);
  // Filled before the connections below, because Qt also emits currentIndexChanged when code
  // changes the index, and that would reach the slot as a choice by the user.
  populateComboBoxCurvesData();
  // The callback asks for the bundle each time it is called, because there is none yet:
  // initialize() runs after the constructor.
  mStyles = std::make_unique<ZRCoreStackPaneCurveStyles>(this, mUi->colorComboBox,
                                                         [this]() -> PCCurveLookBundle* { return vintage(); });
  // highlighted fires while the pointer or the keys move through the open list and leads to a
  // preview; currentIndexChanged leads to the choice. A later setCurrentIndex() on this combo also
  // ends up in chosen() unless its signals are blocked.
  mConnections = {
      connect(mUi->colorComboBox, QOverload<int>::of(&QComboBox::highlighted), this,
              &ZRCoreStackPaneVintage::onColorComboBoxChanging),
      connect(mUi->colorComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &ZRCoreStackPaneVintage::onColorComboBoxChanged),
      // A list closed without a choice gives the filter the stored curves back.
      connect(mUi->colorComboBox, &MavrelComboBoxBase::hidingPopup, this, [this] { mStyles->popupHidden(); }),
  };
}

ZRCoreStackPaneVintage::~ZRCoreStackPaneVintage() {
  // Cut first, since the slots and the lambda dereference mStyles, and a combo signal during the
  // steps below would otherwise reach a helper that is gone.
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  // Has to run while mUi is alive, because curvesComboBox() reads the combo from it.
  releaseComboBoxCurvesData();
  // Reset by hand: as a member it would otherwise outlive mUi, whose combo it was given.
  mStyles.reset();
  delete mUi;
}

// Null without a bundle or with one of another type, so callers must be ready for that.
ZRCoreStackBundleVintage* ZRCoreStackPaneVintage::vintage() const {
  return dynamic_cast<ZRCoreStackBundleVintage*>(bundle());
}

MavrelComboBox* ZRCoreStackPaneVintage::curvesComboBox() const { return mUi->colorComboBox; }

QString ZRCoreStackPaneVintage::resourceUrlPrefix() const { return kCurvesResourceUrlPrefix; }

// With curvesComboBox() and resourceUrlPrefix(), this is what the pane supplies to its
// ZRCoreStackPaneCurvesData base: the combo, the prefix and the names of the styles.
ZRCoreStackPaneCurvesData::KeyToDisplayNameMap ZRCoreStackPaneVintage::curvesKeyToDisplayNameMap() {
  return kCurvesKeyToDisplayNameMap;
}

// Binding comes before reload(), which fills the controls and also sets the colour combo. The
// first failure ends the sequence and is returned.
int32_t ZRCoreStackPaneVintage::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

int32_t ZRCoreStackPaneVintage::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  // When the base fails, the combo is left showing what it showed before.
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateColorsComboBox(bundle());
  return result;
}

// The argument is ignored; the helper gets the bundle from its own callback.
void ZRCoreStackPaneVintage::updateColorsComboBox(ZRCoreStackBundle*) { mStyles->show(); }

// Here the bundle passed in is used, not the one from vintage(), so a caller may preview a style
// on a bundle of its choice.
void ZRCoreStackPaneVintage::updateStyleChanging(ZRCoreStackBundle* bundle) { mStyles->previewStyle(bundle); }

void ZRCoreStackPaneVintage::onColorComboBoxChanging(int inIndex) { mStyles->highlighted(inIndex); }

// The index is passed on unchecked, including the -1 that Qt sends when the combo is left with no
// current entry.
void ZRCoreStackPaneVintage::onColorComboBoxChanged(int inIndex) { mStyles->chosen(inIndex); }

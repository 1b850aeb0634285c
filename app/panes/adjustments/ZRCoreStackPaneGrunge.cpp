/*
 * Builds the grunge form by hand and binds its controls to the "ZRCoreFilterGrunge" item through a
 * JSON control map. The constructor creates the widgets; initialize() sets up the base, binds the
 * map and reloads. On top of the bound values the pane keeps one rule of its own: the glow mode
 * row is enabled by what the glow amount slider shows. That state is stored nowhere, so reload()
 * and the two change callbacks recompute it through the same method.
 */
#include "ZRCoreStackPaneGrunge.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>

#include <iterator>

namespace {

// This map only binds: it has no texts, since setupUi() makes the widgets and retranslateUi()
// words them. The names must match the object names given there, and "gradient_colors" goes with
// the two gradient sliders, brightness and saturation.
const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[80,80,80]]},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90,90,90],[72,149,192]]},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeDetail", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "glowAmountSlider", "label": "glowAmountLabel", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeGlowAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "glowModeComboBox", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeGlowStyle", "item_type": "combo"},
  {"widget": "grainAmountSlider", "label": "grainAmountLabel", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeGrainAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "grainSizeSlider", "label": "grainSizeLabel", "stack_item": "ZRCoreFilterGrunge", "key": "GrungeGrainSize", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterGrunge", "item_type": "groupButtons"}
])";

// The names are the handles by which retranslateUi() gives each button its texts, so a new button
// here needs a line there as well.
const paneforms::StyleButton kStyles[] = {
    {"normalButton", ":/ZRWidgets/PresetButtons/Grunge/Normal.png"},
    {"lighterButton", ":/ZRWidgets/PresetButtons/Grunge/Lighter.png"},
    {"darkerButton", ":/ZRWidgets/PresetButtons/Grunge/Darker.png"},
    {"strongButton", ":/ZRWidgets/PresetButtons/Grunge/Strong.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The glow modes; the entry's index is the value of "GrungeGlowStyle".
const char* const kGlowModes[] = {
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Lighten"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Darken"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Multiply"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Screen"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Overlay"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Overlay Strong"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Softlight"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneGrunge", "Softlight Strong"),
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneGrunge", text); }

MavrelLabel* heading(QWidget* parent, const char* name) {
  auto* label = new MavrelLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setMinimumHeight(22);
  return label;
}

// Changes a copy of the widget's current font, so family and weight stay as they were and only the
// size differs.
void setPointSize(QWidget* widget, int points) {
  QFont font = widget->font();
  font.setPointSize(points);
  widget->setFont(font);
}

}  // namespace

void Ui_ZRCoreStackPaneGrunge::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneGrunge"));
  pane->resize(262, 358);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  amountLabel = MakeRowLabel(pane, "amountLabel");
  amountSlider = MakeField<MavrelHSliderEditWidget>(pane, "amountSlider");
  setPointSize(amountSlider, 11);
  formLayout->addRow(amountLabel, amountSlider);
  brightnessLabel = MakeRowLabel(pane, "brightnessLabel");
  brightnessSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "brightnessSlider");
  formLayout->addRow(brightnessLabel, brightnessSlider);
  saturationLabel = MakeRowLabel(pane, "saturationLabel");
  saturationSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "saturationSlider");
  formLayout->addRow(saturationLabel, saturationSlider);
  detailLabel = MakeRowLabel(pane, "detailLabel");
  detailSlider = MakeField<MavrelHSliderEditWidget>(pane, "detailSlider");
  setPointSize(detailSlider, 11);
  formLayout->addRow(detailLabel, detailSlider);
  formLayout->addRow(MakeLine(pane, "line2"));

  glowLabel = heading(pane, "glowLabel");
  // The empty widget fills the label column, so the title stands above the fields rather than
  // above the labels.
  formLayout->addRow(new QWidget(pane), glowLabel);
  glowAmountLabel = MakeRowLabel(pane, "glowAmountLabel", 11);
  glowAmountSlider = MakeField<MavrelHSliderEditWidget>(pane, "glowAmountSlider");
  formLayout->addRow(glowAmountLabel, glowAmountSlider);
  glowModeLabel = MakeRowLabel(pane, "glowModeLabel", 11);
  glowModeComboBox = MakeField<MavrelComboBox>(pane, "glowModeComboBox");
  // Blank entries only fix the count at eight; retranslateUi() writes the texts into them by
  // index, so a later call renames the entries without rebuilding the list.
  for (int i = 0; i < int(std::size(kGlowModes)); ++i) glowModeComboBox->addItem(QString());
  formLayout->addRow(glowModeLabel, glowModeComboBox);
  formLayout->addRow(MakeLine(pane, "line3"));

  grainLabel = heading(pane, "grainLabel");
  formLayout->addRow(new QWidget(pane), grainLabel);
  grainAmountLabel = MakeRowLabel(pane, "grainAmountLabel");
  grainAmountSlider = MakeField<MavrelHSliderEditWidget>(pane, "grainAmountSlider");
  setPointSize(grainAmountSlider, 11);
  formLayout->addRow(grainAmountLabel, grainAmountSlider);
  grainSizeLabel = MakeRowLabel(pane, "grainSizeLabel");
  grainSizeSlider = MakeField<MavrelHSliderEditWidget>(pane, "grainSizeSlider");
  setPointSize(grainSizeSlider, 11);
  // The starting value 100 lies within 50 to 200. Both hold for the unbound form, since binding
  // applies the "Automatic" range of the map.
  grainSizeSlider->setRange(50, 200);
  grainSizeSlider->setValue(100);
  formLayout->addRow(grainSizeLabel, grainSizeSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  resetButton->setMinimumHeight(22);
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneGrunge::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Grunge"));
  SetStyleTexts(styleGroupWidget, "normalButton", tr("Normal"), tr("Normal"));
  SetStyleTexts(styleGroupWidget, "lighterButton", tr("Lighter"), tr("Lighter"));
  SetStyleTexts(styleGroupWidget, "darkerButton", tr("Darker"), tr("Darker"));
  SetStyleTexts(styleGroupWidget, "strongButton", tr("Strong"), tr("Strong"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(amountLabel, amountSlider, tr("Amount"), tr("Adjust the amount of grunge"));
  SetRowTexts(brightnessLabel, nullptr, tr("Brightness"), tr("Adjust the overall brightness"));
  SetRowTexts(saturationLabel, nullptr, tr("Saturation"), tr("Adjusts the underlying saturation"));
  SetRowTexts(detailLabel, detailSlider, tr("Detail"), tr("Adjust the amount of detail enhancement"));
  glowLabel->setText(tr("Glow:"));
  SetRowTexts(glowAmountLabel, glowAmountSlider, tr("Amount"), tr("Add a glow"));
  SetRowTexts(glowModeLabel, glowModeComboBox, tr("Mode"), tr("Set the style or blending mode of the glow"));
  // The loop runs to the combo's own count yet indexes kGlowModes, so the combo must not hold more
  // entries than the table; setupUi() adds exactly one for each.
  for (int i = 0; i < glowModeComboBox->count(); ++i) glowModeComboBox->setItemText(i, tr(kGlowModes[i]));
  // Selects Lighten, whichever entry was current, so a stored mode has to be shown after this
  // call. At start-up that order holds: the constructor gets here first, and initialize() reloads
  // later.
  glowModeComboBox->setCurrentIndex(0);
  grainLabel->setText(tr("Film Grain:"));
  SetRowTexts(grainAmountLabel, grainAmountSlider, tr("Amount"), tr("Add film grain"));
  SetRowTexts(grainSizeLabel, grainSizeSlider, tr("Size"), tr("Adjust the size of the film grain"));
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneGrunge::ZRCoreStackPaneGrunge(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneGrunge) {
  mUi->setupUi(this);
}

ZRCoreStackPaneGrunge::~ZRCoreStackPaneGrunge() { delete mUi; }

// Stops at the first step that fails and returns its code, so a failed binding is not followed by
// a reload. The final reload() is this class's override, which also gives the glow mode row its
// first enabled state.
int32_t ZRCoreStackPaneGrunge::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The base goes first, because the rule reads the slider and must see the freshly loaded amount.
// The rule is applied even when the base reports an error, and that error is still what the caller
// gets.
int32_t ZRCoreStackPaneGrunge::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  updateGlowModeComboBoxEnabledState();
  return result;
}

// Reads the slider, not the bundle, so during a drag it follows the value on screen. The test is
// strict: at 0 the mode's label and combo are disabled, at 1 they are enabled.
void ZRCoreStackPaneGrunge::updateGlowModeComboBoxEnabledState() {
  const bool glow = mUi->glowAmountSlider->value() > 0;
  mUi->glowModeLabel->setEnabled(glow);
  mUi->glowModeComboBox->setEnabled(glow);
}

// Called while a slider moves. The widget comparison lets other controls pass without work, and a
// null binding is ignored.
void ZRCoreStackPaneGrunge::sliderValueChanging(ZRCoreStackPaneItemDesc* binding) {
  if (binding && binding->widget() == mUi->glowAmountSlider) updateGlowModeComboBoxEnabledState();
}

// The same check once a change is committed, so the row matches the final amount even if the last
// drag step showed another.
void ZRCoreStackPaneGrunge::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  if (binding && binding->widget() == mUi->glowAmountSlider) updateGlowModeComboBoxEnabledState();
}

/*
 * Builds the glow form and binds it to the "ZRCoreFilterGlow" item through one JSON control map.
 * The constructor creates the widgets: the amount and halo rows are generated from the map, while
 * the style buttons, mode combo and reset row are made by hand. initialize() then hands the same
 * map to initCtrls() and reloads. The pane has no value handling of its own, so a control's key
 * and kind are changed in the map.
 */
#include "ZRCoreStackPaneGlow.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

#include <iterator>

namespace {

// Read twice: setupUi() turns the first two entries into labelled rows, which is why they carry
// "text" and "tip", and initialize() binds all four. Widgets are known here only by name, so a
// widget renamed in setupUi() must be renamed here too.
const char kControlMap[] = R"([
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterGlow", "key": "GlowAmount", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Amount", "tip": "Set the glow amount"},
  {"widget": "haloSlider", "label": "haloLabel", "stack_item": "ZRCoreFilterGlow", "key": "GlowRadius", "item_type": "sliderInt", "range": "Automatic",
   "text": "Halo", "tip": "Set the glow halo"},
  {"widget": "modeComboBox", "stack_item": "ZRCoreFilterGlow", "key": "GlowStyle", "item_type": "combo"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterGlow", "item_type": "groupButtons"}
])";

const paneforms::StyleButton kStyles[] = {
    {"normalButton", ":/ZRWidgets/PresetButtons/Glow/Normal.png"},
    {"lighterButton", ":/ZRWidgets/PresetButtons/Glow/Lighter.png"},
    {"darkerButton", ":/ZRWidgets/PresetButtons/Glow/Darker.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The blend modes of the glow; the entry at index n stands for "GlowStyle" n.
const char* const kModes[] = {
    QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Lighten"),        QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Darken"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Multiply"),       QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Screen"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Overlay"),        QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Overlay Strong"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Softlight"),      QT_TRANSLATE_NOOP("ZRCoreStackPaneGlow", "Softlight Strong"),
};

QString tr(const char* text) { return QCoreApplication::translate("ZRCoreStackPaneGlow", text); }

}  // namespace

void Ui_ZRCoreStackPaneGlow::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneGlow"));
  pane->resize(246, 153);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.checkable = true;
  look.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line"));
  rows = ZRCorePaneMapRows(kControlMap, "ZRCoreStackPaneGlow");
  // The count covers the two slider entries at the head of the map. The rows must exist before
  // take() can hand their label and slider to the typed members.
  rows.addRows(pane, formLayout, 2);
  rows.take("amountSlider", amountLabel, amountSlider);
  rows.take("haloSlider", haloLabel, haloSlider);
  modeLabel = MakeRowLabel(pane, "modeLabel");
  modeComboBox = MakeField<MavrelComboBox>(pane, "modeComboBox");
  modeComboBox->setMinimumHeight(22);
  formLayout->addRow(modeLabel, modeComboBox);
  widget = MakeResetRow(pane, "widget", resetButton);
  formLayout->addRow(widget);
  // Comes after the last row, because it writes through the label, combo and button pointers set
  // above.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneGlow::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Glow"));
  SetStyleTexts(styleGroupWidget, "normalButton", tr("Normal"), tr("Normal"));
  SetStyleTexts(styleGroupWidget, "lighterButton", tr("Lighter"), tr("Lighter"));
  SetStyleTexts(styleGroupWidget, "darkerButton", tr("Darker"), tr("Darker"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(modeLabel, modeComboBox, tr("Mode"), tr("Set the glow mode"));
  // The entries carry their "GlowStyle" values, so the order of the texts may change with
  // a translation without changing what is stored.
  modeComboBox->clear();
  // Entry 3, Screen, gets the property "MenuEntry3" with the text "3". The list was emptied first,
  // so a second call does not add the eight modes again.
  for (int i = 0; i < int(std::size(kModes)); ++i) {
    modeComboBox->addItem(tr(kModes[i]));
    modeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneGlow::ZRCoreStackPaneGlow(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneGlow) {
  mUi->setupUi(this);
}

// Frees the struct, not the widgets it points to: those are children of the pane, and Qt deletes
// them with it.
ZRCoreStackPaneGlow::~ZRCoreStackPaneGlow() { delete mUi; }

int32_t ZRCoreStackPaneGlow::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // bundle() is read after the base has taken the parameters, and reload() comes after the
  // bindings made here.
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

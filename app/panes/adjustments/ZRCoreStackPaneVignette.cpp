/*
 * Builds the Vignette pane and binds it to the filter. The sliders, the type combo and the style
 * buttons are tied to filter parameters by the control map, so no slot here handles them. The
 * centre takes another path: the button's click and the point slots are forwarded to mCentering,
 * which writes the point back through a callback given in the constructor. That helper lives from
 * the constructor to the destructor, and the slots use it without a check.
 */
#include "ZRCoreStackPaneVignette.h"

#include "PCBundleSupport.h"
#include "IPaneToolSessions.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackPaneCentering.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonItem.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QIcon>

#include <iterator>

namespace {

// The first four entries have a label and become rows. The last two have none: setupUi() makes
// those widgets by hand, and their names must match the map for initCtrls() to bind them.
const char kControlMap[] = R"([
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterVignette", "key": "VignetteBrightness", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Brightness", "tip": "Makes your vignette lighter or darker", "field_tip": false},
  {"widget": "sizeSlider", "label": "sizeLabel", "stack_item": "ZRCoreFilterVignette", "key": "VignetteMidpoint", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Size", "tip": "Make the vignette bigger or smaller", "field_tip": false},
  {"widget": "featherSlider", "label": "featherLabel", "stack_item": "ZRCoreFilterVignette", "key": "VignetteFeather", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Feather", "tip": "Set the hardness or feather", "field_tip": false},
  {"widget": "roundnessSlider", "label": "roundnessLabel", "stack_item": "ZRCoreFilterVignette", "key": "VignetteRoundness", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Roundness", "tip": "Darkens the highlights to recover detail", "field_tip": false},
  {"widget": "typeComboBox", "stack_item": "ZRCoreFilterVignette", "key": "VignetteBlendMode", "item_type": "combo"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterVignette", "item_type": "groupButtons"}
])";

// The names serve as keys again in setupUi() and retranslateUi(), so a renamed button has to be
// renamed there too.
const paneforms::StyleButton kStyles[] = {
    {"subtleButton", ":/ZRWidgets/PresetButtons/Vignette/EnhanceSubtle.png"},
    {"strongButton", ":/ZRWidgets/PresetButtons/Vignette/EnhanceStrong.png"},
    {"bigSoftyButton", ":/ZRWidgets/PresetButtons/Vignette/EnhanceStrong.png"},
    {"edgesButton", ":/ZRWidgets/PresetButtons/Vignette/EnhanceEdges.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The type combo's entries and the blend types they stand for.
const struct {
  // Source text only; retranslateUi() translates it, so the combo can change language without
  // being refilled.
  const char* text;
  // Not the same as the entry's position: the second entry, "Subtle", stands for 3 and the third,
  // "Soft", for 2. Reordering the table is fine as long as each text keeps its value.
  const char* value;
} kTypes[] = {
    {QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneVignette", "Normal"), "1"},
    {QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneVignette", "Subtle"), "3"},
    {QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneVignette", "Soft"), "2"},
};

// Same context as the QT_TRANSLATE_NOOP marks above; with another one the type names would not be
// found.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneVignette", text); }

}  // namespace

void Ui_ZRCoreStackPaneVignette::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneVignette"));
  pane->resize(262, 224);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  // Replaces the zero margin of the look with 2 pixels above and below, leaving the sides at 0.
  styleGroupWidget->layout()->setContentsMargins(0, 2, 0, 2);
  // Only these two buttons get the 10 point font; a name that isn't found is skipped.
  for (const char* small : {"strongButton", "bigSoftyButton"}) {
    if (auto* button = styleGroupWidget->findChild<MavrelToolButtonItem*>(QString::fromLatin1(small))) {
      QFont font = button->font();
      font.setPointSize(10);
      button->setFont(font);
    }
  }
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line"));
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneVignette");
  ZRCorePaneMapRows::Look rowLook;
  rowLook.labelPointSize = 11;
  // Four is the number of labelled entries at the head of the map. A new slider needs its entry
  // before the combo's and this count raised.
  rows.addRows(pane, formLayout, 4, rowLook);
  rows.take("brightnessSlider", brightnessLabel, brightnessSlider);
  rows.take("sizeSlider", sizeLabel, sizeSlider);
  rows.take("featherSlider", featherLabel, featherSlider);
  rows.take("roundnessSlider", roundnessLabel, roundnessSlider);
  typeLabel = MakeRowLabel(pane, "typeLabel");
  typeComboBox = MakeField<MavrelComboBox>(pane, "typeComboBox");
  typeComboBox->setMinimumHeight(22);
  // The entries are added empty and get their texts in retranslateUi(). The value of entry i is
  // kept on the combo as the dynamic property "MenuEntry" plus i, so "MenuEntry1" holds "3".
  for (int i = 0; i < int(std::size(kTypes)); ++i) {
    typeComboBox->addItem(QString());
    typeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::fromLatin1(kTypes[i].value));
  }
  formLayout->addRow(typeLabel, typeComboBox);
  centerButton = new MavrelCenteringToolButton(pane);
  centerButton->setObjectName(QStringLiteral("centerButton"));
  // Checkable, so that clicked() carries the new state, which onCenteringButtonClicked() passes
  // on.
  centerButton->setCheckable(true);
  centerButton->setIcon(
      QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Cursors/crosshairs_cursor.png")))));
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  // The centring button takes the label column of the reset row.
  formLayout->addRow(centerButton, resetWidget);
  // Comes after all widgets are made, because it dereferences them, and after the combo is filled,
  // because it only renames entries that exist.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneVignette::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Vignette"));
  SetStyleTexts(styleGroupWidget, "subtleButton", tr("Subtle"), tr("Subtle vignette"));
  SetStyleTexts(styleGroupWidget, "strongButton", tr("Strong"), tr("Strong vignette"));
  SetStyleTexts(styleGroupWidget, "bigSoftyButton", tr("Big Softy"), tr("Strong vignette"));
  SetStyleTexts(styleGroupWidget, "edgesButton", tr("Edges"), tr("Vignette the edges"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(typeLabel, typeComboBox, tr("Type"), tr("Set the vignette style"));
  // The combo's index is used directly in kTypes, so the combo may hold no entries beyond that
  // table's.
  for (int i = 0; i < typeComboBox->count(); ++i) typeComboBox->setItemText(i, tr(kTypes[i].text));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneVignette::ZRCoreStackPaneVignette(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneVignette) {
  mUi->setupUi(this);
  mCentering = std::make_unique<ZRCoreStackPaneCentering>(
      this, mUi->centerButton,
      [this](float x, float y) {
        // The bundle is looked up at each call, not captured, because the constructor runs before
        // initialize(). With no bundle or no first item the point is dropped.
        if (ZRCoreStackItem* vignette = bundle() ? bundle()->stackItemAtIndex(0) : nullptr)
          vignette->setParamZRPointF(CFSTR(ZRPARAM_VignetteCenter), ZRPointF{x, y});
      },
      IPaneToolSessions::kToolCentering);
  // Kept so that the destructor can cut it before the helper goes.
  mButtonConnection =
      connect(mUi->centerButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneVignette::onCenteringButtonClicked);
}

ZRCoreStackPaneVignette::~ZRCoreStackPaneVignette() {
  // Cut first: the slot dereferences mCentering, which is null after the reset below.
  disconnect(mButtonConnection);
  // A placement still open is dropped, never pushed later (the helper's command).
  mCentering.reset();
  // After the helper, which was given a button from mUi. This frees only the struct; widgets
  // created with the pane as parent are deleted by Qt with the pane.
  delete mUi;
}

// The base comes first, as the controls are bound to the bundle it sets up, and reload() last,
// once there are bound controls to fill. A failure stops the sequence and is returned.
int32_t ZRCoreStackPaneVignette::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

void ZRCoreStackPaneVignette::onCenteringButtonClicked(bool inChecked) { mCentering->buttonClicked(inChecked); }

// For a point still moving; onCenteringPointChanged() delivers the final one.
void ZRCoreStackPaneVignette::onCenteringPointChanging(float x, float y) { mCentering->pointChanging(x, y); }

void ZRCoreStackPaneVignette::onCenteringPointChanged(float x, float y) { mCentering->pointChanged(x, y); }

void ZRCoreStackPaneVignette::onClearOneShotToolSession() { mCentering->sessionCleared(); }

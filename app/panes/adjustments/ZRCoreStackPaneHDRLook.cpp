/*
 * Builds the HDR look form mostly from its JSON control map and binds it to the
 * "ZRCoreFilterHDRLook" item. setupUi() lays out the map's eight labelled entries in three
 * batches, and adds the style buttons, the separating lines and the reset row by hand.
 * initialize() passes the same map to initCtrls() and then reloads. The order of the map is
 * therefore the order on screen, and the batch sizes in setupUi() must be adjusted when an entry
 * is added.
 */
#include "ZRCoreStackPaneHDRLook.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>

#include <iterator>

namespace {

// Each slider entry is both a row to build ("text", "tip") and a value to bind ("key"). The style
// group stands last, after the eight entries that addRows() consumes, because it has no label or
// texts and its row is made by hand. The key "HDRLookHilights" is spelled unlike its widget; it
// names the stored value, so the two spellings are not interchangeable.
const char kControlMap[] = R"([
  {"widget": "compressionSlider", "label": "compressionLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookCompression", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Compression", "tip": "Compresses the tonal scale to reveal highlight and shadow detail"},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookDetail", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Detail", "tip": "Enhances the small details by increasing the micro contrast"},
  {"widget": "claritySlider", "label": "clarityLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookClarity", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Clarity", "tip": "Increase the clarity or global contrast "},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookHilights", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[175,175,175],[255,255,255]],
   "text": "Highlights", "tip": "Recover details in the bright highlights like clouds"},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookShadows", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[0,0,0],[80,80,80]],
   "text": "Shadows", "tip": "Reveal details in the deep shadows ", "field_tip": "Reveal details in the deep shadows"},
  {"widget": "vibranceSlider", "label": "vibranceLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookVibrance", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[90,90,90],[191,119,50]],
   "text": "Vibrance", "tip": "Adjusts the vibrance of muted colors ", "field_tip": "Adjusts the vibrance of muted colors"},
  {"widget": "glowSlider", "label": "glowLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookGlow", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Glow", "tip": "Add a bright glow "},
  {"widget": "grungeSlider", "label": "grungeLabel", "stack_item": "ZRCoreFilterHDRLook", "key": "HDRLookGrunge", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Grunge", "tip": "Add a dark, gritty look"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterHDRLook", "item_type": "groupButtons"}
])";

const paneforms::StyleButton kStyles[] = {
    {"naturalButton", ":/ZRWidgets/PresetButtons/HDRLook/Natural.png"},
    {"surrealButton", ":/ZRWidgets/PresetButtons/HDRLook/Surreal.png"},
    {"glowButton", ":/ZRWidgets/PresetButtons/HDRLook/Glow.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The English text is the lookup key within this context, and Qt returns it unchanged when no
// translation is found. Editing a text therefore loses its translation until the catalogue has the
// new wording.
QString tr(const char* text) { return QCoreApplication::translate("ZRCoreStackPaneHDRLook", text); }

}  // namespace

void Ui_ZRCoreStackPaneHDRLook::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneHDRLook"));
  pane->resize(246, 313);
  formLayout = MakePaneForm(pane, "formLayout");
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)));
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  rows = ZRCorePaneMapRows(kControlMap, "ZRCoreStackPaneHDRLook");
  // Each addRows() call goes on where the last one stopped: 3 entries here (compression, detail,
  // clarity), then 2 (highlights, shadows), then 3 (vibrance, glow, grunge), which makes 8. Each
  // take() follows the batch that created its row.
  rows.addRows(pane, formLayout, 3);
  rows.take("compressionSlider", compressionLabel, compressionSlider);
  rows.take("detailSlider", detailLabel, detailSlider);
  rows.take("claritySlider", clarityLabel, claritySlider);
  formLayout->addRow(MakeLine(pane, "line2"));
  rows.addRows(pane, formLayout, 2);
  rows.take("highlightsSlider", highlightsLabel, highlightsSlider);
  rows.take("shadowsSlider", shadowsLabel, shadowsSlider);
  formLayout->addRow(MakeLine(pane, "line3"));
  rows.addRows(pane, formLayout, 3);
  rows.take("vibranceSlider", vibranceLabel, vibranceSlider);
  rows.take("glowSlider", glowLabel, glowSlider);
  rows.take("grungeSlider", grungeLabel, grungeSlider);
  // The base sets each bound slider's range again; the form's minimum only shapes the form
  // before binding.
  detailSlider->setMinimum(-100);
  claritySlider->setMinimum(-100);
  shadowsSlider->setMinimum(-100);
  glowSlider->setMinimum(-100);
  grungeSlider->setMinimum(-100);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  // Slots are matched by the children's object names, so this runs once the children exist and are
  // named.
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneHDRLook::retranslateUi(QWidget* pane) {
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("HDR Look"));
  SetStyleTexts(styleGroupWidget, "naturalButton", tr("Natural"), tr("Natural"));
  SetStyleTexts(styleGroupWidget, "surrealButton", tr("Surreal"), tr("Surreal"));
  SetStyleTexts(styleGroupWidget, "glowButton", tr("Glow"), tr("Glow"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  // The rows keep their texts from the map, so one call renews all eight; the title, the style
  // buttons and the reset button are worded by hand.
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneHDRLook::ZRCoreStackPaneHDRLook(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneHDRLook) {
  mUi->setupUi(this);
}

// The child widgets still exist at this point; the QWidget destructor removes them afterwards, so
// deleting the struct is all that is left to do here.
ZRCoreStackPaneHDRLook::~ZRCoreStackPaneHDRLook() { delete mUi; }

// Base set-up, binding and reload run in that order: the bundle comes from the base, and the
// controls must be bound before values can be loaded into them. The first error ends the sequence
// and is returned.
int32_t ZRCoreStackPaneHDRLook::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

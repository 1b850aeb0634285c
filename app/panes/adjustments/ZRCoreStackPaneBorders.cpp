/*
 * Supplies what is particular to borders, namely texts, style buttons, control map and parameter
 * keys, to an overlay form and an overlay pane that do the shared work. The constructor builds the
 * form first and then passes it, with the keys, the map and two slot names, to setUpOverlay().
 * After that the public methods and slots only forward to the object returned by edits().
 */
#include "ZRCoreStackPaneBorders.h"

#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackPaneOverlayEdits.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelTransformButtons.h>


#include <QCoreApplication>
#include <QFont>

#include <iterator>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

// The context for each lookup here, also handed to retranslateOverlayForm(). The QT_TRANSLATE_NOOP
// entries repeat it as a literal, and the two must stay equal or the mode names find no
// translation.
const char kContext[] = "ZRCoreStackPaneBorders";

// Widgets are named by object name. Category and border hold string values, unlike the mode. The
// hue fill slider has no entry, nor have the colour, rotation, flip and user parameters: their
// keys go to setUpOverlay() in the constructor instead.
const char kControlMap[] = R"([
  {"widget": "modeComboBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersMode", "item_type": "combo"},
  {"widget": "categoryComboBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersCategory", "item_type": "combo", "item_value_type": "string"},
  {"widget": "borderComboBox", "stack_item": "ZRCoreFilterBorders", "key": "BordersName", "item_type": "combo", "item_value_type": "string"},
  {"widget": "opacitySlider", "label": "opacityLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersOpacity", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0, 0, 0], [255, 255, 255]]},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90, 90, 90], [72, 149, 192]]},
  {"widget": "hueSlider", "label": "hueLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersHue", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "cbInvert", "stack_item": "ZRCoreFilterBorders", "key": "BordersInvert", "item_type": "checkbox"},
  {"widget": "cbColorize", "stack_item": "ZRCoreFilterBorders", "key": "BordersColorize", "item_type": "checkbox"},
  {"widget": "amountColorSlider", "label": "amountColorLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersColorizeAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "thicknessSlider", "label": "thicknessLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersThickness", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "fitImageSlider", "label": "fitImageLabel", "stack_item": "ZRCoreFilterBorders", "key": "BordersFitImage", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterBorders", "item_type": "groupButtons"}
])";

// retranslateUi() repeats these names to set the texts, so the spelling must agree, including the
// capital in InstantButton.
const paneforms::StyleButton kStyles[] = {
    {"whiteButton", ":/ZRWidgets/PresetButtons/Border/White.png"},
    {"sloppyButton", ":/ZRWidgets/PresetButtons/Border/Sloppy.png"},
    {"InstantButton", ":/ZRWidgets/PresetButtons/Border/Instant.png"},
    {"emulsionButton", ":/ZRWidgets/PresetButtons/Border/Emulsion.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The entry at index n stands for "BordersMode" n.
const char* const kModes[] = {
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Normal"),     QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Lighter"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Darker"),     QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Screen"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Multiply"),   QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Soft Light"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Overlay"),    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Hard Light"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneBorders", "Color"),
};

// The leading 1 is the code that Qt's SLOT() macro puts before a signature. Such names are
// resolved at run time, so renaming either slot without changing its string still compiles but
// breaks the connection.
const char kChangedSlot[] = "1borderAssetsChanged()";
const char kClosedSlot[] = "1borderAssetsDlgClosed()";

QString tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

// Passes the border-specific names and sizes to the shared form builder. The name borderComboBox
// given here is the one the control map refers to. Texts follow once the form is built.
void Ui_ZRCoreStackPaneBorders::setupUi(QWidget* pane) {
  const Look look{"ZRCoreStackPaneBorders", 487, 538, kStyles, int(std::size(kStyles)),
                  "borderLabel", "borderComboBox", "colorizeLayout", true};
  buildOverlayForm(pane, look);
  // Only this button gets a point size of 10. The font is copied from the button, so its other
  // properties stay, and a button that is not found is skipped.
  if (auto* sloppy = styleGroupWidget->findChild<QWidget*>(QStringLiteral("sloppyButton"))) {
    QFont font = sloppy->font();
    font.setPointSize(10);
    sloppy->setFont(font);
  }
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

// The shared texts are set first, so where both calls set the same text, the border's own wording
// remains.
void Ui_ZRCoreStackPaneBorders::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Borders"));
  retranslateOverlayForm(kContext);
  SetStyleTexts(styleGroupWidget, "whiteButton", tr("White"), tr("White Style"));
  SetStyleTexts(styleGroupWidget, "sloppyButton", tr("Sloppy"), tr("Sloppy Style"));
  SetStyleTexts(styleGroupWidget, "InstantButton", tr("Instant"), tr("Instant Style"));
  SetStyleTexts(styleGroupWidget, "emulsionButton", tr("Emulsion"), tr("Emulsion Style"));
  mLabel_2->setText(tr("Border:"));
  SetRowTexts(categoryLabel, categoryComboBox, tr("Category"), tr("Select the border category"));
  // borderLabel and borderComboBox are references to itemLabel and itemComboBox of the base form,
  // so this sets the texts of the shared item row.
  SetRowTexts(borderLabel, borderComboBox, tr("Border"), tr("Select the border"));
  SetRowTexts(modelLabel, nullptr, tr("Mode"), tr("Set the border mode"));
  SetRowTexts(opacityLabel, opacitySlider, tr("Opacity"), tr("Set the strength or opacity of the border, normally 100"));
  SetRowTexts(brightnessLabel, brightnessSlider, tr("Brightness"), tr("Adjust the brightness of the border"));
  SetRowTexts(saturationLabel, saturationSlider, tr("Saturation"), tr("Adjust the saturation of the border"));
  SetRowTexts(hueLabel, hueSlider, tr("Hue Shift"), tr("Adjust the hue shift of the border"));
  cbInvert->setToolTip(tr("Invert the border color"));
  cbColorize->setToolTip(tr("Colorize the border"));
  SetRowTexts(hueColorLabel, hueColorSlider, tr("Hue Fill"), tr("Adjust the colorize hue fill of the border"));
  SetRowTexts(amountColorLabel, amountColorSlider, tr("Amount"), tr("Adjust the colorize amount of the border"));
  SetRowTexts(thicknessLabel, thicknessSlider, tr("Scale"), tr("Adjust the size of the border to make it thinner"));
  SetRowTexts(fitImageLabel, fitImageSlider, tr("Fit Image"), tr("Adjust the size of the image under the border"));
  // The list is emptied first, so a repeated call does not double the entries. In the constructor
  // this runs before setUpOverlay(), so the modes are in place when the control map is handed
  // over.
  modeComboBox->clear();
  for (int i = 0; i < int(std::size(kModes)); ++i) {
    modeComboBox->addItem(tr(kModes[i]));
    // Records the value of each entry as a string property: Multiply, at index 4, gets MenuEntry4
    // with the value 4, which stands for mode 4.
    modeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
}

// setupUi() must come before setUpOverlay(), which is given the form and needs its widgets to
// exist.
ZRCoreStackPaneBorders::ZRCoreStackPaneBorders(QWidget* parent)
    : ZRCoreStackPaneOverlay(parent), mUi(new Ui_ZRCoreStackPaneBorders) {
  mUi->setupUi(this);
  ZRCoreStackPaneOverlayEdits::Keys keys;
  // CFSTR makes constant strings from literals, so nobody has to release these keys.
  keys.category = CFSTR(ZRPARAM_BordersCategory);
  keys.name = CFSTR(ZRPARAM_BordersName);
  keys.user = CFSTR(ZRPARAM_BordersUser);
  keys.color = CFSTR(ZRPARAM_BordersColorizeColor);
  keys.rotation = CFSTR(ZRPARAM_BordersRotation);
  keys.flipHorizontal = CFSTR(ZRPARAM_BordersFlipHorizontal);
  keys.flipVertical = CFSTR(ZRPARAM_BordersFlipVertical);
  // kBorders tells the shared code which kind of overlay this is; the slot strings name the two
  // slots at the end of this class.
  setUpOverlay(*mUi, ZRCoreStackPaneOverlayEdits::kBorders, keys, kControlMap, kChangedSlot, kClosedSlot);
}

ZRCoreStackPaneBorders::~ZRCoreStackPaneBorders() { delete mUi; }

// The last three arguments correspond to the category, name and user keys set in the constructor
// and together identify one border.
void ZRCoreStackPaneBorders::setBorder(ZRCoreStackBundle* bundle, const QString& category, const QString& name,
                                         bool user) {
  edits()->setAsset(bundle, category, name, user);
}

// kind is passed on as it is; its values are defined by the overlay edits, not here.
void ZRCoreStackPaneBorders::rotateAndFlipBorder(int kind) { edits()->rotateAndFlip(kind); }

// This and the next method must remain slots without arguments, since kChangedSlot and kClosedSlot
// name them in that form.
void ZRCoreStackPaneBorders::borderAssetsChanged() { edits()->assetsChanged(); }
void ZRCoreStackPaneBorders::borderAssetsDlgClosed() { edits()->assetsDlgClosed(); }

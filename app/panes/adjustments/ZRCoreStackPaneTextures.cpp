/*
 * Gives the shared overlay form and overlay base what is particular to textures: style pictures,
 * texts, filter keys, the control map and two slot names. The constructor builds the form first
 * and then passes it to setUpOverlay with the keys and the map. After that the public methods and
 * slots hold no logic of their own and forward to the object behind edits().
 */
#include "ZRCoreStackPaneTextures.h"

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

#include <iterator>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

// Must equal the context written in the kModes entries. QT_TRANSLATE_NOOP needs a literal there,
// so the name is repeated; if the two differ, the lookup misses and the mode names stay in
// English.
const char kContext[] = "ZRCoreStackPaneTextures";

// Unlike a map with "text" and "tip" fields, this one holds bindings only, and retranslateUi
// supplies the texts. Widget names do not always tell the parameter: thicknessSlider drives
// TexturizerScale and is labelled "Scale". The two asset combos are marked as string valued, the
// mode combo is not. The hue fill slider has no entry, so it is not bound through the map.
const char kControlMap[] = R"([
  {"widget": "modeComboBox", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerMode", "item_type": "combo"},
  {"widget": "categoryComboBox", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerCategoryName", "item_type": "combo", "item_value_type": "string"},
  {"widget": "textureComboBox", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerTextureName", "item_type": "combo", "item_value_type": "string"},
  {"widget": "opacitySlider", "label": "opacityLabel", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerOpacity", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0, 0, 0], [255, 255, 255]]},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerSaturation", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[90, 90, 90], [72, 149, 192]]},
  {"widget": "hueSlider", "label": "hueLabel", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerHue", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "cbInvert", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerTextureInvert", "item_type": "checkbox"},
  {"widget": "cbColorize", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerTextureColorize", "item_type": "checkbox"},
  {"widget": "amountColorSlider", "label": "amountColorLabel", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerColorizeAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "thicknessSlider", "label": "thicknessLabel", "stack_item": "ZRCoreFilterTexturizer", "key": "TexturizerScale", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterTexturizer", "item_type": "groupButtons"}
])";

// The style buttons keep object names that do not match their styles.
const paneforms::StyleButton kStyles[] = {
    {"normalButton", ":/ZRWidgets/PresetButtons/Texturizer/Bokeh.png"},
    {"lighterButton", ":/ZRWidgets/PresetButtons/Texturizer/Grunge.png"},
    {"darkerButton", ":/ZRWidgets/PresetButtons/Texturizer/Leak.png"},
    {"darkerButton_2", ":/ZRWidgets/PresetButtons/Texturizer/Postcard.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The entry at index n stands for "TexturizerMode" n.
const char* const kModes[] = {
    QT_TRANSLATE_NOOP("ZRCoreStackPaneTextures", "Normal"), QT_TRANSLATE_NOOP("ZRCoreStackPaneTextures", "Subtle"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneTextures", "Lighter"), QT_TRANSLATE_NOOP("ZRCoreStackPaneTextures", "Darker"),
    QT_TRANSLATE_NOOP("ZRCoreStackPaneTextures", "Replace"),
};

// The leading 1 is what Qt's SLOT() macro puts before a signature. The rest must match the slot
// declared in the header exactly, since the compiler does not check a slot named by a string; the
// same holds for the next constant.
const char kChangedSlot[] = "1textureAssetsChanged()";
const char kClosedSlot[] = "1textureAssetsDlgClosed()";

QString tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

void Ui_ZRCoreStackPaneTextures::setupUi(QWidget* pane) {
  // The values are positional and must keep the order of Look's members. The style count is taken
  // from the array, so a new entry in kStyles needs no change here, only a text in retranslateUi.
  const Look look{"ZRCoreStackPaneTextures", 497, 507, kStyles, int(std::size(kStyles)),
                  "textureLabel", "textureComboBox", "formLayout_2", false};
  // Creates the widgets that retranslateUi uses without null checks, so it has to come first.
  buildOverlayForm(pane, look);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneTextures::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Textures"));
  // The shared texts go in first, so where both set the same widget the texture wording below
  // wins.
  retranslateOverlayForm(kContext);
  // Texts follow the pictures in kStyles, not the object names: darkerButton_2 shows the Postcard
  // picture and so gets the Postcard text.
  SetStyleTexts(styleGroupWidget, "normalButton", tr("Bokeh"), tr("Bokeh Style"));
  SetStyleTexts(styleGroupWidget, "lighterButton", tr("Grunge"), tr("Grunge Style"));
  SetStyleTexts(styleGroupWidget, "darkerButton", tr("Leak"), tr("Leak Style"));
  SetStyleTexts(styleGroupWidget, "darkerButton_2", tr("Postcard"), tr("Postcard Style"));
  mLabel_2->setText(tr("Texture:"));
  SetRowTexts(categoryLabel, categoryComboBox, tr("Category"), tr("Select the texture category"));
  SetRowTexts(textureLabel, textureComboBox, tr("Texture"), tr("Select the texture"));
  SetRowTexts(modelLabel, nullptr, tr("Mode"), tr("Set the texture mode"));
  SetRowTexts(opacityLabel, opacitySlider, tr("Opacity"), tr("Set the strength or opacity of the texture"));
  SetRowTexts(brightnessLabel, brightnessSlider, tr("Brightness"), tr("Adjust the brightness of the texture"));
  SetRowTexts(saturationLabel, saturationSlider, tr("Saturation"), tr("Adjust the saturation of the texture"));
  SetRowTexts(hueLabel, hueSlider, tr("Hue Shift"), tr("Adjust the hue of the texture"));
  cbInvert->setToolTip(tr("Invert the texture color"));
  cbColorize->setToolTip(tr("Colorize the texture"));
  SetRowTexts(hueColorLabel, hueColorSlider, tr("Hue Fill"), tr("Adjust the colorize hue fill of the texture"));
  SetRowTexts(amountColorLabel, amountColorSlider, tr("Amount"), tr("Adjust the colorize amount of the texture"));
  SetRowTexts(thicknessLabel, thicknessSlider, tr("Scale"), tr("Adjust the size of the texture"));
  // Emptied first because this method can run again for another language; without it a second call
  // would leave ten entries instead of five.
  modeComboBox->clear();
  for (int i = 0; i < int(std::size(kModes)); ++i) {
    modeComboBox->addItem(tr(kModes[i]));
    // Each entry also gets a dynamic property that holds its index as a string: for i = 2,
    // "Lighter", the property MenuEntry2 is set to "2". Since the index is the mode value, entries
    // of kModes must not be reordered for looks.
    modeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
}

ZRCoreStackPaneTextures::ZRCoreStackPaneTextures(QWidget* parent)
    : ZRCoreStackPaneOverlay(parent), mUi(new Ui_ZRCoreStackPaneTextures) {
  mUi->setupUi(this);
  // CFSTR strings are constants that live as long as the program, so the keys are neither retained
  // nor released here. Colour, rotation and flips have no control in the map; their keys reach the
  // overlay code only through this struct.
  ZRCoreStackPaneOverlayEdits::Keys keys;
  keys.category = CFSTR(ZRPARAM_TexturizerCategoryName);
  keys.name = CFSTR(ZRPARAM_TexturizerTextureName);
  keys.user = CFSTR(ZRPARAM_TexturizerUserTexture);
  keys.color = CFSTR(ZRPARAM_TexturizerColorizeColor);
  keys.rotation = CFSTR(ZRPARAM_TexturizerRotation);
  keys.flipHorizontal = CFSTR(ZRPARAM_TexturizerFlipHorizontal);
  keys.flipVertical = CFSTR(ZRPARAM_TexturizerFlipVertical);
  // Comes last, as it needs the finished form and the filled keys. The methods below call edits()
  // without a null check and rely on this call having been made.
  setUpOverlay(*mUi, ZRCoreStackPaneOverlayEdits::kTextures, keys, kControlMap, kChangedSlot, kClosedSlot);
}

// This body runs before the overlay base is destroyed, so code run from the base's destructor must
// not read the form struct.
ZRCoreStackPaneTextures::~ZRCoreStackPaneTextures() { delete mUi; }

// The caller names the bundle to change; the pane's own bundle is not assumed. Category, name and
// the user flag travel together, as a name alone does not say which category it belongs to.
void ZRCoreStackPaneTextures::setTexture(ZRCoreStackBundle* bundle, const QString& category, const QString& name,
                                         bool user) {
  edits()->setAsset(bundle, category, name, user);
}

// The value of kind is passed on unchecked; the edits object gives it its meaning.
void ZRCoreStackPaneTextures::rotateAndFlipTexture(int kind) { edits()->rotateAndFlip(kind); }

// This slot and the next must be members of this class with these exact names, because
// kChangedSlot and kClosedSlot refer to them by text.
void ZRCoreStackPaneTextures::textureAssetsChanged() { edits()->assetsChanged(); }
void ZRCoreStackPaneTextures::textureAssetsDlgClosed() { edits()->assetsDlgClosed(); }

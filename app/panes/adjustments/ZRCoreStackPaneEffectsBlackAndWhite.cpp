/*
 * Builds the Black & White form by hand and ties it to its bundle by several routes. Controls
 * named in the control map are bound by the base; the toner colours go through mToner, the
 * conversion type through mTypes, the target tool through mTarget and the preset previews through
 * mPreset. The constructor makes the form, these helpers and the connections, and initialize()
 * then binds the map and loads the values. reload() brings the form back in line with the bundle
 * after an edit that moves several values, and updatePane() sets which sections are visible at
 * each show.
 */
#include "ZRCoreStackPaneEffectsBlackAndWhite.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRCoreStackPaneEdits.h"
#include "ZRCoreStackPaneItemDesc.h"
#include "ZRCoreStackPaneTargetBrightness.h"
#include "ZRCoreStackPaneToner.h"
#include "ZRCoreStackPaneTypeSelector.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Lists the controls that initCtrls() binds, spread over four stack items. The hue sliders, colour
// pickers, conversion combo, preset combo and Auto buttons are absent because the constructor
// connects them itself. The entries carry no texts: setupUi() makes these rows without the map,
// and retranslateUi() gives them their labels and tips. A new entry therefore needs a widget of
// the same object name in setupUi().
const char kControlMap[] = R"([
  {"widget": "redSlider", "label": "redLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseRed", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[88,19,21],[147,90,91]]},
  {"widget": "yellowSlider", "label": "yellowLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseYellow", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[122,87,17],[176,148,98]]},
  {"widget": "greenSlider", "label": "greenLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseGreen", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[4,68,13],[102,165,98]]},
  {"widget": "aquaSlider", "label": "aquaLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseAqua", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[0,66,53],[0,168,150]]},
  {"widget": "blueSlider", "label": "blueLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseBlue", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[0,81,104],[76,169,182]]},
  {"widget": "magentaSlider", "label": "magentaLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseMagenta", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[128,8,61],[193,86,140]]},
  {"widget": "filterSlider", "label": "filterLabel", "stack_item": "ZRCoreFilterBlackAndWhiteChannelMixer", "key": "BlackAndWhiteChannelMixerFilter", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "brightnessSlider", "label": "brightnessLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteBrightness", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[64,64,64],[255,255,255]]},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[128,128,128]]},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteHilites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[255,255,255]]},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteShadows", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[128,128,128]]},
  {"widget": "whitesSlider", "label": "whitesLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteWhites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[255,255,255]]},
  {"widget": "blacksSlider", "label": "blacksLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteBlacks", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[128,128,128]]},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteDetail", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "hiliteAmountSlider", "label": "hiliteAmountLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteHiliteAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "balanceSlider", "label": "balanceLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteTonerBalance", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "shadowAmountSlider", "label": "shadowAmountLabel", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteShadowAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "cbPreserveWB", "stack_item": "ZRCoreFilterBlackAndWhite", "key": "BlackAndWhiteTonerPreserve", "item_type": "checkbox"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterBlackAndWhite", "item_type": "groupButtons"},
  {"widget": "filmGrainComboBox", "stack_item": "ZRCoreFilterFilmGrain", "key": "FilmGrainName", "item_type": "combo", "item_value_type": "string"},
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterFilmGrain", "key": "FilmGrainAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "sizeSlider", "label": "sizeLabel", "stack_item": "ZRCoreFilterFilmGrain", "key": "FilmGrainSize", "item_type": "sliderFloat", "range": "Automatic"}
])";

// The colour response in the order the saved values keep it, and the target tool's ranges.
const CFStringRef kResponseKeys[6] = {
    CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed),  CFSTR(ZRPARAM_BlackAndWhiteColorResponseYellow),
    CFSTR(ZRPARAM_BlackAndWhiteColorResponseGreen), CFSTR(ZRPARAM_BlackAndWhiteColorResponseAqua),
    CFSTR(ZRPARAM_BlackAndWhiteColorResponseBlue), CFSTR(ZRPARAM_BlackAndWhiteColorResponseMagenta),
};
// The tone in the order the saved values keep it; Auto tone computes all but the detail.
const CFStringRef kToneKeys[7] = {
    CFSTR(ZRPARAM_BlackAndWhiteBrightness), CFSTR(ZRPARAM_BlackAndWhiteContrast), CFSTR(ZRPARAM_BlackAndWhiteHilites),
    CFSTR(ZRPARAM_BlackAndWhiteShadows),    CFSTR(ZRPARAM_BlackAndWhiteWhites),   CFSTR(ZRPARAM_BlackAndWhiteBlacks),
    CFSTR(ZRPARAM_BlackAndWhiteDetail),
};

// The object names differ from the visible texts: greenButton reads Foliage, yellowButton Fall and
// redButton Desert. retranslateUi() addresses the buttons by these names, so the two lists must
// stay in step.
const paneforms::StyleButton kStyles[] = {
    {"greenButton", ":/ZRWidgets/PresetButtons/BW/BWFilterGreen.png"},
    {"yellowButton", ":/ZRWidgets/PresetButtons/BW/BWFilterYellow.png"},
    {"redButton", ":/ZRWidgets/PresetButtons/BW/BWFilterRed.png"},
    {"infraredButton", ":/ZRWidgets/PresetButtons/BW/BWFilterInfrared.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/MoreRound.png"},
};

// The entry the combo shows for toner values of no preset: no icon, no record.
const QString kCustom = QStringLiteral("Custom");

// Serves the Ui class, which has no tr() of its own. The expander titles are not covered: the
// constructor translates them under the pane's class name, so their entries belong to another
// context.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneEffectsBlackAndWhite", text); }

// Returns the section's widget and hands its layout back through form. setupUi() uses one variable
// for all sections, so a section's rows must be added before the next call points form elsewhere.
// Giving each section a widget of its own is what lets it be hidden as a whole.
QWidget* MakeGroup(QWidget* parent, const char* name, QFormLayout*& form) {
  auto* group = new QWidget(parent);
  group->setObjectName(QString::fromLatin1(name));
  form = new QFormLayout(group);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setHorizontalSpacing(2);
  form->setVerticalSpacing(2);
  form->setContentsMargins(0, 0, 0, 0);
  return group;
}

MavrelColorPickerButton* MakePicker(QWidget* parent, const char* name) {
  auto* picker = new MavrelColorPickerButton(parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setFixedSize(30, 20);
  return picker;
}

// The expander comes back without a title or a chosen state; the constructor sets both.
MavrelAdvancedWidget* MakeExpander(QWidget* parent, const char* name) {
  auto* expander = new MavrelAdvancedWidget(parent);
  expander->setObjectName(QString::fromLatin1(name));
  return expander;
}

// The slider class is deduced from the member passed in, so changing the member's declared type
// changes the widget that is made. Label and slider are both written through the references, and
// the slider's object name is the one the control map looks for.
template <class Slider>
void SliderRow(QWidget* group, QFormLayout* form, MavrelLabel*& label, Slider*& slider, const char* labelName,
               const char* sliderName) {
  label = paneforms::MakeRowLabel(group, labelName);
  slider = paneforms::MakeField<Slider>(group, sliderName);
  form->addRow(label, slider);
}

}  // namespace

void Ui_ZRCoreStackPaneEffectsBlackAndWhite::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneEffectsBlackAndWhite"));
  pane->resize(246, 760);
  effectsBWLayout = new QVBoxLayout(pane);
  effectsBWLayout->setObjectName(QStringLiteral("effectsBWLayout"));
  effectsBWLayout->setSpacing(2);
  effectsBWLayout->setContentsMargins(6, 0, 6, 0);
  QFormLayout* form = nullptr;

  widget_6 = MakeGroup(pane, "widget_6", form);
  StyleRowLook look;
  look.minimumWidth = 46;
  look.checkable = true;
  look.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(widget_6, kStyles, int(std::size(kStyles)), look);
  form->addRow(styleGroupWidget);
  form->addRow(MakeLine(widget_6, "line"));
  label = new QLabel(widget_6);
  label->setObjectName(QStringLiteral("label"));
  label->setMinimumWidth(78);
  mLabel_6 = MakeField<MavrelLabel>(widget_6, "mLabel_6");
  mLabel_6->setMinimumHeight(22);
  form->addRow(label, mLabel_6);
  colorResponseComboBox = MakeField<MavrelComboBox>(widget_6, "colorResponseComboBox");
  colorResponseComboBox->setMinimumHeight(22);
  // Two empty entries hold the places of the conversion types; retranslateUi() fills in their
  // texts by position. Position 0 is Color Response and 1 is Channel Mixer, the same order as the
  // list given to mTypes in the constructor. All three places must change together.
  colorResponseComboBox->addItem(QString());
  colorResponseComboBox->addItem(QString());
  form->addRow(new QWidget(widget_6), colorResponseComboBox);
  effectsBWLayout->addWidget(widget_6);

  colorResponseWidget = MakeGroup(pane, "colorResponseWidget", form);
  dropButton = new MavrelToolButton(colorResponseWidget);
  dropButton->setObjectName(QStringLiteral("dropButton"));
  dropButton->setFixedSize(32, 32);
  dropButton->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/ToolButtons/BWTBT.png")))));
  dropButton->setIconSize(QSize(24, 24));
  // Its click reads the checked state and the end of its session unchecks it.
  dropButton->setCheckable(true);
  widget_3 = new QWidget(colorResponseWidget);
  widget_3->setObjectName(QStringLiteral("widget_3"));
  widget_3->setMinimumHeight(32);
  auto* autoRow = new QHBoxLayout(widget_3);
  autoRow->setSpacing(0);
  autoRow->setContentsMargins(0, 0, 0, 0);
  autoRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  autoColorResponseButton = MakeButton(widget_3, "autoColorResponseButton");
  // The click handler reads isChecked() to tell switching on from switching off, so the button has
  // to be checkable.
  autoColorResponseButton->setCheckable(true);
  autoRow->addWidget(autoColorResponseButton);
  form->addRow(dropButton, widget_3);
  SliderRow(colorResponseWidget, form, redLabel, redSlider, "redLabel", "redSlider");
  SliderRow(colorResponseWidget, form, yellowLabel, yellowSlider, "yellowLabel", "yellowSlider");
  SliderRow(colorResponseWidget, form, greenLabel, greenSlider, "greenLabel", "greenSlider");
  SliderRow(colorResponseWidget, form, aquaLabel, aquaSlider, "aquaLabel", "aquaSlider");
  SliderRow(colorResponseWidget, form, blueLabel, blueSlider, "blueLabel", "blueSlider");
  SliderRow(colorResponseWidget, form, magentaLabel, magentaSlider, "magentaLabel", "magentaSlider");
  form->addRow(MakeLine(colorResponseWidget, "line_5"));
  effectsBWLayout->addWidget(colorResponseWidget);

  // Both conversion groups are made and stacked in the layout. Which of them is shown is settled
  // later by showHideControls(), from the type the bundle reports.
  channelMixerWidget = MakeGroup(pane, "channelMixerWidget", form);
  SliderRow(channelMixerWidget, form, filterLabel, filterSlider, "filterLabel", "filterSlider");
  form->addRow(MakeLine(channelMixerWidget, "line_2"));
  effectsBWLayout->addWidget(channelMixerWidget);

  widget_4 = new QWidget(pane);
  widget_4->setObjectName(QStringLiteral("widget_4"));
  auto* toneRow = new QHBoxLayout(widget_4);
  toneRow->setSpacing(0);
  toneRow->setContentsMargins(0, 2, 0, 0);
  // The expander sits in widget_4 and not in toneWidget, the part that it folds away. Inside the
  // folded widget it would vanish with it and leave no means of opening the section again. Toner
  // and film grain are split in the same way.
  toneAdv = MakeExpander(widget_4, "toneAdv");
  toneRow->addWidget(toneAdv);
  toneRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  autoToneButton = MakeButton(widget_4, "autoToneButton");
  autoToneButton->setCheckable(true);
  toneRow->addWidget(autoToneButton);
  effectsBWLayout->addWidget(widget_4);

  toneWidget = MakeGroup(pane, "toneWidget", form);
  SliderRow(toneWidget, form, brightnessLabel, brightnessSlider, "brightnessLabel", "brightnessSlider");
  SliderRow(toneWidget, form, contrastLabel, contrastSlider, "contrastLabel", "contrastSlider");
  SliderRow(toneWidget, form, highlightsLabel, highlightsSlider, "highlightsLabel", "highlightsSlider");
  SliderRow(toneWidget, form, shadowsLabel, shadowsSlider, "shadowsLabel", "shadowsSlider");
  SliderRow(toneWidget, form, whitesLabel, whitesSlider, "whitesLabel", "whitesSlider");
  SliderRow(toneWidget, form, blacksLabel, blacksSlider, "blacksLabel", "blacksSlider");
  SliderRow(toneWidget, form, detailLabel, detailSlider, "detailLabel", "detailSlider");
  effectsBWLayout->addWidget(toneWidget);

  tonerAdvwidget = MakeGroup(pane, "tonerAdvwidget", form);
  form->addRow(MakeLine(tonerAdvwidget, "line_3"));
  tonerAdv = MakeExpander(tonerAdvwidget, "tonerAdv");
  form->addRow(tonerAdv, new QWidget(tonerAdvwidget));
  effectsBWLayout->addWidget(tonerAdvwidget);

  tonerWidget = MakeGroup(pane, "tonerWidget", form);
  tonerTypeLabel = MakeRowLabel(tonerWidget, "tonerTypeLabel");
  tonerTypeLabel->setMinimumHeight(22);
  tonerTypeComboBox = MakeField<MavrelComboBox>(tonerWidget, "tonerTypeComboBox");
  tonerTypeComboBox->setMinimumHeight(22);
  form->addRow(tonerTypeLabel, tonerTypeComboBox);
  widget = MakeField<QWidget>(tonerWidget, "widget");
  auto* hiliteRow = new QHBoxLayout(widget);
  hiliteRow->setSpacing(5);
  hiliteRow->setContentsMargins(0, 0, 0, 0);
  hiliteLabel = new MavrelLabel(widget);
  hiliteLabel->setObjectName(QStringLiteral("hiliteLabel"));
  hiliteRow->addWidget(hiliteLabel);
  hiliteRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  hiliteColorButton = MakePicker(widget, "hiliteColorButton");
  hiliteRow->addWidget(hiliteColorButton);
  swapColorsButton = MakeButton(widget, "swapColorsButton");
  swapColorsButton->setMinimumHeight(20);
  swapColorsButton->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Browse/BrowseSync.png")))));
  hiliteRow->addWidget(swapColorsButton);
  form->addRow(new QWidget(tonerWidget), widget);
  SliderRow(tonerWidget, form, hiliteHueLabel, hiliteHueSlider, "hiliteHueLabel", "hiliteHueSlider");
  SliderRow(tonerWidget, form, hiliteAmountLabel, hiliteAmountSlider, "hiliteAmountLabel", "hiliteAmountSlider");
  SliderRow(tonerWidget, form, balanceLabel, balanceSlider, "balanceLabel", "balanceSlider");
  widget_5 = new QWidget(tonerWidget);
  widget_5->setObjectName(QStringLiteral("widget_5"));
  auto* shadowRow = new QHBoxLayout(widget_5);
  shadowRow->setSpacing(0);
  shadowRow->setContentsMargins(0, 0, 0, 0);
  mLabel_7 = new MavrelLabel(widget_5);
  mLabel_7->setObjectName(QStringLiteral("mLabel_7"));
  shadowRow->addWidget(mLabel_7);
  shadowRow->addItem(new QSpacerItem(92, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  shadowColorButton = MakePicker(widget_5, "shadowColorButton");
  shadowRow->addWidget(shadowColorButton);
  shadowRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  form->addRow(new QWidget(tonerWidget), widget_5);
  SliderRow(tonerWidget, form, shadowHueLabel, shadowHueSlider, "shadowHueLabel", "shadowHueSlider");
  SliderRow(tonerWidget, form, shadowAmountLabel, shadowAmountSlider, "shadowAmountLabel", "shadowAmountSlider");
  cbPreserveWB = MakeField<MavrelCheckBox>(tonerWidget, "cbPreserveWB");
  form->addRow(new QWidget(tonerWidget), cbPreserveWB);
  effectsBWLayout->addWidget(tonerWidget);

  filmGrainAdvWidget = MakeGroup(pane, "filmGrainAdvWidget", form);
  form->addRow(MakeLine(filmGrainAdvWidget, "line_4"));
  filmGrainAdv = MakeExpander(filmGrainAdvWidget, "filmGrainAdv");
  filmGrainAdv->setMaximumHeight(22);
  form->addRow(filmGrainAdv);
  effectsBWLayout->addWidget(filmGrainAdvWidget);

  filmGrainWidget = MakeGroup(pane, "filmGrainWidget", form);
  filmLabel = MakeRowLabel(filmGrainWidget, "filmLabel");
  filmGrainComboBox = MakeField<MavrelComboBox>(filmGrainWidget, "filmGrainComboBox");
  filmGrainComboBox->setMinimumHeight(22);
  form->addRow(filmLabel, filmGrainComboBox);
  SliderRow(filmGrainWidget, form, amountLabel, amountSlider, "amountLabel", "amountSlider");
  SliderRow(filmGrainWidget, form, sizeLabel, sizeSlider, "sizeLabel", "sizeSlider");
  effectsBWLayout->addWidget(filmGrainWidget);

  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  resetWidget->setMinimumHeight(22);
  effectsBWLayout->addWidget(resetWidget);
  retranslateUi(pane);
  // The toner presets fill the combo later; the form leaves it without a current entry.
  tonerTypeComboBox->setCurrentIndex(-1);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneEffectsBlackAndWhite::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Black & White"));
  SetStyleTexts(styleGroupWidget, "greenButton", tr("Foliage"), tr("Green Style"));
  SetStyleTexts(styleGroupWidget, "yellowButton", tr("Fall"), tr("Yellow Style"));
  SetStyleTexts(styleGroupWidget, "redButton", tr("Desert"), tr("Red Style"));
  SetStyleTexts(styleGroupWidget, "infraredButton", tr("Infrared"), tr("Infrared Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  mLabel_6->setText(tr("Conversion:"));
  // Writes texts over the two entries by position, so a change of language keeps the current
  // choice. Clearing and refilling the combo here would lose it.
  colorResponseComboBox->setItemText(0, tr("Color Response"));
  colorResponseComboBox->setItemText(1, tr("Channel Mixer"));
  colorResponseComboBox->setToolTip(tr("Select a conversion method"));
  dropButton->setToolTip(tr("Adjust the brightness of the area"));
  autoColorResponseButton->setText(tr("Auto"));
  autoColorResponseButton->setToolTip(tr("Automatically set the color response"));
  SetRowTexts(redLabel, redSlider, tr("Red"), tr("Lighten or darken the red areas of the original"));
  SetRowTexts(yellowLabel, yellowSlider, tr("Yellow"), tr("Lighten or darken the yellow areas of the original"));
  SetRowTexts(greenLabel, greenSlider, tr("Green"), tr("Lighten or darken the green areas of the original"));
  SetRowTexts(aquaLabel, aquaSlider, tr("Aqua"), tr("Lighten or darken the aqua areas of the original"));
  SetRowTexts(blueLabel, blueSlider, tr("Blue"), tr("Lighten or darken the blue areas of the original"));
  SetRowTexts(magentaLabel, magentaSlider, tr("Magenta"), tr("Lighten or darken the magenta areas of the original"));
  SetRowTexts(filterLabel, filterSlider, tr("Filter"),
              tr("Adjust the color prefilter to simulate colored filters over the lens"));
  autoToneButton->setText(tr("Auto"));
  autoToneButton->setToolTip(tr("Automatically set the black and white points for proper contrast"));
  SetRowTexts(brightnessLabel, brightnessSlider, tr("Brightness"), tr("Set the overall brightness of the image"));
  SetRowTexts(contrastLabel, contrastSlider, tr("Contrast"), tr("Set the overall contrast or balance of lights and darks"));
  SetRowTexts(highlightsLabel, highlightsSlider, tr("Highlights"), tr("Recover details in the bright highlights like clouds"));
  SetRowTexts(shadowsLabel, shadowsSlider, tr("Shadows"), tr("Reveal details in the deep shadows"));
  SetRowTexts(whitesLabel, whitesSlider, tr("Whites"), tr("Set the amount of pure white"));
  SetRowTexts(blacksLabel, blacksSlider, tr("Blacks"), tr("Set the amount of pure black"));
  SetRowTexts(detailLabel, detailSlider, tr("Detail"), tr("Increase the clarity"));
  SetRowTexts(tonerTypeLabel, tonerTypeComboBox, tr("Type"), tr("Select a toner type"));
  SetRowTexts(hiliteLabel, hiliteColorButton, tr("Highlights:"), tr("Select the highlight toner color"));
  swapColorsButton->setToolTip(tr("Swap the toner colors"));
  SetRowTexts(hiliteHueLabel, hiliteHueSlider, tr("Hue"), tr("Set the highlights toner hue angle"));
  SetRowTexts(hiliteAmountLabel, hiliteAmountSlider, tr("Amount"), tr("Set the highlight toner amount"));
  SetRowTexts(balanceLabel, balanceSlider, tr("Balance"), tr("Adjust the highlight and shadows toner color balance"));
  SetRowTexts(mLabel_7, shadowColorButton, tr("Shadows:"), tr("Select the shadow toner color"));
  SetRowTexts(shadowHueLabel, shadowHueSlider, tr("Hue"), tr("Set the shadow toner hue angle"));
  SetRowTexts(shadowAmountLabel, shadowAmountSlider, tr("Amount"), tr("Set the shadow toner amount"));
  // In the text of a Qt button a single ampersand marks a shortcut key, so the doubled one appears
  // as one: "Preserve Whites & Blacks". The tip is plain text and needs no doubling.
  cbPreserveWB->setText(tr("Preserve Whites && Blacks"));
  cbPreserveWB->setToolTip(tr("Removes the toner from the blacks and whites"));
  SetRowTexts(filmLabel, filmGrainComboBox, tr("Film"), tr("Select a film type"));
  SetRowTexts(amountLabel, amountSlider, tr("Amount"), tr("Set the amount of the film grain"));
  SetRowTexts(sizeLabel, sizeSlider, tr("Size"), tr("Set the size of the film grain"));
  resetButton->setText(tr("Reset"));
}

// The steps build on each other: setupUi() makes the widgets that the helpers point to, the
// helpers exist before the connections whose lambdas use them, and the combos are filled before
// their signals are listened to. The bundle is not looked at yet; whatever depends on it is
// fetched when it is called.
ZRCoreStackPaneEffectsBlackAndWhite::ZRCoreStackPaneEffectsBlackAndWhite(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneEffectsBlackAndWhite), mPreset(this) {
  mUi->setupUi(this);
  Ui_ZRCoreStackPaneEffectsBlackAndWhite* ui = mUi;
  const char* context = "ZRCoreStackPaneEffectsBlackAndWhite";
  ui->toneAdv->setTitle(QCoreApplication::translate(context, "Tone"));
  ui->tonerAdv->setTitle(QCoreApplication::translate(context, "Toner"));
  ui->filmGrainAdv->setTitle(QCoreApplication::translate(context, "Film Grain"));
  // Runs before the expandedChanged connections are made, so no section handler is called from
  // here. The sections are folded at the first show, when updatePane() reads isExpanded().
  for (MavrelAdvancedWidget* expander : {ui->toneAdv, ui->tonerAdv, ui->filmGrainAdv}) expander->setExpanded(false);
  // The filter entry in the control map has no gradient colours and the two hue sliders have no
  // entry at all, so the three get their colours here.
  ui->filterSlider->initHueColors();
  ui->hiliteHueSlider->initHueHighlightColors();
  ui->shadowHueSlider->initHueShadowColors();
  // The presets go in while the combo's signals are still unconnected. Filled later, the first
  // entry would become current and onTonerTypeComboBoxChanged() would run as if it had been
  // chosen.
  populateComboBoxColorData();

  // Asks for the bundle at each call instead of keeping a pointer. The constructor runs before
  // initialize(), and a pointer taken here would not follow the bundle set there.
  auto typed = [this] { return blackAndWhite(); };
  ZRCoreStackPaneToner::Colour highlight;
  highlight.picker = ui->hiliteColorButton;
  highlight.hueSlider = ui->hiliteHueSlider;
  highlight.amountSlider = ui->hiliteAmountSlider;
  highlight.amountStart = QColor(67, 66, 65);
  // Without a matching bundle the getter still has to return a colour, so it gives this fixed one;
  // the setter and the reset below then do nothing.
  highlight.get = [typed] { return typed() ? typed()->tonerHiliteColor() : ZRColor(0, 0, 0, 255); };
  highlight.set = [typed](const ZRColor& color) {
    if (typed()) typed()->setTonerHiliteColor(color);
  };
  highlight.reset = [typed] {
    if (typed()) typed()->resetTonerHiliteColor();
  };
  ZRCoreStackPaneToner::Colour shadow;
  shadow.picker = ui->shadowColorButton;
  shadow.hueSlider = ui->shadowHueSlider;
  shadow.amountSlider = ui->shadowAmountSlider;
  shadow.amountStart = QColor(64, 65, 65);
  shadow.get = [typed] { return typed() ? typed()->tonerShadowColor() : ZRColor(0, 0, 0, 255); };
  shadow.set = [typed](const ZRColor& color) {
    if (typed()) typed()->setTonerShadowColor(color);
  };
  shadow.reset = [typed] {
    if (typed()) typed()->resetTonerShadowColor();
  };
  mToner = std::make_unique<ZRCoreStackPaneToner>(this, highlight, shadow);

  using Bundle = ZRCoreStackBundleEffectsBlackAndWhite;
  // Describes one conversion: how to ask a bundle whether it is on, how to switch it, and which
  // group of controls belongs to it. The functions get the bundle as an argument and cast it
  // themselves, so a bundle of another type reads as "not enabled" and is left unchanged by the
  // setter.
  ZRCoreStackPaneTypeSelector::Type response;
  response.isEnabled = [](ZRCoreStackBundle* b) {
    auto* bw = dynamic_cast<Bundle*>(b);
    return bw && bw->isColorResponseEnabled();
  };
  response.setEnabled = [](ZRCoreStackBundle* b, bool on) {
    if (auto* bw = dynamic_cast<Bundle*>(b)) bw->setColorResponseEnabled(on);
  };
  response.group = ui->colorResponseWidget;
  ZRCoreStackPaneTypeSelector::Type mixer;
  mixer.isEnabled = [](ZRCoreStackBundle* b) {
    auto* bw = dynamic_cast<Bundle*>(b);
    return bw && bw->isChannelMixerEnabled();
  };
  mixer.setEnabled = [](ZRCoreStackBundle* b, bool on) {
    if (auto* bw = dynamic_cast<Bundle*>(b)) bw->setChannelMixerEnabled(on);
  };
  mixer.group = ui->channelMixerWidget;
  // The position in this list is the type's number: response is 0 and mixer is 1, as in the combo,
  // whose index onTypeComboBoxCurrentIndexChanged() passes on as it is. A third conversion would
  // need a place in both.
  mTypes = std::make_unique<ZRCoreStackPaneTypeSelector>(this, ui->colorResponseComboBox,
                                                         QVector<ZRCoreStackPaneTypeSelector::Type>{response, mixer});

  // The connections are kept so that the destructor can cut them before it takes the helpers
  // apart. The preset combo uses three signals: highlighted starts or moves a preview,
  // currentIndexChanged makes a choice, and hidingPopup takes back a preview that is still open.
  // The hue sliders and colour pickers report moves and the finished value separately, and the
  // pickers can also cancel.
  mConnections = {
      connect(ui->toneAdv, &MavrelAdvancedWidget::expandedChanged, this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onToneWidgetExpanded),
      connect(ui->tonerAdv, &MavrelAdvancedWidget::expandedChanged, this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onTonerWidgetExpanded),
      connect(ui->filmGrainAdv, &MavrelAdvancedWidget::expandedChanged, this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onFilmGrainWidgetExpanded),
      connect(ui->colorResponseComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onTypeComboBoxCurrentIndexChanged),
      connect(ui->autoColorResponseButton, &QAbstractButton::clicked, this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onAutoColorResponseButtonClicked),
      connect(ui->dropButton, &QAbstractButton::clicked, this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onTargetBrightnessButtonClicked),
      connect(ui->autoToneButton, &QAbstractButton::clicked, this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onAutoToneButtonClicked),
      connect(ui->tonerTypeComboBox, QOverload<int>::of(&QComboBox::highlighted), this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onTonerTypeComboBoxChanging),
      connect(ui->tonerTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &ZRCoreStackPaneEffectsBlackAndWhite::onTonerTypeComboBoxChanged),
      connect(ui->tonerTypeComboBox, &MavrelComboBoxBase::hidingPopup, this, [this] { presetListClosed(); }),
      connect(ui->swapColorsButton, &QAbstractButton::clicked, this, [this] { mToner->swap(); }),
      connect(ui->hiliteColorButton, &MavrelColorPickerButton::colorChanging, this,
              [this](const QColor& c) { mToner->colorChanging(ZRCoreStackPaneToner::kHighlight, c); }),
      connect(ui->hiliteColorButton, &MavrelColorPickerButton::colorChanged, this,
              [this](const QColor& c) { mToner->colorChanged(ZRCoreStackPaneToner::kHighlight, c); }),
      connect(ui->hiliteColorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              [this] { mToner->colorCanceled(ZRCoreStackPaneToner::kHighlight); }),
      connect(ui->shadowColorButton, &MavrelColorPickerButton::colorChanging, this,
              [this](const QColor& c) { mToner->colorChanging(ZRCoreStackPaneToner::kShadow, c); }),
      connect(ui->shadowColorButton, &MavrelColorPickerButton::colorChanged, this,
              [this](const QColor& c) { mToner->colorChanged(ZRCoreStackPaneToner::kShadow, c); }),
      connect(ui->shadowColorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              [this] { mToner->colorCanceled(ZRCoreStackPaneToner::kShadow); }),
      connect(ui->hiliteHueSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              [this](int hue) { mToner->hueChanging(ZRCoreStackPaneToner::kHighlight, hue); }),
      connect(ui->hiliteHueSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              [this](int hue) { mToner->hueChanged(ZRCoreStackPaneToner::kHighlight, hue); }),
      connect(ui->hiliteHueLabel, &MavrelLabel::doubleClicked, this,
              [this] { mToner->reset(ZRCoreStackPaneToner::kHighlight); }),
      connect(ui->shadowHueSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              [this](int hue) { mToner->hueChanging(ZRCoreStackPaneToner::kShadow, hue); }),
      connect(ui->shadowHueSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              [this](int hue) { mToner->hueChanged(ZRCoreStackPaneToner::kShadow, hue); }),
      connect(ui->shadowHueLabel, &MavrelLabel::doubleClicked, this,
              [this] { mToner->reset(ZRCoreStackPaneToner::kShadow); }),
  };
  // Fills the map from range number to key before the target tool is set up, so the keys are there
  // when the tool asks the pane for one.
  initColorResponseIndexMap();
  ZRCoreStackPaneTargetBrightness::Config target;
  target.indexKey = CFSTR(ZRPARAM_BlackAndWhiteColorResponseIndex);
  // The tool works with range numbers and leaves the translation into a parameter key to the pane.
  // The lambda holds this, which is one reason why the destructor ends mTarget itself.
  target.keyForRange = [this](int range) { return colorResponseKey(range); };
  mTarget = std::make_unique<ZRCoreStackPaneTargetBrightness>(this, ui->dropButton, target);
}

ZRCoreStackPaneEffectsBlackAndWhite::~ZRCoreStackPaneEffectsBlackAndWhite() {
  // Cut first, because releasing the combo's data below may change the combo, and its signals
  // would then reach handlers that use a pane half taken apart.
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  releaseComboBoxColorData();
  // A preview still open when the pane goes is dropped, never pushed later.
  mPreset.drop();
  // Left to themselves, these members would be destroyed after the destructor's body, so after
  // mUi. They are ended here while the Ui struct and its widgets still exist. The widgets go
  // later, as children of the pane.
  mTarget.reset();
  mToner.reset();
  mTypes.reset();
  delete mUi;
}

// Names the combo whose entries carry the ColorData records that recordAt() reads back.
MavrelComboBox* ZRCoreStackPaneEffectsBlackAndWhite::colorComboBox() const { return mUi->tonerTypeComboBox; }

QString ZRCoreStackPaneEffectsBlackAndWhite::resourceUrlPrefix() const { return kBWTonerTypeResourceUrlPrefix; }

ZRCoreStackPaneColorData::KeyToDisplayNameMap ZRCoreStackPaneEffectsBlackAndWhite::colorKeyToDisplayNameMap() {
  return kBWToneTypeKeyToDisplayNameMap;
}

// Gives null when there is no bundle or when it is of another type, so callers have to check the
// result. The cast is repeated at each call, and a method that needs the bundle more than once
// keeps it in a local.
ZRCoreStackBundleEffectsBlackAndWhite* ZRCoreStackPaneEffectsBlackAndWhite::blackAndWhite() const {
  return dynamic_cast<ZRCoreStackBundleEffectsBlackAndWhite*>(bundle());
}

void ZRCoreStackPaneEffectsBlackAndWhite::initColorResponseIndexMap() {
  // Clearing first lets the method run again without leaving old entries behind. The loop takes
  // the numbers from the order of kResponseKeys: 0 gives the red key and 5 the magenta one, so
  // reordering that array also changes what the target tool adjusts.
  mColorResponseKeys.clear();
  for (int i = 0; i < 6; ++i) mColorResponseKeys.insert(i, pcbundle::qstring(kResponseKeys[i]));
}

void ZRCoreStackPaneEffectsBlackAndWhite::populateFilmGrainCombo() {
  populateFilmGrainComboBox(*mUi->filmGrainComboBox);
}

int32_t ZRCoreStackPaneEffectsBlackAndWhite::initialize(ZRCoreStackPaneParams& params) {
  // The film is bound as a string, so the entries are put into the combo before the binding and
  // the first load; a saved film name then has an entry to match.
  populateFilmGrainCombo();
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Calls this class's reload(), which goes beyond the base and also sets the Auto buttons, the
  // toner and the film grain rows. It runs once the controls are bound, and a failure in an
  // earlier step returns before it.
  return PC_LOGGED(reload());
}

int32_t ZRCoreStackPaneEffectsBlackAndWhite::reload() {
  // The base's result is kept and returned at the end. A failure there does not stop the rest, so
  // the Auto buttons, toner and film grain rows are still brought up to date.
  const int32_t result = ZRCoreStackPane::reload();
  ZRCoreStackBundleEffectsBlackAndWhite* bw = blackAndWhite();
  {
    // setChecked() emits toggled, and the blockers keep that signal in while the buttons merely
    // follow the bundle. They last to the end of this inner block, so later steps run with the
    // signals on again.
    const QSignalBlocker responseBlocker(mUi->autoColorResponseButton);
    const QSignalBlocker toneBlocker(mUi->autoToneButton);
    // Without a bundle both buttons are shown unchecked.
    mUi->autoColorResponseButton->setChecked(bw && bw->autoColorResponse());
    mUi->autoToneButton->setChecked(bw && bw->autoTone());
  }
  // The conversion and the sections follow the bundle at the next show, on the next turn
  // of the event loop.
  if (isVisible()) QCoreApplication::postEvent(this, new QShowEvent());
  mToner->show();
  // Compares the toner now in the bundle with the presets, so after an undo, a reset or a style
  // the combo names the matching preset again or shows "Custom".
  updateTonerTypeComboBox();
  // Reads the film combo's text, so it has to stay behind the base reload at the top.
  updateFilmGrain();
  return result;
}

void ZRCoreStackPaneEffectsBlackAndWhite::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  // Visibility is settled at each show, because the bundle may have changed its conversion while
  // the pane was hidden.
  updatePane();
}

void ZRCoreStackPaneEffectsBlackAndWhite::setTabFocusList(QList<QWidget*>& list) {
  // The hue sliders are not in the control map, so they are put into the tab order by hand, after
  // the detail and balance fields. With detail at place 12, for example, the highlight hue goes in
  // at 13 and what followed moves up by one. If the detail field is not in the list, indexOf()
  // gives -1 and the hue field goes to the front.
  list.insert(list.indexOf(mUi->detailSlider->lineEdit()) + 1, mUi->hiliteHueSlider->lineEdit());
  // The place of the balance field is looked up after the first insertion, so the shift by one is
  // already counted.
  list.insert(list.indexOf(mUi->balanceSlider->lineEdit()) + 1, mUi->shadowHueSlider->lineEdit());
  MavrelWidget::setTabFocusList(list);
}

// --- conversion and sections --------------------------------------------------------

ZRCoreStackPaneEffectsBlackAndWhite::BWTypeIndex ZRCoreStackPaneEffectsBlackAndWhite::getBWTypeIndex(
    ZRCoreStackBundle* bundle) const {
  // The cast relies on BWTypeIndex numbering the conversions in the order of the list given to
  // mTypes.
  return static_cast<BWTypeIndex>(mTypes->typeFromBundle(bundle));
}

void ZRCoreStackPaneEffectsBlackAndWhite::updateTypeComboBox(BWTypeIndex index) {
  // The combo follows the bundle here. Without the blocker currentIndexChanged would reach
  // onTypeComboBoxCurrentIndexChanged(), and a mere refresh would be treated as a choice by the
  // user.
  const QSignalBlocker blocker(mUi->colorResponseComboBox);
  mUi->colorResponseComboBox->setCurrentIndex(index);
}

void ZRCoreStackPaneEffectsBlackAndWhite::showHideControls(BWTypeIndex index) {
  // An index that is neither conversion is ignored, so the two groups stay as they were.
  if (index != kColorResponse && index != kChannelMixer) return;
  mTypes->showType(index);
}

void ZRCoreStackPaneEffectsBlackAndWhite::updatePane() {
  // The bundle decides the conversion, and the same index sets both the combo and the visible
  // group, so the two cannot disagree. The three folding sections follow their expanders instead,
  // whose state belongs to the form and is not read from the bundle.
  const BWTypeIndex index = getBWTypeIndex(bundle());
  updateTypeComboBox(index);
  showHideControls(index);
  showHideSection(kToneSection, mUi->toneAdv->isExpanded());
  showHideSection(kTonerSection, mUi->tonerAdv->isExpanded());
  showHideSection(kFilmGrainSection, mUi->filmGrainAdv->isExpanded());
}

// Reached when the choice in the combo changes, as updateTypeComboBox() blocks the signal. The
// number is passed on unchanged, as combo entries and types share one order.
void ZRCoreStackPaneEffectsBlackAndWhite::onTypeComboBoxCurrentIndexChanged(int index) { mTypes->typeChosen(index); }

void ZRCoreStackPaneEffectsBlackAndWhite::showHideSection(BWSection section, bool expanded) {
  QWidget* group = section == kToneSection      ? mUi->toneWidget
                   : section == kTonerSection   ? mUi->tonerWidget
                   : section == kFilmGrainSection ? mUi->filmGrainWidget
                                                  : nullptr;
  // A section value that is none of the three gives null and changes nothing.
  if (!group) return;
  // isHidden() tells whether the group itself was hidden, whereas isVisible() is also false when a
  // parent is not on screen. With the pane hidden, an open group has isHidden() false and
  // isVisible() false; testing isVisible() would make it look folded and skip the hide() that a
  // collapse needs.
  if (expanded && group->isHidden()) group->show();
  if (!expanded && !group->isHidden()) group->hide();
}

// The expander reports its new state, and the same method serves the show event, so a click and a
// refresh lead to the same visibility.
void ZRCoreStackPaneEffectsBlackAndWhite::onToneWidgetExpanded(bool expanded) {
  showHideSection(kToneSection, expanded);
}

void ZRCoreStackPaneEffectsBlackAndWhite::onTonerWidgetExpanded(bool expanded) {
  showHideSection(kTonerSection, expanded);
}

void ZRCoreStackPaneEffectsBlackAndWhite::onFilmGrainWidgetExpanded(bool expanded) {
  showHideSection(kFilmGrainSection, expanded);
}

// --- automatic colour response and tone ---------------------------------------------

void ZRCoreStackPaneEffectsBlackAndWhite::onAutoColorResponseButtonClicked() {
  // The click has already flipped the button, so isChecked() is the new state. Switching on stores
  // the six values and sets Auto; switching off puts the stored values back and clears it. Both
  // run inside one snapshot edit, so the values and the flag change together.
  ZRCoreStackBundleEffectsBlackAndWhite* bw = blackAndWhite();
  if (!bw) return;
  // The push applies the after-state and renders it.
  paneedits::PushSnapshotEdit(this, [&] {
    ZRCoreStackItem* response = bw->colorResponseStackItem();
    if (mUi->autoColorResponseButton->isChecked()) {
      mSavedColorResponse = true;
      // Taken before Auto is set, since the automatic values may replace the manual ones. With red
      // at 20 and Auto then giving -5, the next click returns red to 20. Without a stack item
      // zeros are stored.
      for (int i = 0; i < 6; ++i) mColorResponse[i] = response ? response->paramFloat(kResponseKeys[i]) : 0.0f;
      bw->setAutoColorResponse(true);
      return;
    }
    // When Auto was already on before this pane saw a click, as in loaded settings, nothing is
    // stored: the values stay as they are and just the flag goes off. Stored values are used once,
    // then the mark is cleared.
    if (mSavedColorResponse) {
      mSavedColorResponse = false;
      // The loop's condition includes the item, so a missing one skips the restoring without a
      // separate test.
      for (int i = 0; i < 6 && response; ++i) response->setParamFloat(kResponseKeys[i], mColorResponse[i]);
    }
    bw->setAutoColorResponse(false);
  });
}

// Works like the colour response button, with its own stored values and mark, so the two Auto
// switches can be turned on and off in either order without disturbing each other.
void ZRCoreStackPaneEffectsBlackAndWhite::onAutoToneButtonClicked() {
  ZRCoreStackBundleEffectsBlackAndWhite* bw = blackAndWhite();
  if (!bw) return;
  paneedits::PushSnapshotEdit(this, [&] {
    ZRCoreStackItem* tone = bw->blackAndWhiteStackItem();
    if (mUi->autoToneButton->isChecked()) {
      mSavedTone = true;
      // Stores all seven tone keys, the detail included, so the detail goes back with the other
      // six when Auto is switched off. The array order matters just in that saving and restoring
      // use the same kToneKeys.
      for (int i = 0; i < 7; ++i) mTone[i] = tone ? tone->paramFloat(kToneKeys[i]) : 0.0f;
      bw->setAutoTone(true);
      return;
    }
    if (mSavedTone) {
      mSavedTone = false;
      for (int i = 0; i < 7 && tone; ++i) tone->setParamFloat(kToneKeys[i], mTone[i]);
    }
    bw->setAutoTone(false);
  });
}

void ZRCoreStackPaneEffectsBlackAndWhite::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  // The base goes first, because the code below may amend the undo command that it pushes for this
  // change.
  ZRCoreStackPane::itemDescChanged(binding);
  ZRCoreStackBundleEffectsBlackAndWhite* bw = blackAndWhite();
  if (!bw || !binding) return;
  // A manual change ends the Auto mode whose values it leaves. If Auto gave red -12 and the user
  // sets it to 5, the colour response item no longer holds the automatic values and its Auto goes
  // off. Colour response and tone are tested apart, so moving a tone slider leaves an automatic
  // colour response on. While no automatic values exist, the test is skipped and Auto stays on.
  if (bw->autoAdjust()) {
    bool switched = false;
    if (bw->autoColorResponse() && bw->autoColorResponseValues() &&
        paneedits::ItemDiffersFrom(bw->colorResponseStackItem(), bw->autoColorResponseValues())) {
      bw->setAutoColorResponse(false);
      switched = true;
    }
    if (bw->autoTone() && bw->autoToneValues() &&
        paneedits::ItemDiffersFrom(bw->blackAndWhiteStackItem(), bw->autoToneValues())) {
      bw->setAutoTone(false);
      switched = true;
    }
    if (switched) {
      // The control's command went onto the undo stack with Auto still on.
      paneedits::RefreshLastAfterState(this);
      // Unchecks the Auto button that was just switched off. It comes after the undo entry is
      // corrected, and it runs only for a real switch, so ordinary edits do not reload the pane.
      reload();
    }
  }
  QWidget* widget = binding->widget();
  // A toner amount or the balance moved: the combo shows the preset these values are, or
  // "Custom".
  if (widget == mUi->hiliteAmountSlider || widget == mUi->balanceSlider || widget == mUi->shadowAmountSlider)
    updateTonerTypeComboBox();
  // The film was changed: choosing "None" disables the grain rows, and another film enables them
  // again.
  if (widget == mUi->filmGrainComboBox) updateFilmGrain();
}

// --- target tool ---------------------------------------------------------------------

void ZRCoreStackPaneEffectsBlackAndWhite::onTargetBrightnessButtonClicked() { mTarget->buttonClicked(); }

// The number stands for a place in the colour response order, from 0 for red to 5 for magenta, the
// same one that keyForRange turns into a key.
void ZRCoreStackPaneEffectsBlackAndWhite::targetBrightnessChangedSlot(int colorResponseColor) {
  mTarget->changed(colorResponseColor);
}

void ZRCoreStackPaneEffectsBlackAndWhite::targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor,
                                                                       ZRPointF colorResponseValue) {
  mTarget->changing(inPoint, colorResponseColor, colorResponseValue);
}

void ZRCoreStackPaneEffectsBlackAndWhite::clearTargetBrightnessButton() { mTarget->sessionCleared(); }

// --- toner presets --------------------------------------------------------------------

bool ZRCoreStackPaneEffectsBlackAndWhite::recordAt(int index, ColorData& record) const {
  // An index of -1, which Qt sends when a combo loses its current entry, is turned away here, as
  // is one past the end. On false the record is left as the caller made it.
  if (index < 0 || index >= mUi->tonerTypeComboBox->count()) return false;
  const QVariant data = mUi->tonerTypeComboBox->itemData(index, Qt::UserRole);
  // "Custom" is added without data, so its QVariant does not have the ColorData type and the
  // method returns false. This test is what separates a preset from "Custom", with no comparison
  // of texts.
  if (data.userType() != qMetaTypeId<ColorData>()) return false;
  record = data.value<ColorData>();
  return true;
}

void ZRCoreStackPaneEffectsBlackAndWhite::updateTonerType(const ColorData& record) {
  // Writes the five values of a preset into the bundle and does nothing more: the callers open the
  // undo entry before it and call stackChanged() after it.
  ZRCoreStackBundleEffectsBlackAndWhite* bw = blackAndWhite();
  if (!bw) return;
  bw->updateTonerType(record.balance, record.highlightAmount, record.shadowAmount);
  bw->setTonerHiliteColor(record.highlightColor);
  bw->setTonerShadowColor(record.shadowColor);
}

void ZRCoreStackPaneEffectsBlackAndWhite::onTonerTypeComboBoxChanging(int index) {
  ColorData record;
  // "Custom" holds no values: passing over it previews nothing.
  if (!recordAt(index, record) || !mPreset.open()) return;
  // Each highlighted entry overwrites the one before it in the bundle while the same preview stays
  // open. Moving over three presets therefore leaves just the third one's values, and pushes no
  // undo entry.
  updateTonerType(record);
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneEffectsBlackAndWhite::onTonerTypeComboBoxChanged(int index) {
  ColorData record;
  if (!recordAt(index, record)) {
    // Choosing "Custom" changes nothing: a preview before it goes back.
    presetListClosed();
    return;
  }
  // A choice made without a preview (the keyboard on a closed list) opens its entry here.
  if (!mPreset.open()) return;
  updateTonerType(record);
  // The push comes after the preset is written, so that the entry's after-state holds the new
  // toner.
  mPreset.push();
  // Brings the hue sliders, pickers, amounts and balance to the values of the preset, as the
  // choice itself moved nothing but the combo.
  reload();
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// Takes back an open preview when the list closes or when "Custom" is chosen. For example, passing
// over two presets and pressing Escape returns the toner to the values it had before the first of
// them.
void ZRCoreStackPaneEffectsBlackAndWhite::presetListClosed() {
  // Reached before the choice's own step when the list closes on a choice, which then
  // writes its preset from the toner as it was.
  if (!mPreset.cancel()) return;
  // Runs just when a preview was really taken back. Closing an untouched list causes neither a
  // reload nor a stackChanged() call.
  reload();
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneEffectsBlackAndWhite::updateTonerTypeComboBox() {
  ZRCoreStackBundleEffectsBlackAndWhite* bw = blackAndWhite();
  // Without a bundle the combo keeps the entry it has.
  if (!bw) return;
  ColorData current;
  bw->getTonerType(current.balance, current.highlightAmount, current.shadowAmount);
  current.highlightColor = bw->tonerHiliteColor();
  current.shadowColor = bw->tonerShadowColor();
  // All five values go into the search: balance, two amounts and two colours. A negative index
  // means that no preset matches, so a change to one amount is enough to leave the preset.
  const int index = indexOfColorData(current);
  if (index >= 0) {
    // Selecting the match must not count as a choice. Unblocked, the signal would run
    // onTonerTypeComboBoxChanged(), which writes the preset, pushes an undo entry and reloads, and
    // so leads back here.
    const QSignalBlocker blocker(mUi->tonerTypeComboBox);
    mUi->tonerTypeComboBox->setCurrentIndex(index);
  }
  // Comes after the preset has been selected, so "Custom" is no longer the current entry when it
  // is removed.
  updateTonerComboBox(index < 0);
}

void ZRCoreStackPaneEffectsBlackAndWhite::updateTonerComboBox(bool custom) {
  MavrelComboBox* combo = mUi->tonerTypeComboBox;
  // Adding, selecting and removing can all change the current entry. The blocker keeps these steps
  // from reaching the choice handler, which would take a move to "Custom" as a request to cancel
  // an open preview.
  const QSignalBlocker blocker(combo);
  const int at = combo->findText(kCustom, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (custom) {
    // Added just when it is missing, so repeated calls leave a single "Custom". It goes to the end
    // of the list: with presets at 0 to 4 it becomes 5, and removing it later does not renumber
    // the presets.
    if (at < 0) combo->addItem(kCustom);
    // Searched again because at is still -1 when the entry has just been added.
    combo->setCurrentIndex(combo->findText(kCustom, Qt::MatchExactly | Qt::MatchCaseSensitive));
  } else if (at >= 0) {
    combo->removeItem(at);
  }
}

// --- film grain -------------------------------------------------------------------------

void ZRCoreStackPaneEffectsBlackAndWhite::updateFilmGrain() {
  // Compares with the fixed text "None", which is not translated here, so the entry in the combo
  // must be spelled exactly like this.
  const bool none = mUi->filmGrainComboBox->currentText() == QLatin1String("None");
  // The amount label stands for all four widgets, which are switched together here. A call that
  // finds the state already right does nothing; code that enabled or disabled one of the others
  // alone would not be noticed.
  if (none && mUi->amountLabel->isEnabled()) {
    mUi->amountLabel->setEnabled(false);
    mUi->amountSlider->setEnabled(false);
    mUi->sizeLabel->setEnabled(false);
    mUi->sizeSlider->setEnabled(false);
  } else if (!none && !mUi->amountLabel->isEnabled()) {
    mUi->amountLabel->setEnabled(true);
    mUi->amountSlider->setEnabled(true);
    mUi->sizeLabel->setEnabled(true);
    mUi->sizeSlider->setEnabled(true);
  }
}

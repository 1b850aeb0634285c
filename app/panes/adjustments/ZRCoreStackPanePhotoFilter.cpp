/*
 * Builds and runs the pane that edits one photo filter bundle. Plain values such as amounts,
 * saturation, mode and the position sliders are bound through the control map given to
 * initCtrls(); the two colours and the position presets are wired by hand in the constructor.
 * Colour and hue signals go to mColours, which reaches the bundle through callbacks, and preset
 * choices go through mPosition, which keeps an undo entry open while the list previews. The filter
 * type stored in the bundle decides which sections show. The handlers do nothing while
 * mPhotoBundle is null, so initialize() has to succeed first.
 */
#include "ZRCoreStackPanePhotoFilter.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundlePhotoFilter.h"
#include "ZRCoreStackPaneItemDesc.h"
#include "ZRCoreStackPaneToner.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The widget and label names must match those given in setupUi(). The hue sliders, colour buttons
// and position combo are absent because the constructor connects them itself. Two sliders,
// transitionSlider and centerPosTransitionSlider, share the key PhotoTransitionAmount: they sit in
// different sections, and showHideControls() shows at most one of those for a known filter type.
const char kControlMap[] = R"([
  {"widget": "filterTypeComboBox", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoGradientType", "item_type": "combo"},
  {"widget": "amount1Slider", "label": "amount1Label", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoColor1Amount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "amount2Slider", "label": "amount2Label", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoColor2Amount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "saturationSlider", "label": "saturationLabel", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoSaturationAmount", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[90,90,90],[72,149,192]]},
  {"widget": "polarizerSlider", "label": "polarizerLabel", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoPolarizeAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "modeComboBox", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoBlendMode", "item_type": "combo"},
  {"widget": "distanceSlider", "label": "distanceLabel", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoDistance", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "rotationSlider", "label": "rotationLabel", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoRotationAngle", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "transitionSlider", "label": "transitionLabel", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoTransitionAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "centerPosSizeSlider", "label": "centerPosSizeLabel", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoRadialSize", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "centerPosTransitionSlider", "label": "centerPosTransitionLabel", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoTransitionAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "inOutComboBox", "stack_item": "ZRCoreFilterPhoto", "key": "PhotoRadialDirection", "item_type": "combo"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterPhoto", "item_type": "groupButtons"}
])";

// The names are used again in retranslateUi() to find the button that gets the text and tooltip,
// so a rename has to be made in both places.
const paneforms::StyleButton kStyles[] = {
    {"eightyFiveButton", ":/ZRWidgets/PresetButtons/PhotoFilter/PhotoFilter85.png"},
    {"NDGradButton", ":/ZRWidgets/PresetButtons/PhotoFilter/PhotoFilterNDGrad.png"},
    {"warmCoolButton", ":/ZRWidgets/PresetButtons/PhotoFilter/PhotoFilterWarmCool.png"},
    {"centerButton", ":/ZRWidgets/PresetButtons/PhotoFilter/PhotoFilterCenterSpot.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/MoreRound.png"},
};

// The filter types in combo order and the "PhotoGradientType" each stands for (3 is none).
const char* const kTypes[] = {
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Solid"),
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Graduated"),
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Bi-Color"),
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Center"),
};
// Runs parallel to kTypes and is indexed by a loop over the size of kTypes, so a type added there
// needs its value here at the same position. The numbers agree with the FilterType enum: index 3,
// "Center", gives "4", which is kCenter.
const char* const kTypeValues[] = {"0", "1", "2", "4"};
// Unlike the filter types, these entries get no MenuEntry property, so their order is what tells
// one from another. Reordering them changes which text stands at an index.
const char* const kModes[] = {
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Strong"),
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Subtle"),
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Clean Highlights"),
    QT_TRANSLATE_NOOP("ZRCoreStackPanePhotoFilter", "Clean Shadows"),
};

// The values getFilterType() is compared with. They are stored values, not combo indices: Center
// is the fourth entry, index 3, but has the value 4.
enum FilterType { kSolid = 0, kGraduated = 1, kBiColor = 2, kCenter = 4 };

// The context has to equal the one in the QT_TRANSLATE_NOOP tables above, since Qt looks a text up
// by context and source together. With another context the table texts would stay in the source
// language.
QString tr(const char* text) { return QCoreApplication::translate("ZRCoreStackPanePhotoFilter", text); }

// Wraps a group of rows in a widget of its own, so that showHideControls() can hide the whole
// group with one call. The new form is handed back through the reference, which lets setupUi()
// reuse one variable: rows added after a call land in the section made last.
QWidget* section(QWidget* pane, QVBoxLayout* stack, const char* name, const char* layoutName, QFormLayout*& form) {
  auto* widget = new QWidget(pane);
  widget->setObjectName(QString::fromLatin1(name));
  form = paneforms::MakePaneForm(widget, layoutName);
  stack->addWidget(widget);
  return widget;
}

// A pointSize of 0 keeps the font the field came with; a positive one replaces just the size and
// leaves family and weight as they are.
template <class Slider>
Slider* slider(QWidget* parent, const char* name, int pointSize = 0) {
  auto* field = paneforms::MakeField<Slider>(parent, name);
  if (pointSize > 0) {
    QFont font = field->font();
    font.setPointSize(pointSize);
    field->setFont(font);
  }
  return field;
}

// An empty label of fixed size that keeps room at the end of a colour row. In the first colour's
// row it trades places with the swap button, one being shown when the other is hidden.
MavrelLabel* spaceLabel(QWidget* parent, const char* name) {
  auto* label = new MavrelLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFixedSize(30, 22);
  return label;
}

MavrelColorPickerButton* picker(QWidget* parent, const char* name) {
  auto* button = new MavrelColorPickerButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(30, 20);
  return button;
}

QHBoxLayout* colourRow(QWidget* row, const char* name) {
  auto* layout = new QHBoxLayout(row);
  layout->setObjectName(QString::fromLatin1(name));
  layout->setSpacing(10);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// Tests isHidden(), the widget's own state, and not isVisible(), which is also false when a parent
// is hidden. A section inside a pane not yet on screen is thus judged correctly, and a widget
// already in the wanted state is left alone, without a needless layout pass.
void setShown(QWidget* widget, bool shown) {
  if (shown && widget->isHidden()) widget->show();
  if (!shown && !widget->isHidden()) widget->hide();
}

}  // namespace

// Serves both as the text shown and as the key by which the entry is found again, so it is kept
// untranslated. A preset with this same text would be taken for the custom entry and could not be
// applied.
const QString ZRCoreStackPanePhotoFilter::kCustom = QStringLiteral("Custom");

// Creates the sections for all filter types at once; which of them show is settled later by
// showHideControls(). The order of the section() calls is the order on screen, because each call
// appends to photoLayout.
void Ui_ZRCoreStackPanePhotoFilter::setupUi(QWidget* pane) {
  using namespace paneforms;
  // A name given by the creator is kept; the default is set just when there is none.
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPanePhotoFilter"));
  pane->resize(464, 592);
  photoLayout = new QVBoxLayout(pane);
  photoLayout->setObjectName(QStringLiteral("photoLayout"));
  photoLayout->setSpacing(2);
  photoLayout->setContentsMargins(0, 0, 0, 0);

  // Pointed at a new layout by each section() call below, so a row has to be added before the next
  // section begins.
  QFormLayout* form = nullptr;
  widget2 = section(pane, photoLayout, "widget2", "formLayout_6", form);
  StyleRowLook look;
  look.checkable = true;
  look.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(widget2, kStyles, int(std::size(kStyles)), look);
  form->addRow(styleGroupWidget);
  form->addRow(MakeLine(widget2, "line"));
  mLabel = MakeRowLabel(widget2, "mLabel");
  filterTypeComboBox = MakeField<MavrelComboBox>(widget2, "filterTypeComboBox");
  form->addRow(mLabel, filterTypeComboBox);

  color1Widgets = section(pane, photoLayout, "color1Widgets", "color1Layout", form);
  color1Widget = new QWidget(color1Widgets);
  color1Widget->setObjectName(QStringLiteral("color1Widget"));
  QHBoxLayout* row = colourRow(color1Widget, "color1HLayout");
  color1Label = MakeLabel(color1Widget, "color1Label");
  row->addWidget(color1Label);
  // The expanding spacer takes the free width and pushes the colour button and what follows it to
  // the right edge.
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  color1Button = picker(color1Widget, "color1Button");
  row->addWidget(color1Button);
  swapColorsButton = MakeButton(color1Widget, "swapColorsButton");
  swapColorsButton->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Browse/BrowseSync.png")))));
  row->addWidget(swapColorsButton);
  color1Space = spaceLabel(color1Widget, "color1Space");
  row->addWidget(color1Space);
  // The empty widget fills the label column, so the colour row starts where the sliders below it
  // start. Added without it, the row would span both columns.
  form->addRow(new QWidget(color1Widgets), color1Widget);
  hue1Label = MakeRowLabel(color1Widgets, "hue1Label");
  hue1Slider = slider<MavrelGradientHSliderEditWidget>(color1Widgets, "hue1Slider");
  form->addRow(hue1Label, hue1Slider);
  amount1Label = MakeRowLabel(color1Widgets, "amount1Label");
  amount1Slider = slider<MavrelGradientHSliderEditWidget>(color1Widgets, "amount1Slider");
  form->addRow(amount1Label, amount1Slider);

  color2Widgets = section(pane, photoLayout, "color2Widgets", "formLayout_4", form);
  form->addRow(MakeLine(color2Widgets, "line_2"));
  color2Widget = new QWidget(color2Widgets);
  color2Widget->setObjectName(QStringLiteral("color2Widget"));
  row = colourRow(color2Widget, "horizontalLayout_4");
  color2Label = MakeLabel(color2Widget, "color2Label");
  row->addWidget(color2Label);
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  color2Button = picker(color2Widget, "color2Button");
  row->addWidget(color2Button);
  mLabel_4 = spaceLabel(color2Widget, "mLabel_4");
  row->addWidget(mLabel_4);
  form->addRow(new QWidget(color2Widgets), color2Widget);
  hue2Label = MakeRowLabel(color2Widgets, "hue2Label");
  hue2Slider = slider<MavrelGradientHSliderEditWidget>(color2Widgets, "hue2Slider");
  form->addRow(hue2Label, hue2Slider);
  amount2Label = MakeRowLabel(color2Widgets, "amount2Label");
  amount2Slider = slider<MavrelGradientHSliderEditWidget>(color2Widgets, "amount2Slider");
  form->addRow(amount2Label, amount2Slider);

  saturationWidgets = section(pane, photoLayout, "saturationWidgets", "formLayout_5", form);
  form->addRow(MakeLine(saturationWidgets, "line3"));
  saturationLabel = MakeRowLabel(saturationWidgets, "saturationLabel");
  saturationSlider = slider<MavrelGradientHSliderEditWidget>(saturationWidgets, "saturationSlider");
  form->addRow(saturationLabel, saturationSlider);
  polarizerLabel = MakeRowLabel(saturationWidgets, "polarizerLabel");
  polarizerSlider = slider<MavrelHSliderEditWidget>(saturationWidgets, "polarizerSlider");
  form->addRow(polarizerLabel, polarizerSlider);
  modeLabel = MakeRowLabel(saturationWidgets, "modeLabel");
  modeComboBox = MakeField<MavrelComboBox>(saturationWidgets, "modeComboBox");
  form->addRow(modeLabel, modeComboBox);

  positionWidget = section(pane, photoLayout, "positionWidget", "formLayout_2", form);
  form->addRow(MakeLine(positionWidget, "line_3"));
  mLabel_3 = MakeField<MavrelLabel>(positionWidget, "mLabel_3");
  form->addRow(new QWidget(positionWidget), mLabel_3);
  positionCombo = MakeField<MavrelComboBox>(positionWidget, "positionCombo");
  form->addRow(new QWidget(positionWidget), positionCombo);
  distanceLabel = MakeRowLabel(positionWidget, "distanceLabel");
  distanceSlider = slider<MavrelHSliderEditWidget>(positionWidget, "distanceSlider", 11);
  form->addRow(distanceLabel, distanceSlider);
  rotationLabel = MakeRowLabel(positionWidget, "rotationLabel");
  rotationSlider = slider<MavrelHSliderEditWidget>(positionWidget, "rotationSlider");
  form->addRow(rotationLabel, rotationSlider);
  transitionLabel = MakeRowLabel(positionWidget, "transitionLabel");
  transitionSlider = slider<MavrelHSliderEditWidget>(positionWidget, "transitionSlider");
  form->addRow(transitionLabel, transitionSlider);

  centerPosWidget = section(pane, photoLayout, "centerPosWidget", "formLayout_3", form);
  form->addRow(MakeLine(centerPosWidget, "line_4"));
  mLabel_2 = MakeField<MavrelLabel>(centerPosWidget, "mLabel_2");
  form->addRow(new QWidget(centerPosWidget), mLabel_2);
  centerPosSizeLabel = MakeRowLabel(centerPosWidget, "centerPosSizeLabel");
  centerPosSizeSlider = slider<MavrelHSliderEditWidget>(centerPosWidget, "centerPosSizeSlider", 11);
  form->addRow(centerPosSizeLabel, centerPosSizeSlider);
  centerPosTransitionLabel = MakeRowLabel(centerPosWidget, "centerPosTransitionLabel");
  centerPosTransitionSlider = slider<MavrelHSliderEditWidget>(centerPosWidget, "centerPosTransitionSlider", 11);
  form->addRow(centerPosTransitionLabel, centerPosTransitionSlider);
  inOutComboBox = MakeField<MavrelComboBox>(centerPosWidget, "inOutComboBox");
  form->addRow(new QWidget(centerPosWidget), inOutComboBox);

  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  resetWidget->layout()->setContentsMargins(6, 0, 6, 0);
  photoLayout->addWidget(resetWidget);
  // The stretch takes up spare height below the reset row, so the rows stay packed at the top when
  // sections are hidden.
  photoLayout->addStretch();
  // Also creates the combo entries, so it has to run before anything reads or selects them.
  retranslateUi(pane);
  // Finds slots named on_object_signal by the object names, hence after the widgets are named. The
  // handlers defined below do not follow that pattern and are connected in the constructor
  // instead.
  QMetaObject::connectSlotsByName(pane);
}

// May run again for a new language: it replaces texts but adds combo entries just while a combo is
// empty, so neither duplicates nor a lost selection result.
void Ui_ZRCoreStackPanePhotoFilter::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Photo Filter"));
  SetStyleTexts(styleGroupWidget, "eightyFiveButton", tr("85"), tr("85 Style"));
  SetStyleTexts(styleGroupWidget, "NDGradButton", tr("ND Grad"), tr("ND Grad Style"));
  SetStyleTexts(styleGroupWidget, "warmCoolButton", tr("Warm Cool"), tr("Warm Cool Style"));
  SetStyleTexts(styleGroupWidget, "centerButton", tr("Center"), tr("Center Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(mLabel, filterTypeComboBox, tr("Filter Type"), tr("Select the filter type"));
  // The entries carry their values: the combo keeps its entries across a new language.
  if (filterTypeComboBox->count() == 0) {
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
      filterTypeComboBox->addItem(QString());
      // The property name carries the index and its content the stored value: entry 2, "Bi-Color",
      // gets MenuEntry2 = "2", while entry 3, "Center", gets MenuEntry3 = "4".
      filterTypeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::fromLatin1(kTypeValues[i]));
    }
  }
  for (int i = 0; i < int(std::size(kTypes)); ++i) filterTypeComboBox->setItemText(i, tr(kTypes[i]));
  SetRowTexts(color1Label, color1Button, tr("Color"), tr("Select the filter color"));
  swapColorsButton->setToolTip(tr("Swap the color order"));
  SetRowTexts(hue1Label, hue1Slider, tr("Hue"), tr("Set the color hue angle"));
  SetRowTexts(amount1Label, amount1Slider, tr("Amount"), tr("Adjust the filter amount"));
  SetRowTexts(color2Label, color2Button, tr("Color 2"), tr("Select the filter color"));
  SetRowTexts(hue2Label, hue2Slider, tr("Hue"), tr("Set the color 2 hue angle"));
  SetRowTexts(amount2Label, amount2Slider, tr("Amount"), tr("Adjust the filter amount"));
  // The slider is left out here because its tooltip differs from the label's and is set on the
  // next line.
  SetRowTexts(saturationLabel, nullptr, tr("Saturation"), tr("Set the saturation of the underlying image"));
  saturationSlider->setToolTip(tr("Adjust the saturation of the selected color range"));
  SetRowTexts(polarizerLabel, polarizerSlider, tr("Polarizer"), tr("Increase the use of the polarizer filter"));
  SetRowTexts(modeLabel, modeComboBox, tr("Mode"), tr("Set the filter mode"));
  if (modeComboBox->count() == 0)
    for (int i = 0; i < int(std::size(kModes)); ++i) modeComboBox->addItem(QString());
  for (int i = 0; i < int(std::size(kModes)); ++i) modeComboBox->setItemText(i, tr(kModes[i]));
  mLabel_3->setText(tr("Position:"));
  mLabel_2->setText(tr("Position:"));
  SetRowTexts(distanceLabel, distanceSlider, tr("Distance"), tr("Adjust the distance"));
  SetRowTexts(rotationLabel, rotationSlider, tr("Rotation"), tr("Adjust the filter rotation"));
  SetRowTexts(transitionLabel, transitionSlider, tr("Transition"), tr("Adjust the transition hardness"));
  SetRowTexts(centerPosTransitionLabel, centerPosTransitionSlider, tr("Transition"), tr("Adjust the transition hardness"));
  SetRowTexts(centerPosSizeLabel, centerPosSizeSlider, tr("Size"), tr("Adjust the size of the center"));
  if (inOutComboBox->count() == 0) {
    inOutComboBox->addItem(QString());
    inOutComboBox->addItem(QString());
    // The values run against the indices: entry 0, "Center", stands for 1, and entry 1, "Edges",
    // for 0. Swapping the entries without their properties would reverse the direction that is
    // stored.
    inOutComboBox->setProperty("MenuEntry0", QStringLiteral("1"));
    inOutComboBox->setProperty("MenuEntry1", QStringLiteral("0"));
  }
  inOutComboBox->setItemText(0, tr("Center"));
  inOutComboBox->setItemText(1, tr("Edges"));
  inOutComboBox->setToolTip(tr("Apply the filter to the center or edges"));
  resetButton->setText(tr("Reset"));
}

// Sets up everything that does not need a bundle. The connections come last, so filling the
// widgets does not reach the handlers.
ZRCoreStackPanePhotoFilter::ZRCoreStackPanePhotoFilter(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPanePhotoFilter) {
  Ui_ZRCoreStackPanePhotoFilter* ui = mUi;
  ui->setupUi(this);
  ui->hue1Slider->initHueColors();
  ui->hue2Slider->initHueColors();
  // Done before the connections are made: the first entry added to an empty combo becomes current
  // and would otherwise arrive in onPositionComboBoxChanged() as a choice.
  populateComboBoxPositionData();

  ZRCoreStackPaneToner::Colour first;
  first.picker = ui->color1Button;
  first.hueSlider = ui->hue1Slider;
  first.amountSlider = ui->amount1Slider;
  first.amountStart = QColor(67, 66, 65);
  // The callbacks look at mPhotoBundle when they are called, not now, because the bundle arrives
  // later in initialize(). Without one, the colour reads as opaque black and writes are dropped.
  first.get = [this] { return mPhotoBundle ? mPhotoBundle->color1() : ZRColor(0, 0, 0, 255); };
  first.set = [this](const ZRColor& color) {
    if (mPhotoBundle) mPhotoBundle->setColor1(color);
  };
  first.reset = [this] {
    if (mPhotoBundle) mPhotoBundle->resetColor1();
  };
  ZRCoreStackPaneToner::Colour second;
  second.picker = ui->color2Button;
  second.hueSlider = ui->hue2Slider;
  second.amountSlider = ui->amount2Slider;
  second.amountStart = QColor(64, 65, 65);
  second.get = [this] { return mPhotoBundle ? mPhotoBundle->color2() : ZRColor(0, 0, 0, 255); };
  second.set = [this](const ZRColor& color) {
    if (mPhotoBundle) mPhotoBundle->setColor2(color);
  };
  second.reset = [this] {
    if (mPhotoBundle) mPhotoBundle->resetColor2();
  };
  // From here on the first colour is addressed as kHighlight and the second as kShadow. Exchanging
  // the arguments would make the handlers below edit the wrong colour.
  mColours = std::make_unique<ZRCoreStackPaneToner>(this, first, second);

  using Pane = ZRCoreStackPanePhotoFilter;
  // Kept in a list so the destructor can cut them. For the position combo, highlighted previews an
  // entry, currentIndexChanged commits one, and hidingPopup withdraws a preview that was not
  // chosen.
  mConnections = {
      connect(ui->swapColorsButton, &QAbstractButton::clicked, this, &Pane::onSwapColorsButtonClicked),
      connect(ui->color1Button, &MavrelColorPickerButton::colorChanging, this, &Pane::onColor1Changing),
      connect(ui->color1Button, &MavrelColorPickerButton::colorChanged, this, &Pane::onColor1Changed),
      connect(ui->color2Button, &MavrelColorPickerButton::colorChanging, this, &Pane::onColor2Changing),
      connect(ui->color2Button, &MavrelColorPickerButton::colorChanged, this, &Pane::onColor2Changed),
      // A chooser closed with Cancel after live colours would otherwise leave the colour
      // tried last in the bundle and its undo command open.
      connect(ui->color1Button, &MavrelColorPickerButton::colorPickerCanceled, this,
              [this] { mColours->colorCanceled(ZRCoreStackPaneToner::kHighlight); }),
      connect(ui->color2Button, &MavrelColorPickerButton::colorPickerCanceled, this,
              [this] { mColours->colorCanceled(ZRCoreStackPaneToner::kShadow); }),
      connect(ui->hue1Slider, &MavrelHSliderEditWidgetBase::valueChanging, this, &Pane::onHue1SliderChanging),
      connect(ui->hue1Slider, &MavrelHSliderEditWidgetBase::valueChanged, this, &Pane::onHue1SliderChanged),
      connect(ui->hue1Label, &MavrelLabel::doubleClicked, this, &Pane::onHue1LabelDoubleClicked),
      connect(ui->hue2Slider, &MavrelHSliderEditWidgetBase::valueChanging, this, &Pane::onHue2SliderChanging),
      connect(ui->hue2Slider, &MavrelHSliderEditWidgetBase::valueChanged, this, &Pane::onHue2SliderChanged),
      connect(ui->hue2Label, &MavrelLabel::doubleClicked, this, &Pane::onHue2LabelDoubleClicked),
      connect(ui->positionCombo, QOverload<int>::of(&QComboBox::highlighted), this, &Pane::onPositionComboBoxChanging),
      connect(ui->positionCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &Pane::onPositionComboBoxChanged),
      connect(ui->positionCombo, &MavrelComboBoxBase::hidingPopup, this, [this] { positionListClosed(); }),
  };
}

ZRCoreStackPanePhotoFilter::~ZRCoreStackPanePhotoFilter() {
  // Cut first, because the child widgets outlive this destructor's body and are deleted by the
  // base class. A signal sent by one of them then would reach handlers whose mUi and mColours are
  // already gone.
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  // Open commands (a colour drag, a position preview) are dropped, never pushed later.
  mPosition.drop();
  mColours.reset();
  // Frees the table of pointers; the widgets themselves are children of the pane and go with it.
  delete mUi;
}

MavrelComboBox* ZRCoreStackPanePhotoFilter::positionComboBox() const { return mUi->positionCombo; }

// The base has to run first because bundle() is read right after it. If the cast fails,
// mPhotoBundle is null and the handlers stay idle, including after an earlier successful call.
int32_t ZRCoreStackPanePhotoFilter::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The handlers all work on the photo filter's own values: any other bundle is refused.
  mPhotoBundle = dynamic_cast<ZRCoreStackBundlePhotoFilter*>(bundle());
  if (!mPhotoBundle) return PC_LOGGED(kZRBadArgumentErr);
  // Binds the mapped widgets before reload() runs, so that the first reload finds them bound.
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// Brings the pane in line with the bundle: the base's part first, then the colours, the preset
// combo and the sections, which the control map does not cover. These steps run even if the base
// reports an error, and that error is still returned.
int32_t ZRCoreStackPanePhotoFilter::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (!mPhotoBundle) return result;
  mColours->show();
  updatePositionComboBox();
  showHideControls(mPhotoBundle->getFilterType());
  return result;
}

void ZRCoreStackPanePhotoFilter::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  // Makes up for reloads that came while the pane was hidden, when showHideControls() returns at
  // once. Qt already counts the widget as visible when it delivers this event, so the call takes
  // effect.
  if (mPhotoBundle) showHideControls(mPhotoBundle->getFilterType());
}

// Shows the sections that fit the filter type. The saturation section is not touched, as it
// applies to all types.
void ZRCoreStackPanePhotoFilter::showHideControls(int filterType) {
  if (!isVisible()) return;
  Ui_ZRCoreStackPanePhotoFilter* ui = mUi;
  // Set as they stand: the labels are the same in every language.
  ui->color1Label->setText(QStringLiteral("Color:"));
  switch (filterType) {
    // One colour, so the second colour and the swap button go. With type 4 (kCenter) the distance
    // and rotation section is hidden and the size section shown; with 1 (kGraduated) it is the
    // other way round; with 0 (kSolid) both are hidden.
    case kSolid:
    case kGraduated:
    case kCenter:
      setShown(ui->color2Widgets, false);
      setShown(ui->swapColorsButton, false);
      setShown(ui->color1Space, true);
      setShown(ui->positionWidget, filterType == kGraduated);
      setShown(ui->centerPosWidget, filterType == kCenter);
      break;
    // Two colours need the swap button, which takes the spacer label's place, and the first label
    // is numbered to tell it from the second.
    case kBiColor:
      setShown(ui->color2Widgets, true);
      setShown(ui->swapColorsButton, true);
      setShown(ui->color1Space, false);
      setShown(ui->positionWidget, true);
      setShown(ui->centerPosWidget, false);
      ui->color1Label->setText(QStringLiteral("Color 1:"));
      break;
    // A value outside the enum, such as 3, leaves the sections as they were.
    default:
      break;
  }
}

// Follows up a change made through a mapped control. The centre section's transition slider is not
// among those that mark the position as custom: the preset combo is hidden for that type, and a
// change of filter type reloads it.
void ZRCoreStackPanePhotoFilter::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  if (!binding || !mPhotoBundle) return;
  const QObject* widget = binding->widget();
  // The type decides which sections and presets apply, so the whole pane is read again and not
  // just the combo.
  if (widget == mUi->filterTypeComboBox) {
    reload();
    render();
    showHideControls(mPhotoBundle->getFilterType());
    return;
  }
  // A position set by hand is shown as such, even where it equals a preset.
  if (widget == mUi->distanceSlider || widget == mUi->distanceLabel || widget == mUi->rotationSlider ||
      widget == mUi->rotationLabel || widget == mUi->transitionSlider || widget == mUi->transitionLabel)
    updatePositionComboBox(true);
}

void ZRCoreStackPanePhotoFilter::setTabFocusList(QList<QWidget*>& list) {
  // The hue sliders are not in the control map, so their edits are placed here by hand, ahead of
  // the first amount.
  list.insert(0, mUi->hue1Slider->lineEdit());
  // Searched after the insertion above, which moves the other entries by one. With [amount1,
  // amount2] the list is now [hue1, amount1, amount2], amount1 is at 1, and hue2 goes in at 2. If
  // amount1 were absent, indexOf() would give -1 and hue2 would land at the front.
  list.insert(list.indexOf(mUi->amount1Slider->lineEdit()) + 1, mUi->hue2Slider->lineEdit());
  MavrelWidget::setTabFocusList(list);
}

// Called after the position writes and filter type changes made in this class. Without a stack
// controller it does nothing.
void ZRCoreStackPanePhotoFilter::render() {
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// --- colours ------------------------------------------------------------------------------

void ZRCoreStackPanePhotoFilter::onColor1Changing(const QColor& color) {
  // The connection exists from construction on, so the colour can change before a bundle is set;
  // the same test guards the handlers below. Changing signals carry live values during a drag,
  // changed signals the final one.
  if (mPhotoBundle) mColours->colorChanging(ZRCoreStackPaneToner::kHighlight, color);
}
void ZRCoreStackPanePhotoFilter::onColor1Changed(const QColor& color) {
  if (mPhotoBundle) mColours->colorChanged(ZRCoreStackPaneToner::kHighlight, color);
}
void ZRCoreStackPanePhotoFilter::onColor2Changing(const QColor& color) {
  if (mPhotoBundle) mColours->colorChanging(ZRCoreStackPaneToner::kShadow, color);
}
void ZRCoreStackPanePhotoFilter::onColor2Changed(const QColor& color) {
  if (mPhotoBundle) mColours->colorChanged(ZRCoreStackPaneToner::kShadow, color);
}
void ZRCoreStackPanePhotoFilter::onHue1SliderChanging(int hue) {
  if (mPhotoBundle) mColours->hueChanging(ZRCoreStackPaneToner::kHighlight, hue);
}
void ZRCoreStackPanePhotoFilter::onHue1SliderChanged(int hue) {
  if (mPhotoBundle) mColours->hueChanged(ZRCoreStackPaneToner::kHighlight, hue);
}
void ZRCoreStackPanePhotoFilter::onHue1LabelDoubleClicked() {
  if (mPhotoBundle) mColours->reset(ZRCoreStackPaneToner::kHighlight);
}
void ZRCoreStackPanePhotoFilter::onHue2SliderChanging(int hue) {
  if (mPhotoBundle) mColours->hueChanging(ZRCoreStackPaneToner::kShadow, hue);
}
void ZRCoreStackPanePhotoFilter::onHue2SliderChanged(int hue) {
  if (mPhotoBundle) mColours->hueChanged(ZRCoreStackPaneToner::kShadow, hue);
}
void ZRCoreStackPanePhotoFilter::onHue2LabelDoubleClicked() {
  if (mPhotoBundle) mColours->reset(ZRCoreStackPaneToner::kShadow);
}
void ZRCoreStackPanePhotoFilter::onSwapColorsButtonClicked() {
  if (mPhotoBundle) mColours->swap();
}

// --- position presets ---------------------------------------------------------------------

ZRCoreStackPanePositionData::PositionData ZRCoreStackPanePhotoFilter::storedPosition() const {
  PositionData position;
  // Without a bundle the default-constructed record is returned, not an error.
  if (!mPhotoBundle) return position;
  position.angle = mPhotoBundle->rotationPosition();
  position.distance = mPhotoBundle->distancePosition();
  position.transition = mPhotoBundle->transitionPosition();
  return position;
}

// Returns false, leaving the record untouched, for an index out of range (Qt reports -1 when
// nothing is selected), for the custom entry and for entries that carry no position.
bool ZRCoreStackPanePhotoFilter::recordAt(int index, PositionData& record) const {
  MavrelComboBox* combo = mUi->positionCombo;
  // "Custom" stands for the stored position, not for one to write.
  if (index < 0 || index >= combo->count() || combo->itemText(index) == kCustom) return false;
  const QVariant data = combo->itemData(index, Qt::UserRole);
  // Needed because value() gives a default-constructed record for data of another type, which
  // would then be written to the bundle as if it were a preset.
  if (data.userType() != qMetaTypeId<PositionData>()) return false;
  record = data.value<PositionData>();
  return true;
}

// Matches the stored position against the entries and selects the preset found, or falls back to
// the custom entry.
void ZRCoreStackPanePhotoFilter::updatePositionComboBox() {
  MavrelComboBox* combo = mUi->positionCombo;
  const int index = indexOfPositionData(storedPosition());
  // The search can also hit the custom entry, since that carries a stored position as its data;
  // this still counts as custom.
  const bool custom = index < 0 || combo->itemText(index) == kCustom;
  if (!custom) {
    // Showing is no edit: a rotation with a fraction keeps it, the combo shows the preset
    // its whole degrees are.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
  }
  // Comes after the selection, so the custom entry is no longer current when it is removed. It was
  // appended at the end, so taking it out does not shift the index of the preset just selected.
  updatePositionComboBox(custom);
}

// With true, adds or refreshes the custom entry and selects it; with false, removes it if present.
void ZRCoreStackPanePhotoFilter::updatePositionComboBox(bool custom) {
  MavrelComboBox* combo = mUi->positionCombo;
  // Adding, removing or selecting an entry can emit currentIndexChanged. Unblocked, that would
  // call onPositionComboBoxChanged() from within a reload and start another edit or reload.
  const QSignalBlocker blocker(combo);
  const int at = combo->findText(kCustom, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (!custom) {
    if (at >= 0) combo->removeItem(at);
    return;
  }
  // Taken anew on each call, so that an existing custom entry follows the sliders and does not
  // keep the position from when it was added.
  const QVariant record = QVariant::fromValue(storedPosition());
  if (at < 0)
    combo->addItem(kCustom, record);
  else
    combo->setItemData(at, record, Qt::UserRole);
  if (combo->currentText() != kCustom)
    combo->setCurrentIndex(combo->findText(kCustom, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ZRCoreStackPanePhotoFilter::onPositionComboBoxChanging(int index) {
  PositionData record;
  // open() comes before the write, so the undo entry is there before the bundle changes.
  if (!mPhotoBundle || !recordAt(index, record) || !mPosition.open()) return;
  mPhotoBundle->updatePosition(record.angle, record.distance, record.transition);
  // No reload() here: it would move the combo's current entry while the user is still browsing the
  // list. Just the image follows the highlighted preset.
  render();
}

void ZRCoreStackPanePhotoFilter::onPositionComboBoxChanged(int index) {
  PositionData record;
  if (!mPhotoBundle || !recordAt(index, record)) {
    // Picking the custom entry means keeping the stored position, so an open preview is withdrawn
    // and nothing is written.
    positionListClosed();
    return;
  }
  // A choice made without a preview (the keyboard on a closed list) opens its entry here.
  if (!mPosition.open()) return;
  mPhotoBundle->updatePosition(record.angle, record.distance, record.transition);
  // Pushed after the write, which closes the entry; the reload that follows brings the sliders to
  // the preset's values and drops the custom entry once the stored position matches a preset.
  mPosition.push();
  reload();
  render();
}

// If a preset is previewed and then chosen, this cancels the preview first;
// onPositionComboBoxChanged() then opens a new entry, writes the preset and pushes it. If the list
// closes with no preview open, cancel() returns false and neither reload nor render runs.
void ZRCoreStackPanePhotoFilter::positionListClosed() {
  // Reached before the choice's own step when the list closes on a choice, which then
  // writes its preset over the position as it was before the list opened.
  if (!mPosition.cancel()) return;
  // The sliders and the combo are read again from the bundle once the preview is withdrawn, and
  // the image is then rendered to match.
  reload();
  render();
}

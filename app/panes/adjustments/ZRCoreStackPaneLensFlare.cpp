/*
 * Builds the form of the Lens Flare pane and keeps it in step with the pane's bundle. The widgets
 * named in kControlMap are bound to filter parameters by initCtrls, while the rays slider, the
 * tint list and the two centering buttons are wired by hand in the constructor. Their slots
 * forward to mStyles, mLightSource and mCamera, or write a ray count to the bundle under the drag
 * command mRays. Reloading runs the other way, from bundle to widgets, with the rays slider's
 * signals blocked so that showing a value is no edit. The bundle is looked up at each use and may
 * be null.
 */
#include "ZRCoreStackPaneLensFlare.h"

#include "PCBundleSupport.h"
#include "IPaneToolSessions.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRCoreStackPaneCentering.h"
#include "ZRCoreStackPaneCurveStyles.h"
#include "ZRCoreStackPaneEdits.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <iterator>

namespace {

// Each entry ties a widget, by its object name from setupUi, to one parameter of a stack item, so
// renaming a widget means changing both places. raysSlider and colorComboBox are absent on purpose
// of the wiring: the pane's own slots serve them, and an entry here would give them a second
// writer.
const char kControlMap[] = R"([
  {"widget": "typeComboBox", "label": "typeLabel", "stack_item": "ZRCoreFilterLensFlare", "key": "LensFlareStyle", "item_type": "combo"},
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterLensFlare", "key": "LensFlareIntensity", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "scaleSlider", "label": "scaleLabel", "stack_item": "ZRCoreFilterLensFlare", "key": "LensFlareEffectSize", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "cbShowRings", "stack_item": "ZRCoreFilterLensFlare", "key": "LensFlareShowRings", "item_type": "checkbox"},
  {"widget": "colorAmountSlider", "label": "colorAmountLabel", "stack_item": "ZRCoreFilterCrossProcess", "key": "CrossProcessAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "vibranceSlider", "label": "vibranceLabel", "stack_item": "ZRCoreFilterVibrance", "key": "VibranceAmount", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[90,90,90],[193,116,57]]},
  {"widget": "fadeSlider", "label": "fadeLabel", "stack_item": "ZRCoreFilterLensFlare", "key": "LensFlareShadowFadeAmount", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[0,0,0],[72,72,72]]},
  {"widget": "bloomingSlider", "label": "bloomingLabel", "stack_item": "ZRCoreFilterLensFlare", "key": "LensFlareBloomAmount", "item_type": "sliderFloat", "range": "Automatic", "gradient_colors": [[176,176,176],[255,255,255]]},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterLensFlare", "item_type": "groupButtons"}
])";

// The first string becomes the button's object name, by which setupUi finds "moreButton" and
// retranslateUi sets the texts.
const paneforms::StyleButton kStyles[] = {
    {"mInstantGoldButton", ":/ZRWidgets/PresetButtons/LensFlare/InstantGold.png"},
    {"mUprightButton", ":/ZRWidgets/PresetButtons/LensFlare/Upright.png"},
    {"mTopDownButton", ":/ZRWidgets/PresetButtons/LensFlare/TopDown.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The flare kinds ("LensFlareStyle").
enum : int32_t { kSunSpot = 0, kLensFlare = 1 };

// Looks texts up in the context of the Ui class, which is no QObject and so has no tr() of its
// own.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneLensFlare", text); }

// A group of one labelled slider across both columns.
QWidget* sliderGroup(QWidget* pane, const char* name, const char* labelName, const char* sliderName,
                     MavrelLabel*& label, MavrelHSliderEditWidget*& slider) {
  using namespace paneforms;
  // Label and slider share one parent widget so that updatePane can hide or show the whole row
  // with a single call.
  auto* group = new QWidget(pane);
  group->setObjectName(QString::fromLatin1(name));
  // The layout is named after its group, so "sunSpotWidget" gives "sunSpotWidgetLayout". The
  // joined string lives until the end of this statement.
  QFormLayout* form = MakeForm(group, (std::string(name) + "Layout").c_str());
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  label = MakeRowLabel(group, labelName);
  slider = MakeField<MavrelHSliderEditWidget>(group, sliderName);
  form->addRow(label, slider);
  return group;
}

// A template because the two buttons differ in type but not in setup; the caller gets back the
// exact type that the Ui field declares.
template <class Button>
Button* centeringButton(QWidget* parent, const char* name) {
  auto* button = new Button(parent);
  button->setObjectName(QString::fromLatin1(name));
  // Its click reads the checked state and the end of its session unchecks it.
  button->setCheckable(true);
  button->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Cursors/crosshairs_cursor.png")))));
  return button;
}

// Does nothing when the row already has the wanted state, so updatePane can run repeatedly without
// needless relayouts. Testing isVisible() instead would report false for each row of a pane that
// is not shown yet, and a row due to be hidden would then stay.
void setShown(QWidget* widget, bool shown) {
  // Whether a row is shown is its own flag: the pane itself may not be on screen yet.
  if (shown && widget->isHidden()) widget->show();
  if (!shown && !widget->isHidden()) widget->hide();
}

}  // namespace

// Makes the rows from top to bottom in the order the form shows them. Texts are left out here and
// set by retranslateUi at the end.
void Ui_ZRCoreStackPaneLensFlare::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneLensFlare"));
  pane->resize(350, 383);
  paneLayout = MakePaneForm(pane, "paneLayout");
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  look.checkable = true;
  look.moreCheckable = false;
  look.height = 60;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  // "More" is lower than the styles; its minimum follows, or the row would lay it out 40
  // high while it stays 60 and hangs out of the row.
  if (auto* more = styleGroupWidget->findChild<QWidget*>(QStringLiteral("moreButton"))) more->setFixedHeight(40);
  paneLayout->addRow(styleGroupWidget);
  paneLayout->addRow(MakeLine(pane, "line1"));

  typeLabel = MakeRowLabel(pane, "typeLabel");
  typeComboBox = MakeField<MavrelComboBox>(pane, "typeComboBox");
  typeComboBox->setMinimumHeight(22);
  // Adds the entries empty, to be named later by index. An entry's index is also its flare kind, 0
  // for kSunSpot and 1 for kLensFlare, and the properties MenuEntry0 = "0" and MenuEntry1 = "1"
  // record that number, so the order must not change.
  for (int i = 0; i < 2; ++i) {
    typeComboBox->addItem(QString());
    typeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  }
  paneLayout->addRow(typeLabel, typeComboBox);
  amountLabel = MakeRowLabel(pane, "amountLabel");
  amountSlider = MakeField<MavrelHSliderEditWidget>(pane, "amountSlider");
  paneLayout->addRow(amountLabel, amountSlider);
  // The rays row and the size row below it are alternatives: both are built here, and updatePane
  // shows the one that fits the kind.
  sunSpotWidget = sliderGroup(pane, "sunSpotWidget", "raysLabel", "raysSlider", raysLabel, raysSlider);
  // The range is fixed by hand since no control map entry supplies one for this slider.
  raysSlider->setRange(0, 100);
  paneLayout->addRow(sunSpotWidget);
  lensFlareWidget = sliderGroup(pane, "lensFlareWidget", "scaleLabel", "scaleSlider", scaleLabel, scaleSlider);
  paneLayout->addRow(lensFlareWidget);

  // Holds both centering buttons in the form's label column, beside the rings checkbox. The
  // buttons hide one by one, not through this widget, because the light source button stays for
  // both kinds.
  widget6 = new QWidget(pane);
  widget6->setObjectName(QStringLiteral("widget6"));
  widget6->setFixedWidth(78);
  auto* centring = new QHBoxLayout(widget6);
  centring->setSpacing(0);
  centring->setContentsMargins(6, 0, 0, 0);
  lightSrcCenterButton = centeringButton<MavrelLightSourceCenteringToolButton>(widget6, "lightSrcCenterButton");
  centring->addWidget(lightSrcCenterButton);
  cameraCenterButton = centeringButton<MavrelCameraCenteringToolButton>(widget6, "cameraCenterButton");
  centring->addWidget(cameraCenterButton);
  centring->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  cbShowRings = MakeField<MavrelCheckBox>(pane, "cbShowRings");
  cbShowRings->setMinimumHeight(32);
  paneLayout->addRow(widget6, cbShowRings);
  paneLayout->addRow(MakeLine(pane, "line3"));

  mLabel = new MavrelLabel(pane);
  mLabel->setObjectName(QStringLiteral("mLabel"));
  mLabel->setMinimumHeight(22);
  // The empty widget fills the label column, which puts the heading in line with the fields.
  paneLayout->addRow(new QWidget(pane), mLabel);
  colorLabel = MakeRowLabel(pane, "colorLabel");
  colorComboBox = MakeField<MavrelComboBox>(pane, "colorComboBox");
  paneLayout->addRow(colorLabel, colorComboBox);
  colorAmountLabel = MakeRowLabel(pane, "colorAmountLabel");
  colorAmountSlider = MakeField<MavrelHSliderEditWidget>(pane, "colorAmountSlider");
  paneLayout->addRow(colorAmountLabel, colorAmountSlider);
  vibranceLabel = MakeRowLabel(pane, "vibranceLabel");
  vibranceSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "vibranceSlider");
  paneLayout->addRow(vibranceLabel, vibranceSlider);
  paneLayout->addRow(MakeLine(pane, "line"));
  fadeLabel = MakeRowLabel(pane, "fadeLabel");
  fadeSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "fadeSlider");
  paneLayout->addRow(fadeLabel, fadeSlider);
  bloomingLabel = MakeRowLabel(pane, "bloomingLabel");
  bloomingSlider = MakeField<MavrelGradientHSliderEditWidget>(pane, "bloomingSlider");
  paneLayout->addRow(bloomingLabel, bloomingSlider);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  paneLayout->addRow(resetWidget);
  // Has to follow the creation of the last widget, since it uses the label, field and button
  // pointers without a null check.
  retranslateUi(pane);
  // Matches slots to children by object name, so it comes after the names are set.
  QMetaObject::connectSlotsByName(pane);
}

// Sets texts and tooltips and touches no value, so it can be run again for another language. The
// type entries are renamed in place by index, which keeps the current choice.
void Ui_ZRCoreStackPaneLensFlare::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Lens Flare"));
  SetStyleTexts(styleGroupWidget, "mInstantGoldButton", tr("Instant Gold"), tr("Default"));
  SetStyleTexts(styleGroupWidget, "mUprightButton", tr("Upright"), tr("Portrait"));
  SetStyleTexts(styleGroupWidget, "mTopDownButton", tr("Top Down"), tr("Landscape"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  SetRowTexts(typeLabel, typeComboBox, tr("Type"), tr("Select the lens flare style"));
  typeComboBox->setItemText(0, tr("SunSpot"));
  typeComboBox->setItemText(1, tr("Lens Flare"));
  SetRowTexts(amountLabel, amountSlider, tr("Amount"), tr("Make the lens flare lighter or darker"));
  SetRowTexts(raysLabel, raysSlider, tr("Rays"), tr("Make the lens flare bigger or smaller"));
  SetRowTexts(scaleLabel, scaleSlider, tr("Size"), tr("Make the lens flare bigger or smaller"));
  lightSrcCenterButton->setToolTip(tr("Use this tool to set the center of the light source"));
  cameraCenterButton->setToolTip(tr("Use this tool to set the camera angle"));
  cbShowRings->setText(tr("Show Rings"));
  cbShowRings->setToolTip(tr("Show the glare rings"));
  mLabel->setText(tr("Tint:"));
  SetRowTexts(colorLabel, colorComboBox, tr("Color"), tr("Select a color style to change the color"));
  SetRowTexts(colorAmountLabel, colorAmountSlider, tr("Amount"), tr("Make the color style change stronger or weaker"));
  SetRowTexts(vibranceLabel, vibranceSlider, tr("Vibrance"), tr("Makes the image more or less vibrant or saturated"));
  SetRowTexts(fadeLabel, fadeSlider, tr("Fade"), tr("Lightens the shadows for a faded matte look"));
  SetRowTexts(bloomingLabel, bloomingSlider, tr("Blooming"),
              tr("Increases the brightest highlights to appear overexposed"));
  resetButton->setText(tr("Reset"));
}

// The widgets come first, then the helpers that hold pointers to them, and the connections last,
// so that no slot can run before its helper exists.
ZRCoreStackPaneLensFlare::ZRCoreStackPaneLensFlare(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneLensFlare), mRays(this) {
  mUi->setupUi(this);
  populateComboBoxCurvesData();
  // The helper receives a function, not a bundle, so it asks for the bundle at the time of use;
  // the result is null if the pane has none of the right type.
  mStyles = std::make_unique<ZRCoreStackPaneCurveStyles>(this, mUi->colorComboBox,
                                                         [this]() -> PCCurveLookBundle* { return lensFlare(); });
  // The two centering helpers differ in their button and in the bundle setter that their callback
  // writes to. A point that arrives while there is no flare bundle is dropped.
  mLightSource = std::make_unique<ZRCoreStackPaneCentering>(
      this, mUi->lightSrcCenterButton,
      [this](float x, float y) {
        if (ZRCoreStackBundleLensFlare* flare = lensFlare()) flare->setLightSrcCenterPoint(x, y);
      },
      IPaneToolSessions::kToolCentering);
  mCamera = std::make_unique<ZRCoreStackPaneCentering>(
      this, mUi->cameraCenterButton,
      [this](float x, float y) {
        if (ZRCoreStackBundleLensFlare* flare = lensFlare()) flare->setCameraCenterPoint(x, y);
      },
      IPaneToolSessions::kToolCentering);
  Ui_ZRCoreStackPaneLensFlare* ui = mUi;
  // The connections are kept so that the destructor can cut them before it frees the helpers that
  // the slots dereference.
  mConnections = {
      connect(ui->raysSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              &ZRCoreStackPaneLensFlare::onRaysSliderChanging),
      connect(ui->raysSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              &ZRCoreStackPaneLensFlare::onRaysSliderChanged),
      connect(ui->raysLabel, &MavrelLabel::doubleClicked, this, &ZRCoreStackPaneLensFlare::onRaysLabelDoubleClicked),
      connect(ui->lightSrcCenterButton, &QAbstractButton::clicked, this,
              &ZRCoreStackPaneLensFlare::onLightSrcCenteringButtonClicked),
      connect(ui->cameraCenterButton, &QAbstractButton::clicked, this,
              &ZRCoreStackPaneLensFlare::onCameraCenteringButtonClicked),
      connect(ui->colorComboBox, QOverload<int>::of(&QComboBox::highlighted), this,
              &ZRCoreStackPaneLensFlare::onColorComboBoxChanging),
      connect(ui->colorComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
              &ZRCoreStackPaneLensFlare::onColorComboBoxChanged),
      // A list closed without a choice gives the filter the stored curves back.
      connect(ui->colorComboBox, &MavrelComboBoxBase::hidingPopup, this, [this] { mStyles->popupHidden(); }),
  };
}

// The connections go first: a signal sent during the teardown would otherwise reach a slot whose
// helper is already gone. The helpers go before mUi, whose widgets they were given. Deleting mUi
// frees just the struct with the pointers; the widgets are children of the pane and are destroyed
// by the QWidget destructor.
ZRCoreStackPaneLensFlare::~ZRCoreStackPaneLensFlare() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  releaseComboBoxCurvesData();
  mRays.drop();
  mLightSource.reset();
  mCamera.reset();
  mStyles.reset();
  delete mUi;
}

// Null when the pane has no bundle or one of another type, so callers test the result before use.
ZRCoreStackBundleLensFlare* ZRCoreStackPaneLensFlare::lensFlare() const {
  return dynamic_cast<ZRCoreStackBundleLensFlare*>(bundle());
}

// Refreshes the ray figures with initRayInfo before it reads the unit, so the test is made on
// current values. Both rays slots go through here before they write a count.
ZRCoreStackBundleLensFlare* ZRCoreStackPaneLensFlare::countableRays() const {
  ZRCoreStackBundleLensFlare* flare = lensFlare();
  if (!flare) return nullptr;
  flare->initRayInfo();
  // A unit of 0 (the amount's range is empty) counts no rays and is never divided by.
  return flare->rayUnit() > 0.0f ? flare : nullptr;
}

// Reads mUi, so it may be called only between setupUi and the delete in the destructor.
MavrelComboBox* ZRCoreStackPaneLensFlare::curvesComboBox() const { return mUi->colorComboBox; }

// The base runs first, then the controls are bound, then their values are shown. The first failure
// ends the sequence and its code is returned.
int32_t ZRCoreStackPaneLensFlare::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// Brings the widgets in line with the bundle without making an edit. When the base fails, its
// error is returned and the tint list, the kind's rows and the rays slider stay as they were.
int32_t ZRCoreStackPaneLensFlare::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateColorsComboBox(bundle());
  // The kind's rows follow the bundle at the next show, on the next turn of the event loop.
  if (isVisible()) QCoreApplication::postEvent(this, new QShowEvent());
  updateRaysSlider(bundle());
  return result;
}

void ZRCoreStackPaneLensFlare::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  updatePane();
}

// Shows the rows of the bundle's flare kind. For kind 0 rings is false: the rays row appears,
// while the size row, the camera button and the rings checkbox hide. For kind 1 it is the reverse.
// Any other kind leaves the rows as they are.
void ZRCoreStackPaneLensFlare::updatePane() {
  ZRCoreStackBundleLensFlare* flare = lensFlare();
  if (!flare) return;
  const int32_t kind = flare->getLensFlareStype();
  if (kind != kSunSpot && kind != kLensFlare) return;
  const bool rings = kind == kLensFlare;
  setShown(mUi->lensFlareWidget, rings);
  setShown(mUi->sunSpotWidget, !rings);
  setShown(mUi->cameraCenterButton, rings);
  setShown(mUi->cbShowRings, rings);
}

// Shows the bundle's ray count. Without the blocker, a change signal from setValue would enter
// onRaysSliderChanged and turn a mere refresh into an undo entry.
void ZRCoreStackPaneLensFlare::updateRaysSlider(ZRCoreStackBundle* bundle) {
  auto* flare = dynamic_cast<ZRCoreStackBundleLensFlare*>(bundle);
  if (!flare) return;
  const QSignalBlocker blocker(mUi->raysSlider);
  mUi->raysSlider->setValue(flare->getRayCount());
}

// The argument is not used, because mStyles obtains the bundle through the function given to it in
// the constructor.
void ZRCoreStackPaneLensFlare::updateColorsComboBox(ZRCoreStackBundle*) { mStyles->show(); }

void ZRCoreStackPaneLensFlare::updateStyleChanging(ZRCoreStackBundle* bundle) { mStyles->previewStyle(bundle); }

// Switches the rows as soon as the type combo's binding reports a change, without waiting for a
// reload or a show. Other bindings and a null one are ignored.
void ZRCoreStackPaneLensFlare::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  if (binding && binding->widget() == mUi->typeComboBox) updatePane();
}

// Puts the rays field right after the amount field, as on the form: with the amount at index 4 the
// rays go in at 5. If the amount is not in the list, indexOf gives -1 and the rays land at the
// front.
void ZRCoreStackPaneLensFlare::setTabFocusList(QList<QWidget*>& list) {
  const int amount = list.indexOf(mUi->amountSlider->lineEdit());
  list.insert(amount + 1, mUi->raysSlider->lineEdit());
  MavrelWidget::setTabFocusList(list);
}

// One step of a drag. The command is opened before the count is written and stays open, so later
// steps fall under the same one. If there are no rays to count or the command cannot open, the
// slider jumps back to the bundle's count.
void ZRCoreStackPaneLensFlare::onRaysSliderChanging(int inValue) {
  ZRCoreStackBundleLensFlare* flare = countableRays();
  if (!flare || !mRays.open()) {
    updateRaysSlider(bundle());
    return;
  }
  flare->setRayCount(inValue);
  reload();
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// Ends a drag, or handles a change that came without one, which is why it opens the command too.
// The final count is written before push, so that the undo entry includes it.
void ZRCoreStackPaneLensFlare::onRaysSliderChanged(int inValue) {
  ZRCoreStackBundleLensFlare* flare = countableRays();
  if (!flare || !mRays.open()) {
    updateRaysSlider(bundle());
    return;
  }
  flare->setRayCount(inValue);
  mRays.push();
  reload();
}

// Asks for lensFlare() and not countableRays(), so the reset is made even when the ray unit is 0.
void ZRCoreStackPaneLensFlare::onRaysLabelDoubleClicked() {
  ZRCoreStackBundleLensFlare* flare = lensFlare();
  if (!flare) return;
  // A drag still open (its release never came) is pushed first, as far as it went.
  mRays.push();
  paneedits::PushLoadFormEdit(this, [&] { flare->resetRayCount(); });
  reload();
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// The centering slots hold no state of their own; each passes its call to the helper of its
// position.
void ZRCoreStackPaneLensFlare::onLightSrcCenteringButtonClicked(bool inChecked) {
  mLightSource->buttonClicked(inChecked);
}

void ZRCoreStackPaneLensFlare::onLightSrcCenteringPointChanging(float x, float y) { mLightSource->pointChanging(x, y); }

void ZRCoreStackPaneLensFlare::onLightSrcCenteringPointChanged(float x, float y) { mLightSource->pointChanged(x, y); }

void ZRCoreStackPaneLensFlare::onClearLightSrcOneShotToolSession() { mLightSource->sessionCleared(); }

void ZRCoreStackPaneLensFlare::onCameraCenteringButtonClicked(bool inChecked) { mCamera->buttonClicked(inChecked); }

void ZRCoreStackPaneLensFlare::onCameraCenteringPointChanging(float x, float y) { mCamera->pointChanging(x, y); }

void ZRCoreStackPaneLensFlare::onCameraCenteringPointChanged(float x, float y) { mCamera->pointChanged(x, y); }

void ZRCoreStackPaneLensFlare::onClearCameraOneShotToolSession() { mCamera->sessionCleared(); }

// Highlighting an entry and choosing one are separate signals: this one reports the entry under
// the pointer while the list is open, the slot below a changed current entry.
void ZRCoreStackPaneLensFlare::onColorComboBoxChanging(int inIndex) { mStyles->highlighted(inIndex); }

void ZRCoreStackPaneLensFlare::onColorComboBoxChanged(int inIndex) { mStyles->chosen(inIndex); }

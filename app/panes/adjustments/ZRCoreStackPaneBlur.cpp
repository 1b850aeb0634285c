/*
 * Builds the blur controls, binds the sliders to the bundle through a JSON control map, and leaves
 * the blur type and the radial centre to two helpers, mTypes and mCentering. One index, 0 to 4,
 * runs through it all: the combo entries, BlurTypeIndex and the list given to mTypes share one
 * order. A choice in the combo goes to mTypes, while a show event reads the index back from the
 * bundle and sets the combo and the slider groups. reload() asks for that second path by posting a
 * show event when the pane is visible.
 */
#include "ZRCoreStackPaneBlur.h"

#include "PCBundleSupport.h"
#include "IPaneToolSessions.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleBlur.h"
#include "ZRCoreStackPaneCentering.h"
#include "ZRCoreStackPaneTypeSelector.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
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
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Each entry ties a widget, by object name, to a stack item, so a name changed in setupUi() must
// change here too. initialize() hands the map to initCtrls(). The type combo has no entry, because
// it switches whole filters through mTypes rather than editing one key.
const char kControlMap[] = R"([
  {"widget": "gbAmountSlider", "label": "gbAmountLabel", "stack_item": "ZRCoreFilterGaussianBlur", "key": "GaussianBlurRadius", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "mbDistanceSlider", "label": "mbDistanceLabel", "stack_item": "ZRCoreFilterMotionBlur", "key": "MotionBlurDistance", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "mbAngleSlider", "label": "mbAngleLabel", "stack_item": "ZRCoreFilterMotionBlur", "key": "MotionBlurAngle", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "mbSmoothingSlider", "label": "mbSmoothingLabel", "stack_item": "ZRCoreFilterMotionBlur", "key": "MotionBlurSmoothing", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "rbAmountSlider", "label": "rbAmountLabel", "stack_item": "ZRCoreFilterRadialBlur", "key": "RadialBlurZooming", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "rbQualitySlider", "label": "rbQualityLabel", "stack_item": "ZRCoreFilterRadialBlur", "key": "RadialBlurQuality", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "rbSmoothingSlider", "label": "rbSmoothingLabel", "stack_item": "ZRCoreFilterRadialBlur", "key": "RadialBlurSmoothing", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "sbAmountSlider", "label": "sbAmountLabel", "stack_item": "ZRCoreFilterSurfaceBlur", "key": "SurfaceBlurRadius", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "sbThresholdSlider", "label": "sbThresholdLabel", "stack_item": "ZRCoreFilterSurfaceBlur", "key": "SurfaceBlurThreshold", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "bbAmountSlider", "label": "bbAmountLabel", "stack_item": "ZRCoreFilterBoxBlur", "key": "BoxBlurRadius", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterGaussianBlur", "item_type": "groupButtons"}
])";

// The button order differs from the type order: Radial comes second in this row, but its type
// index is 2, after Motion. A position in this row is therefore no BlurTypeIndex, and
// retranslateUi() addresses the buttons by name.
const paneforms::StyleButton kStyles[] = {
    {"typeGaussianButton", ":/ZRWidgets/PresetButtons/Blur/Normal.png"},
    {"typeRadialButton", ":/ZRWidgets/PresetButtons/Blur/Radial.png"},
    {"typeMotionButton", ":/ZRWidgets/PresetButtons/Blur/Motion.png"},
    {"typeSurfaceButton", ":/ZRWidgets/PresetButtons/Blur/Surface.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// Entry n is the text of BlurTypeIndex n; entry 3, for example, is Surface. QT_TRANSLATE_NOOP only
// marks a text for extraction. The lookup happens in retranslateUi(), and it needs the context
// named here to be the one tr() passes.
const char* const kTypes[] = {
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneBlur", "Gaussian"), QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneBlur", "Motion"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneBlur", "Radial"),   QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneBlur", "Surface"),
    QT_TRANSLATE_NOOP("Ui_ZRCoreStackPaneBlur", "Box"),
};

// The Ui class is no QObject and has no tr() of its own, so its calls land here, with the context
// spelt out.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneBlur", text); }

// A group of the vertical box with a form of its own.
QWidget* makeGroup(QWidget* pane, const char* name, QFormLayout*& form, int verticalSpacing = 2) {
  // The pane is the parent and so deletes the group. The caller's form pointer is redirected to
  // the new group's layout.
  auto* group = new QWidget(pane);
  group->setObjectName(QString::fromLatin1(name));
  form = new QFormLayout(group);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setHorizontalSpacing(2);
  form->setVerticalSpacing(verticalSpacing);
  form->setContentsMargins(6, 0, 6, 0);
  return group;
}

// Adds one row to form and hands both widgets back through the reference parameters, which are the
// Ui fields. form must be the layout of group, since the widgets are created for that group.
void addSlider(QFormLayout* form, QWidget* group, const char* labelName, const char* sliderName, MavrelLabel*& label,
               MavrelHSliderEditWidget*& slider) {
  using namespace paneforms;
  label = MakeRowLabel(group, labelName);
  slider = MakeField<MavrelHSliderEditWidget>(group, sliderName);
  form->addRow(label, slider);
}

}  // namespace

// Builds the pane from top to bottom: style row, type row, one slider group per blur type, bottom
// row. retranslateUi() has to wait until all of them exist, because it uses the widget pointers
// without a null check.
void Ui_ZRCoreStackPaneBlur::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneBlur"));
  pane->resize(250, 386);
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  StyleRowLook look;
  look.spacing = 0;
  look.margin = 0;
  look.moreCheckable = false;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  verticalLayout->addWidget(styleGroupWidget);

  // Each makeGroup() call below points form at the new group, so the rows of one group must be
  // added before the next group is made.
  QFormLayout* form = nullptr;
  typeWidget = makeGroup(pane, "typeWidget", form, 0);
  form->addRow(MakeLine(typeWidget, "line2"));
  typeLabel = MakeRowLabel(typeWidget, "typeLabel");
  typeComboBox = MakeField<MavrelComboBox>(typeWidget, "typeComboBox");
  // The entries start empty because retranslateUi() sets texts only on entries that already exist.
  // Their number must not exceed the size of kTypes, which that loop indexes by entry.
  for (int i = 0; i < int(std::size(kTypes)); ++i) typeComboBox->addItem(QString());
  // Entries of the form's own; the combo is the pane's, not the control map's.
  for (int i = 0; i < 3; ++i)
    typeComboBox->setProperty(QByteArray("MenuEntry") + QByteArray::number(i), QString::number(i));
  form->addRow(typeLabel, typeComboBox);
  verticalLayout->addWidget(typeWidget);

  // Each blur's sliders sit under a widget of their own, so that a type can be shown or hidden as
  // a whole. The constructor pairs these widgets with the types.
  gbWidget = makeGroup(pane, "gbWidget", form);
  addSlider(form, gbWidget, "gbAmountLabel", "gbAmountSlider", gbAmountLabel, gbAmountSlider);
  verticalLayout->addWidget(gbWidget);
  mbWidget = makeGroup(pane, "mbWidget", form);
  addSlider(form, mbWidget, "mbDistanceLabel", "mbDistanceSlider", mbDistanceLabel, mbDistanceSlider);
  addSlider(form, mbWidget, "mbAngleLabel", "mbAngleSlider", mbAngleLabel, mbAngleSlider);
  addSlider(form, mbWidget, "mbSmoothingLabel", "mbSmoothingSlider", mbSmoothingLabel, mbSmoothingSlider);
  verticalLayout->addWidget(mbWidget);
  rbWidget = makeGroup(pane, "rbWidget", form);
  addSlider(form, rbWidget, "rbAmountLabel", "rbAmountSlider", rbAmountLabel, rbAmountSlider);
  addSlider(form, rbWidget, "rbQualityLabel", "rbQualitySlider", rbQualityLabel, rbQualitySlider);
  addSlider(form, rbWidget, "rbSmoothingLabel", "rbSmoothingSlider", rbSmoothingLabel, rbSmoothingSlider);
  verticalLayout->addWidget(rbWidget);
  sbWidget = makeGroup(pane, "sbWidget", form);
  addSlider(form, sbWidget, "sbAmountLabel", "sbAmountSlider", sbAmountLabel, sbAmountSlider);
  addSlider(form, sbWidget, "sbThresholdLabel", "sbThresholdSlider", sbThresholdLabel, sbThresholdSlider);
  verticalLayout->addWidget(sbWidget);
  bbWidget = makeGroup(pane, "bbWidget", form);
  addSlider(form, bbWidget, "bbAmountLabel", "bbAmountSlider", bbAmountLabel, bbAmountSlider);
  verticalLayout->addWidget(bbWidget);

  // This row stands outside the five slider groups, so it stays when the type changes; only the
  // centring button in it comes and goes.
  bottomWidget = makeGroup(pane, "bottomWidget", form);
  // The container, not the button, is the label of the row. Its minimum width of 78 holds while
  // the button is hidden, so the reset row beside it keeps its place.
  rbCenteringWidget = new QWidget(bottomWidget);
  rbCenteringWidget->setObjectName(QStringLiteral("rbCenteringWidget"));
  rbCenteringWidget->setMinimumWidth(78);
  auto* centring = new QHBoxLayout(rbCenteringWidget);
  centring->setSpacing(0);
  centring->setContentsMargins(0, 0, 0, 0);
  // The expanding spacer takes the spare width and pushes the button to the right end of the
  // container.
  centring->addItem(new QSpacerItem(40, 29, QSizePolicy::Expanding, QSizePolicy::Minimum));
  rbCenterButton = new MavrelCenteringToolButton(rbCenteringWidget);
  rbCenterButton->setObjectName(QStringLiteral("rbCenterButton"));
  // Its click reads the checked state and the end of its session unchecks it.
  rbCenterButton->setCheckable(true);
  rbCenterButton->setIcon(
      QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Cursors/crosshairs_cursor.png")))));
  centring->addWidget(rbCenterButton);
  resetWidget = MakeResetRow(bottomWidget, "resetWidget", resetButton);
  resetWidget->setMinimumHeight(29);
  form->addRow(rbCenteringWidget, resetWidget);
  verticalLayout->addWidget(bottomWidget);
  retranslateUi(pane);
  // This finds slots by the pattern on_name_signal. The slots this class declares are not named
  // that way, so the constructor connects the two it needs explicitly.
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneBlur::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Blur"));
  SetStyleTexts(styleGroupWidget, "typeGaussianButton", tr("Normal"), tr("Select normal or gaussian blur"));
  SetStyleTexts(styleGroupWidget, "typeRadialButton", tr("Radial"), tr("Select a radial blur that zooms from the center "));
  SetStyleTexts(styleGroupWidget, "typeMotionButton", tr("Motion"),
                tr("Select a motion blur that looks like the camera or subject was moving"));
  SetStyleTexts(styleGroupWidget, "typeSurfaceButton", tr("Surface"),
                tr("Select surface blur to simplify the image but maintain the edges"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("None"));
  typeLabel->setText(tr("Type"));
  // Texts are replaced in place, so the selected entry stays selected when this runs again.
  for (int i = 0; i < typeComboBox->count(); ++i) typeComboBox->setItemText(i, tr(kTypes[i]));
  SetRowTexts(gbAmountLabel, gbAmountSlider, tr("Amount"), tr("Set the blur amount or strength"));
  SetRowTexts(mbDistanceLabel, mbDistanceSlider, tr("Distance"), tr("Set the glow amount"));
  SetRowTexts(mbAngleLabel, nullptr, tr("Angle"), QString());
  mbAngleSlider->setToolTip(tr("Set the glow amount"));
  SetRowTexts(mbSmoothingLabel, mbSmoothingSlider, tr("Smoothing"), tr("Set the quality or graininess of the blur"));
  SetRowTexts(rbAmountLabel, rbAmountSlider, tr("Amount"), tr("Set the glow amount"));
  SetRowTexts(rbQualityLabel, rbQualitySlider, tr("Quality"), tr("Set the glow amount"));
  SetRowTexts(rbSmoothingLabel, rbSmoothingSlider, tr("Smoothing"), tr("Set the quality or graininess of the blur"));
  SetRowTexts(sbAmountLabel, nullptr, tr("Amount"), QString());
  sbAmountSlider->setToolTip(tr("Set the glow amount"));
  SetRowTexts(sbThresholdLabel, nullptr, tr("Threshold"), QString());
  SetRowTexts(bbAmountLabel, nullptr, tr("Amount"), QString());
  rbCenterButton->setToolTip(tr("Set the radial blur center"));
  resetButton->setText(tr("Reset"));
}

// The order matters: setupUi() creates the widgets that the helpers are given, and the signals are
// connected after both helpers exist, because the slots use them without a null check.
ZRCoreStackPaneBlur::ZRCoreStackPaneBlur(QWidget* parent) : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneBlur) {
  mUi->setupUi(this);
  using Bundle = ZRCoreStackBundleBlur;
  // Turns a getter of the blur bundle into a test on any bundle. dynamic_cast gives null for a
  // bundle of another class and for a null pointer, and the test then answers false.
  auto flag = [](bool (Bundle::*get)() const) {
    return [get](ZRCoreStackBundle* bundle) {
      auto* blur = dynamic_cast<Bundle*>(bundle);
      return blur && (blur->*get)();
    };
  };
  // The writing counterpart, with the same cast: a bundle of another class is left untouched.
  auto setter = [](void (Bundle::*set)(bool)) {
    return [set](ZRCoreStackBundle* bundle, bool on) {
      if (auto* blur = dynamic_cast<Bundle*>(bundle)) (blur->*set)(on);
    };
  };
  // The position in this list is the type index, so the order must match BlurTypeIndex and kTypes.
  // Entry 2, for instance, joins the radial flag to rbWidget, and kBlurTypeRadial is 2. Moving an
  // entry here alone would make the combo name one blur and switch another.
  mTypes = std::make_unique<ZRCoreStackPaneTypeSelector>(
      this, mUi->typeComboBox,
      QVector<ZRCoreStackPaneTypeSelector::Type>{
          {flag(&Bundle::isGaussianBlurFilterEnabled), setter(&Bundle::setGaussianBlurFilterEnabled), mUi->gbWidget},
          {flag(&Bundle::isMotionBlurFilterEnabled), setter(&Bundle::setMotionBlurFilterEnabled), mUi->mbWidget},
          {flag(&Bundle::isRadialBlurFilterEnabled), setter(&Bundle::setRadialBlurFilterEnabled), mUi->rbWidget},
          {flag(&Bundle::isSurfaceBlurFilterEnabled), setter(&Bundle::setSurfaceBlurFilterEnabled), mUi->sbWidget},
          {flag(&Bundle::isBoxBlurFilterEnabled), setter(&Bundle::setBoxBlurFilterEnabled), mUi->bbWidget},
      });
  // The callback asks for bundle() at each call instead of keeping a pointer, so a point goes to
  // the bundle the pane has at that moment. It captures this and must not run once the pane is
  // gone.
  mCentering = std::make_unique<ZRCoreStackPaneCentering>(
      this, mUi->rbCenterButton,
      [this](float x, float y) {
        if (auto* blur = dynamic_cast<ZRCoreStackBundleBlur*>(bundle())) blur->setRadialBlurCenterPoint(x, y);
      },
      IPaneToolSessions::kToolCentering);
  // Connected after setupUi(), so the index change from -1 to 0 that comes with the first combo
  // entry is not taken for a choice of Gaussian.
  mTypeConnection = connect(mUi->typeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                            &ZRCoreStackPaneBlur::onTypeComboBoxCurrentIndexChanged);
  // clicked is not emitted by setChecked(), so unchecking the button from code does not come back
  // into the slot.
  mCenterConnection =
      connect(mUi->rbCenterButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneBlur::onCenteringButtonClicked);
}

// The signals go first, so that no slot can reach a helper already destroyed; the helpers go next,
// while the Ui object they were set up from still exists.
ZRCoreStackPaneBlur::~ZRCoreStackPaneBlur() {
  disconnect(mTypeConnection);
  disconnect(mCenterConnection);
  // A placement still open is dropped with its command, never pushed after the pane.
  mCentering.reset();
  mTypes.reset();
  // This frees only the holder of the pointers. The widgets are descendants of the pane and are
  // deleted later by the QWidget destructor.
  delete mUi;
}

// Stops at the first step that fails and returns its code, so controls are bound only after the
// base class has initialized. A pane not yet visible gets its type and slider group at its first
// show.
int32_t ZRCoreStackPaneBlur::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// Returns the result of the base class, and posts the event whatever that result is. A hidden pane
// needs none, since showing it brings a show event anyway. The event queue owns the posted event
// and deletes it.
int32_t ZRCoreStackPaneBlur::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  // The type and its controls follow the bundle at the next show, on the next turn of the
  // event loop.
  if (isVisible()) QCoreApplication::postEvent(this, new QShowEvent());
  return result;
}

void ZRCoreStackPaneBlur::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  updatePane();
}

// The index is read once and given to both steps, so the combo and the slider groups work from the
// same answer.
void ZRCoreStackPaneBlur::updatePane() {
  const BlurTypeIndex index = getBlurTypeIndex(bundle());
  updateTypeComboBox(index);
  showHideControls(index);
}

ZRCoreStackPaneBlur::BlurTypeIndex ZRCoreStackPaneBlur::getBlurTypeIndex(ZRCoreStackBundle*) const {
  // The pane's own bundle, whatever bundle is named.
  return static_cast<BlurTypeIndex>(mTypes->typeFromBundle(bundle()));
}

// Without the blocker, setting the index would emit currentIndexChanged and reach
// mTypes->typeChosen(), as if the user had picked the type that was only being displayed.
void ZRCoreStackPaneBlur::updateTypeComboBox(BlurTypeIndex index) {
  const QSignalBlocker blocker(mUi->typeComboBox);
  mUi->typeComboBox->setCurrentIndex(index);
}

// An index outside 0 to 4 leaves groups and button as they are. With 2 the radial group is asked
// for and the button shown; with 0 the button is hidden.
void ZRCoreStackPaneBlur::showHideControls(BlurTypeIndex index) {
  if (index < kBlurTypeGaussian || index > kBlurTypeBox) return;
  mTypes->showType(index);
  // The centring button belongs to the radial blur alone.
  const bool radial = index == kBlurTypeRadial;
  // isHidden() tells whether the button itself was hidden, whereas isVisible() would also be false
  // whenever a parent is not on screen.
  if (radial && mUi->rbCenterButton->isHidden()) mUi->rbCenterButton->show();
  if (!radial && !mUi->rbCenterButton->isHidden()) mUi->rbCenterButton->hide();
}

// Reached for changes made outside updateTypeComboBox(). The combo index needs no conversion, as
// it is the type index.
void ZRCoreStackPaneBlur::onTypeComboBoxCurrentIndexChanged(int currentIndex) { mTypes->typeChosen(currentIndex); }

// inChecked is the state after the click: true when the click has just checked the button.
void ZRCoreStackPaneBlur::onCenteringButtonClicked(bool inChecked) { mCentering->buttonClicked(inChecked); }

// The point is passed on unchanged; the callback given to mCentering in the constructor is what
// can write it to the bundle.
void ZRCoreStackPaneBlur::onCenteringPointChanging(float x, float y) { mCentering->pointChanging(x, y); }

void ZRCoreStackPaneBlur::onCenteringPointChanged(float x, float y) { mCentering->pointChanged(x, y); }

void ZRCoreStackPaneBlur::onClearOneShotToolSession() { mCentering->sessionCleared(); }

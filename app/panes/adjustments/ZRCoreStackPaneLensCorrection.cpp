/*
 * Runs the Lens Correction pane: five sliders bound through a control map, a make and lens pair
 * that picks a lens profile, and a menu of saved styles. A user's choice in either combo box goes
 * through onLensModelChanged, which stores the profile in the bundle as an undoable edit and then
 * renders. The opposite path, from bundle or photo metadata to the combo boxes, runs with their
 * signals blocked so that showing a value never stores one. The constructor builds the widgets and
 * fills the makes; initialize then binds the bundle, loads its values and reads the photo's lens
 * data.
 */
#include "ZRCoreStackPaneLensCorrection.h"

#include <QAction>
#include <QMenu>

#include "PCBundleSupport.h"
#include "IPaneController.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackPaneEdits.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXLensData.h>
#include <ZRLumex/ZRLumex.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtBase/ZRQtSignalBlocker.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/MavrelSortFilterProxyModel.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <cmath>

namespace {

// Only the sliders are bound here; the combo boxes are synchronised by hand in
// updateLensDataControls. The entries carry no texts because this pane builds its rows itself, and
// the widget names repeat the object names set in setupUi.
const char kControlMap[] = R"([
  {"widget": "distortionSlider", "label": "distortionLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDistortionKey", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "purpleSlider", "label": "purpleLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDefringePurpleKey", "item_type": "sliderSteppedFloat", "range": "Automatic"},
  {"widget": "greenSlider", "label": "greenLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDefringeGreenKey", "item_type": "sliderSteppedFloat", "range": "Automatic"},
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeVignetteKey", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"},
  {"widget": "midpointSlider", "label": "midpointLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeVignetteMidPointKey", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100"}
])";

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneLensCorrection", text); }
// Texts set while the pane runs are translated in the pane class's context, apart from the static
// form texts, which use the Ui class's context.
QString paneTr(const char* text) { return QCoreApplication::translate("ZRCoreStackPaneLensCorrection", text); }

// Takes over the caller's reference and releases it, so pass only arrays from a Create function
// and don't use them afterwards. A null array gives an empty list.
QStringList stringsOf(CFArrayRef array) {
  QStringList names;
  if (!array) return names;
  for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
    auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, i));
    // Entries that are not strings are skipped, as casting them to CFStringRef would be invalid.
    if (value && CFGetTypeID(value) == CFStringGetTypeID())
      names.append(ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value)));
  }
  CFRelease(array);
  return names;
}

// One catalog is shared by all panes. The function-local static is constructed on first use, so
// setLensCatalog can be called early without depending on static initialisation order.
ZRCoreStackPaneLensCorrection::LensCatalog& catalog() {
  static ZRCoreStackPaneLensCorrection::LensCatalog lenses;
  return lenses;
}

// A callback in the catalog replaces the ZRLumex query. The two callbacks are tested separately:
// with only makers set, the models still come from ZRLumex.
QStringList lensMakers() {
  if (catalog().makers) return catalog().makers();
  return stringsOf(ZRLumexCreateLensMakersList());
}

QStringList lensModels(const QString& maker) {
  if (catalog().models) return catalog().models(maker);
  // This string is ours to release after the query; the returned array is released by stringsOf.
  CFStringRef name = pcbundle::createCFString(maker);
  QStringList models = stringsOf(ZRLumexCreateLensModelsList(name));
  CFRelease(name);
  return models;
}

QString text(const ZRString& value) { return pcbundle::qstring(value.toCFString()); }

// The entry whose data (or text) is exactly the value, or -1.
int findExact(QComboBox* combo, const QString& value, int role) {
  // The comparison is case-sensitive, so make lookups pass lower-cased text to match the
  // lower-cased item data. A miss gives -1, which callers hand straight to setCurrentIndex to
  // clear the selection.
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemData(i, role).toString() == value) return i;
  return -1;
}

}  // namespace

// Replaces the whole catalog for every pane. Makers are read once, in a pane's constructor, so set
// the catalog before creating panes; models are queried again at each load.
void ZRCoreStackPaneLensCorrection::setLensCatalog(LensCatalog lenses) { catalog() = std::move(lenses); }

void Ui_ZRCoreStackPaneLensCorrection::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneLensCorrection"));
  pane->resize(246, 372);
  formLayout = MakePaneForm(pane, "formLayout");
  lensInfoLabel = MakeRowLabel(pane, "lensInfoLabel");
  // Despite its name this is a label, not an editable field.
  lensInfoLineEdit = MakeField<MavrelLabel>(pane, "lensInfoLineEdit");
  formLayout->addRow(lensInfoLabel, lensInfoLineEdit);
  styleLabel = MakeRowLabel(pane, "styleLabel");
  styleLabel->setMinimumHeight(22);
  styleMenuPopup = MakeField<MavrelPopupMenuButton>(pane, "styleMenuPopup");
  styleMenuPopup->setMinimumHeight(22);
  QFont small = styleMenuPopup->font();
  small.setPointSize(11);
  styleMenuPopup->setFont(small);
  formLayout->addRow(styleLabel, styleMenuPopup);
  formLayout->addRow(MakeLine(pane, "line1"));

  // The heading and the Auto button share one field cell, so they need a container with its own
  // layout; the expanding spacer keeps the button at the right edge.
  lensProfileWidget = MakeField<QWidget>(pane, "lensProfileWidget");
  auto* profileRow = new QHBoxLayout(lensProfileWidget);
  profileRow->setSpacing(2);
  profileRow->setContentsMargins(0, 0, 0, 0);
  lensProfileGroupLabel = new MavrelLabel(lensProfileWidget);
  lensProfileGroupLabel->setObjectName(QStringLiteral("lensProfileGroupLabel"));
  lensProfileGroupLabel->setMinimumHeight(22);
  profileRow->addWidget(lensProfileGroupLabel);
  profileRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  autoButton = MakeButton(lensProfileWidget, "autoButton");
  profileRow->addWidget(autoButton);
  formLayout->addRow(new QWidget(pane), lensProfileWidget);
  makeLabel = MakeRowLabel(pane, "makeLabel");
  makeComboBox = MakeField<MavrelComboBox>(pane, "makeComboBox");
  makeComboBox->setMinimumHeight(22);
  makeComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  formLayout->addRow(makeLabel, makeComboBox);
  lensLabel = MakeRowLabel(pane, "lensLabel");
  lensComboBox = MakeField<MavrelComboBox>(pane, "lensComboBox");
  lensComboBox->setMinimumHeight(22);
  lensComboBox->setMaxVisibleItems(100);
  formLayout->addRow(lensLabel, lensComboBox);

  manualAdvWidget = new MavrelAdvancedWidget(pane);
  manualAdvWidget->setObjectName(QStringLiteral("manualAdvWidget"));
  formLayout->addRow(manualAdvWidget);
  // The manual controls sit in a form of their own, so the whole section can be shown or hidden
  // through this one widget.
  manualWidget = new QWidget(pane);
  manualWidget->setObjectName(QStringLiteral("manualWidget"));
  auto* manual = MakeForm(manualWidget, "manualFormLayout");
  manual->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  distortionLabel = MakeRowLabel(manualWidget, "distortionLabel");
  distortionSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(manualWidget, "distortionSlider");
  manual->addRow(distortionLabel, distortionSlider);
  manual->addRow(MakeLine(manualWidget, "line2"));
  colorFringeGroupLabel = MakeField<MavrelLabel>(manualWidget, "colorFringeGroupLabel");
  colorFringeGroupLabel->setMinimumHeight(22);
  manual->addRow(new QWidget(manualWidget), colorFringeGroupLabel);
  purpleLabel = MakeRowLabel(manualWidget, "purpleLabel");
  purpleSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(manualWidget, "purpleSlider");
  manual->addRow(purpleLabel, purpleSlider);
  greenLabel = MakeRowLabel(manualWidget, "greenLabel");
  greenSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(manualWidget, "greenSlider");
  manual->addRow(greenLabel, greenSlider);
  manual->addRow(MakeLine(manualWidget, "line3"));
  fallOffGroupLabel = MakeField<MavrelLabel>(manualWidget, "fallOffGroupLabel");
  fallOffGroupLabel->setMinimumHeight(22);
  manual->addRow(new QWidget(manualWidget), fallOffGroupLabel);
  amountLabel = MakeRowLabel(manualWidget, "amountLabel");
  amountSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(manualWidget, "amountSlider");
  manual->addRow(amountLabel, amountSlider);
  midpointLabel = MakeRowLabel(manualWidget, "midpointLabel");
  midpointSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(manualWidget, "midpointSlider");
  manual->addRow(midpointLabel, midpointSlider);
  formLayout->addRow(manualWidget);

  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  resetWidget->setMinimumHeight(22);
  formLayout->addRow(resetWidget);
  // Runs last because it sets texts on widgets created throughout this method.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneLensCorrection::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  pane->setWindowTitle(tr("Lens Correction"));
  lensInfoLabel->setText(tr("Lens Info"));
  lensInfoLineEdit->setText(tr("<lens info>"));
  SetRowTexts(styleLabel, styleMenuPopup, tr("Style"), tr("Select a saved lens style"));
  styleMenuPopup->setText(tr("Default"));
  lensProfileGroupLabel->setText(tr("Lens Profile:"));
  autoButton->setText(tr("Auto"));
  autoButton->setToolTip(tr("Find the matching lens profile if available"));
  SetRowTexts(makeLabel, makeComboBox, tr("Make"), tr("Select the lens make"));
  SetRowTexts(lensLabel, lensComboBox, tr("Lens"), tr("Select the lens profile"));
  manualAdvWidget->setTitle(tr("Manual"));
  SetRowTexts(distortionLabel, distortionSlider, tr("Distortion"), tr("Correct for barrel and pincushion distortion"));
  colorFringeGroupLabel->setText(tr("Color Fringe:"));
  SetRowTexts(purpleLabel, purpleSlider, tr("Purple"), tr("Reduce purple color fringing in the highlights"));
  SetRowTexts(greenLabel, greenSlider, tr("Green"), tr("Reduce green color fringing in the highlights"));
  fallOffGroupLabel->setText(tr("Fall-Off:"));
  SetRowTexts(amountLabel, amountSlider, tr("Amount"), tr("Adjust the amount of vignette removal"));
  SetRowTexts(midpointLabel, midpointSlider, tr("Midpoint"), tr("Controls the midpoint of the vignette removal"));
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneLensCorrection::ZRCoreStackPaneLensCorrection(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneLensCorrection) {
  mUi->setupUi(this);
  mStylesMenu = new MavrelMenu(this);
  // Expanded before expandedChanged is connected, so the handler does not run for this initial
  // state.
  mUi->manualAdvWidget->setExpanded(true);
  // The connections are kept so that the destructor can cut them before mUi is freed. This
  // assignment replaces the list, so later ones must be appended.
  mConnections = {
      // "Auto" brings back the profile found for the photo, as Reset does.
      connect(mUi->autoButton, &QAbstractButton::clicked, this, [this] { onResetClicked(); }),
      connect(mUi->manualAdvWidget, &MavrelAdvancedWidget::expandedChanged, this,
              &ZRCoreStackPaneLensCorrection::onManualAdvWidgetExpanded),
  };
  // The menu is filled again each time it opens, so it reflects the styles as they are at that
  // moment.
  mConnections.append(connect(mStylesMenu, &QMenu::aboutToShow, this, [this] { initStylesMenu(mStylesMenu); }));
  mConnections.append(connect(mStylesMenu, &QMenu::aboutToHide, this, [this] { onStyleMenuDismissed(); }));
  // Hovering over an entry passes its data to onStyleChanging before anything is chosen;
  // aboutToHide reports the end of that through onStyleMenuDismissed.
  mConnections.append(connect(mStylesMenu, &QMenu::hovered, this,
                              [this](QAction* action) { onStyleChanging(action->data().toString()); }));
  mConnections.append(
      connect(mStylesMenu, &QMenu::triggered, this, &ZRCoreStackPaneLensCorrection::onTriggeredStylesMenu));
  mConnections.append(connect(this, &ZRCoreStackPane::modelChanged, this,
                              [this](ZRCoreStackPaneItemDesc*) { onStyleUpdateButtonTextIfModified(); }));
  mUi->styleMenuPopup->setMenu(mStylesMenu);
  // Needs the widgets from setupUi, and appends to mConnections, so it must follow the assignment
  // above.
  initializeLensDataControls();
}

// Lets onStyleMenuTriggered act first, then works out which name the button should show. An
// editing command's own text is no style name, so in that case the checked entry of a freshly
// filled menu supplies it.
void ZRCoreStackPaneLensCorrection::onTriggeredStylesMenu(QAction* action) {
  if (!action) return;
  onStyleMenuTriggered(action);
  QString name;
  if (isEditingStyleMenuCommand(action->data().toString())) {
    // After saving, updating or deleting, the button names the style the bundle now has.
    QMenu current;
    // A temporary menu is enough to read the checked entry and leaves mStylesMenu, whose action is
    // still being handled, untouched.
    initStylesMenu(&current);
    for (QAction* entry : current.actions())
      if (entry->isChecked()) {
        // Menu texts write a literal ampersand as two, so "Warm && Soft" becomes "Warm & Soft" on
        // the button.
        name = entry->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        break;
      }
  } else {
    name = action->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
  }
  // The name is empty when no entry is checked after an editing command; the pane then resets
  // instead of showing a blank button.
  if (!name.isEmpty())
    updateStyleText(name, false);
  else
    onResetClicked();
}

ZRCoreStackPaneLensCorrection::~ZRCoreStackPaneLensCorrection() {
  // Child widgets are destroyed later, by the QWidget destructor, and could still emit signals
  // then. Without this, handlers would reach the freed mUi.
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  delete mUi;
}

// Null when there is no bundle or it is of another type, so each caller has to check the result.
ZRCoreStackBundleChildLensCorrection* ZRCoreStackPaneLensCorrection::lensCorrection() const {
  return dynamic_cast<ZRCoreStackBundleChildLensCorrection*>(bundle());
}

void ZRCoreStackPaneLensCorrection::render() {
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// The order counts: the controls are bound before reload fills them, and reload shows the bundle's
// stored lens before initializeLensInfo decides whether to seed the combo boxes from the photo.
int32_t ZRCoreStackPaneLensCorrection::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = reload();
  if (result != kZRNoErr) return PC_LOGGED(result);
  initStylesMenu(mStylesMenu);
  onStyleUpdateButtonTextIfModified();
  initializeLensInfo();
  // Refreshed once more because initializeLensInfo may have passed automatic settings to the
  // bundle since the last call.
  onStyleUpdateButtonTextIfModified();
  return kZRNoErr;
}

// The base loads the controls bound through the map; the style text and the two combo boxes are
// outside it and are updated here.
int32_t ZRCoreStackPaneLensCorrection::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (result != kZRNoErr) return PC_LOGGED(result);
  onStyleUpdateButtonTextIfModified();
  updateLensDataControls();
  return kZRNoErr;
}

void ZRCoreStackPaneLensCorrection::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  // Applied on every show, so the section's visibility agrees with its header.
  mUi->manualWidget->setVisible(mUi->manualAdvWidget->isExpanded());
  // Only the first show decides whether the section starts open; later shows keep what the user
  // has set.
  if (mManualStateDecided) return;
  mManualStateDecided = true;
  updateManualAdvShowHideState();
}

// Also reached from the Auto button and from a style command that leaves no style checked. The
// combo boxes follow the bundle after the base has reset it, and the manual section is decided
// last because it reads their selection.
void ZRCoreStackPaneLensCorrection::onResetClicked() {
  ZRCoreStackPane::onResetClicked();
  updateLensDataControls();
  updateManualAdvShowHideState();
}

void ZRCoreStackPaneLensCorrection::onManualAdvWidgetExpanded(bool inExpanded) {
  mUi->manualWidget->setVisible(inExpanded);
}

// Opens the manual section if manual settings exist or if no complete profile is selected. For
// example, a make at index 4 with a lens at -1 opens it; with both selected and no manual settings
// it closes.
void ZRCoreStackPaneLensCorrection::updateManualAdvShowHideState() {
  ZRCoreStackBundleChildLensCorrection* lens = lensCorrection();
  const bool open = (lens && lens->hasManualSettings()) || mUi->makeComboBox->currentIndex() < 0 ||
                    mUi->lensComboBox->currentIndex() < 0;
  mUi->manualAdvWidget->setExpanded(open);
  // Set directly, so the form is right even if setExpanded changes nothing and emits no signal.
  mUi->manualWidget->setVisible(open);
}

// Called once, from the constructor. The selection handlers are connected only at the end, after
// the make list has been filled.
void ZRCoreStackPaneLensCorrection::initializeLensDataControls() {
  mUi->lensInfoLineEdit->setStyleSheet(ZRWidgetsReplaceThemedProperties(
      QStringLiteral("MavrelLabel { padding-left: 2px; color: THEME_SELECTED_TEXT_COLOR; } "
                     "MavrelLabel::disabled { color: THEME_DISABLED_TEXT_COLOR; }")));
  QStringList makers = lensMakers();
  MavrelSortFilterProxyModel::sortStringList(makers, 0);
  {
    // Adding the first item to an empty combo box selects it and emits a change, which must not
    // count as a user's choice.
    const QSignalBlocker blocker(mUi->makeComboBox);
    for (const QString& maker : makers) {
      const QString shown = ZRQtStringUtils::capitalizeString(maker);
      // The display text is capitalised while the data is all lower case, so a make is found
      // whatever its capitals in the metadata or the bundle.
      mUi->makeComboBox->addItem(shown, shown.toLower());
    }
    mUi->makeComboBox->setCurrentIndex(-1);
  }
  {
    const QSignalBlocker blocker(mUi->lensComboBox);
    mUi->lensComboBox->setCurrentIndex(-1);
  }
  // The lower bound of 1 keeps the limit positive when the maker list is empty.
  mUi->makeComboBox->setMaxVisibleItems(std::max(1, int(makers.size())));
  mUi->lensComboBox->setMaxVisibleItems(std::max(1, int(makers.size())));
  mUi->makeComboBox->adjustMinimumViewWidth();
  mUi->lensComboBox->adjustMinimumViewWidth();
  // With the selection cleared, index is -1 and itemText gives an empty string, so the handler
  // receives an empty make.
  mConnections.append(connect(mUi->makeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), mUi->makeComboBox,
                              [this](int index) { onLensMakerChanged(mUi->makeComboBox->itemText(index)); }));
  mConnections.append(connect(mUi->lensComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), mUi->lensComboBox,
                              [this](int index) {
                                onLensModelChanged(mUi->makeComboBox->currentText(), mUi->lensComboBox->itemText(index));
                              }));
}

// Avoids naming the maker twice: "Abc" with "Abc 50mm" gives "Abc 50mm", and "Abc" with "50mm"
// gives the same. The prefix test is case-sensitive, so "Abc" with "ABC 50mm" gives "Abc ABC
// 50mm". With no maker, the model stands alone.
QString ZRCoreStackPaneLensCorrection::lensText(const HBXLensData& data) {
  const QString maker = text(data.lensMaker);
  const QString model = text(data.lensModel);
  if (model.startsWith(maker, Qt::CaseSensitive)) return model;
  return paneTr("%1%2%3").arg(maker, maker.isEmpty() ? QString() : QStringLiteral(" "), model);
}

// Shows the photo's lens, enables the profile controls if the metadata allows it, and selects the
// matching profile if the bundle names no maker yet. Without a document it leaves everything as it
// is.
void ZRCoreStackPaneLensCorrection::initializeLensInfo() {
  IPaneController* pc = controller();
  HBXDoc* doc = pc ? pc->doc() : nullptr;
  if (!doc) return;
  HBXLensData data;
  if (doc->lensData(data) == kZRNoErr) {
    // The photo's values are handed to the bundle only when they were read successfully.
    if (ZRCoreStackBundleChildLensCorrection* lens = lensCorrection())
      lens->saveAutoSettings(text(data.cameraMake), text(data.cameraModel), text(data.lensMaker), text(data.lensModel),
                             data.aperture, data.focalLength, data.focalLength35mm);
  }
  const QString named = lensText(data);
  // Not-a-number counts as a value: only a real 0 says the photo does not tell it.
  const bool valuesPresent = data.aperture != 0.0f && data.focalLength != 0.0f && data.focalLength35mm != 0.0f;
  QString shown = named;
  // "No Match" appears in a combo box with no selection, meaning the lens is named but has no
  // entry there. If the photo names no lens, the label says "No Info" and the placeholders stay
  // empty.
  QString placeholder = paneTr("No Match");
  if (shown.isEmpty()) {
    shown = paneTr("No Info");
    placeholder.clear();
  }
  // Metadata text is shown as it is: the label never reads it as markup.
  mUi->lensInfoLineEdit->setElidedText(shown, Qt::ElideRight);
  mUi->makeComboBox->setPlaceholderText(placeholder);
  mUi->lensComboBox->setPlaceholderText(placeholder);
  mUi->makeComboBox->setEnabled(valuesPresent);
  mUi->lensComboBox->setEnabled(valuesPresent);
  mUi->autoButton->setEnabled(valuesPresent && !named.isEmpty());

  // A maker known to the bundle has already been shown by reload, and seeding would replace it.
  if (!lensMaker().isEmpty()) return;
  // Seeding shows the photo's lens; it is no choice of the user's, so the handlers that
  // store a profile as an undo entry do not run.
  const QString maker = text(data.lensMaker);
  {
    const QSignalBlocker blocker(mUi->makeComboBox);
    mUi->makeComboBox->setCurrentIndex(findExact(mUi->makeComboBox, maker.toLower(), Qt::UserRole));
  }
  // Must come between the two selections: it reads the make just selected, and it clears the lens
  // list and its selection. Without a matching make, the text passed is empty.
  loadLensModals(mUi->makeComboBox->currentText());
  const QSignalBlocker blocker(mUi->lensComboBox);
  mUi->lensComboBox->setCurrentIndex(findExact(mUi->lensComboBox, text(data.lensModel), Qt::DisplayRole));
}

// Falls back to the camera make if the bundle has a lens model but no lens maker. Without a model,
// the empty maker is returned, which initializeLensInfo takes as leave to seed.
QString ZRCoreStackPaneLensCorrection::lensMaker() const {
  ZRCoreStackBundleChildLensCorrection* lens = lensCorrection();
  if (!lens) return QString();
  const QString maker = lens->lensMaker();
  if (maker.isEmpty() && !lens->cameraMake().isEmpty() && !lens->lensModel().isEmpty()) return lens->cameraMake();
  return maker;
}

void ZRCoreStackPaneLensCorrection::loadLensModals(const QString& maker) {
  QStringList models = lensModels(maker);
  MavrelSortFilterProxyModel::sortStringList(models, 0);
  // Clearing and refilling would otherwise run onLensModelChanged and store profiles nobody chose.
  const ZRQtSignalBlocker blocker(mUi->lensComboBox);
  mUi->lensComboBox->clear();
  QString last;
  for (const QString& model : models) {
    // Relies on the sort placing equal names side by side, so comparing with the previous one
    // drops duplicates. As last starts empty, leading empty names are dropped too.
    if (model == last) continue;
    mUi->lensComboBox->addItem(model, model);
    last = model;
  }
  // Leaves no lens selected; callers choose one afterwards if they have a match.
  mUi->lensComboBox->setCurrentIndex(-1);
}

void ZRCoreStackPaneLensCorrection::updateLensDataControls() {
  ZRCoreStackBundleChildLensCorrection* lens = lensCorrection();
  if (!lens) return;
  const QString maker = lensMaker();
  const QString model = lens->lensModel();
  // Compared before the selection below changes the text. If the make is already shown, its lens
  // list is kept and the query is spared.
  if (maker != mUi->makeComboBox->currentText()) loadLensModals(maker);
  // Both boxes stay blocked to the end of the method, so copying the bundle's state does not push
  // a new edit while a reload or reset is running.
  const QSignalBlocker makeBlocker(mUi->makeComboBox);
  const QSignalBlocker lensBlocker(mUi->lensComboBox);
  mUi->makeComboBox->setCurrentIndex(findExact(mUi->makeComboBox, maker.toLower(), Qt::UserRole));
  mUi->lensComboBox->setCurrentIndex(findExact(mUi->lensComboBox, model, Qt::DisplayRole));
}

// A new make invalidates the old lens, so the make is stored with an empty model. The list is
// refilled with signals blocked, which leaves one edit for the change of make.
void ZRCoreStackPaneLensCorrection::onLensMakerChanged(const QString& inMaker) {
  loadLensModals(inMaker);
  onLensModelChanged(inMaker, QString());
}

void ZRCoreStackPaneLensCorrection::onLensModelChanged(const QString& inMaker, const QString& inModel) {
  ZRCoreStackBundleChildLensCorrection* lens = lensCorrection();
  if (!lens) return;
  // Camera make and model are passed back unchanged; only the lens is replaced. The lambda
  // captures the arguments by reference, so it has to run before this method returns.
  paneedits::PushLoadFormEdit(this, [&] { lens->setLensData(lens->cameraMake(), lens->cameraModel(), inMaker, inModel); });
  render();
}

// An empty style name leaves the button's present text in place.
void ZRCoreStackPaneLensCorrection::onUpdateSelectedStyle(QString, QString styleName, bool modified) {
  if (!styleName.isEmpty()) updateStyleText(styleName, modified);
}

void ZRCoreStackPaneLensCorrection::updateStyleText(const QString& name, bool modified) {
  // A modified style gets an asterisk: "Soft" becomes "Soft*". Both arguments are substituted in
  // one pass, so a style name containing "%2" is shown literally.
  mUi->styleMenuPopup->setText(paneTr("%1%2").arg(name, modified ? QStringLiteral("*") : QString()));
}

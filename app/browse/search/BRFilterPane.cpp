// BRFilterPane: the form, the controls and their state, and the reset. Building and
// starting the search is in BRFilterPaneSearch.cpp.
#include "BRFilterPane.h"

#include "BRController.h"
#include "BRDateRangeDialog.h"
#include "BRFilterSearchCriteriaEditor.h"

#include <HBX/HBXHost.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtBase/ZRQtBrowseUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelSearchEdit.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString trPane(const char* text) { return QCoreApplication::translate("BRFilterPane", text); }

// Makes one of the 15 by 15 pixel buttons; the caller still has to put it in a layout. A checkable
// one keeps its state after a click and reports it through toggled, which connectControls listens
// to.
MavrelToolButton* smallButton(QWidget* parent, const char* name, bool checkable) {
  auto* button = new MavrelToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(15, 15);
  button->setCheckable(checkable);
  button->setChecked(false);
  return button;
}

QIcon twoStateIcon(const char* off, const char* on) {
  QIcon icon;
  icon.addPixmap(QPixmap(QString::fromLatin1(off)), QIcon::Normal, QIcon::Off);
  icon.addPixmap(QPixmap(QString::fromLatin1(on)), QIcon::Normal, QIcon::On);
  return icon;
}

// The three arguments are "r, g, b" texts without alpha, which the template adds as 255: the idle
// fill, the pressed or checked fill and the disabled fill. Checked shares the pressed colour, so a
// chosen label stays lit after the click.
QString colourStyle(const char* enabled, const char* pressed, const char* disabled) {
  return QStringLiteral(
             "MavrelToolButton { border: 1px solid rgba(65, 65, 65, 255); background-color: rgba(%1, 255); }"
             "MavrelToolButton:pressed, MavrelToolButton:checked { border: 1px solid rgba(65, 65, 65, 255); "
             "background-color: rgba(%2, 255); }"
             "MavrelToolButton:disabled { border: 1px solid rgba(65, 65, 65, 255); background-color: rgba(%3, 255); }")
      .arg(QLatin1String(enabled), QLatin1String(pressed), QLatin1String(disabled));
}

}  // namespace

// ---- The form ------------------------------------------------------------------------------------------------

void Ui_BRFilterPane::setupUi(QWidget* pane) {
  // Builds from top to bottom, in the order the rows enter verticalLayout. No signal is connected
  // here, so setting up the controls cannot start a search; connectControls does that once the
  // constructor has filled the combos.
  pane->setObjectName(QStringLiteral("BRFilterPane"));
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(4);
  verticalLayout->setContentsMargins(8, 4, 8, 4);

  // 1. Flags, ratings and colours.
  filterButtonsWidget = new QWidget(pane);
  filterButtonsWidget->setObjectName(QStringLiteral("filterButtonsWidget"));
  filterButtonsWidget->setFixedHeight(30);
  filterButtonsLayout = new QHBoxLayout(filterButtonsWidget);
  filterButtonsLayout->setContentsMargins(0, 0, 0, 0);
  filterButtonsLayout->setSpacing(6);
  // Makes a container with its own row layout but does not place it; the groups enter
  // filterButtonsLayout further down, with the thin lines between them.
  const auto group = [this](const char* name) {
    auto* widget = new QWidget(filterButtonsWidget);
    widget->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    return widget;
  };
  mFlagButtons = group("mFlagButtons");
  likeButton = smallButton(mFlagButtons, "likeButton", true);
  notSetButton = smallButton(mFlagButtons, "notSetButton", true);
  dislikeButton = smallButton(mFlagButtons, "dislikeButton", true);
  for (QWidget* button : {static_cast<QWidget*>(likeButton), static_cast<QWidget*>(notSetButton),
                          static_cast<QWidget*>(dislikeButton)})
    mFlagButtons->layout()->addWidget(button);
  mRatingsButtons = group("mRatingsButtons");
  ratingFilterPopup = smallButton(mRatingsButtons, "ratingFilterPopup", false);
  ratingFilterPopup->setPopupMode(QToolButton::InstantPopup);
  // The button is its icon: the menu's arrow would cover it at this size.
  ratingFilterPopup->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  mRatingsButtons->layout()->addWidget(ratingFilterPopup);
  star1Button = smallButton(mRatingsButtons, "star1Button", true);
  star2Button = smallButton(mRatingsButtons, "star2Button", true);
  star3Button = smallButton(mRatingsButtons, "star3Button", true);
  star4Button = smallButton(mRatingsButtons, "star4Button", true);
  star5Button = smallButton(mRatingsButtons, "star5Button", true);
  // A star is its icon in every state: a checked button's panel is as light as the filled
  // star and would hide it.
  for (MavrelToolButton* star : {star1Button, star2Button, star3Button, star4Button, star5Button}) {
    star->setStyleSheet(QStringLiteral("MavrelToolButton, MavrelToolButton:checked, MavrelToolButton:pressed "
                                       "{ border: none; background: transparent; }"));
    mRatingsButtons->layout()->addWidget(star);
  }
  mColorButtons = group("mColorButtons");
  colorRedButton = smallButton(mColorButtons, "colorRedButton", true);
  colorYellowButton = smallButton(mColorButtons, "colorYellowButton", true);
  colorGreenButton = smallButton(mColorButtons, "colorGreenButton", true);
  colorBlueButton = smallButton(mColorButtons, "colorBlueButton", true);
  colorPurpleButton = smallButton(mColorButtons, "colorPurpleButton", true);
  colorNoneButton = smallButton(mColorButtons, "colorNoneButton", true);
  for (MavrelToolButton* colour :
       {colorRedButton, colorYellowButton, colorGreenButton, colorBlueButton, colorPurpleButton, colorNoneButton})
    mColorButtons->layout()->addWidget(colour);
  colorRedButton->setStyleSheet(colourStyle("140, 80, 80", "250, 48, 28", "95, 50, 50"));
  colorYellowButton->setStyleSheet(colourStyle("140, 140, 70", "255, 248, 55", "95, 95, 45"));
  colorGreenButton->setStyleSheet(colourStyle("80, 125, 80", "65, 251, 48", "55, 90, 55"));
  colorBlueButton->setStyleSheet(colourStyle("80, 105, 140", "24, 154, 252", "50, 65, 95"));
  colorPurpleButton->setStyleSheet(colourStyle("99, 91, 126", "149, 79, 251", "65, 50, 95"));
  colorNoneButton->setStyleSheet(colourStyle("64, 64, 64", "166, 166, 166", "75, 75, 75"));
  filterButtonsLayout->addWidget(mFlagButtons);
  filterButtonsLayout->addWidget(new MavrelVThinLine(filterButtonsWidget));
  filterButtonsLayout->addWidget(mRatingsButtons);
  filterButtonsLayout->addWidget(new MavrelVThinLine(filterButtonsWidget));
  filterButtonsLayout->addWidget(mColorButtons);
  filterButtonsLayout->addStretch(1);
  verticalLayout->addWidget(filterButtonsWidget);

  // 2. Dates, text and the catalogued-folders switch.
  verticalLayout->addWidget(new MavrelHThinLine(pane));
  auto* dates = new QHBoxLayout();
  dateRangeComboBox = new MavrelComboBox(pane);
  dateRangeComboBox->setObjectName(QStringLiteral("dateRangeComboBox"));
  dateRangeComboBox->setMinimumHeight(22);
  dateRangeComboBox->setAutoAdjustMinimumViewWidth(true);
  dates->addWidget(dateRangeComboBox, 1);
  calendarButton = new MavrelToolButton(pane);
  calendarButton->setObjectName(QStringLiteral("calendarButton"));
  calendarButton->setFixedSize(21, 21);
  calendarButton->setCheckable(false);
  dates->addWidget(calendarButton);
  verticalLayout->addLayout(dates);
  textFilterLineEdit = new MavrelSearchEdit(pane);
  textFilterLineEdit->setObjectName(QStringLiteral("textFilterLineEdit"));
  verticalLayout->addWidget(textFilterLineEdit);
  mSearchMyFavoritesCheckbox = new MavrelCheckBox(pane);
  mSearchMyFavoritesCheckbox->setObjectName(QStringLiteral("mSearchMyFavoritesCheckbox"));
  mSearchMyFavoritesCheckbox->setFocusPolicy(Qt::ClickFocus);
  verticalLayout->addWidget(mSearchMyFavoritesCheckbox);

  // 3 and 4. The advanced section.
  filterAdv = new MavrelAdvancedWidget(pane);
  filterAdv->setObjectName(QStringLiteral("filterAdv"));
  verticalLayout->addWidget(filterAdv);
  // A sibling of filterAdv and not its child, so the pane shows and hides it itself, in the
  // constructor, in showEvent and in showHideAdvanced.
  advanceWidget = new QWidget(pane);
  advanceWidget->setObjectName(QStringLiteral("advanceWidget"));
  auto* advanced = new QVBoxLayout(advanceWidget);
  advanced->setContentsMargins(0, 0, 0, 0);
  advanced->setSpacing(4);
  searchOperationCombo = new MavrelComboBox(advanceWidget);
  searchOperationCombo->setObjectName(QStringLiteral("searchOperationCombo"));
  // onSearchOperationCurrentIndexChanged reads these properties to turn a combo index into the
  // match operation: entry 0, match all, gives 1 and entry 1, match any, gives 2. A further entry
  // needs its own MenuEntry property, or its plain index is used.
  searchOperationCombo->setProperty("MenuEntry0", QStringLiteral("1"));
  searchOperationCombo->setProperty("MenuEntry1", QStringLiteral("2"));
  advanced->addWidget(searchOperationCombo);
  criteriaEditorFrame = new QFrame(advanceWidget);
  criteriaEditorFrame->setObjectName(QStringLiteral("criteriaEditorFrame"));
  criteriaEditorFrame->setFrameShape(QFrame::NoFrame);
  advanced->addWidget(criteriaEditorFrame);
  addButton = new MavrelButton(advanceWidget);
  addButton->setObjectName(QStringLiteral("addButton"));
  advanced->addWidget(addButton, 0, Qt::AlignLeft);
  verticalLayout->addWidget(advanceWidget);

  // 5. Reset.
  resetButton = new MavrelButton(pane);
  resetButton->setObjectName(QStringLiteral("resetButton"));
  verticalLayout->addWidget(resetButton, 0, Qt::AlignLeft);
  retranslateUi(pane);
}

void Ui_BRFilterPane::retranslateUi(QWidget* pane) {
  pane->setWindowTitle(trPane("Filters"));
  likeButton->setToolTip(trPane("Show liked photos"));
  notSetButton->setToolTip(trPane("Show photos that haven't been set"));
  dislikeButton->setToolTip(trPane("Show disliked photos"));
  star1Button->setToolTip(trPane("Show one-star photos"));
  star2Button->setToolTip(trPane("Show two-star photos"));
  star3Button->setToolTip(trPane("Show three-star photos"));
  star4Button->setToolTip(trPane("Show four-star photos"));
  star5Button->setToolTip(trPane("Show five-star photos"));
  colorRedButton->setToolTip(trPane("Show red labeled photos"));
  colorYellowButton->setToolTip(trPane("Show yellow labeled photos"));
  colorGreenButton->setToolTip(trPane("Show green labeled photos"));
  colorBlueButton->setToolTip(trPane("Show blue labeled photos"));
  colorPurpleButton->setToolTip(trPane("Show purple labeled photos"));
  colorNoneButton->setToolTip(trPane("Show un-labeled photos"));
  dateRangeComboBox->setToolTip(trPane("Filter date by range"));
  calendarButton->setText(QStringLiteral("C"));
  mSearchMyFavoritesCheckbox->setText(trPane("Search Cataloged Folders"));
  // Clearing and refilling the combo changes its current index. During setupUi nothing listens
  // yet; once connectControls has run, the same lines would set off
  // onSearchOperationCurrentIndexChanged.
  searchOperationCombo->clear();
  searchOperationCombo->addItem(trPane("Match All Criteria"));
  searchOperationCombo->addItem(trPane("Match Any Criteria"));
  addButton->setText(trPane("Add"));
  resetButton->setText(trPane("Reset"));
}

// ---- Construction -----------------------------------------------------------------------------------------

BRFilterPane::BRFilterPane(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mCatalogue(std::move(catalogue)), mUi(new Ui_BRFilterPane()) {
  mUi->setupUi(this);
  mUi->filterAdv->setTitle(trPane("Advanced"));
  mUi->filterAdv->setExpanded(false);
  // Matches setExpanded(false) above by hand, since expandedChanged is not connected yet.
  mUi->advanceWidget->setVisible(false);
  // The date combo: index 0 all time, 1 to 4 the presets, 5 a separator, 6 custom.
  MavrelComboBox* dates = mUi->dateRangeComboBox;
  dates->addItem(trPane("All Time"));
  dates->addItem(trPane("Created Today"));
  dates->addItem(trPane("Created Last 7 Days"));
  dates->addItem(trPane("Created Last 30 Days"));
  dates->addItem(trPane("Created This Year"));
  // The separator takes up index 5, which is why Custom is 6. That number recurs in mDateIndexMap,
  // indexFromDateRange, onCalendarButtonClicked and dateRangeChangedSlot, so moving Custom means
  // changing them all.
  dates->insertSeparator(5);
  dates->addItem(trPane("Custom"));
  // Index 5 has no entry, so dateRangeFromIndex falls through to custom for it. Each index appears
  // once, which lets the map be searched backwards by value.
  mDateIndexMap = {{kZRMetaDataDateRangeAllTime, 0},     {kZRMetaDataDateRangeToday, 1},
                   {kZRMetaDataDateRangeLast7Days, 2},   {kZRMetaDataDateRangeLast30Days, 3},
                   {kZRMetaDataDateRangeThisYear, 4},    {kZRMetaDataDateRangeCustom, 6}};
  dates->setCurrentIndexAndBlockSignals(0);
  // The comparison popup.
  mComparisonIcons = {
      {kZRMetaDataCompareEqual, ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseFilterEquals.png"))},
      {kZRMetaDataCompareLessThanOrEqual,
       ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseFilterLessThan.png"))},
      {kZRMetaDataCompareGreaterThanOrEqual,
       ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseFilterGreaterThan.png"))}};
  mRatingMenu = ZRWidgetsCreateStyledMenu(this);
  connect(mRatingMenu->addAction(trPane("Equal")), &QAction::triggered, this, &BRFilterPane::ratingFilterEqualSlot);
  connect(mRatingMenu->addAction(trPane("Less Than or Equal")), &QAction::triggered, this,
          &BRFilterPane::ratingFilterLessThanEqualSlot);
  connect(mRatingMenu->addAction(trPane("Greater Than or Equal")), &QAction::triggered, this,
          &BRFilterPane::ratingFilterGreaterThanEqualSlot);
  mUi->ratingFilterPopup->setMenu(mRatingMenu);
  showComparison(mRatingComparison);
  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(this);
  mUi->resetButton->setButtonStyle(MavrelButton::kTextOnlyStyle);
  loadIcons();
  // No controller yet: unticking the box changes nothing else.
  mUi->mSearchMyFavoritesCheckbox->setCheckedAndBlockSignals(false);
  // Connected only after the combos are filled and the box is set, so none of that setup reaches a
  // slot and starts a search.
  connectControls();
  setOnOffVisible(true);
  setOnOffCheckedAndBlockSignals(false);
  // The pane starts switched off with its controls disabled. onOffChangedSlot is connected only
  // after that, so this first state is not taken for a user switching the filters off.
  setEnabled(false);
  mOnOffConnection = connect(this, &MavrelPaneControlsWidget::onOffChanged, this, &BRFilterPane::onOffChangedSlot);
  setOnOffCheckBoxToolTip(trPane("Turn all filters on or off (%1)")
                              .arg(QKeySequence(QStringLiteral("Ctrl+L")).toString(QKeySequence::NativeText)));
}

BRFilterPane::~BRFilterPane() {
  // The signal belongs to the base class, whose part of the object is destroyed after this one;
  // cutting the connection first keeps onOffChangedSlot from running with mUi gone.
  disconnect(mOnOffConnection);
  // The widgets are not deleted by this: they have Qt parents below the pane and are destroyed
  // with it.
  delete mUi;
}

void BRFilterPane::loadIcons() {
  mUi->likeButton->setIcon(twoStateIcon(":/ZRWidgets/Browse/Badges/BrowseThumbLikeOffLight.png",
                                        ":/ZRWidgets/Browse/Badges/BrowseThumbLikeOnLight.png"));
  mUi->notSetButton->setIcon(twoStateIcon(":/ZRWidgets/Browse/Badges/BrowseThumbUnlikeOffLight.png",
                                          ":/ZRWidgets/Browse/Badges/BrowseThumbUnlikeOnLight.png"));
  mUi->dislikeButton->setIcon(twoStateIcon(":/ZRWidgets/Browse/Badges/BrowseThumbDislikeOffLight.png",
                                           ":/ZRWidgets/Browse/Badges/BrowseThumbDislikeOnLight.png"));
  const QIcon star = twoStateIcon(":/ZRWidgets/Browse/BrowseThumbStarOff.png", ":/ZRWidgets/Browse/BrowseThumbStarOn.png");
  for (MavrelToolButton* button :
       {mUi->star1Button, mUi->star2Button, mUi->star3Button, mUi->star4Button, mUi->star5Button})
    button->setIcon(star);
  mUi->calendarButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseCalendar.png")));
}

// The flag, star and colour buttons are listened to through toggled, which setChecked() from code
// emits just as a click does. That is why the methods that only show a state block the button's
// signals first; otherwise a slot that refreshes the buttons would set off further slots and
// searches.
void BRFilterPane::connectControls() {
  Ui_BRFilterPane* ui = mUi;
  connect(ui->likeButton, &QToolButton::toggled, this, &BRFilterPane::likeSlot);
  connect(ui->notSetButton, &QToolButton::toggled, this, &BRFilterPane::notSetSlot);
  connect(ui->dislikeButton, &QToolButton::toggled, this, &BRFilterPane::dislikeSlot);
  connect(ui->star1Button, &QToolButton::toggled, this, &BRFilterPane::star1Slot);
  connect(ui->star2Button, &QToolButton::toggled, this, &BRFilterPane::star2Slot);
  connect(ui->star3Button, &QToolButton::toggled, this, &BRFilterPane::star3Slot);
  connect(ui->star4Button, &QToolButton::toggled, this, &BRFilterPane::star4Slot);
  connect(ui->star5Button, &QToolButton::toggled, this, &BRFilterPane::star5Slot);
  connect(ui->colorNoneButton, &QToolButton::toggled, this, &BRFilterPane::colorNoneSlot);
  connect(ui->colorRedButton, &QToolButton::toggled, this, &BRFilterPane::colorRedSlot);
  connect(ui->colorYellowButton, &QToolButton::toggled, this, &BRFilterPane::colorYellowSlot);
  connect(ui->colorGreenButton, &QToolButton::toggled, this, &BRFilterPane::colorGreenSlot);
  connect(ui->colorBlueButton, &QToolButton::toggled, this, &BRFilterPane::colorBlueSlot);
  connect(ui->colorPurpleButton, &QToolButton::toggled, this, &BRFilterPane::colorPurpleSlot);
  connect(ui->textFilterLineEdit, &QLineEdit::textChanged, this, &BRFilterPane::searchSlot);
  connect(ui->calendarButton, &QToolButton::clicked, this, &BRFilterPane::onCalendarButtonClicked);
  connect(ui->addButton, &QPushButton::clicked, this, &BRFilterPane::onAddCriteriaButtonclicked);
  connect(ui->resetButton, &QPushButton::clicked, this, &BRFilterPane::resetSlot);
  // activated comes only from a user's choice, even when the same entry is chosen again. So
  // picking Custom a second time opens the dialog again, and setting the index from code starts no
  // search.
  connect(ui->dateRangeComboBox, qOverload<int>(&QComboBox::activated), this, &BRFilterPane::dateRangeChangedSlot);
  connect(ui->mSearchMyFavoritesCheckbox, &QCheckBox::stateChanged, this, &BRFilterPane::searchMyFavoritesChangedSlot);
  connect(ui->searchOperationCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &BRFilterPane::onSearchOperationCurrentIndexChanged);
  connect(ui->filterAdv, &MavrelAdvancedWidget::expandedChanged, this, &BRFilterPane::onAdvancedWidgetExpanded);
}

// Meant to be called once: each call appends another default row and connects expandedChanged
// again. A null controller is accepted and leaves expandedChanged unconnected.
void BRFilterPane::initialize(BRController* controller) {
  mController = controller;
  addDefaultSearchCriteria();
  if (mController != nullptr)
    connect(this, &MavrelPaneControlsWidget::expandedChanged, mController, &BRController::setFilterPaneExpanded);
}

void BRFilterPane::showEvent(QShowEvent* event) {
  MavrelPaneControlsWidget::showEvent(event);
  // Brings the advanced section in line with filterAdv before the height is worked out, since a
  // hidden widget does not count in the layout's size hint.
  mUi->advanceWidget->setVisible(mUi->filterAdv->isExpanded());
  updatePaneHeight();
}

// ---- Read-outs ---------------------------------------------------------------------------------------------

void BRFilterPane::getUserFlags(QList<ZRMetaDataUserFlags>& flags) const {
  // Replaces what the caller's list held. An empty result means that no flag button is lit, which
  // differs from kZRMetaDataUserFlagNone, the entry for the not-set button.
  flags.clear();
  if (mUi->likeButton->isChecked()) flags << kZRMetaDataUserFlagLiked;
  if (mUi->dislikeButton->isChecked()) flags << kZRMetaDataUserFlagDisliked;
  if (mUi->notSetButton->isChecked()) flags << kZRMetaDataUserFlagNone;
}

int BRFilterPane::getRating() const {
  // Looks from the fifth star down, so the highest lit star decides. With stars 1 to 3 lit, the
  // first hit is at i = 2 and the answer is 5 - 2 = 3; with none lit it is 0.
  const MavrelToolButton* stars[] = {mUi->star5Button, mUi->star4Button, mUi->star3Button, mUi->star2Button,
                                     mUi->star1Button};
  for (int i = 0; i < 5; ++i)
    if (stars[i]->isChecked()) return 5 - i;
  return 0;
}

void BRFilterPane::getLabels(QList<QString>& labels) const {
  labels.clear();
  // The names must be the same as in setLabelsAndBlockSignals, which lights a button by comparing
  // them. The result follows this table's order, not the order of the clicks.
  const QPair<MavrelToolButton*, QString> buttons[] = {
      {mUi->colorNoneButton, BRUtils::colorNone().first},     {mUi->colorRedButton, BRUtils::colorRed().first},
      {mUi->colorYellowButton, BRUtils::colorYellow().first}, {mUi->colorGreenButton, BRUtils::colorGreen().first},
      {mUi->colorBlueButton, BRUtils::colorBlue().first},     {mUi->colorPurpleButton, BRUtils::colorPurple().first}};
  for (const auto& button : buttons)
    if (button.first->isChecked()) labels << button.second;
}

bool BRFilterPane::searchMyFavorites() const { return mUi->mSearchMyFavoritesCheckbox->isChecked(); }

BRFilterUserPerspective BRFilterPane::getPerspective() const {
  // The on/off switch decides first: with the filters off, a ticked box does not count.
  if (!isOnOffChecked()) return kBRFilterPaneOff;
  return searchMyFavorites() ? kBRFilterSearchCatalogedFolders : kBRFilterCurrentLocation;
}

// ---- Showing state without signals ----------------------------------------------------------------------

void BRFilterPane::showComparison(int32_t compare) {
  // Changes only the look of the popup button; mRatingComparison is left as it is.
  mUi->ratingFilterPopup->setIcon(mComparisonIcons.value(compare));
  mUi->ratingFilterPopup->setToolTip(compare == kZRMetaDataCompareEqual             ? trPane("Equal To")
                                     : compare == kZRMetaDataCompareLessThanOrEqual ? trPane("Less Than or Equal To")
                                                                                    : trPane("Greater Than or Equal To"));
}

void BRFilterPane::showStars(int rating) {
  MavrelToolButton* stars[] = {mUi->star1Button, mUi->star2Button, mUi->star3Button, mUi->star4Button,
                               mUi->star5Button};
  // Lights every star up to the rating: 3 lights stars 1 to 3, and 0 lights none. Signals are
  // blocked because searchStars calls this from a star's own toggled signal, and each change would
  // otherwise start another search.
  for (int k = 1; k <= 5; ++k) {
    const QSignalBlocker block(stars[k - 1]);
    stars[k - 1]->setChecked(rating >= k);
  }
}

void BRFilterPane::showLabels() { setLabelsAndBlockSignals(mChosenLabels); }

void BRFilterPane::showUserFlags() {
  QList<int32_t> flags;
  for (ZRMetaDataUserFlags flag : mChosenFlags) flags << flag;
  setUserFlagsAndBlockSignals(flags);
}

void BRFilterPane::setUserFlagsAndBlockSignals(const QList<int32_t>& flags) {
  const QPair<MavrelToolButton*, ZRMetaDataUserFlags> buttons[] = {{mUi->likeButton, kZRMetaDataUserFlagLiked},
                                                                   {mUi->dislikeButton, kZRMetaDataUserFlagDisliked},
                                                                   {mUi->notSetButton, kZRMetaDataUserFlagNone}};
  // A button whose flag is missing from the list is switched off, so reset clears all three with
  // an empty list.
  for (const auto& button : buttons) {
    const QSignalBlocker block(button.first);
    button.first->setChecked(flags.contains(button.second));
  }
}

void BRFilterPane::setRatingAndBlockSignals(int rating) { showStars(rating); }

void BRFilterPane::setRatingFilterPopupAndBlockSignals(int32_t compare) {
  const QSignalBlocker block(mUi->ratingFilterPopup);
  showComparison(compare);
}

void BRFilterPane::setLabelsAndBlockSignals(const QStringList& labels) {
  const QPair<MavrelToolButton*, QString> buttons[] = {
      {mUi->colorNoneButton, BRUtils::colorNone().first},     {mUi->colorRedButton, BRUtils::colorRed().first},
      {mUi->colorYellowButton, BRUtils::colorYellow().first}, {mUi->colorGreenButton, BRUtils::colorGreen().first},
      {mUi->colorBlueButton, BRUtils::colorBlue().first},     {mUi->colorPurpleButton, BRUtils::colorPurple().first}};
  for (const auto& button : buttons) {
    const QSignalBlocker block(button.first);
    button.first->setChecked(labels.contains(button.second));
  }
}

void BRFilterPane::setDateTimeAndBlockSignals(int index) { mUi->dateRangeComboBox->setCurrentIndexAndBlockSignals(index); }

void BRFilterPane::setTextAndBlockSignals(const QString& text) {
  const QSignalBlocker block(mUi->textFilterLineEdit);
  mUi->textFilterLineEdit->setText(text);
}

int BRFilterPane::indexFromDateRange(int32_t type) const { return mDateIndexMap.value(type, 6); }

// The map runs from type to index, so the way back is a search by value. Index 1 gives
// kZRMetaDataDateRangeToday; the separator's 5 matches nothing and gives custom.
int32_t BRFilterPane::dateRangeFromIndex(int index) const {
  for (auto it = mDateIndexMap.cbegin(); it != mDateIndexMap.cend(); ++it)
    if (it.value() == index) return it.key();
  return kZRMetaDataDateRangeCustom;  // the separator
}

// ---- The controls ------------------------------------------------------------------------------------------

void BRFilterPane::searchSlot(const QString& text) {
  // Typing "cat": "c" does nothing, "ca" arms the flag and searches, and "cat" searches again. On
  // the way back "ca" searches, while "c" does nothing and leaves the results of "ca". Emptying
  // the field then searches once with no text, which lifts the text filter, and disarms the flag,
  // so a further empty change is ignored.
  if (text.size() >= 2) {
    mTextSearchArmed = true;
  } else if (text.isEmpty() && mTextSearchArmed) {
    mTextSearchArmed = false;
  } else {
    // One character, or an empty field that never searched.
    return;
  }
  // Starting from currentParams() and changing one part keeps the other filters in force; the
  // star, label, flag and date slots work the same way.
  ZRExploreSearchParams params = currentParams();
  params.setText(text.trimmed());
  updateSearchCriteriaAndStartSearch(params);
}

// Works out the rating from the star and the state the click left it in. With mRating 3, switching
// star 3 off gives 0, switching star 1 off gives 1 and switching star 5 on gives 5. In the second
// case the click has darkened star 1, so showStars lights it again and puts out stars 2 and 3.
void BRFilterPane::searchStars(bool checked, int stars) {
  // Switching off the highest lit star clears the rating; a lower one lowers it to itself.
  if (!checked && stars == mRating) stars = 0;
  ZRExploreSearchParams params = currentParams();
  params.setRatingCompareType(mRatingComparison);
  if (stars >= 1) {
    params.setRating(stars);
  } else if (mRatingComparison == kZRMetaDataCompareLessThanOrEqual) {
    params.setRating(0);  // at most no star: the unrated photos
  } else {
    params.clearRating();
  }
  showStars(params.rating());
  updateSearchCriteriaAndStartSearch(params);
  // Kept for the next click, which has to know the highest lit star.
  mRating = stars;
}

// Changes the comparison and keeps the rating, except at no star. With no rating in use, choosing
// equal or at most puts rating 0 in use, and going back to at least takes it out again. A rating
// of 3 stays 3 under all three comparisons.
void BRFilterPane::searchRatingFilter(ZRMetaDataCompareTypeFlags compare) {
  ZRExploreSearchParams params = currentParams();
  params.setRatingCompareType(compare);
  if (compare == kZRMetaDataCompareGreaterThanOrEqual) {
    // At least no star would match every photo.
    if (params.ratingInUse() && params.rating() == 0) params.clearRating();
  } else if (!params.ratingInUse()) {
    params.setRating(0);  // equal to, or at most, no star: the unrated photos
  }
  showComparison(params.ratingCompareType());
  // searchStars applies this comparison to later star clicks.
  mRatingComparison = compare;
  updateSearchCriteriaAndStartSearch(params);
}

// Updates two lists: mChosenLabels for what the buttons show, and the labels in the params for
// what is searched. A name already in the params is not added again, and removeAll() takes the
// name out of mChosenLabels however often it was appended.
void BRFilterPane::searchLabel(bool checked, const QString& name) {
  ZRExploreSearchParams params = currentParams();
  QStringList labels = params.labels();
  if (checked) {
    mChosenLabels.append(name);
    if (!labels.contains(name)) labels.append(name);
  } else {
    mChosenLabels.removeAll(name);
    labels.removeOne(name);
  }
  // With no label left the criterion is cleared, not stored as an empty list.
  if (labels.isEmpty())
    params.clearLabels();
  else
    params.setLabels(labels);
  // showLabels blocks signals, so redrawing inside a button's toggled slot cannot call this method
  // again.
  showLabels();
  updateSearchCriteriaAndStartSearch(params);
}

// Works as searchLabel does, on flags, and several can be lit together. With liked on, switching
// disliked on puts both in the params; switching liked off leaves disliked alone, and switching
// that off too clears the criterion.
void BRFilterPane::searchUserFlag(bool checked, ZRMetaDataUserFlags flag) {
  ZRExploreSearchParams params = currentParams();
  QList<int32_t> flags = params.userFlags();
  if (checked) {
    mChosenFlags.append(flag);
    if (!flags.contains(flag)) flags.append(flag);
  } else {
    mChosenFlags.removeAll(flag);
    flags.removeOne(flag);
  }
  if (flags.isEmpty())
    params.clearUserFlags();
  else
    params.setUserFlags(flags);
  showUserFlags();
  updateSearchCriteriaAndStartSearch(params);
}

void BRFilterPane::likeSlot(bool checked) { searchUserFlag(checked, kZRMetaDataUserFlagLiked); }
void BRFilterPane::notSetSlot(bool checked) { searchUserFlag(checked, kZRMetaDataUserFlagNone); }
void BRFilterPane::dislikeSlot(bool checked) { searchUserFlag(checked, kZRMetaDataUserFlagDisliked); }
void BRFilterPane::star1Slot(bool checked) { searchStars(checked, 1); }
void BRFilterPane::star2Slot(bool checked) { searchStars(checked, 2); }
void BRFilterPane::star3Slot(bool checked) { searchStars(checked, 3); }
void BRFilterPane::star4Slot(bool checked) { searchStars(checked, 4); }
void BRFilterPane::star5Slot(bool checked) { searchStars(checked, 5); }
void BRFilterPane::colorNoneSlot(bool checked) { searchLabel(checked, BRUtils::colorNone().first); }
void BRFilterPane::colorRedSlot(bool checked) { searchLabel(checked, BRUtils::colorRed().first); }
void BRFilterPane::colorYellowSlot(bool checked) { searchLabel(checked, BRUtils::colorYellow().first); }
void BRFilterPane::colorGreenSlot(bool checked) { searchLabel(checked, BRUtils::colorGreen().first); }
void BRFilterPane::colorBlueSlot(bool checked) { searchLabel(checked, BRUtils::colorBlue().first); }
void BRFilterPane::colorPurpleSlot(bool checked) { searchLabel(checked, BRUtils::colorPurple().first); }
void BRFilterPane::ratingFilterEqualSlot() { searchRatingFilter(kZRMetaDataCompareEqual); }
void BRFilterPane::ratingFilterLessThanEqualSlot() { searchRatingFilter(kZRMetaDataCompareLessThanOrEqual); }
void BRFilterPane::ratingFilterGreaterThanEqualSlot() { searchRatingFilter(kZRMetaDataCompareGreaterThanOrEqual); }

// Takes the same path as choosing Custom in the combo, which goes on showing its old entry until
// the dialog is accepted.
void BRFilterPane::onCalendarButtonClicked() { dateRangeChangedSlot(6); }

void BRFilterPane::dateRangeChangedSlot(int index) {
  const int32_t type = dateRangeFromIndex(index);
  QDateTime start, end;
  if (type == kZRMetaDataDateRangeCustom) {
    // Both edits start at the same moment, so the range is already valid, yet OK stays disabled
    // until the user changes one of them.
    BRDateRangeDialog dialog(this);
    const QDateTime now = QDateTime::currentDateTime();
    dialog.setStartDate(now);
    dialog.setEndDate(now);
    // On cancel the combo, which the user's choice may already have moved to Custom, goes back to
    // mDateComboIndex, the last choice that took effect.
    if (dialog.exec() != QDialog::Accepted) {
      // Nothing changes: the combo shows what it showed.
      setDateTimeAndBlockSignals(mDateComboIndex);
      return;
    }
    mCustomStart = dialog.startDate();
    mCustomEnd = dialog.endDate();
    start = mCustomStart;
    end = mCustomEnd;
    // Needed for the calendar button, which leaves the combo where it was. The index becomes 6 as
    // well, since the separator's 5 also leads here.
    setDateTimeAndBlockSignals(6);
    index = 6;
  } else {
    ZRQtBrowseUtils::dateEnumToDateRange(type, start, end);
  }
  ZRExploreSearchParams params = currentParams();
  params.setDateRangeType(type);
  params.setCaptureDate(start, end);
  updateSearchCriteriaAndStartSearch(params);
  mDateComboIndex = index;
}

void BRFilterPane::searchMyFavoritesChangedSlot(int state) {
  ZRExploreSearchParams params = currentParams();
  getParams(params);
  // Sent before the search starts. stateChanged comes after the box has changed, so
  // getPerspective() already answers with the new state, or with off while the pane is switched
  // off.
  emit filterTypeChanged(getPerspective());
  if (mController != nullptr) {
    if (state != 0 && mController->host() != nullptr)
      mController->host()->trackFeature(kZRAnalyticsBrowseSearchCatalogedFolders);
    // Develop-setting previews are shown only while the open location is filtered.
    mController->setPreviewModeVisible(state == 0);
  }
  updateSearchCriteriaAndStartSearch(params);
}

void BRFilterPane::setSearchMyFavorites(bool checked) {
  // A real change runs searchMyFavoritesChangedSlot and with it a search; setting the state the
  // box already has emits nothing. The call below sets the preview mode in both cases.
  mUi->mSearchMyFavoritesCheckbox->setChecked(checked);
  if (mController != nullptr) mController->setPreviewModeVisible(!checked);
}

void BRFilterPane::setSearchMyFavoriteAndBlockSignals(bool checked) {
  // Brings the box in line without a search. The slot is kept out, so the preview mode it would
  // have set is set here.
  mUi->mSearchMyFavoritesCheckbox->setCheckedAndBlockSignals(checked);
  if (mController != nullptr) mController->setPreviewModeVisible(!checked);
}

void BRFilterPane::onOffChangedSlot(bool on) {
  // The node and the params are taken before the switch changes anything; when switching off, the
  // controller is handed both, through resetParams and resetNode, ahead of the search.
  ZRExploreSearchNode* remembered = currentNode();
  ZRExploreSearchParams params = currentParams();
  getParams(params);
  // Built only to see whether there is anything to filter; the reference is dropped at the end on
  // both paths.
  ZRExploreSearchNode* criteria = createSearchCriteriaNode(params);
  setEnabled(on);
  setOnOffCheckedAndBlockSignals(on);
  if (on) {
    // Nothing to filter: no search.
    if (!criteria->isUserCriteriaEmpty() || !criteria->isFileCriteriaEmpty()) updateSearchCriteriaAndStartSearch(params);
  } else {
    if (mController != nullptr) {
      mController->resetParams(params);
      mController->resetNode(remembered);
    }
    updateSearchCriteriaAndStartSearch(params);
  }
  criteria->Release();
}

// ---- The advanced rows --------------------------------------------------------------------------------------

void BRFilterPane::addDefaultSearchCriteria() {
  // This method starts no search itself; callers that need one start it afterwards.
  BRFilterSearchCriteriaEditor* row = insertCriteriaEditor();
  row->load(kBRSearchFieldEverything, QString());
  updateCriteriaEditorAddState();
}

BRFilterSearchCriteriaEditor* BRFilterPane::insertCriteriaEditor() {
  // Made without a parent: addWidget() below gives the row to the frame, and mCriteriaEditors only
  // borrows the pointer.
  auto* row = new BRFilterSearchCriteriaEditor(mCatalogue, nullptr);
  connect(row, &BRFilterSearchCriteriaEditor::removeCriteriaEditor, this, &BRFilterPane::onRemoveCriteriaEditor);
  connect(row, &BRFilterSearchCriteriaEditor::criteriaChanged, this, &BRFilterPane::onCriteriaChanged);
  QFrame* frame = mUi->criteriaEditorFrame;
  if (frame->layout() == nullptr) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  frame->layout()->addWidget(row);
  mCriteriaEditors.append(row);
  const int height = row->sizeHint().height();
  // The frame's minimum height is a running sum of the rows' size hints: with rows of, say, 28 it
  // goes from 0 to 28 to 56, and removeCriteriaEditor takes 28 off again.
  frame->setMinimumHeight(frame->minimumHeight() + height);
  updatePaneHeight();
  return row;
}

void BRFilterPane::removeCriteriaEditor(int index) {
  // Also catches the -1 that indexOf() gives for a row not in the list.
  if (index < 0 || index >= mCriteriaEditors.size()) return;
  BRFilterSearchCriteriaEditor* row = mCriteriaEditors.takeAt(index);
  QFrame* frame = mUi->criteriaEditorFrame;
  if (frame->layout() != nullptr) frame->layout()->removeWidget(row);
  // Hidden and not deleted, because the call can come from the row's own signal, with the row's
  // code still on the stack.
  row->hide();
  // It stays a child of the frame until the pane goes.
  const int height = row->sizeHint().height();
  frame->setMinimumHeight(qMax(0, frame->minimumHeight() - height));
  updatePaneHeight();
}

void BRFilterPane::updatePaneHeight() {
  // The pane is as tall as what it shows: the rows, and the advanced section only while
  // it is open.
  if (layout() == nullptr) return;
  // Drops the cached size hint, so that rows just added, removed or hidden are taken into account.
  layout()->invalidate();
  const int wanted = layout()->sizeHint().height();
  // The present height comes from the limits when they pin the pane to one height, from the real
  // height when the pane is visible, and otherwise from the larger of its minimum and the base
  // class's size hint.
  const int current = minimumHeight() == maximumHeight()
                          ? minimumHeight()
                          : (isVisible() ? height() : qMax(minimumHeight(), MavrelWidget::sizeHint().height()));
  // Only the difference is passed on: wanted 240 with 200 now gives +40, and wanted 160 gives -40.
  if (wanted != current) autoResizeHeightIncrement(wanted - current);
}

// Takes rows from the end, so each index passed is valid and the loop stops at an empty list. No
// row is left, which is why reset inserts one afterwards.
void BRFilterPane::removeAllCriteriaEditors() {
  while (!mCriteriaEditors.isEmpty()) removeCriteriaEditor(mCriteriaEditors.size() - 1);
}

// To be called after a change in the number of rows, or the button keeps its old state.
void BRFilterPane::updateCriteriaEditorAddState() { mUi->addButton->setEnabled(mCriteriaEditors.size() < kMaxCriteriaRows); }

void BRFilterPane::onAddCriteriaButtonclicked() {
  // The button is disabled at the limit; a menu command cannot pass it either.
  if (mCriteriaEditors.size() >= kMaxCriteriaRows) return;
  addDefaultSearchCriteria();
}

void BRFilterPane::onCriteriaChanged(BRFilterSearchCriteriaEditor* row) {
  if (row == nullptr) return;
  updateSearchCriteriaAndStartSearch(currentParams());
  updateCriteriaEditorAddState();
}

void BRFilterPane::onRemoveCriteriaEditor(BRFilterSearchCriteriaEditor* row) {
  if (row == nullptr || mCriteriaEditors.isEmpty()) return;
  // The last row stays: with two or more the row is taken out, and with one it is loaded again as
  // an empty search of everything. A search follows either way.
  if (mCriteriaEditors.size() >= 2)
    removeCriteriaEditor(mCriteriaEditors.indexOf(row));
  else
    row->load(kBRSearchFieldEverything, QString());
  updateSearchCriteriaAndStartSearch(currentParams());
  updateCriteriaEditorAddState();
}

void BRFilterPane::onSearchOperationCurrentIndexChanged(int index) {
  // For index 1 this reads the property MenuEntry1, which holds "2", so the operation is 2. An
  // index without such a property is used as it is.
  const QVariant property = mUi->searchOperationCombo->property(QStringLiteral("MenuEntry%1").arg(index).toLatin1());
  const int32_t operation = property.isValid() ? property.toInt() : index;
  if (operation == mMatchOperation) return;
  mMatchOperation = operation;
  updateSearchCriteriaAndStartSearch(currentParams());
  updateCriteriaEditorAddState();
}

void BRFilterPane::onAdvancedWidgetExpanded(bool expanded) { showHideAdvanced(expanded); }

// Opening or closing the section changes only what is seen: the rows stay in mCriteriaEditors and
// no search is started here.
void BRFilterPane::showHideAdvanced(bool show) {
  mUi->advanceWidget->setVisible(show);
  updatePaneHeight();
}

// Gives the row's place counted from 0, or -1 for a row not in the list, and the number of rows
// through count.
int BRFilterPane::criteriaEditorPosition(BRFilterSearchCriteriaEditor* row, int& count) const {
  count = mCriteriaEditors.size();
  return mCriteriaEditors.indexOf(row);
}

void BRFilterPane::focusOnText() {
  MavrelSearchEdit* text = mUi->textFilterLineEdit;
  // Old text is selected so that typing replaces it.
  if (!text->text().isEmpty()) text->selectAll();
  text->setFocus(Qt::OtherFocusReason);
}

// ---- Reset ------------------------------------------------------------------------------------------------

void BRFilterPane::reset(BRViewStrategyType type, bool keepCatalogedFolders, bool replaceNodes) {
  // Puts back the pane's own state first, then the controller's nodes if asked, then the controls,
  // with the search after them. The controls are set with signals blocked, so their slots do not
  // each start a search on a half-reset pane.
  mRating = 0;
  mRatingComparison = kZRMetaDataCompareGreaterThanOrEqual;
  mChosenFlags.clear();
  mChosenLabels.clear();
  mCustomStart = QDateTime();
  mCustomEnd = QDateTime();
  mDateComboIndex = 0;
  ZRExploreSearchParams params = mController != nullptr ? mController->makeDefaultSearchParams(type)
                                                        : ZRExploreSearchParams();
  // Read before the box is touched further down: the catalogued-folders search survives only when
  // the caller wants it and the box is ticked.
  const bool keep = keepCatalogedFolders && searchMyFavorites();
  if (keep) {
    params.setFavorite(true);
    params.setExists(true);
    params.setChanged(true);
  }
  if (replaceNodes && mController != nullptr) {
    // Only a kept catalogued-folders search gives the search node any params; the filter node
    // starts empty in both cases. The pane drops its own reference to each node once the
    // controller has been given it.
    auto* search = keep ? new ZRExploreSearchNode(params) : new ZRExploreSearchNode();
    auto* filter = new ZRExploreSearchNode();
    mController->setSearchNode(search);
    mController->setFilterNode(filter);
    search->Release();
    filter->Release();
  }
  setUserFlagsAndBlockSignals({});
  setRatingAndBlockSignals(0);
  setRatingFilterPopupAndBlockSignals(kZRMetaDataCompareGreaterThanOrEqual);
  setLabelsAndBlockSignals({});
  setDateTimeAndBlockSignals(0);
  setTextAndBlockSignals(QString());
  mTextSearchArmed = false;
  if (!keepCatalogedFolders) setSearchMyFavoriteAndBlockSignals(false);
  // Set by hand to go with index 0, whose MenuEntry0 is 1, because the blocked combo does not call
  // its slot.
  mMatchOperation = 1;
  mUi->searchOperationCombo->setCurrentIndexAndBlockSignals(0);
  // All rows go and one comes back, so the pane is not left without a row.
  removeAllCriteriaEditors();
  BRFilterSearchCriteriaEditor* row = insertCriteriaEditor();
  row->reset();
  // Without replaceNodes the controls are cleared quietly: the nodes stay and no search starts
  // here, which is what viewOpenedSlot asks for.
  if (replaceNodes) updateSearchCriteriaAndStartSearch(currentParams());
  updateCriteriaEditorAddState();
}

void BRFilterPane::resetSlot() {
  // A ticked catalogued-folders box stays ticked, and the new search node is then built for that
  // search.
  reset(kBRViewStrategyNone, true, true);
  updateSearchCriteriaAndStartSearch(currentParams());
}

void BRFilterPane::viewOpenedSlot(BRViewStrategyType type, const ZRExploreKey& key) {
  // Opening the same location again keeps the filters. For a new one the controls are cleared, the
  // catalogued-folders box included, and the key is remembered for the next comparison.
  if (key == mOpenedLocation) return;
  reset(kBRViewStrategyNone, false, false);
  mOpenedLocation = key;
  (void)type;
}

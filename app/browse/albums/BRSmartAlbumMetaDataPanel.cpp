/*
 * Fills the rating, like-flag, colour-label and capture-date controls of the dialog's form, reads
 * them back and reacts to clicks on them. The star slots share one setter that relights the whole
 * row of stars, and the comparison entries store their value before the button's icon and tooltip
 * follow it. Loading and resetting push state into the controls with signals blocked, so they do
 * not run the click slots. Writing the parameters takes flags, labels, stars and the date entry
 * from the controls, but the comparison and the custom dates from members, since no control holds
 * those.
 */
#include "BRSmartAlbumMetaDataPanel.h"

#include "BRDateRangeDialog.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtBase/ZRQtBrowseUtils.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalBlocker>

namespace {

// Translations are looked up under this context; with a name the catalogue lacks, the English
// source text is shown.
const char* const kContext = "BRSmartAlbumMetaDataPanel";

QString trPanel(const char* text) { return QCoreApplication::translate(kContext, text); }

// One icon carries both looks: a checkable button draws the On pixmap while checked, so setChecked
// alone is enough to change the picture.
QIcon twoStateIcon(const QString& off, const QString& on) {
  QIcon icon;
  icon.addPixmap(ZRWidgetsLoadPixmap(off), QIcon::Normal, QIcon::Off);
  icon.addPixmap(ZRWidgetsLoadPixmap(on), QIcon::Normal, QIcon::On);
  return icon;
}

// The name comes without folder or extension: "BrowseThumbStarOnDark" gives
// ":/ZRWidgets/Browse/Badges/BrowseThumbStarOnDark.png".
QString badge(const char* name) { return QStringLiteral(":/ZRWidgets/Browse/Badges/%1.png").arg(QLatin1String(name)); }

}  // namespace

BRSmartAlbumMetaDataPanel::BRSmartAlbumMetaDataPanel(Ui_BRSmartAlbumDialog* form)
    : mForm(form) {
  // Filled before initUI, which takes the popup's first icon from this map; a lookup in the empty
  // map would give a blank icon.
  mComparisonIcons = {
      {kZRMetaDataCompareEqual, ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseFilterEqualsDark.png"))},
      {kZRMetaDataCompareGreaterThanOrEqual,
       ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseFilterGreaterThanDark.png"))},
      {kZRMetaDataCompareLessThanOrEqual,
       ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseFilterLessThanDark.png"))},
  };
  // No type maps to 5, because the separator takes that place in the combo box.
  mDateIndexes = {{kZRMetaDataDateRangeAllTime, 0},     {kZRMetaDataDateRangeToday, 1},
                  {kZRMetaDataDateRangeLast7Days, 2},   {kZRMetaDataDateRangeLast30Days, 3},
                  {kZRMetaDataDateRangeThisYear, 4},    {kZRMetaDataDateRangeCustom, kCustomIndex}};
  initUI();
}

// Pairs each button with its stored name in one place, so that getLabels and
// setLabelsAndBlockSignals cannot disagree. The order here is also the order in which getLabels
// lists the names.
QList<QPair<MavrelToolButton*, QString>> BRSmartAlbumMetaDataPanel::colorButtons() const {
  // The form keeps red, yellow, green, blue, purple, none.
  return {{mForm->colorButtons[5], BRUtils::colorNone().first},   {mForm->colorButtons[0], BRUtils::colorRed().first},
          {mForm->colorButtons[1], BRUtils::colorYellow().first}, {mForm->colorButtons[2], BRUtils::colorGreen().first},
          {mForm->colorButtons[3], BRUtils::colorBlue().first},   {mForm->colorButtons[4], BRUtils::colorPurple().first}};
}

void BRSmartAlbumMetaDataPanel::initUI() {
  mForm->likeButton->setIcon(twoStateIcon(badge("BrowseThumbLikeOffDark"), badge("BrowseThumbLikeOnDark")));
  mForm->notSetButton->setIcon(twoStateIcon(badge("BrowseThumbUnlikeOffDark"), badge("BrowseThumbUnlikeOnDark")));
  mForm->dislikeButton->setIcon(twoStateIcon(badge("BrowseThumbDislikeOffDark"), badge("BrowseThumbDislikeOnDark")));
  mForm->mCalendarButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/BrowseCalendarDark.png")));
  const QIcon star = twoStateIcon(badge("BrowseThumbStarOffDark"), badge("BrowseThumbStarOnDark"));
  for (MavrelToolButton* button : mForm->starButtons) button->setIcon(star);

  // The stars are connected to toggled, which setChecked emits as well as a click; code that
  // lights stars therefore has to block their signals.
  connect(mForm->mCalendarButton, &QToolButton::clicked, this, &BRSmartAlbumMetaDataPanel::onCalendar);
  connect(mForm->starButtons[0], &QToolButton::toggled, this, &BRSmartAlbumMetaDataPanel::star1Slot);
  connect(mForm->starButtons[1], &QToolButton::toggled, this, &BRSmartAlbumMetaDataPanel::star2Slot);
  connect(mForm->starButtons[2], &QToolButton::toggled, this, &BRSmartAlbumMetaDataPanel::star3Slot);
  connect(mForm->starButtons[3], &QToolButton::toggled, this, &BRSmartAlbumMetaDataPanel::star4Slot);
  connect(mForm->starButtons[4], &QToolButton::toggled, this, &BRSmartAlbumMetaDataPanel::star5Slot);

  // Matches the initial value of mRatingComparison, so button and member agree before anything is
  // loaded.
  mForm->ratingFilterPopup->setIcon(mComparisonIcons.value(kZRMetaDataCompareGreaterThanOrEqual));
  mForm->ratingFilterPopup->setToolTip(trPanel("Greater Than or Equal To"));
  // The menu goes with the dialog's button.
  auto* menu = new QMenu(mForm->ratingFilterPopup);
  connect(menu->addAction(trPanel("Equal")), &QAction::triggered, this, &BRSmartAlbumMetaDataPanel::ratingFilterEqualSlot);
  connect(menu->addAction(trPanel("Less Than or Equal")), &QAction::triggered, this,
          &BRSmartAlbumMetaDataPanel::ratingFilterLessThanEqualSlot);
  connect(menu->addAction(trPanel("Greater Than or Equal")), &QAction::triggered, this,
          &BRSmartAlbumMetaDataPanel::ratingFilterGreaterThanEqualSlot);
  mForm->ratingFilterPopup->setMenu(menu);

  QComboBox* dates = mForm->dateRangeComboBox;
  {
    // The first item added to an empty combo box becomes current and signals it; the block keeps
    // filling the list silent.
    const QSignalBlocker block(dates);
    dates->clear();
    dates->addItem(trPanel("All Time"));
    dates->addItem(trPanel("Created Today"));
    dates->addItem(trPanel("Created Last 7 Days"));
    dates->addItem(trPanel("Created Last 30 Days"));
    dates->addItem(trPanel("Created This Year"));
    // The separator counts as an item: the five entries above it hold 0 to 4, it takes 5, and
    // "Custom" lands on 6, which must equal kCustomIndex. Another preset would shift all of this,
    // the map in the constructor included.
    dates->insertSeparator(5);
    dates->addItem(trPanel("Custom"));
    dates->setCurrentIndex(0);
  }
  mRememberedDateIndex = 0;
  // The activated signal comes from the user's choice and not from setCurrentIndex. It also comes
  // when the current entry is chosen again, so picking "Custom" twice opens the range dialog
  // twice.
  connect(dates, qOverload<int>(&QComboBox::activated), this, &BRSmartAlbumMetaDataPanel::dateRangeChangedSlot);
}

// ---- Read-outs --------------------------------------------------------------------------------------------------

int BRSmartAlbumMetaDataPanel::getRating() const {
  // The stars are lit from the first up to the rating, so the highest lit one is the rating: with
  // stars 1 to 3 lit the loop stops at 3. No lit star gives 0.
  for (int stars = 5; stars >= 1; --stars)
    if (mForm->starButtons[stars - 1]->isChecked()) return stars;
  return 0;
}

// The three buttons are read independently, so the list can hold several flags; it is empty when
// none is checked.
QList<int32_t> BRSmartAlbumMetaDataPanel::getUserFlags() const {
  QList<int32_t> flags;
  if (mForm->likeButton->isChecked()) flags << kZRMetaDataUserFlagLiked;
  if (mForm->notSetButton->isChecked()) flags << kZRMetaDataUserFlagNone;
  if (mForm->dislikeButton->isChecked()) flags << kZRMetaDataUserFlagDisliked;
  return flags;
}

QStringList BRSmartAlbumMetaDataPanel::getLabels() const {
  QStringList labels;
  for (const auto& entry : colorButtons())
    if (entry.first->isChecked()) labels << entry.second;
  return labels;
}

// ---- Setters without signals --------------------------------------------------------------------------------------

void BRSmartAlbumMetaDataPanel::setRatingAndBlockSignals(bool checked, int stars) {
  // A click on the highest lit star puts it out; any other click sets the stars up to it.
  mRating = (!checked && stars == mRating) ? 0 : stars;
  // With a rating of 3, a click on star 3 unchecks it and gives 0, so all go out. A click on star
  // 2 also arrives as unchecked, but 2 differs from 3, so the rating becomes 2 and star 2 is lit
  // again. A click on star 5 gives 5 and lights star 4 too.
  for (int k = 1; k <= 5; ++k) {
    MavrelToolButton* button = mForm->starButtons[k - 1];
    // Without the block, setChecked would emit toggled and re-enter the star slots in the middle
    // of the loop.
    const QSignalBlocker block(button);
    button->setChecked(k <= mRating);
  }
}

void BRSmartAlbumMetaDataPanel::setRatingFilterPopupAndBlockSignals(int32_t comparison) {
  MavrelToolButton* button = mForm->ratingFilterPopup;
  const QSignalBlocker block(button);
  // A comparison outside the map yields an empty icon, and the switch then leaves the old tooltip
  // in place.
  button->setIcon(mComparisonIcons.value(comparison));
  switch (comparison) {
    case kZRMetaDataCompareEqual:
      button->setToolTip(trPanel("Equal To"));
      break;
    case kZRMetaDataCompareLessThanOrEqual:
      button->setToolTip(trPanel("Less Than or Equal To"));
      break;
    case kZRMetaDataCompareGreaterThanOrEqual:
      button->setToolTip(trPanel("Greater Than or Equal To"));
      break;
    default:
      break;
  }
}

// Sets all three buttons, lit or not, so an empty list clears them; a flag without a button has no
// effect.
void BRSmartAlbumMetaDataPanel::setUserFlagsAndBlockSignals(const QList<int32_t>& flags) {
  const QList<QPair<MavrelToolButton*, int32_t>> buttons = {{mForm->likeButton, kZRMetaDataUserFlagLiked},
                                                            {mForm->notSetButton, kZRMetaDataUserFlagNone},
                                                            {mForm->dislikeButton, kZRMetaDataUserFlagDisliked}};
  for (const auto& entry : buttons) {
    const QSignalBlocker block(entry.first);
    entry.first->setChecked(flags.contains(entry.second));
  }
}

// Names are compared exactly, case included. A label that matches none of the six names lights no
// button and so does not come back from getLabels.
void BRSmartAlbumMetaDataPanel::setLabelsAndBlockSignals(const QStringList& labels) {
  for (const auto& entry : colorButtons()) {
    const QSignalBlocker block(entry.first);
    entry.first->setChecked(labels.contains(entry.second));
  }
}

void BRSmartAlbumMetaDataPanel::setDateTimeAndBlockSignals(int index) {
  const QSignalBlocker block(mForm->dateRangeComboBox);
  mForm->dateRangeComboBox->setCurrentIndex(index);
}

// The fallback covers types that are not in the map.
int BRSmartAlbumMetaDataPanel::indexFromDateRange(int32_t type) const { return mDateIndexes.value(type, kCustomIndex); }

// Searches the map backwards, which is unambiguous because no two types share an index. The
// separator's 5 and the -1 of a combo box without a selection both fall through to the custom
// type.
int32_t BRSmartAlbumMetaDataPanel::dateRangeFromIndex(int index) const {
  for (auto it = mDateIndexes.constBegin(); it != mDateIndexes.constEnd(); ++it)
    if (it.value() == index) return it.key();
  return kZRMetaDataDateRangeCustom;
}

// ---- Slots ---------------------------------------------------------------------------------------------------------

void BRSmartAlbumMetaDataPanel::star1Slot(bool checked) { setRatingAndBlockSignals(checked, 1); }
void BRSmartAlbumMetaDataPanel::star2Slot(bool checked) { setRatingAndBlockSignals(checked, 2); }
void BRSmartAlbumMetaDataPanel::star3Slot(bool checked) { setRatingAndBlockSignals(checked, 3); }
void BRSmartAlbumMetaDataPanel::star4Slot(bool checked) { setRatingAndBlockSignals(checked, 4); }
void BRSmartAlbumMetaDataPanel::star5Slot(bool checked) { setRatingAndBlockSignals(checked, 5); }

// The member is what getSearchParams writes, while the button merely shows it, so both are set
// here; the two slots below do the same.
void BRSmartAlbumMetaDataPanel::ratingFilterEqualSlot() {
  mRatingComparison = kZRMetaDataCompareEqual;
  setRatingFilterPopupAndBlockSignals(mRatingComparison);
}

void BRSmartAlbumMetaDataPanel::ratingFilterLessThanEqualSlot() {
  mRatingComparison = kZRMetaDataCompareLessThanOrEqual;
  setRatingFilterPopupAndBlockSignals(mRatingComparison);
}

void BRSmartAlbumMetaDataPanel::ratingFilterGreaterThanEqualSlot() {
  mRatingComparison = kZRMetaDataCompareGreaterThanOrEqual;
  setRatingFilterPopupAndBlockSignals(mRatingComparison);
}

void BRSmartAlbumMetaDataPanel::onCalendar() {
  BRDateRangeDialog dialog;
  const QDateTime now = QDateTime::currentDateTime();
  // Opens on the custom range held so far, and on the current time for an end that was not set.
  dialog.setStartDate(mCustomStart.isValid() ? mCustomStart : now);
  dialog.setEndDate(mCustomEnd.isValid() ? mCustomEnd : now);
  // Cancelling leaves the dates, the remembered entry and the combo box as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  mCustomStart = dialog.startDate();
  mCustomEnd = dialog.endDate();
  mRememberedDateIndex = kCustomIndex;
  setDateTimeAndBlockSignals(kCustomIndex);
}

void BRSmartAlbumMetaDataPanel::dateRangeChangedSlot(int index) {
  if (dateRangeFromIndex(index) == kZRMetaDataDateRangeCustom) {
    BRDateRangeDialog dialog;
    const QDateTime now = QDateTime::currentDateTime();
    dialog.setStartDate(now);
    dialog.setEndDate(now);
    if (dialog.exec() != QDialog::Accepted) {
      // The combo box already shows "Custom" when this slot runs, so cancelling has to put the old
      // entry back. After choosing "Created Last 7 Days" (2) and then cancelling "Custom" (6), it
      // shows entry 2 again.
      setDateTimeAndBlockSignals(mRememberedDateIndex);
      return;
    }
    mCustomStart = dialog.startDate();
    mCustomEnd = dialog.endDate();
  }
  // A preset's dates are worked out when the parameters are written.
  mRememberedDateIndex = index;
}

// ---- Parameters ------------------------------------------------------------------------------------------------------

void BRSmartAlbumMetaDataPanel::setSearchParams(const ZRExploreSearchParams& params) {
  mRatingComparison = params.ratingCompareType();
  setRatingFilterPopupAndBlockSignals(mRatingComparison);
  // Passing true avoids the branch that puts the stars out: loading a rating of 3 while mRating is
  // already 3 keeps it at 3.
  setRatingAndBlockSignals(true, params.rating());
  setUserFlagsAndBlockSignals(params.userFlags());
  setLabelsAndBlockSignals(params.labels());
  // Taken over for presets too, so the calendar button then opens on the stored dates, where they
  // are valid.
  mCustomStart = params.captureStart();
  mCustomEnd = params.captureEnd();
  setDateTimeAndBlockSignals(indexFromDateRange(params.dateRangeType()));
}

void BRSmartAlbumMetaDataPanel::getSearchParams(ZRExploreSearchParams& params) {
  params.setRatingCompareType(mRatingComparison);
  // With no star lit the rating in params is left untouched.
  if (getRating() > 0) params.setRating(getRating());
  params.setUserFlags(getUserFlags());
  params.setLabels(getLabels());
  const int32_t type = dateRangeFromIndex(mForm->dateRangeComboBox->currentIndex());
  QDateTime start;
  QDateTime end;
  if (type == kZRMetaDataDateRangeCustom) {
    start = mCustomStart;
    end = mCustomEnd;
  } else {
    ZRQtBrowseUtils::dateEnumToDateRange(type, start, end);
  }
  params.setDateRangeType(type);
  params.setCaptureDate(start, end);
}

void BRSmartAlbumMetaDataPanel::reset() {
  mRatingComparison = kZRMetaDataCompareGreaterThanOrEqual;
  setRatingFilterPopupAndBlockSignals(mRatingComparison);
  mRating = 0;
  // With 0 stars the test k <= mRating fails for all five buttons, so they all go out.
  setRatingAndBlockSignals(true, 0);
  setUserFlagsAndBlockSignals({});
  setLabelsAndBlockSignals({});
  setDateTimeAndBlockSignals(0);
}

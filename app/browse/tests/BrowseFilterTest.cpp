// Browse filter: the criteria vocabulary and row, the filter pane's controls and the search
// nodes it builds, the date dialog, the background search command, and the catalogue
// check of the milestone (ratings set with the keys, the pane's "at least 4", a smart
// album that follows a rating change).
#include "BrowsePhotosFixture.h"
#include "AppServicesForTests.h"

#include "BRDateRangeDialog.h"
#include "BRFilterPane.h"
#include "BRFilterPresetNameDialog.h"
#include "BRFilterSearchCriteriaEditor.h"
#include "BRSearchAdvancedCmd.h"
#include "BRSearchCriteriaData.h"
#include "BRUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreServiceSession.h>
#include <ZRTestSupport.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelSearchEdit.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAction>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {

using Params = ZRExploreSearchParams;

// Fires a settle timer now, as if its interval had passed.
void fire(QTimer* timer) {
  ASSERT_TRUE(timer->isActive());
  QMetaObject::invokeMethod(timer, "timeout");
}

// ---- The vocabulary and one row ----------------------------------------------------------------------------

TEST(browse_filter, RowsConvertEachFieldTypeToItsCriterion) {
  apptest::App();
  BRFilterSearchCriteriaEditor row{KLServiceAsk(apptest::context(), &KLAppContext::explore)};
  ASSERT_EQ(16, row.fieldTypeComboBox()->count());
  EXPECT_EQ(QStringLiteral("Aperture"), row.fieldTypeComboBox()->itemText(0));
  EXPECT_EQ(16, row.fieldTypeAtIndex(15));
  EXPECT_EQ(QStringLiteral("Width in Pixels"), row.fieldTypeComboBox()->itemText(15));
  struct Case {
    const char* name;
    std::function<void(BRFilterSearchCriteriaEditor&)> fill;
    std::function<void(const Params&)> check;
  };
  const Case cases[] = {
      {"file name trimmed, contains",
       [](auto& r) {
         r.setType(kBRSearchFieldFileName);
         r.setTextAndBlockSignals("  beach  ");
       },
       [](const Params& p) {
         EXPECT_EQ(QStringLiteral("beach"), p.fileName());
         EXPECT_EQ(Params::kTextContains, p.fileNameCompareType());
       }},
      {"a blank keyword choice adds an empty keyword", [](auto& r) { r.setType(kBRSearchFieldKeyword); },
       [](const Params& p) { EXPECT_EQ(QStringList{QString()}, p.keywords()); }},
      {"height truncated toward zero",
       [](auto& r) {
         r.setType(kBRSearchFieldHeight);
         static_cast<MavrelDoubleLineEditBase*>(r.optionsIntLineEdit())->setValueAndBlockSignals(1200.9);
       },
       [](const Params& p) { EXPECT_EQ(1200, p.height()); }},
      {"file type by its number, the changed flag raised",
       [](auto& r) {
         r.setType(kBRSearchFieldFileType);
         r.optionsComboBox()->setCurrentIndex(4);
       },
       [](const Params& p) {
         EXPECT_EQ(Params::kFileTypeJPEG, p.fileType());
         EXPECT_TRUE(p.changed());
       }},
      {"everything is the text criterion",
       [](auto& r) {
         r.setType(kBRSearchFieldEverything);
         r.setTextAndBlockSignals(" sea ");
       },
       [](const Params& p) { EXPECT_EQ(QStringLiteral("sea"), p.text()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fill(row);
    Params params;
    ASSERT_TRUE(row.getSearchCriteriaParams(params));
    c.check(params);
  }
  // Keyword rows add up; a second lens row replaces the first.
  Params both;
  for (const char* keyword : {"sea", "sun"}) {
    row.load(kBRSearchFieldKeyword, QString::fromLatin1(keyword));
    row.getSearchCriteriaParams(both);
  }
  for (const char* lens : {"35mm", "50mm"}) {
    row.load(kBRSearchFieldLens, QString::fromLatin1(lens));
    row.getSearchCriteriaParams(both);
  }
  EXPECT_EQ((QStringList{"sea", "sun"}), both.keywords());
  EXPECT_EQ(QStringLiteral("50mm"), both.lens());
  // A type outside the table writes nothing.
  row.fieldTypeComboBox()->setCurrentIndex(-1);
  Params untouched;
  untouched.setText(QStringLiteral("kept"));
  EXPECT_FALSE(row.getSearchCriteriaParams(untouched));
  EXPECT_EQ(QStringLiteral("kept"), untouched.text());
}

TEST(browse_filter, TablesAndOptionListsAreCleanedAsTheCatalogueGivesThem) {
  apptest::App();
  EXPECT_EQ((QStringList{"", "Bob", "Zoe", "anna"}),
            BRSearchCriteriaData::trimOptions({" Zoe ", "anna", "", "Bob"}, true, true));
  EXPECT_EQ((QStringList{"", "800", "100"}), BRSearchCriteriaData::trimOptions({"800", "100"}, false, true));
  EXPECT_EQ(4, BRSearchCriteriaData::getFileTypeFromStr(QStringLiteral("JPEG")));
  EXPECT_EQ(0, BRSearchCriteriaData::getFileTypeFromStr(QStringLiteral("jpeg")));
  EXPECT_EQ(2, BRSearchCriteriaData::getOrientationTypeFromStr(QStringLiteral("Portrait")));
  // A prepared "File Type" row: eight choices numbered 0 to 7, the blank one current, no
  // report.
  BRFilterSearchCriteriaEditor row{KLServiceAsk(apptest::context(), &KLAppContext::explore)};
  QSignalSpy reported(&row, &BRFilterSearchCriteriaEditor::criteriaChanged);
  row.setType(kBRSearchFieldFileType);
  QComboBox* choices = row.optionsComboBox();
  ASSERT_EQ(8, choices->count());
  EXPECT_EQ(0, choices->currentIndex());
  EXPECT_EQ((QStringList{"", "RAW", "TIFF", "PNG", "JPEG", "PSB", "PSD", "DNG"}), [&] {
    QStringList texts;
    for (int i = 0; i < choices->count(); ++i) {
      texts << choices->itemText(i);
      EXPECT_EQ(i, choices->itemData(i).toInt());
    }
    return texts;
  }());
  EXPECT_EQ(0, reported.count());
  // Loading a number selects its choice and reports once; a number the list lacks leaves
  // the blank choice.
  row.load(kBRSearchFieldFileType, 4);
  EXPECT_EQ(QStringLiteral("JPEG"), choices->currentText());
  EXPECT_EQ(1, reported.count());
  row.load(kBRSearchFieldOrientation, 9);
  EXPECT_EQ(0, choices->currentIndex());
  // A list value the catalogue does not know is added and chosen.
  row.load(kBRSearchFieldAuthor, QStringLiteral("Nobody"));
  EXPECT_EQ(QStringLiteral("Nobody"), choices->currentText());
  // reset() goes back to "Everything" with empty values and reports nothing.
  const int before = reported.count();
  row.reset();
  EXPECT_EQ(kBRSearchFieldEverything, row.getCurrentFieldType());
  EXPECT_TRUE(row.optionsLineEdit()->text().isEmpty());
  EXPECT_EQ(before, reported.count());
}

TEST(browse_filter, TypedValuesReportOnceTheyHaveSettled) {
  apptest::App();
  BRFilterSearchCriteriaEditor row{KLServiceAsk(apptest::context(), &KLAppContext::explore)};
  row.reset();
  QSignalSpy reported(&row, &BRFilterSearchCriteriaEditor::criteriaChanged);
  QLineEdit* text = row.optionsLineEdit();
  // One character never reports; a second one within the interval reports once it settles.
  text->setText(QStringLiteral("a"));
  fire(row.textTimer());
  EXPECT_EQ(0, reported.count());
  text->setText(QStringLiteral("a"));
  text->setText(QStringLiteral("ab"));
  EXPECT_EQ(BRFilterSearchCriteriaEditor::kSettleMilliseconds, row.textTimer()->interval());
  EXPECT_EQ(0, reported.count());
  fire(row.textTimer());
  EXPECT_EQ(1, reported.count());
  EXPECT_TRUE(row.textCriterionActive());
  // Clearing a reported text reports once more; clearing again does not.
  text->setText(QString());
  fire(row.textTimer());
  EXPECT_EQ(2, reported.count());
  text->setText(QStringLiteral("x"));
  text->setText(QString());
  fire(row.textTimer());
  EXPECT_EQ(2, reported.count());
  // A text put in behind the timer's back waits one more interval.
  text->setText(QStringLiteral("sea"));
  row.setTextAndBlockSignals(QStringLiteral("sky"));
  fire(row.textTimer());
  EXPECT_EQ(2, reported.count());
  fire(row.textTimer());
  EXPECT_EQ(3, reported.count());
  // A number reports once it stands still.
  row.setType(kBRSearchFieldWidth);
  auto* number = static_cast<MavrelDoubleLineEdit*>(row.optionsIntLineEdit());
  number->setText(QStringLiteral("250"));
  emit number->textEdited(QStringLiteral("250"));
  EXPECT_EQ(3, reported.count());
  fire(row.integerTimer());
  EXPECT_EQ(4, reported.count());
  Params params;
  row.getSearchCriteriaParams(params);
  EXPECT_EQ(250, params.width());
  EXPECT_EQ(300000, number->maximum());
}

TEST(browse_filter, DateRangeAndPresetNameDialogsGuardTheirOK) {
  apptest::App();
  BRDateRangeDialog dates;
  const QDateTime now(QDate(2024, 3, 1), QTime(12, 0));
  dates.setStartDate(now);
  dates.setEndDate(now);
  EXPECT_FALSE(dates.okButton()->isEnabled());  // set from code: not validated
  apptest::ScopedAnswerer answers({0});
  dates.ui().endDate->setDateTime(now.addSecs(-60));
  EXPECT_FALSE(dates.okButton()->isEnabled());
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ(QStringLiteral("The start date cannot be after the end date."), answers.requests[0].text);
  dates.ui().endDate->setDateTime(now);  // equal is a valid range
  EXPECT_TRUE(dates.okButton()->isEnabled());
  EXPECT_EQ(1u, answers.requests.size());

  BRFilterPresetNameDialog name;
  EXPECT_FALSE(name.okButton()->isEnabled());
  QLineEdit* line = name.ui().mCategory;
  line->setText(QStringLiteral("   "));
  EXPECT_FALSE(name.okButton()->isEnabled());
  line->setText(QString());
  QTest::keyClicks(line, QStringLiteral("a:b/c"));
  EXPECT_EQ(QStringLiteral("abc"), name.filterPresetName());
  EXPECT_TRUE(name.okButton()->isEnabled());
}

// ---- The background search ----------------------------------------------------------------------------

class browse_filter_photos : public apptest::BrowsePhotos {
 protected:
  BRFilterPane* pane() { return mController->filterPane(); }
  const Ui_BRFilterPane& ui() { return pane()->ui(); }
  // The filter node the pane handed to the controller, as the grid runs it.
  const Params& filterParams() { return mController->filterNode()->params(); }
  // Runs what the pane asked for now (the grid waits for its refresh timer otherwise).
  QStringList shown() {
    EXPECT_EQ(0, grid()->performSearch());
    QStringList names;
    for (const ZRExploreKey& key : grid()->sortedKeys()) names << key.show().mid(key.show().lastIndexOf('/') + 1);
    names.sort();
    return names;
  }
  void switchOn() {
    pane()->setOnOffChecked(true);
    ASSERT_TRUE(pane()->isEnabled());
  }
};

TEST_F(browse_filter_photos, SearchCommandRunsBehindTheWindowAndACancelledOneAnswers1007) {
  open({"a.jpg", "b.jpg"});
  auto* node = new ZRExploreSearchNode();
  node->params().setText(QStringLiteral("a.jpg"));
  BRSearchAdvancedCmd command{BRSearchServices(apptest::context())};
  ZRExploreResultView* result = nullptr;
  EXPECT_EQ(0, command.searchAdvanced(node, ZRExploreSortParams(), result, nullptr));
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(1, result->count());
  result->Release();
  // A cancelled search: 1007, nothing logged, no result.
  ZRExploreServiceSession* session = service()->makeSession();
  session->cancel();
  zrtest::LogCapture log;
  EXPECT_EQ(kUserCancelledErr, command.searchAdvanced(node, ZRExploreSortParams(), result, session));
  EXPECT_EQ(nullptr, result);
  // Only the cancel's own silence counts: the browse module's folder scans run on threads
  // of their own and may log at any moment.
  EXPECT_EQ(0, log.count("1007")) << log.all();
  session->Release();
  node->Release();
}

// ---- The filter pane ------------------------------------------------------------------------------------

TEST_F(browse_filter_photos, StarsComparisonsLabelsAndFlagsChangeOneCriterionEach) {
  open({"a.jpg"});
  switchOn();
  struct Step {
    const char* what;
    std::function<void()> act;
    int rating;  // -1: no rating criterion
    int compare;
  };
  const Step steps[] = {
      {"three stars", [&] { ui().star3Button->click(); }, 3, 4},
      {"clicking the lit star 3 clears the rating", [&] { ui().star3Button->click(); }, -1, 4},
      {"back to three", [&] { ui().star3Button->click(); }, 3, 4},
      {"clicking the lower lit star 2 lowers it", [&] { ui().star2Button->click(); }, 2, 4},
      {"five", [&] { ui().star5Button->click(); }, 5, 4},
      {"at most", [&] { pane()->ratingFilterMenu()->actions()[1]->trigger(); }, 5, 2},
      {"no star at most: the unrated photos", [&] { ui().star5Button->click(); }, 0, 2},
      {"at least no star would match all: cleared", [&] { pane()->ratingFilterMenu()->actions()[2]->trigger(); }, -1, 4},
      {"equal with no star: the unrated photos", [&] { pane()->ratingFilterMenu()->actions()[0]->trigger(); }, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(step.rating >= 0, filterParams().ratingInUse());
    if (step.rating >= 0) {
      EXPECT_EQ(step.rating, filterParams().rating());
    }
    EXPECT_EQ(step.compare, filterParams().ratingCompareType());
    EXPECT_EQ(std::max(step.rating, 0), pane()->getRating());
  }
  // A label or flag switched on and off again leaves the list as it was.
  ui().colorRedButton->click();
  ui().colorNoneButton->click();
  EXPECT_EQ((QStringList{"Red", "None"}), filterParams().labels());
  ui().colorRedButton->click();
  EXPECT_EQ(QStringList{"None"}, filterParams().labels());
  ui().colorNoneButton->click();
  EXPECT_TRUE(filterParams().labels().isEmpty());
  ui().likeButton->click();
  ui().notSetButton->click();
  EXPECT_EQ((QList<int32_t>{4, 0}), filterParams().userFlags());
  QList<ZRMetaDataUserFlags> flags;
  pane()->getUserFlags(flags);
  EXPECT_EQ((QList<ZRMetaDataUserFlags>{kZRMetaDataUserFlagLiked, kZRMetaDataUserFlagNone}), flags);
  ui().likeButton->click();
  ui().notSetButton->click();
  EXPECT_TRUE(filterParams().userFlags().isEmpty());
}

TEST_F(browse_filter_photos, TextSearchesFromTwoCharactersAndCustomDatesCanBeCancelled) {
  open({"a.jpg"});
  switchOn();
  QSignalSpy searches(pane(), &BRFilterPane::performSearchAdvanced);
  MavrelSearchEdit* text = ui().textFilterLineEdit;
  text->setText(QStringLiteral("s"));
  text->setText(QString());
  EXPECT_EQ(0, searches.count());  // one character and back: nothing
  text->setText(QStringLiteral(" se "));
  EXPECT_EQ(1, searches.count());
  EXPECT_EQ(QStringLiteral("se"), filterParams().text());
  EXPECT_EQ(QStringLiteral(" se "), text->text());
  text->setText(QStringLiteral("s"));
  EXPECT_EQ(1, searches.count());
  text->setText(QString());
  EXPECT_EQ(2, searches.count());
  EXPECT_TRUE(filterParams().text().isEmpty());

  // "Custom" cancelled twice keeps the preset; accepted, the combo shows "Custom".
  MavrelComboBox* dates = ui().dateRangeComboBox;
  pane()->dateRangeChangedSlot(2);
  EXPECT_EQ(1, filterParams().dateRangeType());
  for (int i = 0; i < 2; ++i) {
    apptest::ScopedAnswerer cancel({1});
    dates->setCurrentIndex(6);
    pane()->dateRangeChangedSlot(6);
    EXPECT_EQ(2, dates->currentIndex());
    EXPECT_EQ(1, filterParams().dateRangeType());
  }
  pane()->dateRangeChangedSlot(0);
  {
    apptest::ScopedAnswerer accept({0});
    pane()->onCalendarButtonClicked();
    ASSERT_EQ(1u, accept.requests.size());
    EXPECT_EQ(QStringLiteral("Date Range"), accept.requests[0].title);
  }
  EXPECT_EQ(6, dates->currentIndex());
  EXPECT_EQ(5, filterParams().dateRangeType());
  EXPECT_TRUE(filterParams().captureStart().isValid());
}

TEST_F(browse_filter_photos, RowsChainByTheMatchOperationUpToEight) {
  open({"a.jpg"});
  switchOn();
  const auto& rows = pane()->criteriaEditors();
  ASSERT_EQ(1, rows.size());
  // The only row's remove button empties it instead.
  rows[0]->load(kBRSearchFieldCamera, QStringLiteral("Cam"));
  emit rows[0]->removeCriteriaEditor(rows[0]);
  ASSERT_EQ(1, rows.size());
  EXPECT_EQ(kBRSearchFieldEverything, rows[0]->getCurrentFieldType());
  while (ui().addButton->isEnabled()) ui().addButton->click();
  EXPECT_EQ(BRFilterPane::kMaxCriteriaRows, rows.size());
  for (int i = 7; i >= 3; --i) emit rows[i]->removeCriteriaEditor(rows[i]);
  ASSERT_EQ(3, rows.size());
  EXPECT_TRUE(ui().addButton->isEnabled());

  struct Case {
    const char* name;
    int operationIndex;  // of the combo: 0 all, 1 any
    QList<std::pair<int32_t, QString>> rows;
    QList<int32_t> chain;  // the operation of each link, first first
  };
  const Case cases[] = {
      {"keyword or camera", 1, {{kBRSearchFieldKeyword, "sea"}, {kBRSearchFieldCamera, "Cam"}, {5, ""}}, {2, 2, 0}},
      {"keyword and camera", 0, {{kBRSearchFieldKeyword, "sea"}, {5, ""}, {kBRSearchFieldCamera, "Cam"}}, {1, 0}},
      {"no filled row: one empty link", 0, {{5, ""}, {5, ""}, {5, ""}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui().searchOperationCombo->setCurrentIndex(c.operationIndex);
    for (int i = 0; i < rows.size(); ++i) {
      rows[i]->setType(c.rows[i].first);
      if (BRSearchCriteriaData::isListField(c.rows[i].first))
        rows[i]->setOptionsValueComboBox(c.rows[i].second);
      else
        rows[i]->setTextAndBlockSignals(c.rows[i].second);
    }
    ZRExploreSearchNode* chain = pane()->createAdvancedSearchCriteria();
    ASSERT_NE(nullptr, chain);
    QList<int32_t> operations;
    for (ZRExploreSearchNode* link = chain; link != nullptr; link = link->rightNode()) operations << link->operation();
    EXPECT_EQ(c.chain, operations);
    chain->Release();
  }
}

TEST_F(browse_filter_photos, CataloguedFoldersSearchGoesToTheSearchNodeAndOffStartsNothing) {
  open({"a.jpg", "b.jpg"});
  QSignalSpy searches(pane(), &BRFilterPane::performSearchAdvanced);
  // Switched on with no criterion anywhere: nothing to search.
  switchOn();
  EXPECT_EQ(0, searches.count());
  ZRExploreSearchNode* whole = pane()->getNode();
  ASSERT_NE(nullptr, whole);
  whole->Release();
  ui().mSearchMyFavoritesCheckbox->click();
  EXPECT_EQ(kBRFilterSearchCatalogedFolders, pane()->getPerspective());
  EXPECT_TRUE(mHost.calls().contains(QStringLiteral("trackFeature:BrowseSearchCatalogedFolders")));
  ui().colorNoneButton->click();
  ZRExploreSearchNode* search = mController->searchNode();
  EXPECT_TRUE(search->favorite());
  EXPECT_FALSE(search->recursive());
  EXPECT_TRUE(search->params().parents().isEmpty());
  EXPECT_EQ(kExploreItemTypeUnknown, search->params().itemType());
  EXPECT_TRUE(mController->filterNode()->isUserCriteriaEmpty());
  // The un-labelled criterion stays while the switch goes off and on.
  ui().mSearchMyFavoritesCheckbox->click();
  EXPECT_EQ(QStringList{"None"}, filterParams().labels());
  ui().mSearchMyFavoritesCheckbox->click();
  EXPECT_EQ(QStringList{"None"}, mController->searchNode()->params().labels());
  // Off: no node, every control disabled.
  pane()->setOnOffChecked(false);
  EXPECT_EQ(nullptr, pane()->getNode());
  EXPECT_FALSE(pane()->isEnabled());
}

TEST_F(browse_filter_photos, OpeningAnotherLocationResetsThePaneAndTheSameOneDoesNot) {
  open({"a.jpg"});
  switchOn();
  ui().star4Button->click();
  const ZRExploreKey folderKey = mController->currentViewKey();
  pane()->viewOpenedSlot(kBRViewStrategyFolder, folderKey);
  pane()->viewOpenedSlot(kBRViewStrategyFolder, folderKey);  // the same: kept until another
  ui().star2Button->click();
  EXPECT_EQ(2, pane()->getRating());
  pane()->viewOpenedSlot(kBRViewStrategyFolder, folderKey);
  EXPECT_EQ(2, pane()->getRating());
  pane()->viewOpenedSlot(kBRViewStrategyFolder, ZRExploreKey(QStringLiteral("/elsewhere")));
  EXPECT_EQ(0, pane()->getRating());
  EXPECT_EQ(0, ui().dateRangeComboBox->currentIndex());
  EXPECT_EQ(1, pane()->criteriaEditors().size());
}

// ---- The milestone's catalogue check: ratings, "at least 4", a smart album ---------------------------

// The catalogue's messages about smart albums, kept until a test waits for one.
class SmartAlbumChanges : public ZRExploreService::Listener {
 public:
  void message(const QList<ZRExploreServiceChange>& changes) override {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const ZRExploreServiceChange& change : changes)
      if (change.itemType() == kExploreItemTypeSmartAlbum && (change.flags() & kExploreHintAddToAlbum))
        mJoined << change.hintKey();
    mArrived.notify_all();
  }
  bool waitForJoin(const ZRExploreKey& photo) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mArrived.wait_for(lock, std::chrono::seconds(10), [&] { return mJoined.contains(photo); });
  }

 private:
  std::mutex mMutex;  // guards mJoined; taken by the notification thread and the test
  std::condition_variable mArrived;
  QList<ZRExploreKey> mJoined;
};

TEST_F(browse_filter_photos, RatingsByKeyShowAtLeastFourAndASmartAlbumFollowsALaterChange) {
  open({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
  // The rating keys are the shortcuts of the rating menu's entries.
  QMenu menu;
  BRUtils::populateRatingMenu(&menu, mController.get(), SLOT(onMenuRatingChanged()), nullptr, true, true);
  ASSERT_EQ(QKeySequence(Qt::Key_4), menu.actions()[4]->shortcut());
  select({"a.jpg"});
  menu.actions()[4]->trigger();
  select({"b.jpg"});
  menu.actions()[5]->trigger();
  select({"c.jpg"});
  menu.actions()[2]->trigger();
  switchOn();
  ui().star4Button->click();  // "at least" is the comparison a new pane starts with
  EXPECT_EQ((QStringList{"a.jpg", "b.jpg"}), shown());

  auto* album = new Params();
  album->setName(QStringLiteral("Rating \u2265 4"));
  album->setRating(4);
  album->setRatingCompareType(Params::kRatingAtLeast);
  ASSERT_EQ(0, service()->saveSmartAlbum(album, false, nullptr));
  SmartAlbumChanges changes;
  service()->addListener(&changes, 0);
  // The filters off, every photo shows again and c.jpg can be chosen.
  pane()->setOnOffChecked(false);
  EXPECT_EQ((QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}), shown());
  select({"c.jpg"});
  menu.actions()[4]->trigger();
  EXPECT_TRUE(changes.waitForJoin(keyOf("c.jpg")));
  service()->removeListener(&changes);
  ZRExploreResultView* members = nullptr;
  ASSERT_EQ(0, service()->searchSync(*album, ZRExploreSortParams(), members));
  ASSERT_NE(nullptr, members);
  EXPECT_EQ(3, members->count());
  members->Release();
  album->Release();
  // On again, the pane's own "at least 4" now shows c.jpg too.
  switchOn();
  EXPECT_EQ((QStringList{"a.jpg", "b.jpg", "c.jpg"}), shown());
  // "At most" with no star lit: the photo nobody rated.
  pane()->ratingFilterMenu()->actions()[1]->trigger();
  ui().star4Button->click();
  EXPECT_EQ(0, pane()->getRating());
  EXPECT_EQ(QStringList{"d.jpg"}, shown());
}

}  // namespace

// The album dialogs and smart-album editors over the real catalogue and browse module: the
// name dialog's refusals, the missing-folder dialog, the smart album's rule rows and
// metadata panel, verifying an album's files, creating a smart album through the dialog,
// and a smart album "Rating >= 4" made with the dialog that follows a later rating change.
#include "AlbumTestSupport.h"
#include "AppServicesForTests.h"

#include "BRAlbumEditors.h"
#include "BRAlbumNameDialog.h"
#include "BRDateRangeDialog.h"
#include "BRFavoriteSourceDialog.h"
#include "BRSearchCriteriaData.h"
#include "BRSmartAlbumDialog.h"
#include "BRSmartAlbumFieldEditor.h"
#include "BRSmartAlbumMetaDataPanel.h"
#include "BRSmartAlbumSearchFieldsPanel.h"
#include "BRUndoCmdCreateSmartAlbum.h"
#include "BRVerifyAlbumCmd.h"
#include "KLSourcesModel.h"

#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreSortParams.h>
#include <ZRQtBase/ZRQtBrowseUtils.h>
#include <ZRWidgets/MavrelComboBoxBase.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QThread>

namespace {

using albumtest::AlbumWorld;

// Finds a dialog that the code under test created itself, for use from inside an answerer while
// the dialog is up. Returns the first top-level widget of the type, or null when there is none, so
// callers test the result.
template <typename T>
T* topLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<T*>(widget)) return found;
  return nullptr;
}

// ---- Album name dialog ------------------------------------------------------------------------------------

class browse_album_dialogs : public AlbumWorld {
 protected:
  // Gives the name checks one taken name of each kind: the album "Trips" and the smart album
  // "Best". The pane is refreshed last because the dialog learns of smart albums through it.
  void SetUp() override {
    AlbumWorld::SetUp();
    mTrips = makeAlbum(QStringLiteral("Trips"));
    auto* best = new ZRExploreSearchParams();
    best->setName(QStringLiteral("Best"));
    best->setRating(4);
    ASSERT_EQ(0, service()->saveSmartAlbum(best, false, nullptr));
    best->Release();
    pane()->refreshAlbums();
  }
  ZRExploreKey mTrips;
};

TEST_F(browse_album_dialogs, NamesAreRefusedWhenEmptyLongerThan200OrTakenComparedExactly) {
  struct Case {
    const char* name;
    QString text;
    bool smartAlbum;
    QString current;
    bool withPane;
    bool saves;
  };
  const QString many(200, QLatin1Char('a'));
  // The length rule comes before the own-name exception: 200 characters pass, 201 are refused even
  // when that is the current name. An album's name may clash with neither kind, while a smart
  // album's only has to differ from other smart albums. Names are compared with their case, so
  // "trips" is free beside "Trips".
  const Case cases[] = {
      {"empty", "", false, "", true, false},
      {"200 characters", many, false, "", true, true},
      {"201 characters", many + QLatin1Char('a'), false, "", true, false},
      {"201 characters, even as its own name", many + QLatin1Char('a'), false, many + QLatin1Char('a'), true, false},
      {"an album's name", "Trips", false, "", true, false},
      {"the album's own name", "Trips", false, "Trips", true, true},
      {"another case is another name", "trips", false, "", true, true},
      {"a smart album's name", "Best", false, "", true, false},
      {"a smart album may take an album's name", "Trips", true, "", true, true},
      {"not a smart album's", "Best", true, "", true, false},
      {"no pane: smart albums unknown", "Best", false, "", false, true},
      {"no pane: albums still known", "Trips", false, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BRAlbumNameDialog dialog(KLServiceAsk(apptest::context(), &KLAppContext::explore), nullptr);
    BRAlbumParams params;
    params.name = c.current;
    params.isSmartAlbum = c.smartAlbum;
    apptest::ScopedAnswerer answer({1});  // the dialog itself: Cancel
    // The answerer cancels this run at once. It is made only to hand the dialog its pane and
    // parameters, after which canSave() can be asked directly.
    dialog.run(c.withPane ? pane() : nullptr, params);
    EXPECT_EQ(c.saves, dialog.canSave(c.text));
  }
}

// A pasted name with a line break or a control character is refused whole by the name
// field, as by the rule a host plug-in's album name is held to.
TEST_F(browse_album_dialogs, TheNameFieldAndTheSharedRuleRefuseLineBreaksAndControlCharacters) {
  BRAlbumNameDialog dialog(KLServiceAsk(apptest::context(), &KLAppContext::explore), nullptr);
  QLineEdit* field = dialog.form()->albumName;
  // The last entry is a Unicode line separator, which is neither a control character nor "\n" but
  // still breaks a line.
  const QString refused[] = {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\tb"),
                             QStringLiteral("a\x1b[2J"), QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b")};
  for (const QString& text : refused) {
    SCOPED_TRACE(text.toStdString());
    field->clear();
    // insert() and not setText(): Qt validates inserted text as it does typed or pasted text,
    // while setText() puts it in unchecked.
    field->insert(text);
    // The whole text is refused. A field that merely dropped the bad character would show "ab"
    // here.
    EXPECT_EQ(QString(), field->text());
    EXPECT_FALSE(BRAlbumNameDialog::isValidName(text));
  }
  field->clear();
  // Blanks, digits and letters beyond ASCII must still pass, so that the rule does not become too
  // strict.
  field->insert(QStringLiteral("Trip 2016 \u00e9t\u00e9"));
  EXPECT_EQ(QStringLiteral("Trip 2016 \u00e9t\u00e9"), field->text());
  EXPECT_TRUE(BRAlbumNameDialog::isValidName(field->text()));
}

TEST_F(browse_album_dialogs, OkExplainsEachRefusalAndHandsBackWhatWasConfirmed) {
  struct Case {
    const char* name;
    QString typed;
    QString title;  // of the refusal; empty: accepted
    QString text;
  };
  const Case cases[] = {
      {"empty", "", "Empty Album Name", "Please enter a name for the album."},
      {"too long", QString(201, QLatin1Char('x')), "Album Name Too Long", "Please enter a name of at most 200 characters."},
      {"taken", "Trips", "Duplicate Album Name", "An album named 'Trips' already exists."},
      {"blanks are kept", " Summer ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BRAlbumNameDialog dialog(KLServiceAsk(apptest::context(), &KLAppContext::explore), nullptr);
    BRAlbumParams params;
    params.name = QStringLiteral("Old");
    params.title = QStringLiteral("Rename Album");
    // The box is ticked but hidden, so the user cannot change it and the value must come back
    // untouched.
    params.addSelected = true;
    params.showAddSelected = false;
    std::vector<QString> titles;
    std::vector<QString> texts;
    const QString typed = c.typed;
    // One function serves both kinds of request. For the dialog it checks the title and the
    // current name, types the new one and confirms; anything else is a refusal box, whose title
    // and text are noted.
    ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
      if (request.kind == QLatin1String("dialog")) {
        EXPECT_EQ(QStringLiteral("Rename Album"), request.title);
        EXPECT_EQ(QStringLiteral("Old"), request.text);
        if (auto* shown = topLevel<BRAlbumNameDialog>()) shown->form()->albumName->setText(typed);
        return 0;
      }
      titles.push_back(request.title);
      texts.push_back(request.text);
      return 0;
    });
    const bool accepted = dialog.run(pane(), params);
    // The function refers to titles and texts, which end with this pass of the loop, so it must be
    // removed before they do.
    ZRAlertAnswerer::setAnswerer({});
    EXPECT_TRUE(dialog.form()->cbAddSelected->isHidden());
    if (c.title.isEmpty()) {
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(titles.empty());
      EXPECT_EQ(c.typed, params.name);
      EXPECT_TRUE(params.addSelected);  // hidden: handed back as it came
    } else {
      // A refused OK ends the run here with exactly one box, and params keeps "Old": the typed
      // name is written back only when it was accepted.
      EXPECT_FALSE(accepted);
      ASSERT_EQ(1u, titles.size());
      EXPECT_EQ(c.title, titles[0]);
      EXPECT_EQ(c.text, texts[0]);
      EXPECT_EQ(QStringLiteral("Old"), params.name);
    }
  }
}

// ---- Missing catalogued folder ------------------------------------------------------------------------------

TEST_F(browse_album_dialogs, AMissingCataloguedFolderIsLocatedDeletedOrLeftAlone) {
  // This folder is never created. Its parent, the test's root, does exist, and that is where the
  // chooser starts.
  const QString missing = root() + QStringLiteral("/Gone");
  const ZRQtPath parent(root(), true);
  struct Case {
    const char* name;
    std::vector<int> answers;  // the dialog, then the folder chooser
    int result;
    bool deleted;
    QString located;
  };
  // For the dialog 0 is Locate, 1 Delete and 2 Cancel; for the chooser 0 picks the folder and 1
  // cancels. {0, 0} therefore returns 1 with the root as the located folder, while {0, 1} returns
  // 0 with no folder. Delete returns 1 too, so callers need wasDeletePressed() to tell the two
  // apart.
  const Case cases[] = {
      {"Delete", {1}, 1, true, QString()},
      {"Locate, a folder picked (the chooser starts in the parent)", {0, 0}, 1, false, root()},
      {"Locate, the chooser cancelled", {0, 1}, 0, false, QString()},
      {"Cancel", {2}, 0, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BRFavoriteSourceDialog dialog(apptest::context().bookmarks(), nullptr, ZRQtPath(missing, true));
    apptest::ScopedAnswerer answer(c.answers);
    EXPECT_EQ(c.result, dialog.exec());
    EXPECT_EQ(c.deleted, dialog.wasDeletePressed());
    EXPECT_EQ(c.located, dialog.favoriteSource().text());
  }
  // Picking the folder in the second case must also have registered it with the bookmark manager.
  EXPECT_TRUE(ZRBookmarkManager::sharedInstance()->isEntitledPath(parent));
  // Shown to a person, a cancelled chooser leaves the dialog open.
  {
    BRFavoriteSourceDialog dialog(apptest::context().bookmarks(), nullptr, ZRQtPath(missing, true));
    dialog.show();
    apptest::ScopedAnswerer answer({1});
    // The slot is called directly because the dialog is shown and not run with exec(). In the loop
    // above the same cancelled chooser ended the dialog with 0.
    dialog.onLocateFavoriteClicked();
    EXPECT_TRUE(dialog.isVisible());
    dialog.onCancelClicked();
    EXPECT_FALSE(dialog.isVisible());
  }
  // The folder's name goes into the dialog's rich text as text.
  {
    apptest::ScopedAnswerer answer({2});
    // A name that holds markup is the hard case: it must arrive escaped, and the placeholder it
    // replaces must not be left in the text.
    const BRFoldersPaneModel::FavoriteSourceAnswer asked =
        BRFavoriteSourceDialog::ask(apptest::context().bookmarks(), nullptr, ZRQtPath(missing, true), QStringLiteral("<b>Trip</b>"));
    EXPECT_FALSE(asked.accepted);
    ASSERT_EQ(1u, answer.requests.size());
    EXPECT_TRUE(answer.requests[0].text.contains(QStringLiteral("&lt;b&gt;Trip&lt;/b&gt; not found.")));
    EXPECT_FALSE(answer.requests[0].text.contains(QStringLiteral("FAVORITE_SOURCE_NAME")));
  }
}

// ---- Smart album rule rows ------------------------------------------------------------------------------------

class browse_album_dialogs_rules : public ::testing::Test {
 protected:
  // No album world is set up here, only the application, which must exist before the first widget.
  // The rule panel is built on a container that belongs to the dialog's form, so the dialog comes
  // first.
  void SetUp() override {
    apptest::App();
    mDialog = std::make_unique<BRSmartAlbumDialog>(BRAlbumServices(apptest::context()), nullptr);
    mRules = std::make_unique<BRSmartAlbumSearchFieldsPanel>(KLServiceAsk(apptest::context(), &KLAppContext::explore), mDialog->form()->searchFields);
  }
  QStringList types() const {
    QStringList names;
    for (const BRSmartAlbumFieldEditor* row : mRules->rows()) names << row->form()->comboBoxType->currentText();
    return names;
  }
  // The order of these two matters: members are destroyed in reverse, so the panel goes before the
  // dialog whose form it works on.
  std::unique_ptr<BRSmartAlbumDialog> mDialog;
  std::unique_ptr<BRSmartAlbumSearchFieldsPanel> mRules;
};

TEST_F(browse_album_dialogs_rules, ANewSmartAlbumStartsWithApertureAndEachAddTakesTheFirstFreeType) {
  QSignalSpy resized(mRules.get(), &BRSmartAlbumSearchFieldsPanel::autoResizeHeightIncrement);
  QWidget* container = mDialog->form()->searchFields;
  // Measured before the panel adds its first row, so that the growth can be counted in whole rows.
  const int startHeight = container->height();
  mRules->setSearchParams(ZRExploreSearchParams());
  EXPECT_EQ(QStringList{"Aperture"}, types());
  BRSmartAlbumFieldEditor* first = mRules->rows().first();
  EXPECT_FALSE(first->form()->mComboBox->isHidden());  // prepared for a choice
  first->form()->btnAdd->click();
  EXPECT_EQ((QStringList{"Aperture", "Author"}), types());
  // A new row goes directly below the one whose Add was clicked. The first click puts Author under
  // Aperture, the second puts Camera between them.
  first->form()->btnAdd->click();
  EXPECT_EQ((QStringList{"Aperture", "Camera", "Author"}), types());
  EXPECT_EQ(startHeight + 3 * BRSmartAlbumFieldEditor::kRowHeight, container->height());
  // One signal for the starting row and one for each of the two added, each carrying the change in
  // height and not the total.
  ASSERT_EQ(3, resized.count());
  for (const QList<QVariant>& delta : resized) EXPECT_EQ(31, delta.at(0).toInt());

  // In a row's type list the other rows' types are greyed out; its own and Keyword are not.
  BRSmartAlbumFieldEditor* camera = mRules->rows().at(1);
  mRules->disableUsedTypes(camera->form()->comboBoxType);
  auto* items = qobject_cast<QStandardItemModel*>(camera->form()->comboBoxType->model());
  ASSERT_NE(nullptr, items);
  // Type numbers start at 1 and the rows of the model at 0, hence the shift by one.
  const auto enabled = [items](int type) { return (items->item(type - 1)->flags() & Qt::ItemIsEnabled) != 0; };
  EXPECT_FALSE(enabled(kBRSearchFieldAperture));
  EXPECT_FALSE(enabled(kBRSearchFieldAuthor));
  EXPECT_TRUE(enabled(kBRSearchFieldCamera));
  // Keyword stays open in all cases because a smart album may hold several keyword rules.
  EXPECT_TRUE(enabled(kBRSearchFieldKeyword));
  EXPECT_TRUE(enabled(kBRSearchFieldLens));

  camera->form()->btnRemove->click();
  EXPECT_EQ((QStringList{"Aperture", "Author"}), types());
  // Removing a row reports the same step with a negative sign, so a listener can simply add up the
  // values.
  EXPECT_EQ(-31, resized.last().at(0).toInt());
  mRules->rows().last()->form()->btnRemove->click();
  // Of the two rows left, the first click removes Author. This one hits the only remaining row and
  // must do nothing.
  mRules->rows().first()->form()->btnRemove->click();  // the last row stays
  EXPECT_EQ(QStringList{"Aperture"}, types());
}

TEST_F(browse_album_dialogs_rules, FifteenRowsAtMostAndKeywordWhenEveryOtherTypeIsTaken) {
  mRules->setSearchParams(ZRExploreSearchParams());
  while (mRules->rows().size() < BRSmartAlbumSearchFieldsPanel::kMaxRows) mRules->rows().last()->form()->btnAdd->click();
  // One click beyond the limit: the count must stay at 15.
  mRules->rows().last()->form()->btnAdd->click();
  EXPECT_EQ(15, mRules->rows().size());
  // Every type but Keyword in the 15 rows: a new row would get Keyword.
  int type = 1;
  for (BRSmartAlbumFieldEditor* row : mRules->rows()) {
    // Steps over Keyword's number, so the rows take the other types one after another and none is
    // used twice.
    if (type == kBRSearchFieldKeyword) ++type;
    row->setType(type++, {});
  }
  EXPECT_EQ(kBRSearchFieldKeyword, mRules->findUnusedSearchType());
  // Reset leaves one "Aperture" row.
  mRules->reset();
  EXPECT_EQ(QStringList{"Aperture"}, types());
}

TEST_F(browse_album_dialogs_rules, ASavedSmartAlbumReopensInTheFixedOrderAndWritesItsRulesBack) {
  ZRExploreSearchParams saved;
  saved.setWidth(3000);
  saved.setLens(QStringLiteral("50mm"));
  saved.addKeyword(QStringLiteral("sea"));
  saved.addKeyword(QStringLiteral("sun"));
  saved.setOrientation(ZRExploreSearchParams::kOrientationPortrait);
  mRules->setSearchParams(saved);
  // The rules were set as width, lens, keywords, orientation but are shown in the panel's own
  // order, with one row per keyword.
  EXPECT_EQ((QStringList{"Keyword", "Keyword", "Lens", "Width in Pixels", "Orientation"}), types());
  const QList<BRSmartAlbumFieldEditor*>& rows = mRules->rows();
  EXPECT_EQ(QStringLiteral("sea"), rows[0]->form()->mComboBox->currentText());
  EXPECT_EQ(QStringLiteral("sun"), rows[1]->form()->mComboBox->currentText());
  // A lens the catalogue does not know stays as a choice of its own.
  EXPECT_EQ(QStringLiteral("50mm"), rows[2]->form()->mComboBox->currentText());
  // Width is typed as a number, so its row shows the number field where the others use the combo
  // box.
  EXPECT_FALSE(rows[3]->form()->mIntLineEdit->isHidden());
  EXPECT_EQ(3000, static_cast<int>(rows[3]->form()->mIntLineEdit->value()));
  EXPECT_EQ(QStringLiteral("Portrait"), rows[4]->form()->mComboBox->currentText());

  ZRExploreSearchParams written;
  // A leftover keyword in the target: writing the rules has to replace the list. Appending would
  // give "stale", "sea", "sun".
  written.addKeyword(QStringLiteral("stale"));
  mRules->getSearchParams(written);
  EXPECT_EQ((QStringList{"sea", "sun"}), written.keywords());
  EXPECT_EQ(QStringLiteral("50mm"), written.lens());
  EXPECT_EQ(3000, written.width());
  EXPECT_EQ(ZRExploreSearchParams::kOrientationPortrait, written.orientation());
}

TEST(browse_album_dialogs_look, TheSmartAlbumDialogShowsItsPanelsAndRules) {
  apptest::App();
  // Installs the real panels and the album pane's dialog hooks, which are static. The three resets
  // at the end of the test take them out again for the tests that follow.
  BRAlbumEditors::install();
  BRSmartAlbumDialog dialog(BRAlbumServices(apptest::context()), nullptr);
  ZRExploreSearchParams saved;
  saved.setName(QStringLiteral("Rating 4"));
  saved.setRating(4);
  saved.addKeyword(QStringLiteral("sea"));
  saved.setWidth(3000);
  dialog.setSearchParams(saved);
  dialog.show();
  // Lets the pending layout and show events run, otherwise the picture could be taken before the
  // rows have their size.
  QCoreApplication::processEvents();
  const QImage shot = dialog.grab().toImage();
  shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/smart-album-dialog.png"));
  // The one check on the picture: it must be higher than two rule rows. The saved file is for
  // looking at, and the result of save() is not checked.
  EXPECT_GT(shot.height(), 2 * BRSmartAlbumFieldEditor::kRowHeight);
  dialog.hide();
  BRSmartAlbumDialog::setPanelMakers({});
  BRAlbumsPane::setNameDialogRunner({});
  BRAlbumsPane::setSmartAlbumCreator({});
}

// ---- Smart album metadata panel ----------------------------------------------------------------------------------

class browse_album_dialogs_metadata : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mDialog = std::make_unique<BRSmartAlbumDialog>(BRAlbumServices(apptest::context()), nullptr);
    mPanel = std::make_unique<BRSmartAlbumMetaDataPanel>(mDialog->form());
  }
  Ui_BRSmartAlbumDialog* form() { return mDialog->form(); }
  // The checked state of the star buttons from left to right, so index 0 is star 1.
  QList<bool> lit() {
    QList<bool> stars;
    for (MavrelToolButton* button : form()->starButtons) stars << button->isChecked();
    return stars;
  }
  // Answers the date dialog with the range (an invalid start cancels it).
  static void answerDates(const QDateTime& start, const QDateTime& end) {
    // Captures the dates by value because the function stays installed after answerDates() has
    // returned.
    ZRAlertAnswerer::setAnswerer([start, end](const ZRAlertRequest&) {
      if (!start.isValid()) return 1;
      if (auto* dialog = topLevel<BRDateRangeDialog>()) {
        dialog->setStartDate(start);
        dialog->setEndDate(end);
      }
      return 0;
    });
  }
  // The user's choice of a date entry.
  void choose(int index) {
    form()->dateRangeComboBox->setCurrentIndex(index);
    mPanel->dateRangeChangedSlot(index);
  }
  // The panel works on the dialog's form, so it is declared second and destroyed first.
  std::unique_ptr<BRSmartAlbumDialog> mDialog;
  std::unique_ptr<BRSmartAlbumMetaDataPanel> mPanel;
};

TEST_F(browse_album_dialogs_metadata, ClickingTheHighestLitStarClearsTheRatingOthersSetIt) {
  struct Step {
    int star;
    int rating;
  };
  // Each step starts from the rating the one before left. Star 3 gives 3, and again 0, since it
  // was the highest lit. After another 3, star 2 is lit but not the highest, so it lowers the
  // rating to 2. The last two steps show that star 1 can be cleared as well.
  const Step steps[] = {{3, 3}, {3, 0}, {3, 3}, {2, 2}, {5, 5}, {1, 1}, {1, 0}};
  for (const Step& step : steps) {
    form()->starButtons[step.star - 1]->click();
    EXPECT_EQ(step.rating, mPanel->getRating()) << "star " << step.star;
    // The stars light as a bar: with a rating of 2, buttons 1 and 2 are lit and 3 to 5 are not.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(k <= step.rating, lit().at(k - 1)) << "star " << step.star << " button " << k;
  }
}

TEST_F(browse_album_dialogs_metadata, UntouchedControlsWriteTheDefaultsAndLoadedOnesRoundTrip) {
  ZRExploreSearchParams written;
  // No control was touched, so this shows what the panel writes by itself: "at least" as the
  // comparison but no rating in use, and the full time range with its dates filled in.
  mPanel->getSearchParams(written);
  EXPECT_EQ(ZRExploreSearchParams::kRatingAtLeast, written.ratingCompareType());
  EXPECT_FALSE(written.ratingInUse());
  EXPECT_TRUE(written.userFlags().isEmpty());
  EXPECT_TRUE(written.labels().isEmpty());
  EXPECT_EQ(kZRMetaDataDateRangeAllTime, written.dateRangeType());
  QDateTime start, end;
  ASSERT_TRUE(ZRQtBrowseUtils::dateEnumToDateRange(kZRMetaDataDateRangeAllTime, start, end));
  EXPECT_EQ(start, written.captureStart());
  // The end is compared by its day alone, so a difference in the time of day does not matter.
  EXPECT_EQ(end.date(), written.captureEnd().date());

  ZRExploreSearchParams saved;
  saved.setRating(3);
  saved.setRatingCompareType(ZRExploreSearchParams::kRatingAtMost);
  // The flag 7 and the label "Mauve" have no button. They are dropped on loading and do not come
  // back when the panel writes its values.
  saved.setUserFlags({kZRMetaDataUserFlagLiked, kZRMetaDataUserFlagDisliked, 7});
  saved.setLabels({QStringLiteral("Blue"), QStringLiteral("Mauve"), QStringLiteral("Red")});
  const QDateTime from(QDate(2015, 1, 1), QTime(0, 0));
  const QDateTime to(QDate(2015, 12, 31), QTime(23, 59));
  saved.setDateRangeType(9);  // unknown: shown and written as Custom with its dates
  saved.setCaptureDate(from, to);
  mPanel->setSearchParams(saved);
  EXPECT_TRUE(form()->likeButton->isChecked());
  EXPECT_FALSE(form()->notSetButton->isChecked());
  EXPECT_TRUE(form()->dislikeButton->isChecked());
  EXPECT_TRUE(form()->colorButtons[0]->isChecked());  // red
  EXPECT_TRUE(form()->colorButtons[3]->isChecked());  // blue
  EXPECT_EQ(QStringLiteral("Less Than or Equal To"), form()->ratingFilterPopup->toolTip());
  EXPECT_EQ(BRSmartAlbumMetaDataPanel::kCustomIndex, form()->dateRangeComboBox->currentIndex());
  ZRExploreSearchParams again;
  mPanel->getSearchParams(again);
  EXPECT_EQ(3, again.rating());
  EXPECT_EQ(ZRExploreSearchParams::kRatingAtMost, again.ratingCompareType());
  EXPECT_EQ((QList<int32_t>{kZRMetaDataUserFlagLiked, kZRMetaDataUserFlagDisliked}), again.userFlags());
  // Saved as Blue, Mauve, Red but written as Red, Blue: the order is that of the colour buttons.
  EXPECT_EQ((QStringList{"Red", "Blue"}), again.labels());
  EXPECT_EQ(kZRMetaDataDateRangeCustom, again.dateRangeType());
  EXPECT_EQ(from, again.captureStart());
  EXPECT_EQ(to, again.captureEnd());

  // The comparison menu, then reset: back to "at least", nothing set.
  QMenu* menu = form()->ratingFilterPopup->menu();
  ASSERT_NE(nullptr, menu);
  menu->actions().at(0)->trigger();  // "Equal"
  EXPECT_EQ(QStringLiteral("Equal To"), form()->ratingFilterPopup->toolTip());
  EXPECT_EQ(ZRExploreSearchParams::kRatingEqual, mPanel->ratingComparison());
  mPanel->reset();
  EXPECT_EQ(ZRExploreSearchParams::kRatingAtLeast, mPanel->ratingComparison());
  EXPECT_EQ(0, mPanel->getRating());
  EXPECT_TRUE(mPanel->getUserFlags().isEmpty());
  EXPECT_TRUE(mPanel->getLabels().isEmpty());
  EXPECT_EQ(0, form()->dateRangeComboBox->currentIndex());
}

TEST_F(browse_album_dialogs_metadata, ACancelledCustomRangeReturnsToTheLastPresetAndKeepsTheEarlierDates) {
  const QDateTime from(QDate(2015, 1, 1), QTime(0, 0));
  const QDateTime to(QDate(2015, 12, 31), QTime(23, 59));
  // Sets a real custom range first, so that there are earlier dates which the cancelled dialogs
  // below could damage.
  answerDates(from, to);
  choose(BRSmartAlbumMetaDataPanel::kCustomIndex);
  ZRExploreSearchParams written;
  mPanel->getSearchParams(written);
  EXPECT_EQ(kZRMetaDataDateRangeCustom, written.dateRangeType());
  EXPECT_EQ(from, written.captureStart());
  EXPECT_EQ(to, written.captureEnd());

  choose(1);  // "Created Today"
  EXPECT_EQ(1, mPanel->rememberedDateIndex());
  // Two rounds, because the first cancel must not store "Custom" as the entry to return to. If it
  // did, the second would end on the wrong one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // An invalid start date makes the answerer cancel the dialog.
    answerDates(QDateTime(), QDateTime());
    choose(BRSmartAlbumMetaDataPanel::kCustomIndex);
    EXPECT_EQ(1, form()->dateRangeComboBox->currentIndex());
    EXPECT_EQ(from, mPanel->customStart());
    EXPECT_EQ(to, mPanel->customEnd());
  }
  ZRAlertAnswerer::setAnswerer({});
  // The calendar button opens on the kept dates and selects "Custom" when accepted.
  const QDateTime later(QDate(2016, 6, 1), QTime(0, 0));
  QDateTime offered;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest&) {
    if (auto* dialog = topLevel<BRDateRangeDialog>()) {
      // Read before the new dates are set, since this is what the dialog was opened with.
      offered = dialog->startDate();
      dialog->setStartDate(later);
      dialog->setEndDate(later);
    }
    return 0;
  });
  form()->mCalendarButton->click();
  // The function refers to the local variables offered and later, so it is removed as soon as the
  // click is done.
  ZRAlertAnswerer::setAnswerer({});
  EXPECT_EQ(from, offered);
  // The entry was "Created Today" until now, so the accepted dialog itself has switched it to
  // "Custom".
  EXPECT_EQ(BRSmartAlbumMetaDataPanel::kCustomIndex, form()->dateRangeComboBox->currentIndex());
  EXPECT_EQ(later, mPanel->customStart());
}

// ---- Verify, create, M3 ------------------------------------------------------------------------------------------

class browse_album_dialogs_commands : public AlbumWorld {
 protected:
  void SetUp() override {
    AlbumWorld::SetUp();
    BRAlbumEditors::install();
  }
  // The panel makers and the smart-album creator are static and would otherwise stay in force for
  // later tests.
  void TearDown() override {
    BRSmartAlbumDialog::setPanelMakers({});
    BRAlbumsPane::setSmartAlbumCreator({});
    AlbumWorld::TearDown();
  }
  // Tells what the catalogue has recorded, not what is on disk: a deleted file still counts as
  // existing until its photo has been marked. A photo the catalogue does not hold gives false as
  // well.
  bool exists(const ZRExploreKey& key) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(0, service()->readPhotoCopy(key, photo));
    const bool present = photo != nullptr && photo->exists();
    if (photo != nullptr) photo->Release();
    return present;
  }
  // Answers the smart-album dialog: the name typed and the stars clicked (0: none), or
  // Cancel for an empty name; boxes are closed.
  static void typeSmartAlbum(const QString& name, int stars, std::vector<QString>* boxes = nullptr) {
    // Stays installed until it is replaced or cleared, so a list passed as boxes has to live that
    // long.
    ZRAlertAnswerer::setAnswerer([name, stars, boxes](const ZRAlertRequest& request) {
      if (request.kind != QLatin1String("dialog")) {
        if (boxes != nullptr) boxes->push_back(request.title);
        return 0;
      }
      if (name.isEmpty()) return 1;
      if (auto* dialog = topLevel<BRSmartAlbumDialog>()) {
        dialog->form()->mPresetName->setText(name);
        // Clicks only a star that is not lit yet, because a click on the highest lit star would
        // clear the rating.
        if (stars > 0 && !dialog->form()->starButtons[stars - 1]->isChecked()) dialog->form()->starButtons[stars - 1]->click();
      }
      return 0;
    });
  }
  QStringList shownNames() {
    QStringList names;
    for (const ZRExploreKey& key : grid()->sortedKeys()) names << QFileInfo(key.show()).fileName();
    // Sorted by name, so the checks do not depend on how the grid orders its photos.
    names.sort();
    return names;
  }
  // Runs the stored criteria as a fresh search and counts the hits. -1 stands for a missing smart
  // album or a failed search and so differs from 0, a smart album without members.
  int smartAlbumCount(const QString& name) {
    ZRExploreSearchParams* params = service()->getSmartAlbumByNameCopy(name);
    if (params == nullptr) return -1;
    ZRExploreResultView* members = nullptr;
    const int32_t result = service()->searchSync(*params, ZRExploreSortParams(), members);
    params->Release();
    const int count = result == 0 && members != nullptr ? members->count() : -1;
    if (members != nullptr) members->Release();
    return count;
  }
};

TEST_F(browse_album_dialogs_commands, VerifyMarksGoneFilesOnceGoesOnPastAFailedWriteAndChecksAHeldAlbum) {
  const QString trip = root() + QStringLiteral("/Trip");
  const QList<ZRExploreKey> photos = catalogue(trip, {"a.jpg", "b.jpg", "c.jpg"});
  const ZRExploreKey album = makeAlbum(QStringLiteral("Trip"), photos);
  QFile::remove(trip + QStringLiteral("/a.jpg"));
  QFile::remove(trip + QStringLiteral("/b.jpg"));

  // The first gone file cannot be written: logged, the second is still marked.
  mGuard->failing = {photos[0]};
  {
    BRVerifyAlbumCmd verify(mController->albumServices(), album, mController.get());
    // The error of the refused write is returned, yet the run went on: photos[1] is marked further
    // down while photos[0] is not.
    EXPECT_EQ(kZRInvalidDataErr, verify.readNoProgress());
    ASSERT_NE(nullptr, verify.album());
    EXPECT_EQ(3, verify.album()->count());
  }
  EXPECT_TRUE(exists(photos[0]));
  EXPECT_FALSE(exists(photos[1]));
  EXPECT_TRUE(exists(photos[2]));
  mGuard->failing.clear();
  // Behind the progress window both are marked; a second check writes nothing (a write
  // of either would now be refused).
  {
    BRVerifyAlbumCmd verify(mController->albumServices(), album, mController.get());
    EXPECT_EQ(0, verify.read());
  }
  EXPECT_FALSE(exists(photos[0]));
  EXPECT_FALSE(exists(photos[1]));
  EXPECT_TRUE(exists(photos[2]));
  // With writes to both photos refused, a result of 0 can only mean that the check did not try to
  // write them again.
  mGuard->failing = {photos[0], photos[1]};
  {
    BRVerifyAlbumCmd verify(mController->albumServices(), album, mController.get());
    EXPECT_EQ(0, verify.readNoProgress());
  }
  mGuard->failing.clear();

  // A command given its album checks that album (it is not read again).
  QFile::remove(trip + QStringLiteral("/c.jpg"));
  ZRExploreAlbum* held = nullptr;
  ASSERT_EQ(0, service()->readAlbumCopy(album, held));
  // Taken after the test's own read of the album, so any later increase would come from the
  // command.
  const int reads = mGuard->albumReads;
  {
    BRVerifyAlbumCmd verify(mController->albumServices(), held, mController.get());
    EXPECT_EQ(0, verify.readNoProgress());
  }
  // Released only after the command that was given the album has been destroyed.
  held->Release();
  EXPECT_EQ(reads, mGuard->albumReads);
  EXPECT_FALSE(exists(photos[2]));

  // An empty album reads no members.
  const ZRExploreKey empty = makeAlbum(QStringLiteral("Empty"));
  const int lists = mGuard->listReads;
  BRVerifyAlbumCmd verify(mController->albumServices(), empty, mController.get());
  EXPECT_EQ(0, verify.readNoProgress());
  // With no members there is no list to fetch, so the counter must stand where it did.
  EXPECT_EQ(lists, mGuard->listReads);
}

TEST_F(browse_album_dialogs_commands, ASmartAlbumMadeInTheDialogIsStoredUndoneAndRedoneWithoutAskingAgain) {
  catalogue(root(), {"a.jpg"});
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(root(), true)));
  makeAlbum(QStringLiteral("Trips"));
  pane()->refreshAlbums();

  // Cancelled: nothing stored and no step left behind.
  typeSmartAlbum(QString(), 0);
  pane()->onCreateSmartAlbum();
  EXPECT_EQ(0, stack()->count());
  EXPECT_EQ(QStringList{"Trips"}, rows());

  // An album's name is refused by the dialog's check.
  std::vector<QString> boxes;
  typeSmartAlbum(QStringLiteral("Trips"), 4, &boxes);
  pane()->onCreateSmartAlbum();
  // Exactly one box, and no step on the stack. The name belongs to an ordinary album, which this
  // check refuses too.
  EXPECT_EQ((std::vector<QString>{"Duplicate Album Name"}), boxes);
  EXPECT_EQ(0, stack()->count());

  // Installs a new answerer without a list, so the earlier one and its pointer to boxes are out of
  // use.
  typeSmartAlbum(QStringLiteral("Four"), 4);
  pane()->onCreateSmartAlbum();
  ZRAlertAnswerer::setAnswerer({});
  ASSERT_EQ(1, stack()->count());
  EXPECT_EQ((QStringList{"Four", "Trips"}), rows());
  ZRExploreSearchParams* stored = service()->getSmartAlbumByNameCopy(QStringLiteral("Four"));
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(4, stored->rating());
  EXPECT_EQ(ZRExploreSearchParams::kRatingAtLeast, stored->ratingCompareType());
  // Kept for the end of the test: the redo must bring the smart album back under the same id and
  // not create a new one.
  const QString guid = stored->id();
  stored->Release();

  stack()->undo();
  EXPECT_EQ(nullptr, service()->getSmartAlbumByNameCopy(QStringLiteral("Four")));
  EXPECT_EQ(QStringList{"Trips"}, rows());
  // Redone without the dialog: nothing may ask.
  apptest::ScopedAnswerer none({1});
  stack()->redo();
  EXPECT_TRUE(none.requests.empty());
  EXPECT_EQ((QStringList{"Four", "Trips"}), rows());
  stored = service()->getSmartAlbumByNameCopy(QStringLiteral("Four"));
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(guid, stored->id());
  stored->Release();
}

class browse_album_dialogs_m3 : public browse_album_dialogs_commands {};

TEST_F(browse_album_dialogs_m3, ASmartAlbumRatingAtLeastFourMadeWithTheDialogFollowsALaterRatingChange) {
  const QString trip = root() + QStringLiteral("/Trip");
  const QList<ZRExploreKey> photos = catalogue(trip, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(trip, true)));
  // a gets 4, b gets 5 and c gets 2, while d stays unrated. "At least 4" therefore starts with two
  // members, one of them exactly on the limit.
  mController->saveRating(photos[0], 4);
  mController->saveRating(photos[1], 5);
  mController->saveRating(photos[2], 2);

  typeSmartAlbum(QStringLiteral("Rating \u2265 4"), 4);
  pane()->onCreateSmartAlbum();
  ZRAlertAnswerer::setAnswerer({});
  ASSERT_TRUE(rows().contains(QStringLiteral("Rating \u2265 4")));
  EXPECT_EQ(2, smartAlbumCount(QStringLiteral("Rating \u2265 4")));
  QListWidgetItem* row = pane()->widgetItemFromSmartAlbumName(QStringLiteral("Rating \u2265 4"));
  ASSERT_NE(nullptr, row);
  pane()->onAlbumItemClicked(row);
  EXPECT_EQ((QStringList{"a.jpg", "b.jpg"}), shownNames());

  // A later rating change: the smart album takes the photo in.
  mController->saveRating(photos[2], 4);
  QElapsedTimer timer;
  // The change may take a moment to show in a search, so the count is polled every 10 ms for up to
  // 10 seconds. If the time runs out, the EXPECT below reports the count reached.
  timer.start();
  while (smartAlbumCount(QStringLiteral("Rating \u2265 4")) != 3 && timer.elapsed() < 10000) QThread::msleep(10);
  EXPECT_EQ(3, smartAlbumCount(QStringLiteral("Rating \u2265 4")));
  // Clicking the row again fills the grid anew, so the new member is also checked where the user
  // sees it.
  pane()->onAlbumItemClicked(row);
  EXPECT_EQ((QStringList{"a.jpg", "b.jpg", "c.jpg"}), shownNames());
}

}  // namespace

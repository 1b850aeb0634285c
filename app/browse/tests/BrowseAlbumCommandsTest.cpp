// Album commands over the real catalogue: adding photos to an album and taking them out
// (with undo), deleting and restoring an album, renaming it, and the smart-album delete,
// rename and edit commands.
#include "AlbumTestSupport.h"
#include "AppServicesForTests.h"

#include "BRAlbumListItem.h"
#include "BRDragDropListWidget.h"
#include "BRSmartAlbumDialog.h"
#include "BRUndoCmdAddToAlbum.h"
#include "BRUndoCmdDeleteAlbum.h"
#include "BRUndoCmdDeleteFromAlbum.h"
#include "BRUndoCmdRenameAlbum.h"
#include "BRUndoCmdSmartAlbum.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRWidgets/MavrelLineEdit.h>

#include <QApplication>

namespace {

using albumtest::AlbumWorld;

class browse_album_commands : public AlbumWorld {};

// An undo has to work from what the add really changed, not from the keys it was given. With {a}
// in the album and {a, b} asked for, only b counts as added, so the undo must end at {a} and not
// at an empty album.
TEST_F(browse_album_commands, UndoOfAnAddTakesOutOnlyWhatTheAddPutIn) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg", "b.jpg", "c.jpg"});
  const ZRExploreKey a = photos.at(0), b = photos.at(1), c = photos.at(2);
  const ZRExploreKey album = makeAlbum("Best", {a});
  auto* command = new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album, QList<ZRExploreKey>{a, b});
  bool ok = false;
  // The return value and ok say different things: 0 means the check itself ran, ok says whether
  // the photos may go in. Both are needed before the push.
  ASSERT_EQ(0, command->preflight(ok));
  ASSERT_TRUE(ok);
  stack()->push(command);
  EXPECT_EQ(0, command->result());
  EXPECT_EQ((QList<ZRExploreKey>{a, b}), members(album));
  EXPECT_EQ(QList<ZRExploreKey>{b}, command->lastAdded());
  EXPECT_EQ(1, command->addedCount());
  // Membership is kept on two sides, the album's list and the photo's own list of albums. Both are
  // checked, because a step that updates one alone would leave them disagreeing.
  EXPECT_EQ(QList<ZRExploreKey>{album}, memberships(b));

  stack()->undo();
  // a was in the album before the add: it stays, on both sides.
  EXPECT_EQ(QList<ZRExploreKey>{a}, members(album));
  EXPECT_EQ(QList<ZRExploreKey>{album}, memberships(a));
  EXPECT_TRUE(memberships(b).isEmpty());
  stack()->redo();
  EXPECT_EQ((QList<ZRExploreKey>{a, b}), members(album));
  // Undo and redo move over the same step, so the count is still 1 after them.
  EXPECT_EQ(1, stack()->count());

  // All members already: nothing added, the added count stays.
  mRefreshes.clear();
  auto* again = new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album, QList<ZRExploreKey>{a, b});
  stack()->push(again);
  EXPECT_EQ(0, again->result());
  EXPECT_EQ(0, again->addedCount());
  // With nothing added, no refresh may be recorded. The list was cleared just before, so anything
  // in it would come from this push.
  EXPECT_TRUE(mRefreshes.isEmpty());
  // The step added nothing, so its undo must take out nothing. Undoing by the requested keys would
  // empty the album here.
  stack()->undo();
  EXPECT_EQ((QList<ZRExploreKey>{a, b}), members(album));
  (void)c;
}

// An add is all or nothing: when one write is refused, the photos this command had already put in
// are taken out again, while those that were members earlier stay.
TEST_F(browse_album_commands, AFailedAddLeavesTheAlbumAsItWasAndClearsTheHistory) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg", "b.jpg", "c.jpg"});
  const ZRExploreKey album = makeAlbum("Best");
  // An earlier step, to see the history go.
  stack()->push(new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album, QList<ZRExploreKey>{photos.at(0)}));
  ASSERT_EQ((QList<ZRExploreKey>{photos.at(0)}), members(album));
  // The third photo cannot be written: the two before it leave the album again.
  mGuard->failing.insert(photos.at(2));
  // photos.at(0) is a member already, so photos.at(1) is the only one that could go in before the
  // refused third. The album must therefore end with photos.at(0) alone.
  auto* command = new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album, photos);
  stack()->push(command);
  EXPECT_EQ(kZRInvalidDataErr, command->result());
  EXPECT_EQ((QList<ZRExploreKey>{photos.at(0)}), members(album));
  EXPECT_TRUE(memberships(photos.at(1)).isEmpty());
  EXPECT_EQ(1, stack()->count());  // the failed step alone; the earlier one is gone
  EXPECT_TRUE(command->lastAdded().isEmpty());

  // An album that cannot be stored: its photos are taken back as well.
  mGuard->failing = {album};
  // Assigning the set replaces it, so the third photo is writable again and the album is now the
  // one key refused.
  auto* blocked = new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album, QList<ZRExploreKey>{photos.at(1)});
  // Run directly and not through the stack, so the command stays the test's own and is deleted
  // below.
  EXPECT_EQ(kZRInvalidDataErr, blocked->executeCommand());
  EXPECT_TRUE(memberships(photos.at(1)).isEmpty());
  delete blocked;
}

// Covers the constructor that takes paths: preflight() turns them into catalogue keys, and keys()
// is complete only after it has run.
TEST_F(browse_album_commands, PathsAreCataloguedFirstFoldersPassedOverAndPreflightStopsWhatCannotGoIn) {
  catalogue(root() + "/Trip", {"a.jpg"});
  const QString fresh = root() + "/New/n.jpg";
  albumtest::writePhoto(fresh);
  const ZRExploreKey album = makeAlbum("Best");
  // Three paths give two keys: the folder is dropped, n.jpg is on disk but was not catalogued by
  // the test, and a.jpg is known already. The keys keep the order of the paths.
  auto* command = new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album,
                                          QList<ZRQtPath>{ZRQtPath(root() + "/Trip", true), ZRQtPath(fresh),
                                                          ZRQtPath(root() + "/Trip/a.jpg")});
  bool ok = false;
  ASSERT_EQ(0, command->preflight(ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ((QList<ZRExploreKey>{keyOf(fresh), keyOf(root() + "/Trip/a.jpg")}), command->keys());
  stack()->push(command);
  EXPECT_EQ((QList<ZRExploreKey>{keyOf(fresh), keyOf(root() + "/Trip/a.jpg")}), members(album));

  // Answers each box with 0 and collects the requests, so that the cases below can count the boxes
  // shown.
  apptest::ScopedAnswerer answerer({0});
  struct Case {
    const char* name;
    QList<ZRExploreKey> keys;
    bool ok;
    size_t messages;
  };
  // A photo on a file system the catalogue cannot follow (a memory file system).
  QTemporaryDir memory(QStringLiteral("/dev/shm/browse_album_XXXXXX"));
  // Stays invalid when /dev/shm cannot be used, and the loop then skips the case that needs it.
  ZRExploreKey onMemory;
  if (memory.isValid()) {
    albumtest::writePhoto(memory.path() + "/m.jpg");
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, service()->makePhoto(ZRQtPath(memory.path() + "/m.jpg"), item, made));
    onMemory = item->key();
    // Only the key is needed later, so the reference handed out by makePhoto() is given back at
    // once.
    item->Release();
  }
  const Case cases[] = {
      {"a folder's key", {keyOf(root() + "/Trip")}, false, 0},
      {"a key the catalogue does not hold", {keyOf(root() + "/none.jpg")}, false, 0},
      {"a photo on an unsupported volume", {onMemory}, false, 1},
      {"photos", {keyOf(fresh)}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.keys.first().isValid()) continue;  // no memory file system here
    answerer.requests.clear();
    BRUndoCmdAddToAlbum check(mController->albumServices(), mController.get(), album, c.keys);
    // Starts as the opposite of the expected answer, so a preflight() that never writes ok fails
    // the case.
    ok = !c.ok;
    // A refusal is no error: the call returns 0 for all the cases and only ok turns false.
    EXPECT_EQ(0, check.preflight(ok));
    EXPECT_EQ(c.ok, ok);
    // An ASSERT, because front() below needs at least one request.
    ASSERT_EQ(c.messages, answerer.requests.size());
    if (c.messages > 0) {
      EXPECT_EQ(QStringLiteral("Cannot Add Photo"), answerer.requests.front().title);
    }
  }

  // Undoing an add that ended with no keys: 1009, and the history goes.
  stack()->push(new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album, QList<ZRQtPath>{ZRQtPath(root() + "/Trip", true)}));
  // The folder was the only path, so the add has no keys. The step still lands on the stack, and
  // it takes the undo to empty the history.
  ASSERT_EQ(1, stack()->count());
  stack()->undo();
  EXPECT_EQ(0, stack()->count());
}

// The delete mirrors the add: its undo puts back only what it took out. From {a, b}, taking out
// {a, c} removes a alone, so the undo gives {a, b} and never brings in c.
TEST_F(browse_album_commands, TakingPhotosOutOfAnAlbumAndPuttingBackOnlyThose) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg", "b.jpg", "c.jpg"});
  const ZRExploreKey a = photos.at(0), b = photos.at(1), c = photos.at(2);
  const ZRExploreKey album = makeAlbum("Best", {a, b});
  // The album's key photo is a.
  ZRExploreAlbum* record = nullptr;
  // The record is a copy: the preview key set on it reaches the catalogue only with update(), and
  // the reference is released afterwards.
  ASSERT_EQ(0, service()->readAlbumCopy(album, record));
  record->setPreviewKey(a);
  QString error;
  ASSERT_EQ(0, service()->update(record, kExploreUpdateItem, nullptr, error));
  record->Release();

  // c is no member: taking it out does nothing, and undo does not put it in.
  auto* command = new BRUndoCmdDeleteFromAlbum(mController->albumServices(), mController.get(), album, QList<ZRExploreKey>{a, c});
  stack()->push(command);
  EXPECT_EQ(0, command->result());
  EXPECT_EQ(QList<ZRExploreKey>{b}, members(album));
  EXPECT_TRUE(memberships(a).isEmpty());
  ASSERT_EQ(0, service()->readAlbumCopy(album, record));
  // The key photo was a, which has just left the album, so the album may not go on pointing to it.
  EXPECT_FALSE(record->previewKey().isValid());
  record->Release();
  stack()->undo();
  // Compared as a set, since a may come back behind b and the order is not what is tested here.
  EXPECT_EQ((QSet<ZRExploreKey>{a, b}), albumtest::asSet(members(album)));
  EXPECT_TRUE(memberships(c).isEmpty());
  EXPECT_EQ(QList<ZRExploreKey>{album}, memberships(a));
  stack()->redo();
  EXPECT_EQ(QList<ZRExploreKey>{b}, members(album));

  // A photo the catalogue lost between redo and undo is passed over.
  ASSERT_EQ(0, service()->remove(a, true));
  stack()->undo();
  // The redo took a out and the catalogue then lost it, so there is nothing to put back. That is
  // not a failure: the step stays on the stack, where a failed one would have cleared the history.
  EXPECT_EQ(QList<ZRExploreKey>{b}, members(album));
  EXPECT_EQ(1, stack()->count());
}

// Follows an album through delete, undo and redo, checking the catalogue, the pane's rows and the
// photos' memberships at the stages where each can go wrong.
TEST_F(browse_album_commands, DeletedAlbumComesBackWithItsMembersAndRowAndGoesAgain) {
  const QList<ZRExploreKey> photos = catalogue(root() + "/Trip", {"a.jpg", "b.jpg"});
  const ZRExploreKey album = makeAlbum("Best", photos);
  pane()->refreshAlbums();
  ASSERT_EQ(QStringList{"Best"}, rows());
  auto* command = new BRUndoCmdDeleteAlbum(mController->albumServices(), mController.get(), pane(), album);
  stack()->push(command);
  EXPECT_EQ(0, command->result());
  EXPECT_TRUE(rows().isEmpty());
  ZRExploreAlbum* gone = nullptr;
  // Reading an album that is gone is not an error: the call returns 0 and the pointer is null.
  // Both have to be checked.
  ASSERT_EQ(0, service()->readAlbumCopy(album, gone));
  EXPECT_EQ(nullptr, gone);

  // b is taken out of the catalogue meanwhile: the album comes back without it.
  ASSERT_EQ(0, service()->remove(photos.at(1), true));
  stack()->undo();
  EXPECT_EQ(0, command->result());
  EXPECT_EQ(QStringList{"Best"}, rows());
  // The restored album is looked up through the command's own key, so the test does not depend on
  // it returning under the key it was deleted with.
  EXPECT_EQ(QList<ZRExploreKey>{photos.at(0)}, members(command->albumKey()));
  EXPECT_EQ(QList<ZRExploreKey>{command->albumKey()}, memberships(photos.at(0)));
  stack()->redo();
  EXPECT_TRUE(rows().isEmpty());
  // Asks again for the command's key after the redo, which must delete the album the undo
  // restored.
  ASSERT_EQ(0, service()->readAlbumCopy(command->albumKey(), gone));
  EXPECT_EQ(nullptr, gone);

  // A delete the catalogue refuses is reported and leaves nothing to undo.
  const ZRExploreKey other = makeAlbum("Other");
  pane()->refreshAlbums();
  apptest::ScopedAnswerer answerer({0});
  // No album has this key, which makes the delete fail without the help of the failing set. One
  // box must tell the user.
  auto* refused = new BRUndoCmdDeleteAlbum(mController->albumServices(), mController.get(), pane(), ZRExploreKey(QStringLiteral("album:none")));
  stack()->push(refused);
  EXPECT_NE(0, refused->result());
  EXPECT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(1, stack()->count());
  EXPECT_EQ(QStringList{"Other"}, rows());
  (void)other;
}

TEST_F(browse_album_commands, RenameShowsWhatTheCatalogueKeeps) {
  const ZRExploreKey album = makeAlbum("Trips");
  pane()->refreshAlbums();
  auto* command = new BRUndoCmdRenameAlbum(mController->albumServices(), mController.get(), pane(), album);
  // The name has to be set before the push, because pushing a command runs its redo() at once.
  command->setNewName(QStringLiteral("Travel"));
  stack()->push(command);
  EXPECT_EQ(QStringLiteral("Travel"), albumName(album));
  EXPECT_EQ(QStringList{"Travel"}, rows());
  stack()->undo();
  EXPECT_EQ(QStringLiteral("Trips"), albumName(album));
  EXPECT_EQ(QStringList{"Trips"}, rows());

  // The catalogue refuses: the pane keeps the old name and nothing is left to undo.
  mGuard->failing.insert(album);
  auto* refused = new BRUndoCmdRenameAlbum(mController->albumServices(), mController.get(), pane(), album);
  refused->setNewName(QStringLiteral("Elsewhere"));
  stack()->push(refused);
  // The refused write shows in three places that must agree: the command's result, the name in the
  // catalogue and the row in the pane.
  EXPECT_EQ(kZRInvalidDataErr, refused->result());
  EXPECT_EQ(QStringLiteral("Trips"), albumName(album));
  EXPECT_EQ(QStringList{"Trips"}, rows());
}

// ---- Smart albums ----------------------------------------------------------------------------------------

// The criteria panel the smart-album editors will give the dialog, reduced to a rating.
class RatingPanel : public IBRSmartAlbumPanel {
 public:
  // Static because the dialog creates its panel through the maker and the test never holds it. The
  // value outlives a test, so it is set before each dialog that is to be confirmed.
  static int sRating;
  void reset() override {}
  void setSearchParams(const ZRExploreSearchParams&) override {}
  // A rating once set is a criterion, 0 included: 0 here sets none.
  void getSearchParams(ZRExploreSearchParams& params) override {
    if (sRating == 0) return;
    params.setRating(sRating);
    params.setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
  }
};
int RatingPanel::sRating = 0;

class browse_album_smart_commands : public AlbumWorld {
 protected:
  // The makers are static state of the dialog class. Only the metadata panel is supplied, which is
  // enough to give a smart album a rating as its one criterion.
  void SetUp() override {
    AlbumWorld::SetUp();
    BRSmartAlbumPanelMakers makers;
    makers.metaData = [](Ui_BRSmartAlbumDialog*, BRSmartAlbumDialog*) { return new RatingPanel(); };
    BRSmartAlbumDialog::setPanelMakers(makers);
  }
  void TearDown() override {
    // Cleared again so that dialogs opened by later tests do not get this panel.
    BRSmartAlbumDialog::setPanelMakers({});
    AlbumWorld::TearDown();
  }
  // Stores a smart album "rating at least N" and returns it with one reference that the caller
  // must release, which is why some calls end in ->Release().
  ZRExploreSearchParams* saveSmartAlbum(const QString& name, int rating) {
    auto* params = new ZRExploreSearchParams();
    params->setName(name);
    params->setRating(rating);
    params->setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns a pointer.
    EXPECT_EQ(0, service()->saveSmartAlbum(params, false, nullptr));
    return params;
  }
  // Null when no smart album has the name; otherwise the caller releases the copy.
  ZRExploreSearchParams* stored(const QString& name) { return service()->getSmartAlbumByNameCopy(name); }
  // Answers the dialog with the name typed (an empty answer cancels).
  static std::unique_ptr<apptest::ScopedAnswerer> typeIntoDialog(const QString& name) {
    auto answerer = std::make_unique<apptest::ScopedAnswerer>(std::vector<int>{0});
    // Set after the ScopedAnswerer was made, so this function is the one in force. The caller
    // keeps the returned object for as long as the dialog may ask. Plain boxes get 0; for the
    // dialog 0 confirms and 1 cancels.
    ZRAlertAnswerer::setAnswerer([name](const ZRAlertRequest& request) {
      if (request.kind != QLatin1String("dialog")) return 0;
      if (name.isEmpty()) return 1;
      // The dialog is created inside the code under test, so the only way to its name field is to
      // look for it among the top-level windows.
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<BRSmartAlbumDialog*>(widget)) dialog->form()->mPresetName->setText(name);
      return 0;
    });
    return answerer;
  }
};

TEST_F(browse_album_smart_commands, EditingCriteriaOnlyOrNameAndCriteriaStoresBothAndUndoRestoresBoth) {
  saveSmartAlbum("Good", 3)->Release();
  pane()->refreshAlbums();
  QListWidgetItem* row = pane()->widgetItemFromSmartAlbumName("Good");
  ASSERT_NE(nullptr, row);

  // The criteria only.
  RatingPanel::sRating = 4;
  {
    auto answer = typeIntoDialog("Good");
    pane()->onEditSmartAlbum(row);
  }
  ZRExploreSearchParams* now = stored("Good");
  ASSERT_NE(nullptr, now);
  EXPECT_EQ(4, now->rating());
  now->Release();
  EXPECT_EQ(1, stack()->count());

  // The name and the criteria, in one step.
  RatingPanel::sRating = 5;
  {
    auto answer = typeIntoDialog("Best");
    // The row is looked up anew by name, so the test does not rely on the earlier row object
    // surviving the first edit.
    pane()->onEditSmartAlbum(pane()->widgetItemFromSmartAlbumName("Good"));
  }
  EXPECT_EQ(nullptr, stored("Good"));
  now = stored("Best");
  ASSERT_NE(nullptr, now);
  EXPECT_EQ(5, now->rating());
  now->Release();
  EXPECT_EQ(QStringList{"Best"}, rows());
  EXPECT_TRUE(pane()->smartAlbumExist("Best"));

  // Takes back the second edit alone: "Best" with 5 becomes "Good" with 4, not the 3 it was first
  // saved with.
  stack()->undo();
  EXPECT_EQ(nullptr, stored("Best"));
  now = stored("Good");
  ASSERT_NE(nullptr, now);
  EXPECT_EQ(4, now->rating());
  now->Release();
  EXPECT_EQ(QStringList{"Good"}, rows());
  // A redo applies the kept edit without asking.
  {
    // Would cancel a dialog and record it, so the empty request list proves that the redo did not
    // ask.
    apptest::ScopedAnswerer none({1});
    stack()->redo();
    EXPECT_TRUE(none.requests.empty());
  }
  EXPECT_EQ(QStringList{"Best"}, rows());
}

TEST_F(browse_album_smart_commands, CancelledOrRefusedEditLeavesTheSmartAlbumAndNoHistory) {
  saveSmartAlbum("Good", 3)->Release();
  pane()->refreshAlbums();
  const ZRExploreKey album = makeAlbum("Holiday");
  // An add without keys, pushed only so that there is a history for the cancelled edit to clear.
  stack()->push(new BRUndoCmdAddToAlbum(mController->albumServices(), mController.get(), album, QList<ZRExploreKey>()));
  ASSERT_EQ(1, stack()->count());
  {
    auto answer = typeIntoDialog(QString());
    pane()->onEditSmartAlbum(pane()->widgetItemFromSmartAlbumName("Good"));
  }
  // Not only is the cancelled edit missing from the stack, the earlier step has gone as well.
  EXPECT_EQ(0, stack()->count());
  ZRExploreSearchParams* row = pane()->getSmartAlbumCopy("Good");
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(3, row->rating());
  row->Release();

  // A name another smart album took after the pane was filled: the store fails, the pane's
  // object gets its criteria back, and the failure is reported.
  saveSmartAlbum("Taken", 1)->Release();
  // The pane is not refreshed after "Taken" was saved, so the clash is met by the store and not by
  // the dialog.
  RatingPanel::sRating = 5;
  std::vector<QString> titles;
  {
    auto answer = typeIntoDialog("Taken");
    ZRAlertAnswerer::Answerer typing = [&titles](const ZRAlertRequest& request) {
      titles.push_back(request.title);
      if (request.kind != QLatin1String("dialog")) return 0;
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<BRSmartAlbumDialog*>(widget)) dialog->form()->mPresetName->setText("Taken");
      return 0;
    };
    // Replaces the function typeIntoDialog() installed by one that also notes the titles; the
    // object held in answer still covers the scope.
    ZRAlertAnswerer::setAnswerer(typing);
    pane()->onEditSmartAlbum(pane()->widgetItemFromSmartAlbumName("Good"));
  }
  EXPECT_EQ(0, stack()->count());
  row = pane()->getSmartAlbumCopy("Good");
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(3, row->rating());
  EXPECT_EQ(QStringLiteral("Good"), row->name());
  row->Release();
  EXPECT_EQ((QStringList{"Good"}), rows());
  // Two requests: the dialog itself, then the box that reports the failed store, which is the one
  // whose title is checked.
  ASSERT_EQ(2u, titles.size());
  EXPECT_EQ(QStringLiteral("Edit Smart Album"), titles.back());
}

TEST_F(browse_album_smart_commands, DialogKeepsRefusedInputOpenAndHandsBackWhatWasConfirmed) {
  struct Case {
    const char* name;
    QString typed;
    int rating;         // what the criteria panel writes; 0 is no criterion
    bool nameFree;      // the name check's answer
    bool completes;
    QString box;        // the title of the box shown, if any
  };
  // The name checks come down to this: an empty name refuses silently, the name the dialog opened
  // with passes even when the check says it is taken, and other names go by the check. "good"
  // against the opening "Good" therefore counts as new and is refused.
  const Case cases[] = {
      {"empty name", "", 4, true, false, ""},
      {"blanks are a name", "  ", 4, true, true, ""},
      {"taken name", "Taken", 4, false, false, "Duplicate Album Name"},
      {"the opening name is never taken", "Good", 4, false, true, ""},
      {"a case change is a new name", "good", 4, false, false, "Duplicate Album Name"},
      {"no criteria", "Fresh", 0, true, false, "Missing search criteria"},
      {"all fine", "Fresh", 5, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RatingPanel::sRating = c.rating;
    apptest::ScopedAnswerer answerer({0});
    BRSmartAlbumDialog dialog(BRAlbumServices(apptest::context()), nullptr);
    const bool free = c.nameFree;
    // A fixed answer per case, so the outcome depends on the dialog's own rules and not on what
    // the catalogue holds.
    dialog.setNameCheck([free](const QString&) { return free; });
    ZRExploreSearchParams opening;
    opening.setName(QStringLiteral("Good"));
    dialog.setSearchParams(opening);
    dialog.form()->mPresetName->setText(c.typed);
    EXPECT_EQ(c.completes, dialog.complete());
    EXPECT_EQ(c.box.isEmpty() ? 0u : 1u, answerer.requests.size());
    // The EXPECT above does not stop the test, so the list is tested again before front().
    if (!c.box.isEmpty() && !answerer.requests.empty()) {
      EXPECT_EQ(c.box, answerer.requests.front().title);
    }
  }
  // Confirmed: the name as typed, the panel's criteria and the smart album's fixed scope.
  RatingPanel::sRating = 3;
  BRSmartAlbumDialog dialog(BRAlbumServices(apptest::context()), nullptr);
  dialog.setNameCheck([](const QString&) { return true; });
  ZRExploreSearchParams* made = nullptr;
  {
    auto answer = typeIntoDialog("Three stars");
    ASSERT_TRUE(dialog.run(made));
  }
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(QStringLiteral("Three stars"), made->name());
  EXPECT_EQ(3, made->rating());
  // Neither the test nor the panel set the item type or the favorite flag; the dialog adds them to
  // what it hands back.
  EXPECT_EQ(kExploreItemTypePhoto, made->itemType());
  EXPECT_TRUE(made->favorite());
  made->Release();
  // Reset empties the name, so OK refuses until one is typed.
  dialog.reset();
  EXPECT_TRUE(dialog.form()->mPresetName->text().isEmpty());
  EXPECT_FALSE(dialog.complete());
}

TEST_F(browse_album_smart_commands, DeletedSmartAlbumComesBackWithItsCriteriaRowAndProxy) {
  ZRExploreSearchParams* params = saveSmartAlbum("Good", 4);
  // Its proxy item, as the smart album's creation writes it.
  auto* proxy = new ZRExploreSmartAlbumProxy(params);
  QString error;
  ASSERT_EQ(0, service()->update(proxy, kExploreUpdateItem, nullptr, error));
  proxy->Release();
  // The proxy's key is derived from the smart album's id, so it has to be worked out before params
  // is released.
  const ZRExploreKey proxyKey = ZRExploreSmartAlbumProxy::keyForGuid(params->id());
  params->Release();
  pane()->refreshAlbums();
  ZRExploreSearchParams* row = pane()->getSmartAlbumCopy("Good");
  stack()->push(new BRUndoCmdDeleteSmartAlbum(mController->albumServices(), mController.get(), pane(), row));
  // The test gives up its reference before the undo, so the smart album must be restored from what
  // the command holds itself.
  row->Release();
  EXPECT_EQ(nullptr, stored("Good"));
  EXPECT_TRUE(rows().isEmpty());
  // Starts as true so that a call which leaves it unwritten fails the check below.
  bool exists = true;
  ASSERT_EQ(0, service()->exists(proxyKey, exists));
  EXPECT_FALSE(exists);

  stack()->undo();
  ZRExploreSearchParams* back = stored("Good");
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(4, back->rating());
  back->Release();
  EXPECT_EQ(QStringList{"Good"}, rows());
  ASSERT_EQ(0, service()->exists(proxyKey, exists));
  EXPECT_TRUE(exists);
}

TEST_F(browse_album_smart_commands, RenameGoesThroughThePaneAndBack) {
  saveSmartAlbum("Good", 4)->Release();
  pane()->refreshAlbums();
  ZRExploreSearchParams* row = pane()->getSmartAlbumCopy("Good");
  auto* command = new BRUndoCmdRenameSmartAlbum(mController->albumServices(), mController.get(), pane(), row);
  command->setOldName("Good");
  command->setNewName("Better");
  stack()->push(command);
  EXPECT_EQ(0, command->result());
  EXPECT_EQ(QStringList{"Better"}, rows());
  // The rename also reaches the object the command was given, not just the stored smart album and
  // the row.
  EXPECT_EQ(QStringLiteral("Better"), row->name());
  ZRExploreSearchParams* renamed = stored("Better");
  ASSERT_NE(nullptr, renamed);
  renamed->Release();
  stack()->undo();
  EXPECT_EQ(QStringList{"Good"}, rows());

  // No row of the name: 1016, nothing changes; an empty old name looks the name up.
  EXPECT_EQ(kZRNotFoundErr, pane()->renameSmartAlbum(row, "Nothing", "X"));
  // After the undo the object is called "Good" again, so an empty old name still leads to that
  // row, which becomes "Third".
  EXPECT_EQ(0, pane()->renameSmartAlbum(row, QString(), "Third"));
  EXPECT_EQ(QStringList{"Third"}, rows());
  row->Release();
}

}  // namespace

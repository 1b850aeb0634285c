// The albums part as the module hands it on: what a pick in the albums pane asks of the
// module in each view, read when the pick comes and not when the part was made, and the
// files and photos no album step is made for.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRAlbumsControl.h"
#include "BRViewLocation.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace {

// The module seen by the part: no central widget, no pane; it records what it is asked.
struct Recorder {
  // The module's functions read these flags when they are called, so a test may set them after the
  // part is made and still steer it.
  bool detail = false;
  bool compare = false;
  bool defaultSourceOpens = true;
  // Made here with one reference, which the destructor gives back. The part gets the bare pointer,
  // so the part has to go before the recorder does.
  BRViewLocation* location = new BRViewLocation();
  // One entry for each recorded call, its name first and then its arguments, so a single
  // comparison checks order and values together.
  QStringList calls;
  int controllerAsks = 0;
  int shownKeyAsks = 0;
  int pushed = 0;

  ~Recorder() { location->Release(); }

  // The recording functions hold this recorder by address, so it must stay where it is and outlive
  // the part. The tests declare it before the part, which destroys it after.
  BRAlbumsControl::Module module() {
    BRAlbumsControl::Module m;
    // There is no controller to hand out, but each request is counted: zero shows that the part
    // gave up before it needed one.
    m.controller = [this]() -> BRController* {
      ++controllerAsks;
      return nullptr;
    };
    m.preview = [] { return nullptr; };
    m.location = [this] { return location; };
    m.paneExpanded = [] { return true; };
    m.paneMade = [](BRAlbumsPane*) {};
    m.shownKey = [this] {
      ++shownKeyAsks;
      return ZRExploreKey(QStringLiteral("album:shown"));
    };
    // The command comes with its ownership and is deleted at once. No undo stack runs it, so a
    // test sees how many steps were made, not what a step does.
    m.pushUndo = [this](QUndoCommand* command) {
      ++pushed;
      delete command;
    };
    m.detailView = [this] { return detail; };
    m.compareView = [this] { return compare; };
    m.openGridView = [this] { calls << QStringLiteral("grid"); };
    m.setStrategyType = [this](BRViewStrategyType type, bool force) {
      // Enum and flag are written as numbers: type 4 without force reads "type 4 0".
      calls << QStringLiteral("type %1 %2").arg(type).arg(force);
    };
    m.resetSearch = [this](BRViewStrategyType type, bool keepFavorites, bool newNodes) {
      calls << QStringLiteral("reset %1 %2 %3").arg(type).arg(keepFavorites).arg(newNodes);
    };
    // The part acts on this answer: after false it goes on to the albums overview, after true it
    // asks for nothing more.
    m.openDefaultSource = [this](bool mayAsk) {
      calls << QStringLiteral("default %1").arg(mayAsk);
      return defaultSourceOpens;
    };
    m.openAlbumsOverview = [this](bool resetSearch) {
      calls << QStringLiteral("overview %1").arg(resetSearch);
      return 0;
    };
    return m;
  }
};

class browse_albums_control : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
};

TEST_F(browse_albums_control, AnAlbumNoLongerSelectedOpensTheDefaultSourceWithoutAskingElseTheAlbums) {
  struct Case {
    bool defaultSourceOpens;
    QStringList calls;
  };
  // Both cases first try the default source with mayAsk false. The overview follows where that
  // fails, with its search reset.
  const Case cases[] = {
      {true, {QStringLiteral("default 0")}},
      {false, {QStringLiteral("default 0"), QStringLiteral("overview 1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultSourceOpens);
    Recorder recorder;
    recorder.defaultSourceOpens = c.defaultSourceOpens;
    BRAlbumsControl albums(BRAlbumServices(apptest::context()), recorder.module());
    albums.onAlbumSelectionChanged(ZRExploreKey());
    EXPECT_EQ(c.calls, recorder.calls);
  }
  // An album picked before there is a central widget to show it in changes nothing.
  Recorder recorder;
  BRAlbumsControl albums(BRAlbumServices(apptest::context()), recorder.module());
  albums.onAlbumSelectionChanged(ZRExploreKey(QStringLiteral("album:1")));
  EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(browse_albums_control, ASmartAlbumPickedFromThePhotoViewsReturnsToTheGridWithItsOwnCriteria) {
  struct Case {
    const char* name;
    bool detail;
    bool compare;
    QStringList calls;
    QString locationName;
  };
  // From the grid a reset with new nodes is enough, and the location keeps its empty name. From
  // detail or compare the strategy type is set first, the reset leaves the nodes alone, the grid
  // opens last, and the location takes the album's name.
  const Case cases[] = {
      {"grid", false, false, {QStringLiteral("reset 4 0 1")}, QString()},
      {"detail",
       true,
       false,
       {QStringLiteral("type 4 0"), QStringLiteral("reset 4 0 0"), QStringLiteral("grid")},
       QStringLiteral("Best")},
      {"compare",
       false,
       true,
       {QStringLiteral("type 4 0"), QStringLiteral("reset 4 0 0"), QStringLiteral("grid")},
       QStringLiteral("Best")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    BRAlbumsControl albums(BRAlbumServices(apptest::context()), recorder.module());
    // The view is the one shown when the pick comes, not when the part was made.
    recorder.detail = c.detail;
    recorder.compare = c.compare;
    ZRExploreSearchParams params;
    params.setName(QStringLiteral("Best"));
    albums.onSmartAlbumSelectionChanged(&params);
    EXPECT_EQ(c.calls, recorder.calls);
    EXPECT_EQ(c.locationName, recorder.location->smartAlbumName());
    // Without a pane there is no smart album of the name to open.
    EXPECT_EQ(0, albums.openSmartAlbum(QStringLiteral("Best"), false));
  }
  Recorder recorder;
  BRAlbumsControl albums(BRAlbumServices(apptest::context()), recorder.module());
  // A null album means that none is selected, which must not reset a search that is shown.
  albums.onSmartAlbumSelectionChanged(nullptr);
  EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(browse_albums_control, NoAlbumStepIsMadeForWhatNoAlbumTakes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder is passed over whatever its name.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("trip.jpg")));
  // The file is really created, so it is its type that rules it out and not its absence.
  QFile text(dir.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.close();
  struct Case {
    const char* name;
    QList<QUrl> urls;
  };
  const Case cases[] = {
      {"none", {}},
      {"remote", {QUrl(QStringLiteral("https://example.invalid/a.jpg"))}},
      {"folder", {QUrl::fromLocalFile(dir.filePath(QStringLiteral("trip.jpg")))}},
      {"unsupported", {QUrl::fromLocalFile(text.fileName())}},
  };
  for (const Case& c : cases) {
    // With and without undo the outcome must be the same, since the urls are sorted out before
    // either way is taken.
    for (const bool undoable : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << undoable);
      Recorder recorder;
      BRAlbumsControl albums(BRAlbumServices(apptest::context()), recorder.module());
      EXPECT_EQ(0, albums.addUrlsToAlbum(ZRExploreKey(QStringLiteral("album:1")), c.urls, undoable));
      EXPECT_EQ(0, recorder.pushed);
      // Not even the controller is asked for, so the refusal comes before any work on the album.
      EXPECT_EQ(0, recorder.controllerAsks);
    }
  }
  Recorder recorder;
  BRAlbumsControl albums(BRAlbumServices(apptest::context()), recorder.module());
  // Empty lists end early too: the removal does not even ask which album is shown.
  EXPECT_EQ(0, albums.addKeysToAlbum(ZRExploreKey(QStringLiteral("album:1")), {}));
  EXPECT_EQ(0, albums.removeKeysFromShownAlbum({}));
  EXPECT_EQ(0, recorder.pushed);
  EXPECT_EQ(0, recorder.shownKeyAsks);
}

TEST_F(browse_albums_control, PhotosComeOutOfTheAlbumShownWhenAsked) {
  Recorder recorder;
  BRAlbumsControl albums(BRAlbumServices(apptest::context()), recorder.module());
  EXPECT_EQ(0, recorder.shownKeyAsks);
  // The result is 0 here as it is for an empty list, so the counts below are what tell a step made
  // from none.
  EXPECT_EQ(0, albums.removeKeysFromShownAlbum({ZRExploreKey(QStringLiteral("photo:1"))}));
  EXPECT_EQ(1, recorder.shownKeyAsks);
  EXPECT_EQ(1, recorder.controllerAsks);
  EXPECT_EQ(1, recorder.pushed);
}

}  // namespace

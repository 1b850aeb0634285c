// The sources part of the browse module on its own: what it reads of the module is read when
// it needs it (the watcher made after the part, the providers put in place later).
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRPreviewWatcher.h"
#include "BRSourcesControl.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// One call of the module's openPath callback, noted with its reset flag, so a test can check what
// was opened and how after the part returns.
struct Opened {
  ZRQtPath path;
  bool resetSearch;
  bool operator==(const Opened& other) const { return path == other.path && resetSearch == other.resetSearch; }
};

TEST(browse_sources_control, TheWatcherIsTheOneTheModuleHoldsWhenAsked) {
  apptest::App();
  QTemporaryDir root;
  const ZRQtPath early(root.path() + QStringLiteral("/Early"), true);
  const ZRQtPath late(root.path() + QStringLiteral("/Late"), true);
  std::unique_ptr<BRPreviewWatcher> watcher;
  BRSourcesControl::Module module;
  module.openPath = [](const ZRQtPath&, bool) {};
  // Holding the owner by reference rather than its pointer lets this one callback answer null now
  // and the real watcher once it is made further down.
  module.previewWatcher = [&watcher] { return watcher.get(); };
  BRSourcesControl part(BRServices(apptest::context()), module);

  // Before start-up makes the watcher the folder is remembered, and nothing else happens.
  EXPECT_EQ(0, part.watchPath(early));
  // Pausing with no watcher in place still takes effect, because the paused state can be read back
  // from the part itself.
  part.pauseFileWatchers(true);
  EXPECT_TRUE(part.fileWatchersPaused());
  part.pauseFileWatchers(false);

  watcher = std::make_unique<BRPreviewWatcher>(BRPreviewServices(apptest::context()), nullptr, 50, [] {});
  // Asking twice for the same folder lists it once. The part also keeps early from before, so it
  // ends with two folders while the new watcher was given just late.
  part.watchPath(late);
  part.watchPath(late);
  EXPECT_EQ((QList<ZRQtPath>{early, late}), part.watchedPaths());
  EXPECT_EQ((QList<ZRQtPath>{late}), watcher->watchedPaths());
  part.pauseFileWatchers(true);
  EXPECT_TRUE(part.fileWatchersPaused());
  part.unwatchPaths();
  EXPECT_TRUE(part.watchedPaths().isEmpty());
  EXPECT_TRUE(watcher->watchedPaths().isEmpty());
}

TEST(browse_sources_control, OnlyTheProvidersInPlaceWhenAskedChooseAndOnlyAnAskingOpenPrompts) {
  apptest::App();
  QTemporaryDir root;
  const ZRQtPath chosen(root.path() + QStringLiteral("/Chosen"), true);
  QList<Opened> opened;
  BRSourcesControl::Module module;
  module.openPath = [&opened](const ZRQtPath& path, bool resetSearch) { opened.append({path, resetSearch}); };
  module.previewWatcher = [] { return nullptr; };
  BRSourcesControl part(BRServices(apptest::context()), module);
  int prompts = 0;
  // The four sources are empty or off, so a folder can come from nowhere but the prompt, which
  // counts its calls and answers with chosen.
  BRDefaultSourceProviders none;
  none.favorites = [] { return QList<ZRQtPath>(); };
  none.volumes = [] { return QList<ZRQtPath>(); };
  none.cloudServices = [] { return QList<ZRQtPath>(); };
  none.sandboxed = [] { return false; };
  none.prompt = [&] {
    ++prompts;
    return chosen;
  };
  part.setDefaultSourceProviders(none);

  // With false the call must fail quietly: no prompt and no folder opened. selectDefaultSource,
  // below, is the asking way in and opens the answer with the search reset.
  EXPECT_FALSE(part.openDefaultSource(false));
  EXPECT_EQ(0, prompts);
  EXPECT_TRUE(opened.isEmpty());
  part.selectDefaultSource();
  EXPECT_EQ(1, prompts);
  ASSERT_EQ(1, opened.size());
  EXPECT_EQ(chosen.text(), opened.first().path.text());
  EXPECT_TRUE(opened.first().path.isFolder());
  EXPECT_TRUE(opened.first().resetSearch);
}

}  // namespace

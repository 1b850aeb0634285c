// The detail view's parts: the document cache, the photo iterator, the preview loader and
// its queue, the read-ahead and the stack-building render thread.
#include "BrowseDetailTestSupport.h"
#include "AppServicesForTests.h"

#include "BRDetailViewCache.h"
#include "BRDetailViewIterator.h"
#include "BRDetailViewLoadCmd.h"
#include "BRDetailViewLoader.h"
#include "BRDetailViewPreflightController.h"
#include "EditCommandsTestSupport.h"
#include "PCStackCtrlr.h"

#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using detailtest::Doc;
using detailtest::FakeGrid;
using detailtest::Key;
using detailtest::WaitFor;

namespace {

// ---- The document cache ------------------------------------------------------------------------

struct CacheFixture {
  // The stack class is registered before a test makes or stores a stack. The constructor's new
  // gives the fixture the one cache reference that the destructor gives back.
  CacheFixture() : cache(new BRDetailViewCache()) {
    apptest::App();
    detailtest::RegisterStack();
    // The cache hands over a stack it no longer wants instead of releasing it, so this function
    // must drop the reference the cache held. The count tells the tests exactly when a hand-over
    // happened.
    cache->setReleaseFunction([this](PCStackCtrlr* stack) {
      ++releasedStacks;
      stack->Release();
    });
  }
  ~CacheFixture() { cache->Release(); }
  // Stores a small document the way the view would. The cache keeps its own reference, so the one
  // from Doc is released at once. The cache drops surplus entries in a queued call, so events must
  // run before a test asks what is left; otherwise entries over the limit would still be there.
  void store(const ZRExploreKey& key, bool fullSize) {
    __ZRDoc* doc = Doc(40, 30);
    cache->store(key, doc, false, nullptr, fullSize);
    ZRDocRelease(doc);
    QCoreApplication::processEvents();  // the queued reduce
  }
  BRDetailViewCache* cache;
  int releasedStacks = 0;
};

// The weights are nominal, 300 MB for a preview and 500 MB for a full size: every document here is
// 40 by 30 pixels, so they cannot come from the real pixel count. Seven previews make 2100 MB,
// above 2048, and dropping photo 0 brings the sum to 1800. In the last case photo 0 is a full
// size, so one drop takes 2200 down to 1700.
TEST(browse_detail_Cache, WeightsDropTheOldestBeyondTheLimit) {
  struct Case {
    const char* name;
    std::vector<bool> fullSizes;  // stored in this order, photo 0 first
    std::vector<int> kept;        // the photos left
  } cases[] = {
      {"six previews (1800 MB) stay", {false, false, false, false, false, false}, {0, 1, 2, 3, 4, 5}},
      {"a seventh (2100 MB) drops the oldest", {false, false, false, false, false, false, false}, {1, 2, 3, 4, 5, 6}},
      {"a full size weighs 500: five previews and one (2000 MB) stay", {false, false, false, false, false, true},
       {0, 1, 2, 3, 4, 5}},
      {"two full sizes and four previews (2200 MB) drop the oldest", {true, false, false, false, false, true},
       {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    CacheFixture f;
    // The cast comes before the multiplication because 2048 times 1048576 is 2 to the power of 31,
    // one more than a signed 32-bit int can hold.
    f.cache->setLimit(int64_t(2048) * 1048576);
    for (size_t i = 0; i < c.fullSizes.size(); ++i) f.store(ZRExploreKey(QString::number(i)), c.fullSizes[i]);
    std::vector<int> kept;
    for (size_t i = 0; i < c.fullSizes.size(); ++i)
      if (f.cache->contains(ZRExploreKey(QString::number(i)))) kept.push_back(int(i));
    EXPECT_EQ(c.kept, kept) << c.name;
  }
}

// On a machine with much memory the limit holds dozens of small photos' documents: the
// count bound keeps the newest only, whatever the limit, and a full-size one counts as one.
TEST(browse_detail_Cache, TheCountBoundKeepsTheNewestWhateverTheLimit) {
  struct Case {
    const char* name;
    // Zero means no count bound; the memory limit still applies.
    int32_t bound;
    int stored;
    int fullSizeAt;     // -1: none
    std::vector<int> kept;
  } cases[] = {
      {"no bound: twenty stay under a 16 GB limit", 0, 20, -1,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"six of twenty stay", 6, 20, -1, {14, 15, 16, 17, 18, 19}},
      {"six of twenty, the newest a full size", 6, 20, 19, {14, 15, 16, 17, 18, 19}},
      {"fewer than the bound all stay", 6, 4, -1, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    CacheFixture f;
    // Twenty previews weigh 6000 MB, far below these 16384 MB, so whatever is dropped here is
    // dropped by the count bound and not by weight.
    f.cache->setLimit(int64_t(16384) * 1048576);
    f.cache->setMaxEntries(c.bound);
    // With fullSizeAt at -1 the comparison is false for every index, so all photos are stored as
    // previews.
    for (int i = 0; i < c.stored; ++i) f.store(ZRExploreKey(QString::number(i)), i == c.fullSizeAt);
    std::vector<int> kept;
    for (int i = 0; i < c.stored; ++i)
      if (f.cache->contains(ZRExploreKey(QString::number(i)))) kept.push_back(i);
    EXPECT_EQ(c.kept, kept) << c.name;
    // The count is checked as well as the keys, so an entry that stays behind under some other key
    // would be noticed.
    EXPECT_EQ(static_cast<int32_t>(c.kept.size()), f.cache->count()) << c.name;
  }
}

// Covers the two limits of dropping: the newest entry is spared even when it alone is too heavy,
// and storing a photo again replaces what was held for it, including its stack.
TEST(browse_detail_Cache, TheEntryJustStoredStaysAndAStoreAgainReplacesItsStack) {
  CacheFixture f;
  f.cache->setLimit(int64_t(100) * 1048576);  // below one entry's weight
  f.store(Key("a"), false);
  EXPECT_TRUE(f.cache->contains(Key("a"))) << "alone above the limit, it stays";
  // The 500 MB full size is over the 100 MB limit by itself, yet the older photo goes and the new
  // one stays. If the newest could be dropped, the view would lose the document it has just
  // loaded.
  f.store(Key("b"), true);
  EXPECT_FALSE(f.cache->contains(Key("a")));
  EXPECT_TRUE(f.cache->contains(Key("b")));
  bool fullSize = false;
  EXPECT_TRUE(f.cache->contains(Key("b"), fullSize));
  EXPECT_TRUE(fullSize);

  // A stack stored with the document, then a new document and stack for the same photo:
  // the first stack goes to the release function, never released by the cache itself.
  auto* first = new PCStackCtrlr();
  // The test keeps its own reference to both stacks until the end. Their addresses therefore stay
  // valid for comparison after the cache has handed its references to the release function.
  auto* second = new PCStackCtrlr();
  __ZRDoc* doc = Doc(40, 30);
  f.cache->store(Key("b"), doc, true, BRDetailViewCache::kRawProxy, first, false, true);
  EXPECT_EQ(0, f.releasedStacks);
  // The same document is stored under the same key, with a different burned flag, image type and
  // stack. The get below must return the new values, which shows that the entry is replaced and
  // not merged.
  f.cache->store(Key("b"), doc, false, BRDetailViewCache::kDownsizedComposite, second, false, false);
  EXPECT_EQ(1, f.releasedStacks);
  __ZRDoc* got = nullptr;
  PCStackCtrlr* stack = nullptr;
  // Both flags start with the opposite of what is expected, so the checks can pass only if get
  // writes them.
  bool burned = true, fromDisk = true;
  BRDetailViewCache::ImageType type = BRDetailViewCache::kNone;
  // A successful get gives the caller a reference to the document and one to the stack. Both are
  // released below; leaving one out would leak it.
  ASSERT_TRUE(f.cache->get(Key("b"), got, burned, stack, type, fromDisk));
  EXPECT_EQ(second, stack);
  EXPECT_EQ(BRDetailViewCache::kDownsizedComposite, type);
  EXPECT_FALSE(burned);
  EXPECT_FALSE(fromDisk);
  ZRDocRelease(got);
  stack->Release();
  // This takes away the stack alone. The cache's reference to the second stack goes to the release
  // function, which makes the count 2, while the document remains readable.
  f.cache->clearStackCtrlr(Key("b"));
  EXPECT_EQ(2, f.releasedStacks);
  EXPECT_TRUE(f.cache->contains(Key("b"))) << "the document stays";
  first->Release();
  second->Release();
  ZRDocRelease(doc);

  // Reading a photo that is not there reports it and leaves the outputs alone.
  burned = true;
  // The flag was set to true just before, so the check shows that a miss still writes false into
  // it. A caller must go by the return value, not by the outputs.
  EXPECT_FALSE(f.cache->get(Key("none"), got, burned, stack, type, fromDisk));
  EXPECT_FALSE(burned);
}

TEST(browse_detail_Cache, LeftForItsIntervalItEmptiesUnlessCancelled) {
  CacheFixture f;
  // With an interval of zero the timer is due on the next pass of the event loop, so the test
  // needs no real waiting.
  f.cache->setClearInterval(0);
  f.store(Key("a"), false);
  f.cache->startClearTimer();
  f.cache->cancelClearTimer();
  // Two passes are run so that both the timer's own event and a clear it may have queued get their
  // chance to arrive. The entry must survive both.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.cache->contains(Key("a"))) << "a cancel keeps it, even when the timer had already fired";
  f.cache->startClearTimer();
  // This time nothing cancels the timer, so the cache empties by itself. It fires once: afterwards
  // it is no longer armed.
  EXPECT_TRUE(WaitFor([&] { return f.cache->count() == 0; }));
  EXPECT_FALSE(f.cache->isClearTimerArmed());
}

TEST(browse_detail_Cache, LimitsAboveTwoGibibytesKeepTheirMegabytes) {
  CacheFixture f;
  // The sum stays in 64 bits because its first factor is an int64_t. 64 GiB is 65536 MB, and the
  // extra 1048575 bytes are one short of another megabyte, so they are cut off and not rounded up.
  f.cache->setLimit(int64_t(64) * 1024 * 1048576 + 1048575);  // 64 GiB and almost a megabyte
  EXPECT_EQ(65536, f.cache->limitMB());
}

// ---- The iterator ------------------------------------------------------------------------------

struct IteratorFixture {
  // The grid's address is taken before the unique_ptr is moved into the iterator, since afterwards
  // the local pointer is empty. The keys mix folders with photos so that walking has something to
  // skip at the start and in the middle.
  IteratorFixture() {
    apptest::App();
    auto made = std::make_unique<FakeGrid>();
    grid = made.get();
    grid->keys = {Key("F1"), Key("P1"), Key("F2"), Key("P2"), Key("P3")};
    grid->folders = {Key("F1"), Key("F2")};
    iterator = std::make_unique<BRDetailViewIterator>(std::move(made));
  }
  // Borrowed: the iterator owns the grid, so this pointer is good for as long as the iterator
  // lives.
  FakeGrid* grid;
  std::unique_ptr<BRDetailViewIterator> iterator;
};

// The number of selected entries decides the way of walking. With one selected, all the grid's
// photos are walked, the ends stop, and the grid's selection moves along. With several, the walk
// stays inside the selection, goes round at its ends, and leaves the selection as it was.
TEST(browse_detail_Iterator, FoldersAreSkippedAndOnlyAMultipleSelectionWraps) {
  struct Step {
    const char* name;
    bool forwards;
    const char* expected;
  };
  struct Case {
    const char* name;
    QList<ZRExploreKey> selection;
    // The photo that must be current straight after the reset, before the first step. In the third
    // case it differs from the first selected entry, because that one is a folder.
    const char* start;
    std::vector<Step> steps;
    bool gridFollows;
  } cases[] = {
      {"one photo selected: all photos, no wrap",
       {Key("P1")},
       "P1",
       {{"next skips F2", true, "P2"}, {"next", true, "P3"}, {"next at the end stays", true, "P3"},
        {"back", false, "P2"}, {"back skips F2", false, "P1"}, {"back at the start stays, F1 never", false, "P1"}},
       true},
      {"three selected: the selection, wrapping",
       {Key("P1"), Key("P2"), Key("P3")},
       "P1",
       {{"next", true, "P2"}, {"next", true, "P3"}, {"next wraps", true, "P1"}, {"back wraps", false, "P3"}},
       false},
      {"a folder and two photos selected, the folder current: the photo after it",
       {Key("F2"), Key("P2"), Key("P3")},
       "P2",
       {{"next", true, "P3"}, {"next wraps past the folder", true, "P2"}},
       false},
  };
  for (const Case& c : cases) {
    IteratorFixture f;
    f.grid->select(c.selection);
    // The iterator reads the grid's selection at the reset, so the selection has to be made first.
    f.iterator->reset(false);
    EXPECT_EQ(Key(c.start), f.iterator->current()) << c.name;
    for (const Step& step : c.steps) {
      // A new spy for each step starts at zero, so one signal is demanded of every step, including
      // those that stay on the same photo.
      QSignalSpy changes(f.iterator.get(), &BRDetailViewIterator::imageChanged);
      const ZRExploreKey got = step.forwards ? f.iterator->next(true) : f.iterator->previous(true);
      EXPECT_EQ(Key(step.expected), got) << c.name << ": " << step.name;
      EXPECT_EQ(1, changes.count()) << c.name << ": " << step.name << " (re-sent also when it stays)";
      if (c.gridFollows) {
        EXPECT_EQ(QList<ZRExploreKey>{Key(step.expected)}, f.grid->selected) << c.name << ": " << step.name;
      } else {
        EXPECT_EQ(c.selection.size(), f.grid->selected.size()) << c.name << ": the selection stays";
      }
      // The iterator moves the grid itself here. A change signal from the grid would come back to
      // the iterator as if the user had changed the selection.
      EXPECT_EQ(0, f.grid->signalledChanges) << "the grid moves without its signal";
    }
  }
}

TEST(browse_detail_Iterator, DeselectingAndDeletingTheShownPhoto) {
  {
    // Deselecting P1 leaves P2 alone in the selection, so the iterator changes from walking the
    // selection to walking all photos. Its key list then equals the grid's, folders included, and
    // the next photo after P2 is P3, which was not selected.
    IteratorFixture f;
    f.grid->select({Key("P1"), Key("P2")});
    f.iterator->reset(false);
    ASSERT_EQ(Key("P1"), f.iterator->current());
    bool nothingLeft = true;
    f.iterator->deselectCurrent(nothingLeft);
    EXPECT_FALSE(nothingLeft);
    EXPECT_EQ(Key("P2"), f.iterator->current()) << "the other selected photo is shown";
    EXPECT_FALSE(f.iterator->isMultiSelection()) << "one left: all photos are walked";
    EXPECT_EQ(f.grid->keys, f.iterator->keys());
    EXPECT_EQ(Key("P3"), f.iterator->next(false));
  }
  {
    // Single-photo walking: the shown photo is deleted, the one after it takes its place.
    IteratorFixture f;
    // P2 stands at index 3 of F1, P1, F2, P2, P3. Once it is removed, index 3 holds P3, the photo
    // expected to be shown.
    f.grid->select({Key("P2")});
    f.iterator->reset(false);
    QSignalSpy changes(f.iterator.get(), &BRDetailViewIterator::imageChanged);
    f.grid->keys.removeAll(Key("P2"));
    f.grid->select({});
    // The keys and the selection are both changed before this one announcement. Announcing between
    // the two would show the iterator a grid that still selects a photo it no longer has.
    f.grid->changed();
    EXPECT_EQ(Key("P3"), f.iterator->current());
    ASSERT_EQ(1, changes.count());
    EXPECT_EQ(Key("P3"), changes.at(0).at(0).value<ZRExploreKey>());
  }
  {
    // The last photo goes: nothing showable is left.
    IteratorFixture f;
    // Only a folder remains after the deletion. Folders cannot be shown, so the iterator reports
    // an empty selection once and its current key becomes invalid, although the grid still has an
    // entry.
    f.grid->keys = {Key("F1"), Key("P1")};
    f.grid->select({Key("P1")});
    f.iterator->reset(false);
    QSignalSpy empty(f.iterator.get(), &BRDetailViewIterator::emptySelection);
    f.grid->keys = {Key("F1")};
    f.grid->select({});
    f.grid->changed();
    EXPECT_EQ(1, empty.count());
    EXPECT_FALSE(f.iterator->current().isValid());
  }
}

TEST(browse_detail_Iterator, NeighboursRekeyAndSetCurrent) {
  IteratorFixture f;
  // The folder sits between P1 and P2, so looking back from P2 has to pass over it to find P1.
  f.grid->keys = {Key("P1"), Key("F1"), Key("P2"), Key("P3"), Key("P4")};
  f.grid->folders = {Key("F1")};
  EXPECT_TRUE(f.iterator->getNextNKeys(8, ZRExploreKey()).isEmpty()) << "no current photo, no neighbours";
  f.grid->select({Key("P2")});
  f.iterator->reset(false);
  // An invalid key as the starting point means the current photo. Eight are asked for but two
  // exist after P2: the list is simply shorter and does not go round to the start.
  EXPECT_EQ((QList<ZRExploreKey>{Key("P3"), Key("P4")}), f.iterator->getNextNKeys(8, ZRExploreKey()));
  EXPECT_EQ((QList<ZRExploreKey>{Key("P1")}), f.iterator->getPreviousNKeys(8, ZRExploreKey()));
  EXPECT_EQ(Key("P4"), f.iterator->getNextKey(Key("P3")));
  EXPECT_FALSE(f.iterator->getNextKey(Key("P4")).isValid());
  EXPECT_TRUE(f.iterator->hasNext());
  EXPECT_TRUE(f.iterator->hasPrevious());
  // The showable count leaves the folder out and the total includes it, hence 4 and 5.
  EXPECT_EQ(4, f.iterator->showableCount());
  EXPECT_EQ(5, f.iterator->totalCount());

  // A renamed photo keeps its place: it is still current and P3 still follows it. The grid's own
  // list is not changed here, so the new key lives in the iterator.
  f.iterator->rekey(Key("P2"), Key("P2renamed"));
  EXPECT_EQ(Key("P2renamed"), f.iterator->current());
  EXPECT_EQ(Key("P3"), f.iterator->getNextKey(ZRExploreKey()));
  EXPECT_FALSE(f.iterator->setCurrent(Key("absent"), true));
  // The spy is made after the failed attempt, so the one signal counted belongs to the move to P4.
  QSignalSpy changes(f.iterator.get(), &BRDetailViewIterator::imageChanged);
  EXPECT_TRUE(f.iterator->setCurrent(Key("P4"), true));
  EXPECT_EQ(1, changes.count());
  EXPECT_TRUE(f.iterator->atEnd());
  // The direction follows the last move: 1 after going forwards from P2renamed to P4, 0 after
  // going back.
  EXPECT_EQ(1, f.iterator->adapter()->currentDirection());
  f.iterator->previous(false);
  EXPECT_EQ(0, f.iterator->adapter()->currentDirection());
}

// ---- The loader ----------------------------------------------------------------------------------

struct LoaderFixture : IDetailViewLoaderListener {
  // The fixture is the loader's listener and also supplies its clock and its requests. A test
  // therefore controls when a request is due and what it asks for, with no real photo files.
  LoaderFixture() : service(new FakePreviewSvc()) {
    apptest::App();
    loader = std::make_unique<BRDetailViewLoader>(BRServices(apptest::context()), service, nullptr);
    loader->setListener(this);
    // Time moves only when a test adds to the clock, so waiting times can be checked to the
    // millisecond. The value is atomic because an activated loader reads it on its own thread
    // while the test changes it.
    loader->setClock([this] { return clock.load(); });
    // Stands in for looking a photo up. The key's name decides the outcome: a leading R makes it
    // raw, and membership in the unavailable set makes it one that cannot be shown. The new params
    // are not released here; they go to the loader with the request.
    loader->setRequestMaker([this](const ZRExploreKey& key, BRDetailViewLoader::PhotoRequest& request) {
      request.params = new ZRPreviewSvcParams(ZRQtPath(QStringLiteral("/photos/") + key.show() + QStringLiteral(".jpg")));
      request.params->setKey(key);
      request.unavailable = unavailable.contains(key);
      request.raw = key.show().startsWith(QLatin1Char('R'));
      return 0;
    });
  }
  // The loader goes first because it uses the service and calls back into this fixture. After that
  // the fixture gives up its reference to the service.
  ~LoaderFixture() override {
    loader.reset();
    service->Release();
  }
  // This filters the service's log of calls, so it counts jobs ever queued, by the loader or by
  // another client, including those since finished or cancelled.
  QStringList queued() const { return service->calls().filter(QStringLiteral("queueJob:")); }
  // Looks only among the jobs still pending, so it returns 0 for a photo whose job has ended, been
  // cancelled or not been queued yet.
  int32_t jobOf(const char* name) const {
    for (int32_t id : service->pendingJobs())
      if (service->jobParams(id)->key() == Key(name)) return id;
    return 0;
  }

  void error(const ZRExploreKey& key, int32_t) override { heard.append(QStringLiteral("error:") + key.show()); }
  void notSupported(const ZRExploreKey& key) override { heard.append(QStringLiteral("notSupported:") + key.show()); }
  void previewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable*) override {
    heard.append(QStringLiteral("ready:") + key.show());
  }
  void lowResPreviewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable*) override {
    heard.append(QStringLiteral("lowRes:") + key.show());
  }
  bool isFastPreviewMode() const override { return false; }

  FakePreviewSvc* service;
  std::unique_ptr<BRDetailViewLoader> loader;
  std::atomic<int64_t> clock{1000};
  QSet<ZRExploreKey> unavailable;
  QStringList heard;
};

// The wait runs from the first request and a repeat does not restart it. With the clock starting
// at 1000, the repeat comes at 1100, nothing is due at 1329, and the job is queued at 1330.
TEST(browse_detail_Loader, FitRequestsWait330MillisecondsAndCountOnce) {
  LoaderFixture f;
  bool unavailable = true;
  const ZRSize fit{800, 600};
  ASSERT_EQ(0, f.loader->loadFit(Key("A"), fit, true, false, unavailable));
  EXPECT_FALSE(unavailable);
  f.clock += 100;
  ASSERT_EQ(0, f.loader->loadFit(Key("A"), fit, true, false, unavailable));
  EXPECT_EQ(1, f.loader->queuedRequests().size()) << "a photo already waiting is not queued twice";
  f.clock += 229;
  // The thread is not running in this test, so due requests are handled right here and the checks
  // after it need no waiting.
  f.loader->processDueRequests();
  EXPECT_TRUE(f.queued().isEmpty()) << "329 ms after the first: not due yet";
  f.clock += 1;
  f.loader->processDueRequests();
  ASSERT_EQ(1, f.queued().size());
  ZRPreviewSvcParams* params = f.service->jobParams(f.jobOf("A"));
  ASSERT_NE(nullptr, params);
  EXPECT_EQ(QStringLiteral("DV2"), params->clientName());
  EXPECT_EQ(f.loader->clientID(), params->clientID());
  EXPECT_NE(-1, params->clientID()) << "a client id of its own";
  EXPECT_EQ(100, params->priority());
  EXPECT_EQ(kPreviewSvcKindPreview, params->kindFlags());
  EXPECT_EQ(fit.width, params->size().width);

  // A later request of a photo whose job waits in the service only raises its priority.
  ASSERT_EQ(0, f.loader->loadFit(Key("A"), fit, true, true, unavailable));
  f.clock += 330;
  f.loader->processDueRequests();
  EXPECT_EQ(1, f.queued().size());
  // The same params object is read again: its priority went from 100, a neighbour's, to 120, the
  // shown photo's, without a second job being queued.
  EXPECT_EQ(120, params->priority());
}

TEST(browse_detail_Loader, TheShownPhotoDropsTheWaitingRequests) {
  LoaderFixture f;
  bool unavailable = false;
  const ZRSize fit{800, 600};
  f.loader->loadFit(Key("N1"), fit, true, false, unavailable);
  f.loader->loadFit(Key("N2"), fit, true, false, unavailable);
  // The fourth argument says that this photo is the one shown. That makes the two neighbours'
  // requests pointless, and they are dropped before they have cost the service anything.
  f.loader->loadFit(Key("C"), fit, true, true, unavailable);
  const QList<BRDetailViewLoader::PhotoLoad> waiting = f.loader->queuedRequests();
  ASSERT_EQ(1, waiting.size());
  EXPECT_EQ(Key("C"), waiting.first().key);
  // A raw photo shown and accurate gets all processors and the whole develop.
  f.loader->loadFit(Key("R1"), fit, true, true, unavailable);
  f.clock += 330;
  f.loader->processDueRequests();
  ZRPreviewSvcParams* raw = f.service->jobParams(f.jobOf("R1"));
  ASSERT_NE(nullptr, raw);
  // Compare the plain photo of the test before, which got the preview kind. The leading R makes
  // this one raw, and being shown gives it priority 120.
  EXPECT_EQ(kPreviewSvcKindRawAccurate, raw->kindFlags());
  EXPECT_EQ(ZRProcessGetNumProcessors(), raw->threadCount());
  EXPECT_EQ(120, raw->priority());
}

// A job can end on a service thread before queueJob has returned to the request (a picture
// the service holds in memory is handed over at once): the next request of the photo is
// queued, not taken for the first one still coming, which would leave the view empty.
TEST(browse_detail_Loader, AJobThatEndsBeforeItsRequestReturnsIsNotTakenForOneStillComing) {
  const struct {
    const char* name;
    bool fullSize;
  } cases[] = {{"fit", false}, {"full size", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoaderFixture f;
    // The job finishes inside queueJob, before the loader has been given its id. A loader that
    // noted the id afterwards without checking would remember a job that has already ended.
    f.service->setOnQueued([&](int32_t id, ZRPreviewSvcParams*) { f.service->finishJob(id, nullptr); });
    bool unavailable = false;
    // A full size is queued immediately, while a fit request first has to wait its 330 ms, so only
    // that branch moves the clock.
    auto request = [&] {
      if (c.fullSize) {
        EXPECT_EQ(0, f.loader->loadActualPixels(Key("A"), unavailable));
      } else {
        EXPECT_EQ(0, f.loader->loadFit(Key("A"), ZRSize{800, 600}, true, true, unavailable));
        f.clock += 330;
        f.loader->processDueRequests();
      }
    };
    request();
    ASSERT_EQ(1, f.queued().size());
    EXPECT_EQ(QStringList{QStringLiteral("ready:A")}, f.heard);
    EXPECT_EQ(0, f.loader->compositeJobID());
    EXPECT_FALSE(f.loader->hasFitJob(Key("A")));
    request();
    EXPECT_EQ(2, f.queued().size()) << "the second request was taken for the first, which had ended";
    EXPECT_EQ(2, f.heard.size());
    // The callback refers to the fixture, so it is taken away before the fixture is torn down.
    f.service->setOnQueued(nullptr);
  }
}

// At most one full-size job is kept. Asking for the same photo again changes nothing, another
// photo cancels the old job, and a fit job cancels it too, since the view has gone back to fit.
TEST(browse_detail_Loader, FullSizeJobsOnePerPhotoAndAFitJobCancelsThem) {
  LoaderFixture f;
  bool unavailable = false;
  ASSERT_EQ(0, f.loader->loadActualPixels(Key("A"), unavailable));
  ASSERT_EQ(0, f.loader->loadActualPixels(Key("A"), unavailable));
  EXPECT_EQ(1, f.queued().size()) << "the same photo's full size is coming already";
  const int32_t first = f.loader->compositeJobID();
  ASSERT_NE(0, first);
  EXPECT_EQ(kPreviewSvcKindFullSize, f.service->jobParams(first)->kindFlags());
  // Full sizes start above the shown photo's fit priority of 120, and the next one gets one more,
  // so 121 is followed by 122.
  EXPECT_EQ(121, f.service->jobParams(first)->priority());

  ASSERT_EQ(0, f.loader->loadActualPixels(Key("B"), unavailable));
  EXPECT_TRUE(f.service->calls().contains(QStringLiteral("cancelJob:%1").arg(first)));
  const int32_t second = f.loader->compositeJobID();
  EXPECT_EQ(Key("B"), f.loader->compositeKey());
  EXPECT_EQ(122, f.service->jobParams(second)->priority()) << "the newest wins";

  // Even a fit request for a photo that is not shown cancels the full size. It does so when it
  // becomes due and is queued, hence the 330 ms before the check.
  f.loader->loadFit(Key("C"), ZRSize{800, 600}, true, false, unavailable);
  f.clock += 330;
  f.loader->processDueRequests();
  EXPECT_TRUE(f.service->calls().contains(QStringLiteral("cancelJob:%1").arg(second)));
  EXPECT_EQ(0, f.loader->compositeJobID());
}

// Actual Pixels pressed while fit requests still wait (the shown photo's own and its
// neighbours' read ahead): none of them, once due, may cancel the full size, or the view
// stays at fit.
TEST(browse_detail_Loader, AFullSizeRequestOutlivesTheFitRequestsWaitingBeforeIt) {
  LoaderFixture f;
  bool unavailable = false;
  const ZRSize fit{800, 600};
  struct Case {
    const char* name;
    QList<std::pair<const char*, bool>> waiting;  // photo, shown
  } cases[] = {
      {"the photo's own", {{"A", true}}},
      {"the neighbours' read ahead", {{"C", false}, {"B", false}}},
      {"both", {{"C", false}, {"B", false}, {"A", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [photo, shown] : c.waiting) ASSERT_EQ(0, f.loader->loadFit(Key(photo), fit, true, shown, unavailable));
    f.clock += 100;
    // The last argument marks a full size the user asked for. It drops the fit requests still
    // waiting, whereas the same call without it leaves them.
    ASSERT_EQ(0, f.loader->loadActualPixels(Key("A"), unavailable, true));
    const int32_t full = f.loader->compositeJobID();
    ASSERT_NE(0, full);
    // By now 430 ms have passed since the fit requests were made, so one that had survived would
    // be due and would cancel the full size.
    f.clock += 330;
    f.loader->processDueRequests();
    EXPECT_FALSE(f.service->calls().contains(QStringLiteral("cancelJob:%1").arg(full)));
    EXPECT_EQ(full, f.loader->compositeJobID());
    EXPECT_EQ(Key("A"), f.loader->compositeKey());
    EXPECT_TRUE(f.loader->queuedRequests().isEmpty());
    // The user moves on to another photo: its fit still cancels the full size.
    ASSERT_EQ(0, f.loader->loadFit(Key("D"), fit, true, true, unavailable));
    f.clock += 330;
    f.loader->processDueRequests();
    EXPECT_TRUE(f.service->calls().contains(QStringLiteral("cancelJob:%1").arg(full)));
    EXPECT_EQ(0, f.loader->compositeJobID());
    // All cases share one fixture, so D's job is removed before the next case begins. The log of
    // calls does carry over, which is why the checks look for this case's own job id.
    f.loader->cancelJobsFor(Key("D"));
  }
}

// A full size the view asks for itself (a zoom that reached 100 %) leaves the fit requests
// waiting: the photo stepped to next is fitted, and its fit cancels the full size, instead
// of the view staying at 100 %.
TEST(browse_detail_Loader, AFullSizeTheViewAsksForItselfLeavesTheWaitingFitRequests) {
  LoaderFixture f;
  bool unavailable = false;
  const ZRSize fit{800, 600};
  ASSERT_EQ(0, f.loader->loadFit(Key("B"), fit, true, true, unavailable));
  f.clock += 100;
  // Without the last argument the waiting request for B is kept. It becomes due 330 ms after it
  // was made, and its job then replaces the full size of A.
  ASSERT_EQ(0, f.loader->loadActualPixels(Key("A"), unavailable));
  const int32_t full = f.loader->compositeJobID();
  ASSERT_NE(0, full);
  EXPECT_FALSE(f.loader->queuedRequests().isEmpty());
  f.clock += 330;
  f.loader->processDueRequests();
  EXPECT_TRUE(f.service->calls().contains(QStringLiteral("cancelJob:%1").arg(full)));
  EXPECT_NE(full, f.loader->compositeJobID());
  f.loader->cancelJobsFor(Key("B"));
}

TEST(browse_detail_Loader, ResultsErrorsAndUnavailablePhotosReachTheListener) {
  LoaderFixture f;
  bool unavailable = false;
  f.unavailable.insert(Key("gone"));
  f.loader->loadFit(Key("gone"), ZRSize{800, 600}, true, true, unavailable);
  f.loader->loadFit(Key("A"), ZRSize{800, 600}, true, false, unavailable);
  f.clock += 330;
  f.loader->processDueRequests();
  EXPECT_TRUE(f.heard.contains(QStringLiteral("notSupported:gone")))
      << "a photo that cannot be shown is reported, so the shown photo gets the unavailable picture";
  const int32_t job = f.jobOf("A");
  ASSERT_NE(0, job);
  EXPECT_TRUE(f.loader->hasFitJob(Key("A")));
  __ZRDoc* doc = Doc(800, 600);
  // The service delivers the picture to its listeners, and the loader forgets the job as it passes
  // the result on, so A could be requested afresh.
  f.service->finishJob(job, doc);
  ZRDocRelease(doc);
  EXPECT_TRUE(f.heard.contains(QStringLiteral("ready:A")));
  EXPECT_FALSE(f.loader->hasFitJob(Key("A")));

  // Another client's result of the same photo is not the loader's; its error is heard,
  // and the controller decides by the photo.
  auto* other = new ZRPreviewSvcParams(ZRQtPath(QStringLiteral("/photos/B.jpg")));
  other->setKey(Key("B"));
  other->setClientName(QStringLiteral("BrowseGridView"));
  // The client id is what tells the two apart: the service announces results to everyone
  // listening, and the loader passes on those with its own id.
  other->setClientID(f.service->makeClientID(QStringLiteral("grid")));
  ASSERT_EQ(0, f.service->queueJob(other));
  // The id is read before the test gives up its reference. The service holds its own for as long
  // as the job is pending.
  const int32_t otherJob = other->jobID();
  other->Release();
  f.heard.clear();
  doc = Doc(100, 100);
  f.service->finishJob(otherJob, doc);
  ZRDocRelease(doc);
  EXPECT_TRUE(f.heard.isEmpty());
  f.loader->loadFit(Key("C"), ZRSize{800, 600}, true, false, unavailable);
  f.clock += 330;
  f.loader->processDueRequests();
  f.service->failJob(f.jobOf("C"), kZRInvalidDataErr, 0);
  // The log was emptied before, so this one entry also shows that a failed job is not reported as
  // ready.
  EXPECT_EQ(QStringList{QStringLiteral("error:C")}, f.heard);
}

// Uses the loader's real thread, where the tests above call processDueRequests themselves. Checks
// on what the thread does must therefore wait for it.
TEST(browse_detail_Loader, TheThreadRunsDueRequestsAndStoppingJoinsItAndClearsOnlyItsOwnWork) {
  LoaderFixture f;
  auto* other = new ZRPreviewSvcParams(ZRQtPath(QStringLiteral("/photos/grid.jpg")));
  other->setClientID(f.service->makeClientID(QStringLiteral("grid")));
  ASSERT_EQ(0, f.service->queueJob(other));
  const int32_t otherJob = other->jobID();
  other->Release();

  f.loader->activate();
  bool unavailable = false;
  f.loader->loadFit(Key("A"), ZRSize{800, 600}, true, true, unavailable);
  f.clock += 330;
  // The thread sleeps in real time and cannot notice that the test's clock has moved, so it has to
  // be woken to look again.
  f.loader->wake();
  ASSERT_TRUE(WaitFor([&] { return f.jobOf("A") != 0; }));
  // B is left waiting and A pending in the service, so stopping has both kinds of work to clear.
  f.loader->loadFit(Key("B"), ZRSize{800, 600}, true, false, unavailable);
  f.loader->deactivate();
  EXPECT_FALSE(f.loader->isRunning());
  EXPECT_TRUE(f.loader->queuedRequests().isEmpty());
  EXPECT_EQ(0, f.jobOf("A")) << "the loader's own work is cleared";
  EXPECT_TRUE(f.service->pendingJobs().contains(otherJob)) << "another client's job is left alone";

  // Requests made while stopped run after the next activation.
  f.loader->loadFit(Key("B"), ZRSize{800, 600}, true, false, unavailable);
  f.clock += 330;
  // The clock was moved on beforehand, so B is already due when the thread starts and no wake is
  // needed.
  f.loader->activate();
  ASSERT_TRUE(WaitFor([&] { return f.jobOf("B") != 0; }));
  f.loader->deactivate();
}

// ---- The read-ahead ------------------------------------------------------------------------------

struct ReadAheadFixture : BRDetailViewPreflightController::Client {
  // Thirty photos without folders, so P10 has ten photos before it and more than ten after it, and
  // neither direction runs short. The fixture is also the client that receives the requests.
  ReadAheadFixture() : cache(new BRDetailViewCache()) {
    apptest::App();
    auto made = std::make_unique<FakeGrid>();
    grid = made.get();
    for (int i = 0; i < 30; ++i) grid->keys.append(ZRExploreKey(QStringLiteral("P%1").arg(i)));
    iterator = std::make_unique<BRDetailViewIterator>(std::move(made));
    preflight = std::make_unique<BRDetailViewPreflightController>(this, cache, iterator.get());
  }
  ~ReadAheadFixture() override { cache->Release(); }
  // Selecting a single photo makes the iterator walk the whole grid, which gives the read-ahead
  // its neighbours.
  void show(int index) {
    grid->select({grid->keys.at(index)});
    iterator->reset(false);
  }
  QStringList asked() const { return requests; }

  bool isRaw(const ZRExploreKey&) override { return false; }
  // Nothing counts as cached in fit size, so a photo is left out of the read-ahead only if the
  // document cache has it.
  bool hasCachedFitSize(const ZRExploreKey&) override { return false; }
  ZRSize getFitSize() override { return ZRSize{800, 600}; }
  bool isFastPreviewMode() const override { return false; }
  // Requests are recorded and not carried out. A star marks one made for the current photo; the
  // expected lists have none, since reading ahead must not pass for showing.
  int32_t requestFit(const ZRExploreKey& key, const ZRSize&, bool, bool isCurrent) override {
    requests.append(key.show() + (isCurrent ? QStringLiteral("*") : QString()));
    return 0;
  }

  BRDetailViewCache* cache;
  FakeGrid* grid;
  std::unique_ptr<BRDetailViewIterator> iterator;
  std::unique_ptr<BRDetailViewPreflightController> preflight;
  QStringList requests;
};

TEST(browse_detail_ReadAhead, DirectionsFirstLoadAndSuspension) {
  {
    ReadAheadFixture f;
    f.show(10);
    f.preflight->initialPreflight();
    EXPECT_EQ((QStringList{"P11", "P12", "P13", "P14", "P15", "P9", "P8", "P7", "P6", "P5"}), f.asked())
        << "the next five, then the previous five";
  }
  {
    ReadAheadFixture f;
    f.show(10);
    __ZRDoc* doc = Doc(80, 60);
    f.cache->store(Key("P12"), doc, false, BRDetailViewCache::kDownsizedComposite, nullptr, false, false);
    ZRDocRelease(doc);
    // Ten photos ahead of P10 are considered, P11 to P20. P12 is in the cache, which leaves nine.
    f.preflight->fitLoaded();
    EXPECT_EQ((QStringList{"P20", "P19", "P18", "P17", "P16", "P15", "P14", "P13", "P11"}), f.asked())
        << "no hint: forwards, farthest first, without the photo that has a preview";
    f.requests.clear();
    f.preflight->hintPrevious();  // the left arrow
    f.preflight->fitLoaded();
    EXPECT_EQ((QStringList{"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}), f.asked());
    f.requests.clear();
    // From P10 to P14 is a step of four and still counts as going forwards; from P10 to P25 is
    // fifteen and resets the hint to none.
    f.preflight->hintLoad(Key("P10"), Key("P14"));
    EXPECT_EQ(BRDetailViewPreflightController::kHintNext, f.preflight->hint());
    f.preflight->hintLoad(Key("P10"), Key("P25"));
    EXPECT_EQ(BRDetailViewPreflightController::kHintNone, f.preflight->hint()) << "a jump is no direction";
    // Suspension stops both ways of starting a read-ahead. A fit request queued now would cancel
    // the full size being loaded.
    f.preflight->setSuspended(true);  // a full size is wanted
    f.preflight->fitLoaded();
    f.preflight->initialPreflight();
    EXPECT_TRUE(f.asked().isEmpty());
  }
}

// ---- The render thread ---------------------------------------------------------------------------

TEST(browse_detail_LoadCmd, BuildsAStackOnItsThreadOneAtATime) {
  apptest::App();
  detailtest::RegisterStack();
  BRDetailViewLoadCmd command{BRServices(apptest::context())};
  // This starts the thread that builds the stacks, so it has to come before the first load.
  ASSERT_EQ(0, command.initialize());
  PCStackCtrlr* stack = nullptr;
  EXPECT_EQ(kZRBadArgumentErr, command.load(nullptr, false, nullptr, ZRSize{10, 10}, nullptr, false, stack));
  // The full size is 4000 by 3000 and the preview 800 by 600. The stack describes the photo at
  // full size and draws from the preview, so its proxy magnification is 800 / 4000 = 0.2.
  __ZRDoc* doc = Doc(4000, 3000, 800, 600);
  ASSERT_EQ(0, command.load(doc, false, nullptr, ZRSize{4000, 3000}, nullptr, false, stack));
  ASSERT_NE(nullptr, stack);
  EXPECT_FLOAT_EQ(4000, stack->filteredImageRectAt100().width);
  EXPECT_FLOAT_EQ(0.2f, stack->proxyMag());
  EXPECT_TRUE(stack->imageLoaded());
  EXPECT_NE(nullptr, stack->colorToneBundle()) << "configured with its standard groups";
  // A successful load gives the caller a reference to the new stack, to be released when it is
  // done with.
  stack->Release();

  // Catalogue dimensions of the sensor and an upright picture: the rectangle follows.
  __ZRDoc* upright = Doc(3000, 4000, 600, 800);
  // The size passed in says landscape and the document says portrait. The document wins, or the
  // picture would be placed in a rectangle lying on its side.
  ASSERT_EQ(0, command.load(upright, false, nullptr, ZRSize{4000, 3000}, nullptr, false, stack));
  EXPECT_FLOAT_EQ(3000, stack->filteredImageRectAt100().width);
  EXPECT_FLOAT_EQ(4000, stack->filteredImageRectAt100().height);
  stack->Release();
  ZRDocRelease(upright);

  // A document without a picture gives no stack and the thread goes on.
  __ZRDoc* empty = ZRDocCreate();
  // The variable still holds the address of the stack released above, so the null check shows that
  // a failed load clears it and leaves no stale pointer.
  EXPECT_EQ(kZRInvalidDataErr, command.load(empty, false, nullptr, ZRSize{10, 10}, nullptr, false, stack));
  EXPECT_EQ(nullptr, stack);
  ZRDocRelease(empty);
  ASSERT_EQ(0, command.load(doc, true, nullptr, ZRSize{800, 600}, nullptr, false, stack));
  stack->Release();
  EXPECT_EQ(0, command.blockUntilReady());
  command.teardown();
  // The document is still valid, so the error comes from the missing thread. Load reports it and
  // does not wait for an answer that cannot come.
  EXPECT_EQ(kZRNoResultErr, command.load(doc, true, nullptr, ZRSize{800, 600}, nullptr, false, stack))
      << "no thread after the teardown";
  ZRDocRelease(doc);
}

// A photo whose settings hold a retouch stroke is drawn with it: the build writes the
// stroke into the stack's base at the size the detail view draws.
TEST(browse_detail_LoadCmd, AStackWithRetouchingHasItsStrokesInItsBase) {
  apptest::App();
  detailtest::RegisterStack();
  // The stroke over a dark dot, in full-size pixels: at the preview's 0.2 it covers the
  // dot at (12, 24).
  bundletest::Ref<PCStackCtrlr> settings = edittest::NewStack(4000, 3000);
  // The stroke has to be in the settings before they are archived, since the archive is all that
  // load gets of them.
  edittest::AddBlemishStroke(settings.get(), ZRPointF{60, 120}, 25, 30);
  CFDataRef archive = nullptr;
  ASSERT_EQ(0, settings->createArchive(nullptr, archive));

  __ZRDoc* doc = Doc(4000, 3000, 800, 600);
  // A patch of 5 by 5 pixels with three floats each. Written at (10, 22) it covers 10 to 14 across
  // and 22 to 26 down, so its middle is (12, 24), which is the stroke's (60, 120) times 0.2.
  const std::vector<float> dark(5 * 5 * 3, 0.05f);
  ASSERT_EQ(0, ZRImageWrite(ZRDocGetIntermediatePreview(doc), ZRRect{10, 22, 5, 5}, 0, 2, dark.data(), 5 * 3 * 4));
  BRDetailViewLoadCmd command{BRServices(apptest::context())};
  ASSERT_EQ(0, command.initialize());
  PCStackCtrlr* stack = nullptr;
  ASSERT_EQ(0, command.load(doc, false, archive, ZRSize{4000, 3000}, nullptr, false, stack));
  ASSERT_NE(nullptr, stack);
  float rgb[3] = {0, 0, 0};
  // One pixel is read from the middle of the patch; a row of it is three floats, 12 bytes.
  ASSERT_EQ(0, ZRImageRead(stack->baseImage(), ZRRect{12, 24, 1, 1}, 0, 2, rgb, 3 * 4));
  EXPECT_GT(rgb[0], 0.3f) << "the dot is healed";
  // The document may be cached and used for another build, so the strokes must go into the stack's
  // own base. Healing the preview in place would put them there for good.
  ASSERT_EQ(0, ZRImageRead(ZRDocGetIntermediatePreview(doc), ZRRect{12, 24, 1, 1}, 0, 2, rgb, 3 * 4));
  EXPECT_FLOAT_EQ(0.05f, rgb[0]) << "the cached preview keeps its own pixels";
  EXPECT_FLOAT_EQ(4000, stack->origImageRectAt100().width);
  stack->Release();
  // The create call gave the test its own reference to the archive, which it has to release
  // itself.
  CFRelease(archive);
  ZRDocRelease(doc);
}

}  // namespace

// The cataloguer: a temporary tree catalogued with its metadata and the progress messages
// in their order, the depth limit, the pool's size, and nested pauses.
#include "ExploreTestSupport.h"

#include "ExploreServiceImpl.h"

#include <ZRQtBase/ZRConfig.h>
#include <ZRQtBase/ZRServiceDoor.h>
#include <ZRCore/ZRErrors.h>

#include <QMap>

#include <thread>

namespace exploretest {
namespace {

// Catalogues a small tree of four photos on three levels and checks the outcome by the stored
// metadata, the messages and the number of paused threads. Set-up writes the files without
// exploring them, so it is the cataloguing run that has to find them. That call returns when the
// run is over, so the pause test makes it on a second thread and resumes it from the first. One
// test replaces the fixture's service with one started on its own configuration, and the
// thread-count rule is checked without a service.
class CataloguerTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"a.jpg", "s1/b.jpg", "s1/s11/c.jpg", "s2/d.jpg"}) writeFile(root() + "/" + name, jpegBytes());
  }
  QString root() const { return photos() + "/Trip"; }
  bool catalogued(const QString& path) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(service()->readPhotoCopy(ZRExploreKey(path), photo), 0);
    if (!photo) return false;
    // A record alone does not count as catalogued; it must have metadata too. The properties are a
    // reference of their own, released separately and after the photo.
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    photo->Release();
    if (!properties) return false;
    properties->Release();
    return true;
  }
  // Waits, without sleeping, until the condition holds; false after the limit.
  static bool waitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + waitLimit();
    // The condition is tried before the clock is read, so one that already holds succeeds whatever
    // the limit. A steady clock keeps changes of the system time out of the wait.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::yield();
    }
    return true;
  }
};

TEST_F(CataloguerTest, ATreeIsCataloguedWithItsProgressInOrder) {
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(root())}, 0, nullptr), 0);
  for (const char* name : {"a.jpg", "s1/b.jpg", "s1/s11/c.jpg", "s2/d.jpg"})
    EXPECT_TRUE(catalogued(root() + "/" + name)) << name;

  std::vector<ZRExploreServiceChange> progress;
  // Kinds are compared as numbers: those from the start-of-folder kind up are kept, and the
  // sidecar kind is taken out by name.
  for (const ZRExploreServiceChange& change : takeChanges())
    if (change.kind() >= kExploreMessageStartProcessingWatchedFolder && change.kind() != kExploreMessageSidecarChanged)
      progress.push_back(change);
  // Fatal, because front() and back() on an empty vector are undefined. Two is the least a run can
  // give, its begin and its end.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front().kind(), kExploreMessageCatalogRootBegin);
  EXPECT_EQ(progress.back().kind(), kExploreMessageCatalogRootEnd);
  EXPECT_EQ(progress.front().key().show(), root());
  EXPECT_EQ(progress.back().key().show(), root());
  QMap<QString, QString> perFolder;  // the kinds 4 and 6 each folder reported, in order
  // Starting below zero lets a first report of 0 pass. If no report comes at all, the value stays
  // -1 and the check for 100 fails.
  float last = -1.0f;
  for (const ZRExploreServiceChange& change : progress) {
    EXPECT_GE(change.progress(), 0.0f);
    EXPECT_LE(change.progress(), 100.0f);
    if (change.kind() == kExploreMessageStartProcessingWatchedFolder) perFolder[change.key().show()] += "4";
    if (change.kind() == kExploreMessageStopProcessingWatchedFolder) perFolder[change.key().show()] += "6";
    if (change.kind() == kExploreMessageProcessingWatchedFolder) {
      EXPECT_EQ(change.key().show(), root());
      EXPECT_GE(change.progress(), last) << "progress never goes back";
      last = change.progress();
    }
  }
  EXPECT_EQ(last, 100.0f);
  // "46" means one start followed by one stop. A stop before its start would read "64", a folder
  // processed twice "4646", and a folder that should not be there would make the maps differ.
  const QMap<QString, QString> expected{
      {root(), "46"}, {root() + "/s1", "46"}, {root() + "/s1/s11", "46"}, {root() + "/s2", "46"}};
  EXPECT_EQ(perFolder, expected);
  EXPECT_EQ(service()->getWatchedFolderScanProgress(ZRQtPath(root(), true)), 100) << "none runs";
}

TEST_F(CataloguerTest, TheDepthLimitsTheLevels) {
  // Depth 1 goes one level below the given folder, so s1 is read and s1/s11 is not. The other
  // tests pass 0 and reach s1/s11 as well.
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(root())}, 1, nullptr), 0);
  EXPECT_TRUE(catalogued(root() + "/s1/b.jpg"));
  EXPECT_FALSE(catalogued(root() + "/s1/s11/c.jpg"));
  EXPECT_EQ(service()->catalogFolderSync({ZRExploreKey(QStringLiteral("album:x"))}, 0, nullptr), kZRBadArgumentErr);
}

TEST(CataloguerCores, TheConfiguredCountIsKeptWithinTheProcessors) {
  struct Case {
    int32_t configured, processors, threads;
  };
  // -1 asks for half the processors, rounded down but at least one: 8 gives 4, 3 gives 1. Other
  // values are held between 1 and the processor count, so 16 on 8 gives 8 and -5 gives 1; with 0
  // processors there is still one thread.
  const Case cases[] = {{-1, 8, 4}, {-1, 1, 1}, {-1, 3, 1}, {0, 8, 1}, {-5, 8, 1}, {3, 8, 3}, {16, 8, 8}, {2, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(explore::ExploreServiceImpl::catalogCores(c.configured, c.processors), c.threads)
        << c.configured << " on " << c.processors;
}

TEST_F(CataloguerTest, ACatalogueStartedWithAConfigurationAsksThatOneAndNotTheProcesss) {
  // One cataloguing thread, in a configuration of the test's own: a catalogue that asked
  // the process's configuration instead would be seen at its door.
  const QByteArray description = R"({"class_id":"model","version":1,"children":[
      {"class_id":"browse","display_name":"Browse","items":[
        {"name":"catalog_cores","display_name":"Cores","value_type":2,"value":1}]}]})";
  ZRConfig config;
  ASSERT_EQ(0, config.initialize(QStringLiteral("Catalogue Cores Handed"), description));
  // The configuration is handed over at the start, so the fixture's service has to end before
  // another can be started with it on the same database folder.
  stop();
  ASSERT_EQ(ZRExploreService::startService(ZRQtPath(databaseFolder(), true), false, false, &config), 0);
  service()->addListener(&mLog, 400);
  ZRServiceDoor::Watch watch;
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(root())}, 0, nullptr), 0);
  EXPECT_FALSE(watch.reached().contains(QStringLiteral("configuration model"))) << watch.reached().join(", ").toStdString();
  // A run that did nothing would not reach the configuration either, so the photos must be shown
  // to be catalogued.
  for (const char* name : {"a.jpg", "s1/b.jpg", "s1/s11/c.jpg", "s2/d.jpg"})
    EXPECT_TRUE(catalogued(root() + "/" + name)) << name;
}

TEST_F(CataloguerTest, PausesNestAndOneResumeNeverEndsAnothersPause) {
  // The service the fixture started is the catalogue's own.
  auto* impl = static_cast<explore::ExploreServiceImpl*>(service());
  ASSERT_NE(impl, nullptr);
  // Who pauses: the folders scan, a file operation, an export; resumed in varied orders.
  const char* callers[] = {"scan", "file operation", "export"};
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(std::string(callers[order[0]]) + " resumes first");
    // Three pauses are held before the run begins. Two resumes leave one in force; the third lets
    // the run go.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(service()->pauseCataloger(), 0);
    int32_t result = -1;
    // The call blocks while paused, so it needs a thread of its own. The result is written there
    // and read here only after the join.
    std::thread caller([&]() { result = service()->catalogFolderSync({ZRExploreKey(root())}, 0, nullptr); });
    // Resuming before the run has reached its pause would prove nothing, so the test first waits
    // until one thread reports itself paused.
    ASSERT_TRUE(waitFor([&]() { return impl->pausedCatalogerThreads() == 1; }));
    for (int resumed = 0; resumed < 2; ++resumed) {
      ASSERT_EQ(service()->resumeCataloger(), 0);
      EXPECT_EQ(impl->pausedCatalogerThreads(), 1) << "still paused by the others";
    }
    // Asked while the last pause still holds; after the next resume the answer would depend on how
    // far the run had come.
    EXPECT_EQ(service()->getWatchedFolderScanProgress(ZRQtPath(root() + "/s1", true)), 0);
    ASSERT_EQ(service()->resumeCataloger(), 0);
    caller.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(catalogued(root() + "/s1/s11/c.jpg"));
  }
  // An unpaired resume changes nothing: a later pause still holds.
  EXPECT_EQ(service()->resumeCataloger(), kZRBadArgumentErr);
  // Had the refused resume been counted, this pause would only make up for it, and the wait below
  // would never see a paused thread.
  ASSERT_EQ(service()->pauseCataloger(), 0);
  int32_t result = -1;
  std::thread caller([&]() { result = service()->catalogFolderSync({ZRExploreKey(root())}, 0, nullptr); });
  ASSERT_TRUE(waitFor([&]() { return impl->pausedCatalogerThreads() == 1; }));
  ASSERT_EQ(service()->resumeCataloger(), 0);
  caller.join();
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace exploretest

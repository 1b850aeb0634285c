// Service discovery through the real avahi daemon, restricted to the loopback interface:
// publishing, browsing and resolving "_mavrel._tcp." services in "local", renaming of a
// taken name, services that go away, the browse time-out, and the platform's errors when
// no daemon can be reached.
//
// The daemons come from avahi/avahi-fixture.sh, which every test process of this suite
// runs with its own pid: the first starts a system D-Bus and an avahi daemon that serves
// loopback only, later ones share them, and the script's watcher stops them when no test
// process is left. Without root the daemon tests are skipped; as root a daemon that does
// not come up is a failure.
#include "BaseNetService.h"
#include "ZRNetService.h"

#include <CoreFoundation/CoreFoundation.h>
#include "AvahiTestFixture.h"
#include "ZRWaitUntilItEnds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <net/if.h>
#include <sstream>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The discovery interface's kDNSServiceErr_Unknown: what Avahi's library reports when it
// cannot reach its daemon.
constexpr int32_t kPlatformUnknownErr = -65537;
constexpr int32_t kPlatformNameConflictErr = -65548;  // kDNSServiceErr_NameConflict
constexpr const char* kType = "_mavrel._tcp.";

// A platform string made from UTF-8, released at the end of a scope.
struct Text {
  explicit Text(const std::string& text)
      : ref(CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8)) {}
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() {
    if (ref) CFRelease(ref);
  }
  CFStringRef ref;
};

// Releases a service handle at the end of a scope.
struct ServiceRef {
  explicit ServiceRef(__ZRNetService* service = ZRNetServiceCreate()) : service(service) {}
  ServiceRef(const ServiceRef&) = delete;
  ServiceRef& operator=(const ServiceRef&) = delete;
  ~ServiceRef() { reset(); }
  void reset() {
    if (service) ZRNetServiceRelease(service);
    service = nullptr;
  }
  __ZRNetService* get() const { return service; }
  __ZRNetService* operator->() const { return service; }
  __ZRNetService* service;
};

// Names unique to this process, so that test processes running side by side never meet.
std::string UniqueName(const std::string& what) { return "Corvane Test " + std::to_string(getpid()) + " " + what; }
uint16_t UniquePort() { return static_cast<uint16_t>(20000 + getpid() % 20000); }

void Initialize(__ZRNetService* service, const std::string& name, const std::string& type, uint16_t port) {
  ASSERT_EQ(0, ZRNetServiceInitialize(service, Text("local").ref, Text(name).ref, Text(type).ref, port, true));
}

__ZRNetServiceRec* Find(__ZRNetService* service, const std::string& name) {
  return ZRNetServiceFindServiceWithName(service, Text(name).ref);
}

// Browses with `browser` until the name is found or the limit passes. Each browse waits
// only 100 milliseconds, which a loaded machine can overrun; the caller browses again.
__ZRNetServiceRec* BrowseUntilFound(__ZRNetService* browser, const std::string& name) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < limit) {
    const int32_t result = ZRNetServiceBrowse(browser);
    EXPECT_TRUE(result == 0 || result == BaseNetService::kNoReplyErr) << result;
    if (__ZRNetServiceRec* record = Find(browser, name)) return record;
  }
  return nullptr;
}

// Browses with fresh objects until the name is no longer found. The daemon keeps a
// withdrawn service in its cache for about a second (the goodbye's time to live), so a
// browse right after the withdrawal may still see it. A browse that saw nothing proves
// nothing on a loaded machine, so only browses that found `marker` (a publication that
// stays) count, and twice in a row.
bool GoneWithin(const std::string& name, const std::string& marker, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int absent = 0;
  while (absent < 2 && std::chrono::steady_clock::now() < end) {
    ServiceRef browser;
    Initialize(browser.get(), "", kType, 0);
    ZRNetServiceBrowse(browser.get());
    if (!Find(browser.get(), marker)) continue;
    if (Find(browser.get(), name)) {
      absent = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } else {
      ++absent;
    }
  }
  return absent == 2;
}

// The no-daemon probe: started by NetServiceNoDaemon with kProbeVariable naming a pipe,
// this program publishes, browses and resolves before the first test runs, writes the
// four results (publish, browse, resolve, whether the record got an address) and ends.
// It runs as a global environment of the test runner, once every static object of the
// program (the library's included) exists.
constexpr const char* kProbeVariable = "ZR_NETSERVICE_NO_DAEMON_PROBE_FD";

void RunNoDaemonProbe(const char* descriptor) {
  setenv("AVAHI_COMPAT_NOWARN", "1", 1);
  __ZRNetService* service = ZRNetServiceCreate();
  Text domain("local"), name("Corvane Lumex"), type(kType);
  ZRNetServiceInitialize(service, domain.ref, name.ref, type.ref, 4242, true);
  int32_t results[4];
  results[0] = ZRNetServicePublish(service);
  results[1] = ZRNetServiceBrowse(service);
  service->HandleBrowseReply(true, 1, 0, "Corvane Lumex", kType, "local.");
  ZRNetServiceSetCurrentServiceRec(service, ZRNetServiceFindServiceWithName(service, name.ref));
  results[2] = ZRNetServiceResolve(service);
  results[3] = ZRNetServiceGetCurrentServiceRec(service)->HasAddress();
  ZRNetServiceRelease(service);
  const bool written = write(std::atoi(descriptor), results, sizeof(results)) == static_cast<ssize_t>(sizeof(results));
  _exit(written ? 0 : 1);
}

class NoDaemonProbe : public ::testing::Environment {
 public:
  void SetUp() override { RunNoDaemonProbe(std::getenv(kProbeVariable)); }
};

[[maybe_unused]] ::testing::Environment* const sNoDaemonProbe =
    std::getenv(kProbeVariable) ? ::testing::AddGlobalTestEnvironment(new NoDaemonProbe) : nullptr;

class NetServiceDaemonTest : public AvahiDaemonTest {};

TEST_F(NetServiceDaemonTest, PublishedServiceIsFoundAndResolvesToItsPort) {
  const std::string name = UniqueName("Lumex");
  const uint16_t port = UniquePort();
  ServiceRef publisher;
  Initialize(publisher.get(), name, kType, port);
  ASSERT_EQ(0, ZRNetServicePublish(publisher.get()));
  __ZRNetServiceRec* published = ZRNetServiceGetCurrentServiceRec(publisher.get());
  ASSERT_NE(nullptr, published);
  EXPECT_STREQ(name.c_str(), published->GetName());
  EXPECT_STREQ(kType, published->GetType());
  EXPECT_STREQ("local.", published->GetDomain());
  EXPECT_EQ(published, Find(publisher.get(), name));

  // As the product registry looks a product up: port 0, browse, pick by name, resolve.
  ServiceRef browser;
  Initialize(browser.get(), name, kType, 0);
  __ZRNetServiceRec* found = BrowseUntilFound(browser.get(), name);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(if_nametoindex("lo"), found->GetInterfaceIndex());  // local only stays on loopback
  EXPECT_EQ(0, ZRNetServiceRecGetPort(found));                  // not resolved yet
  // The name is matched byte for byte.
  std::string otherCase = name;
  otherCase[0] = 'c';
  EXPECT_EQ(nullptr, Find(browser.get(), otherCase));

  ZRNetServiceSetCurrentServiceRec(browser.get(), found);
  ASSERT_EQ(0, ZRNetServiceResolve(browser.get()));
  EXPECT_EQ(port, ZRNetServiceRecGetPort(found));
  EXPECT_STREQ("127.0.0.1", found->GetAddress());
  const std::string host = found->GetHostTarget();
  EXPECT_TRUE(host.size() > 7 && host.compare(host.size() - 7, 7, ".local.") == 0) << host;
  EXPECT_NE(nullptr, std::strstr(found->GetFullName(), "_mavrel._tcp.local.")) << found->GetFullName();
  EXPECT_EQ(0, browser->GetLastError());

  // A record lent by the object can be kept beyond it.
  ZRNetServiceRecRetain(found);
  browser.reset();
  EXPECT_EQ(port, ZRNetServiceRecGetPort(found));
  ZRNetServiceRecRelease(found);
}

// Avahi refuses a name that is already published on this machine (rather than renaming
// it); the refusal comes through as the platform's own number and leaves no record.
TEST_F(NetServiceDaemonTest, TakenNameIsRefusedWithThePlatformError) {
  const std::string name = UniqueName("Taken");
  ServiceRef first, second;
  Initialize(first.get(), name, kType, UniquePort());
  Initialize(second.get(), name, kType, static_cast<uint16_t>(UniquePort() + 1));
  ASSERT_EQ(0, ZRNetServicePublish(first.get()));
  EXPECT_EQ(kPlatformNameConflictErr, ZRNetServicePublish(second.get()));
  EXPECT_EQ(0, second->GetRecordCount());
  EXPECT_EQ(nullptr, ZRNetServiceGetCurrentServiceRec(second.get()));

  // The first publication is unharmed and still resolves to its own port.
  ServiceRef browser;
  Initialize(browser.get(), "", kType, 0);
  __ZRNetServiceRec* found = BrowseUntilFound(browser.get(), name);
  ASSERT_NE(nullptr, found);
  ZRNetServiceSetCurrentServiceRec(browser.get(), found);
  ASSERT_EQ(0, ZRNetServiceResolve(browser.get()));
  EXPECT_EQ(UniquePort(), ZRNetServiceRecGetPort(found));
}

// Both ways a publication ends: its object is released, or the object publishes anew.
TEST_F(NetServiceDaemonTest, WithdrawnServiceIsNoLongerFound) {
  const std::string marker = UniqueName("Marker");
  ServiceRef markerService;
  Initialize(markerService.get(), marker, kType, UniquePort());
  ASSERT_EQ(0, ZRNetServicePublish(markerService.get()));
  for (const bool republish : {false, true}) {
    SCOPED_TRACE(republish ? "published anew" : "released");
    const std::string name = UniqueName(republish ? "Renamed" : "Released");
    const std::string next = name + " next";
    ServiceRef publisher;
    Initialize(publisher.get(), name, kType, UniquePort());
    ASSERT_EQ(0, ZRNetServicePublish(publisher.get()));
    ServiceRef browser;
    Initialize(browser.get(), "", kType, 0);
    ASSERT_NE(nullptr, BrowseUntilFound(browser.get(), name));

    if (republish) {
      Initialize(publisher.get(), next, kType, UniquePort());
      ASSERT_EQ(0, ZRNetServicePublish(publisher.get()));
    } else {
      publisher.reset();
    }
    EXPECT_TRUE(GoneWithin(name, marker, std::chrono::seconds(10)));
    if (republish) {
      ServiceRef later;
      Initialize(later.get(), "", kType, 0);
      EXPECT_NE(nullptr, BrowseUntilFound(later.get(), next));
    }
  }
}

// A resolve that fails must not pass for a success through the fall-back to this
// machine's address: the caller would take port 0 for the server's port. The record names
// a service that is not published (as one that went away after the browse would).
TEST_F(NetServiceDaemonTest, ResolvingAnAbsentServiceFailsWithoutTheFallBack) {
  const std::string name = UniqueName("Absent");
  ServiceRef browser;
  Initialize(browser.get(), "", kType, 0);
  browser->HandleBrowseReply(true, if_nametoindex("lo"), 0, name.c_str(), kType, "local.");
  ZRNetServiceSetCurrentServiceRec(browser.get(), Find(browser.get(), name));
  ASSERT_NE(nullptr, ZRNetServiceGetCurrentServiceRec(browser.get()));

  // The daemon would give up by itself after 5 s; the object's own wait ends sooner.
  browser->SetReplyWaitMilliseconds(300);
  const int32_t result = ZRNetServiceResolve(browser.get());
  EXPECT_EQ(BaseNetService::kNoReplyErr, result);
  __ZRNetServiceRec* record = ZRNetServiceGetCurrentServiceRec(browser.get());
  EXPECT_EQ(0, ZRNetServiceRecGetPort(record));
  EXPECT_STREQ("", record->GetAddress());
}

TEST_F(NetServiceDaemonTest, BrowseForAnAbsentTypeEndsAfter100Milliseconds) {
  // A type of this process alone: the other test processes publish "_mavrel._tcp.".
  const std::string type = "_zr" + std::to_string(getpid() % 1000000) + "._tcp.";
  ServiceRef browser;
  Initialize(browser.get(), "", type, 0);
  // The browse ends by itself, after its own wait.
  std::chrono::steady_clock::duration elapsed{};
  zrtest::WaitUntilItEnds("browsing for an absent type", [&] {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(BaseNetService::kNoReplyErr, ZRNetServiceBrowse(browser.get()));
    elapsed = std::chrono::steady_clock::now() - start;
  });
  EXPECT_GE(elapsed, std::chrono::milliseconds(BaseNetService::kBrowseWaitMilliseconds));
  EXPECT_EQ(0, browser->GetRecordCount());
}

// An "added" reply is a service found; a "removed" reply takes it back, so a service that
// went away during a browse is not reported as found. Error replies change no record.
TEST(NetServiceReplies, RemovedServiceIsNotFound) {
  ServiceRef service;
  Initialize(service.get(), "", kType, 0);
  service->HandleBrowseReply(true, 1, 0, "Corvane Lumex", kType, "local.");
  service->HandleBrowseReply(true, 1, 0, "Corvane Layers", kType, "local.");
  service->HandleBrowseReply(true, 2, 0, "Corvane Layers", kType, "local.");  // also on another interface
  ASSERT_EQ(3, service->GetRecordCount());

  service->HandleBrowseReply(false, 1, 0, "Corvane Lumex", kType, "local.");
  EXPECT_EQ(nullptr, Find(service.get(), "Corvane Lumex"));
  service->HandleBrowseReply(false, 1, 0, "Corvane Layers", kType, "local.");
  __ZRNetServiceRec* layers = Find(service.get(), "Corvane Layers");
  ASSERT_NE(nullptr, layers);  // still there on interface 2
  EXPECT_EQ(2u, layers->GetInterfaceIndex());
  // A removal of something never reported adds nothing.
  service->HandleBrowseReply(false, 1, 0, "Corvane Develop", kType, "local.");
  EXPECT_EQ(nullptr, Find(service.get(), "Corvane Develop"));
  EXPECT_EQ(1, service->GetRecordCount());

  service->HandleBrowseReply(true, 1, -65540, "Corvane Develop", kType, "local.");
  EXPECT_EQ(-65540, service->GetLastError());
  EXPECT_EQ(nullptr, Find(service.get(), "Corvane Develop"));
  EXPECT_EQ(1, service->GetRecordCount());
}

TEST(NetServiceReplies, NameIsMatchedAsStoredUTF8) {
  ServiceRef service;
  Initialize(service.get(), "", kType, 0);
  const std::string accented = "Corvane B\xC3\xA9W";  // "Corvane BéW"
  service->HandleBrowseReply(true, 1, 0, accented.c_str(), kType, "local.");
  EXPECT_NE(nullptr, Find(service.get(), accented));
  EXPECT_EQ(nullptr, Find(service.get(), "Corvane BeW"));
  EXPECT_EQ(nullptr, Find(service.get(), "Corvane B\xC3\x89W"));  // capital: case counts
  EXPECT_EQ(nullptr, ZRNetServiceFindServiceWithName(service.get(), nullptr));
  // Without a current record there is nothing to resolve.
  EXPECT_EQ(1005, ZRNetServiceResolve(service.get()));
}

// Texts longer than their buffers are cut before the character that would cross the end.
TEST(NetServiceReplies, LongTextsAreCutAtWholeCharacters) {
  struct Case {
    size_t size;
    std::string text;
    std::string kept;
  } cases[] = {
      {8, "abcdefgh", "abcdefg"},                   // one byte over
      {8, "abcdef\xC3\xA9", "abcdef"},              // a two-byte character across the end
      {8, "abcde\xC3\xA9x", "abcde\xC3\xA9"},       // ends just after one
      {8, "ab\xE2\x82\xAC\xE2\x82\xAC", "ab\xE2\x82\xAC"},  // three-byte characters
      {8, "", ""},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'z', sizeof(buffer));
    BaseNetServiceRec::CopyText(buffer, c.size, c.text.c_str());
    EXPECT_EQ(c.kept, std::string(buffer)) << c.text;
  }
}

// Without a reachable daemon every operation reports the platform's own error, which the
// product registry takes as its cue to read the server-data file instead. The library
// reads the bus address once per process, so a fresh copy of this program runs the calls
// (NoDaemonProbe below) with the bus pointed at nothing; this process and its daemons are
// untouched.
TEST(NetServiceNoDaemon, PlatformErrorPassesThrough) {
  int channel[2];
  ASSERT_EQ(0, pipe(channel));
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "DBUS_SYSTEM_BUS_ADDRESS=", 24) != 0) variables.emplace_back(*entry);
  variables.emplace_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/zr-no-bus");
  variables.emplace_back(std::string(kProbeVariable) + "=" + std::to_string(channel[1]));
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* arguments[] = {program, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  close(channel[1]);
  ASSERT_EQ(0, spawned);

  int32_t results[4] = {};
  size_t got = 0;
  for (ssize_t count; got < sizeof(results) &&
                      (count = read(channel[0], reinterpret_cast<char*>(results) + got, sizeof(results) - got)) > 0;)
    got += static_cast<size_t>(count);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(sizeof(results), got) << "the probe did not report";
  EXPECT_EQ(kPlatformUnknownErr, results[0]) << "publish";
  EXPECT_EQ(kPlatformUnknownErr, results[1]) << "browse";
  EXPECT_EQ(kPlatformUnknownErr, results[2]) << "resolve";
  EXPECT_EQ(0, results[3]) << "a failed resolve got a stand-in address";
}

}  // namespace

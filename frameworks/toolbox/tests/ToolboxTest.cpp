// Usage tracking into the process log and the start-up update check.
#include <ZRToolbox/ZRAnalytics.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRToolbox/ZRUpdateChecker.h>

#include "QtTestPrinters.h"

#include <ZRCore/ZRLog.h>

#include <gtest/gtest.h>

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Null becomes a null QString, which compares equal to "". The update test relies on this for the
// value that is missing.
QString textOf(CFStringRef string) {
  if (!string) return QString();
  QString text(static_cast<int>(CFStringGetLength(string)), Qt::Uninitialized);
  CFStringGetCharacters(string, CFRangeMake(0, text.size()), reinterpret_cast<UniChar*>(text.data()));
  return text;
}

// Collects the "Feature" lines the process log writes while it lives.
class LogCapture {
 public:
  LogCapture() : mLogger(ZRLoggerCreate()) {
    const ZRLoggerProcs procs = {&LogCapture::line, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    // Added last, when the procs and their refcon are in place, so no line reaches a logger that
    // is half set up. The destructor takes it off the log before releasing it.
    ZRLogAddLogger(mLogger);
  }
  ~LogCapture() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  QStringList features() {
    // Lines can arrive from any thread that logs, so the list is copied out under the same lock
    // that line() takes.
    QMutexLocker lock(&mMutex);
    return mLines;
  }

 private:
  // A plain callback without an object; `refcon` is the LogCapture given to ZRLoggerSetProcs.
  static void line(void* refcon, CFStringRef text) {
    auto* self = static_cast<LogCapture*>(refcon);
    const QString line = textOf(text).trimmed();
    // Drops whatever the log puts before the message and skips lines without the word, so the
    // tests compare bare feature texts.
    const int at = line.indexOf(QLatin1String("Feature "));
    if (at < 0) return;
    QMutexLocker lock(&self->mMutex);
    self->mLines.append(line.mid(at));
  }
  __ZRLogger* mLogger;
  QMutex mMutex;
  QStringList mLines;
};

// Enables tracking and drives its clock by hand from mNow. The names reported once have no reset,
// so a test of trackFeatureOncePerRun needs a name that no earlier test in the process reported
// that way.
class Analytics : public ::testing::Test {
 protected:
  void SetUp() override {
    ZRAnalytics::setEnabled(true);
    ZRAnalytics::setClock([this]() { return mNow.load(); });
  }
  void TearDown() override {
    // The clock lambda refers to this fixture, so it must be gone before the fixture is.
    ZRAnalytics::setClock(nullptr);
    ZRAnalytics::setEnabled(false);
  }
  std::atomic<int64_t> mNow{1000};
};

TEST_F(Analytics, ReportsGoToTheLogOnlyWhileEnabled) {
  LogCapture log;
  ZRAnalytics::trackFeature(kZRAnalyticsBrowseModule);
  ZRAnalytics::trackFeature(QStringLiteral("DocumentsOpened.JPG"));
  ZRAnalytics::trackFeatureValue(kZRAnalyticsDocumentSizesOpened, 24);
  ZRAnalytics::trackFeature(static_cast<CFStringRef>(nullptr));
  ZRAnalytics::setEnabled(false);
  ZRAnalytics::trackFeature(kZRAnalyticsLayersModule);
  ZRAnalytics::trackFeatureValue(kZRAnalyticsDocumentSizesOpened, 7);
  EXPECT_EQ((QStringList{"Feature BrowseModule", "Feature DocumentsOpened.JPG", "Feature DocumentSizesOpened = 24"}),
            log.features());
}

TEST_F(Analytics, OncePerRunReportsTheFirstTimeOnlyByText) {
  LogCapture log;
  // A second string object with the same characters: it must count as the same name although the
  // pointer differs.
  CFStringRef sameText = CFStringCreateWithCString(nullptr, "EnhanceModule", kCFStringEncodingUTF8);
  std::vector<std::thread> threads;
  // Four threads make eight calls in all, and one line may come out.
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&]() {
      ZRAnalytics::trackFeatureOncePerRun(kZRAnalyticsEnhanceModule);
      ZRAnalytics::trackFeatureOncePerRun(sameText);
    });
  }
  // The threads use both the string and the log, so they end before either is released or read.
  for (std::thread& thread : threads) thread.join();
  CFRelease(sameText);
  EXPECT_EQ(QStringList{"Feature EnhanceModule"}, log.features());
}

TEST_F(Analytics, TimingsRunFromTheLatestStartToTheStop) {
  LogCapture log;
  ZRAnalytics::trackFeatureStop(kZRAnalyticsBrowseDetailViewSession);  // never started: nothing
  ZRAnalytics::trackFeatureStart(kZRAnalyticsBrowseDetailViewSession);
  // The starts lie at 1000 and 1500 and the stop at 1750. The second start replaces the first, so
  // the result is 250 ms, not 750.
  mNow = 1500;
  ZRAnalytics::trackFeatureStart(kZRAnalyticsBrowseDetailViewSession);  // starts again
  mNow = 1750;
  ZRAnalytics::trackFeatureStop(kZRAnalyticsBrowseDetailViewSession);
  ZRAnalytics::trackFeatureStop(kZRAnalyticsBrowseDetailViewSession);  // already stopped
  EXPECT_EQ(QStringList{"Feature BrowseDetailViewSession took 250 ms"}, log.features());
}

// Settings in memory, recording what the checker does with them.
class FakeUpdateSettings : public IZRUpdateSettings {
 public:
  bool checkForUpdatesOnLaunch() override { return checkOnLaunch; }
  QDateTime nextUpdateCheckDateTime() override { return next; }
  void setNextUpdateCheckDateTime(const QDateTime& when) override { next = when; }
  void readUpdateSettings(CFStringRef& version, CFStringRef& modified, CFStringRef& published) override {
    // New strings, which the checker has to release. The null in the middle takes the path of an
    // empty stored value through reading, feed and writing.
    version = CFStringCreateWithCString(nullptr, "7.1", kCFStringEncodingUTF8);
    modified = nullptr;
    published = CFStringCreateWithCString(nullptr, "Mon", kCFStringEncodingUTF8);
    ++reads;
  }
  void writeUpdateSettings(CFStringRef version, CFStringRef modified, CFStringRef published) override {
    written = QStringList{textOf(version), textOf(modified), textOf(published)};
  }
  bool checkOnLaunch = true;
  // Invalid until set, which the checker takes as never scheduled.
  QDateTime next;
  // Shows that a check that did not run left the stored feed values alone.
  int reads = 0;
  QStringList written;
};

TEST(UpdateChecker, RunsWhenDueAndSchedulesTheNextCheck) {
  const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
  struct Case {
    bool checkOnLaunch;
    QDateTime next;
    bool runs;
  };
  const Case cases[] = {
      {true, now.addSecs(-1), true},
      {true, QDateTime(), true},  // never scheduled
      {true, now, false},         // due only once the time has passed
      {true, now.addDays(1), false},
      {false, now.addDays(-5), false},
  };
  for (const Case& c : cases) {
    FakeUpdateSettings settings;
    settings.checkOnLaunch = c.checkOnLaunch;
    settings.next = c.next;
    // Starts as true, so the later false proves that the checker writes the answer even when it
    // returns early.
    bool available = true;
    EXPECT_EQ(c.runs, ZRUpdateChecker::checkOnLaunch(settings, now, &available));
    EXPECT_FALSE(available);
    if (c.runs) {
      // The next time is counted from `now`, not from the old due time, so an overdue check does
      // not leave another one due at once.
      EXPECT_EQ(now.addDays(1), settings.next);
      // Without a feed the stored values come back as they were.
      EXPECT_EQ((QStringList{"7.1", "", "Mon"}), settings.written);
    } else {
      EXPECT_EQ(c.next, settings.next);
      EXPECT_EQ(0, settings.reads);
    }
  }
}

}  // namespace

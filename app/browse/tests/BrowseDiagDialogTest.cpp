// The browse debug settings and diagnostics: text forms of levels and sinks, stored values
// no entry offers, the preview-size factors that must not reach 0, the performance overlay
// made once, its statistics text and log form, memory figures from /proc/meminfo, and
// metadata shown as plain text.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRDebugDialog.h"
#include "BRDiagnostics.h"
#include "BRGridController.h"
#include "BRPerformancePane.h"
#include "KLHostConfig.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRTestSupport.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <cstring>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises a settings dialog, a statistics text builder and a metadata message box by calling
// their functions and slots directly. The dialog tests share a fixture in which mConfig lies under
// both mSettings and the second KLSettings made by reread(), so a value counts as stored once that
// second object reads it back. Controls are looked up by name and changed, and then onOK() or
// reject() decides what becomes of the changes. The statistics and metadata tests hand fixed
// figures or text to static functions and compare what comes out.
class browse_diag_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    mSettings = std::make_unique<KLSettings>(&mConfig);
    mSettings->readSettings();
    mSettings->writeSettingsIfNecessary();
  }
  std::unique_ptr<KLSettings> reread() {
    auto fresh = std::make_unique<KLSettings>(&mConfig);
    fresh->readSettings();
    return fresh;
  }
  // Declared before mSettings, which is given its address: members are destroyed in reverse order,
  // so the config outlives the settings.
  KLHostConfig mConfig{QStringLiteral("Corvane Lumex")};
  std::unique_ptr<KLSettings> mSettings;
};

TEST_F(browse_diag_Dialog, TextFormsOfLevelsAndSinks) {
  const std::pair<int, QString> levels[] = {{0, QStringLiteral("Off")}, {1, QStringLiteral("1")}, {3, QStringLiteral("3")}};
  for (const auto& [level, text] : levels) {
    EXPECT_EQ(text, BRDebugDialog::debugLevelToStr(level));
    EXPECT_EQ(level, BRDebugDialog::debugLevelToInt(text));
  }
  // 5 and 0 are sinks without a name and give an empty text. The way back is not symmetric: text
  // that matches no name, the empty one included, gives 1, so an unnamed sink does not survive a
  // round trip.
  const std::pair<int, QString> sinks[] = {{1, QStringLiteral("ZRLog")}, {2, QStringLiteral("Trace")}, {5, QString()}, {0, QString()}};
  for (const auto& [sink, text] : sinks) EXPECT_EQ(text, BRDebugDialog::logSinkToStr(sink));
  EXPECT_EQ(2, BRDebugDialog::logSinkStrToEnum(QStringLiteral("Trace")));
  // The match is case-sensitive: "trace" is not "Trace" and falls back to 1.
  for (const QString& text : {QStringLiteral("ZRLog"), QString(), QStringLiteral("trace")})
    EXPECT_EQ(1, BRDebugDialog::logSinkStrToEnum(text));
}

TEST_F(browse_diag_Dialog, OkStoresValidValuesAndCancelNothing) {
  mSettings->mBrowseDebugLogSink = 5;
  mSettings->setBrowseSourcesDebug(3);
  mSettings->setBrowseModelDebug(2);
  mSettings->mMagicSizePreviewFactor = 0.0;  // a stored 0 would divide the preview size by zero
  // The factor is edited in a whole-number spin box, so 2.7 is shown and stored as 2, cut off and
  // not rounded to 3, while the 0.0 above is raised to 1.
  mSettings->mMagicSizePreviewFactorBig = 2.7;
  {
    BRDebugDialog dialog(nullptr, *mSettings);
    dialog.comboBox("mSourcesDebug")->setCurrentText(QStringLiteral("Off"));
    dialog.reject();
  }
  EXPECT_EQ(3, mSettings->browseSourcesDebug());

  BRDebugDialog dialog(nullptr, *mSettings);
  EXPECT_EQ(QString(), dialog.comboBox("mLogSink")->currentText());
  EXPECT_EQ(QStringLiteral("3"), dialog.comboBox("mSourcesDebug")->currentText());
  EXPECT_EQ(1, dialog.spinBox("mMagicSizeColumnCount")->value());
  EXPECT_EQ(2, dialog.spinBox("mMagicSizeColumnCountBig")->value());
  // This box belongs to browseModelDebug despite its name: the 2 set above is read back as 0.
  dialog.comboBox("mZRDocDebug")->setCurrentText(QStringLiteral("Off"));
  dialog.checkBox("mDiskCacheState")->setChecked(false);
  dialog.onOK();
  const auto stored = reread();
  EXPECT_EQ(1, stored->mBrowseDebugLogSink);
  EXPECT_EQ(0, stored->browseModelDebug());
  EXPECT_EQ(3, stored->browseSourcesDebug());
  EXPECT_EQ(1.0, static_cast<double>(stored->mMagicSizePreviewFactor));
  EXPECT_EQ(2.0, static_cast<double>(stored->mMagicSizePreviewFactorBig));
  EXPECT_FALSE(stored->mBrowseDiskCacheEnabled);
  EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST_F(browse_diag_Dialog, DumpsThatCannotRunAreReported) {
  BRDebugDialog dialog(nullptr, *mSettings);
  apptest::ScopedAnswerer answerer({0});
  dialog.dumpDatabase = [] { return static_cast<int32_t>(kZRNotSupportedErr); };
  dialog.onDumpDatabase();
  // 28 gets the system's strerror() wording in the message; the expected string is built with the
  // same call, so it does not depend on the language of the system.
  dialog.dumpDiskCacheDatabase = [] { return 28; };
  dialog.onDumpDiskCacheDatabase();
  // No file chosen is nothing to tell.
  dialog.dumpDatabase = [] { return static_cast<int32_t>(kUserCancelledErr); };
  dialog.onDumpDatabase();
  dialog.dumpDatabase = [] { return 0; };
  dialog.onDumpDatabase();
  // Four dumps ran and two messages came: neither the cancelled dump nor the successful one said
  // anything.
  ASSERT_EQ(2u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("The database could not be dumped (1025). The operation is not supported for this kind of item."),
            answerer.requests[0].text);
  EXPECT_EQ(QStringLiteral("The disk cache database could not be dumped (28). ") + QString::fromLocal8Bit(std::strerror(28)) +
                QLatin1Char('.'),
            answerer.requests[1].text);
}

TEST(browse_diag_Stats, CompositeLinesOnlyWithCompositeTimeAndMemoryOnlyWhenRead) {
  BrowsePerformanceStats stats;
  stats.cacheSize = 12;
  // Times are in nanoseconds: 1500000000 prints as 1.50 s and 2345678 as 2.35 ms, while the
  // average 7.6e6 is rounded to a whole 8 ms.
  stats.totalJobTime = 1500000000;
  stats.thumbJobTime = 2345678;
  stats.avgPreviewTime = 7.6e6;
  const QString none = BRPerformancePane::statsHtml(stats, BRMemoryFigures{});
  EXPECT_FALSE(none.contains(QStringLiteral("Composite")));
  EXPECT_FALSE(none.contains(QStringLiteral("RAM:")));
  EXPECT_TRUE(none.contains(QStringLiteral("Cache Size: 12<br/>")));
  EXPECT_TRUE(none.contains(QStringLiteral("Total Job Time: 1.50 s<br/>")));
  EXPECT_TRUE(none.contains(QStringLiteral("Thumb Job t: 2.35 ms<br/>")));
  EXPECT_TRUE(none.contains(QStringLiteral("Avg. Preview t: 8 ms<br/>")));
  stats.compositeTime = 3000000;
  stats.avgCompositeTime = 1.2e6;
  // The int64_t is needed because 3 << 30 does not fit a 32-bit int. That many bytes divided by
  // 1048576 gives the 3072 mb expected below.
  BRMemoryFigures memory{true, int64_t(3) << 30, int64_t(512) << 20};
  const QString all = BRPerformancePane::statsHtml(stats, memory);
  EXPECT_TRUE(all.contains(QStringLiteral("Composite t: 3 ms<br/>Avg. Composite t: 1 ms<br/>")));
  EXPECT_TRUE(all.contains(QStringLiteral("RAM: 3072 mb<br/>FreeMem: 512 mb<br/>")));
  EXPECT_TRUE(all.startsWith(QStringLiteral("<span style=\"color: white; font-size: 9pt;\">")));
  EXPECT_TRUE(all.endsWith(QStringLiteral("</span>")));
  EXPECT_EQ(QStringLiteral("a\nb"), BRPerformancePane::plainText(QStringLiteral("<span><b>a</b><br/>b</span>")));
}

TEST(browse_diag_Stats, MemoryFiguresFromProcMeminfo) {
  // Used memory is the sum Active 1024 + Inactive 512 + Unevictable 512 = 2048 kB, and free memory
  // is MemFree. MemTotal and MemAvailable are far larger, so taking one of them by mistake would
  // show.
  const QByteArray meminfo =
      "MemTotal:       16000000 kB\nMemFree:         2048 kB\nMemAvailable:    9000000 kB\n"
      "Active:          1024 kB\nInactive:        512 kB\nUnevictable:       512 kB\n";
  const BRMemoryFigures figures = BRPerformancePane::memoryFromMeminfo(meminfo);
  EXPECT_TRUE(figures.valid);
  EXPECT_EQ(int64_t(2048) * 1024, figures.usedBytes);
  EXPECT_EQ(int64_t(2048) * 1024, figures.freeBytes);
  EXPECT_FALSE(BRPerformancePane::memoryFromMeminfo("MemFree: x kB\n").valid);
  EXPECT_FALSE(BRPerformancePane::memoryFromMeminfo(QByteArray()).valid);
  EXPECT_TRUE(BRPerformancePane::currentMemory().valid);  // this machine's /proc/meminfo
}

TEST(browse_diag_Metadata, ShownAsPlainText) {
  apptest::App();
  const ZRQtPath photo(QStringLiteral("/photos/a.jpg"));
  auto box = BRDiagnostics::metadataBox(photo, QStringLiteral("<b>x</b>"));
  EXPECT_EQ(QStringLiteral("<b>x</b>"), box->text());
  // With Qt's automatic text format this string would count as rich text and show a bold x without
  // its tags.
  EXPECT_EQ(Qt::PlainText, box->textFormat());
  EXPECT_EQ(QStringLiteral("MetaData for a.jpg"), box->windowTitle());
  EXPECT_EQ(QStringLiteral("No metadata found."), BRDiagnostics::metadataBox(photo, QString())->text());
  EXPECT_EQ(QString(), BRDiagnostics::prepareMetaDataDump(apptest::context(), ZRQtPath()));
}

}  // namespace

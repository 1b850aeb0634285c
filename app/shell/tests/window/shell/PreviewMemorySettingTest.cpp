// The preview service's memory cache is bounded by the share of the physical memory the
// program's settings file names: the share a first start writes, and a share changed in
// the file between two starts.
#include "BrowseWindowSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <ZRCore/ZRProcess.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

namespace {

using wintest::WindowTest;

class PreviewMemorySetting : public WindowTest {
 protected:
  static QString settingsFile() { return wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist")); }

  // The bound as a share of the physical memory, in percent (the figure the system gives
  // moves by a few kilobytes between two readings).
  static double shareOfMemory(int64_t bytes) {
    return static_cast<double>(bytes) * 100.0 / static_cast<double>(ZRProcessGetPhysicalMem());
  }

  static int64_t serviceBound() {
    ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstanceAddRef();
    if (previews == nullptr) return -1;
    const int64_t bound = previews->maxMemoryCacheSize();
    previews->Release();
    return bound;
  }
};

TEST_F(PreviewMemorySetting, TheCacheTakesItsBoundFromTheSettingsFileAtEachStart) {
  wintest::chooseFolder(wintest::homePath(QString()));
  static const QRegularExpression stored(QStringLiteral("(<key>PreviewServiceMaxMemCachSizePercent</key>\\s*<integer>)(-?\\d+)(</integer>)"));
  const struct {
    int phase;
    int percent;  // what the file says at this start
  } starts[] = {{1, 40}, {2, 7}, {3, 63}};
  for (const auto& start : starts) {
    if (phase() != start.phase) continue;
    SCOPED_TRACE(start.percent);
    ASSERT_TRUE(launch());
    wintest::closeWelcome();
    ASSERT_NE(-1, serviceBound()) << "no preview service";
    EXPECT_NEAR(start.percent, shareOfMemory(serviceBound()), 0.05);
    shot(QStringLiteral("started"));
    ASSERT_TRUE(quit());
    if (start.phase == 3) return;
    // What the start wrote back is the share it used; the next one is written over it as a
    // user edits the file.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QRegularExpressionMatch match = stored.match(text);
    ASSERT_TRUE(match.hasMatch()) << "the settings file names no share";
    EXPECT_EQ(start.percent, match.captured(2).toInt());
    const int next = start.phase == 1 ? 7 : 63;
    text.replace(match.capturedStart(2), match.capturedLength(2), QString::number(next));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray bytes = text.toUtf8();
    ASSERT_EQ(bytes.size(), file.write(bytes));
    file.close();
    EXPECT_TRUE(runNextPhase());
    return;
  }
}

}  // namespace

// The developers' debug options: switches stored only on OK, dump fields checked before
// anything is dumped, the legacy preset repair on a small folder tree (what it repairs,
// what it leaves alone, a failed write), and the camera list's line ends.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "KLDebugDlg.h"
#include "KLHostConfig.h"
#include "KLSettings.h"

#include <ZRQtBase/ZRBookmark.h>
#include <ZRWidgets/MavrelCheckBox.h>

#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that cannot be opened reads as empty, just like an empty one. The tests expect non-empty
// contents, so a missing file fails them.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folders above the file first. A failed open ends only this helper, and the file is
// closed, with its bytes written out, when the helper returns.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Two layers with different numbers, so a test can tell which one was changed: the first has auto
// contrast on with 12 and 30, the second has it off with 3 and 4.
const QByteArray kEffectsPreset = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>EEModelUniqueLayerIDs</key><array><integer>4</integer></array>
  <key>name</key><string>Warm</string>
  <key>layerList</key>
  <array>
    <dict><key>autoContrast</key><true/><key>blacks</key><integer>12</integer><key>whites</key><integer>30</integer></dict>
    <dict><key>autoContrast</key><false/><key>blacks</key><integer>3</integer><key>whites</key><integer>4</integer></dict>
  </array>
</dict>
</plist>
)";

// Each test works on its own settings object and opens dialogs with an environment whose choosers,
// camera list and, on request, file writing are replaced.
class prefs_DebugOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // Has to come before the settings are read, or values stored by an earlier test would be
    // picked up.
    apptest::clearProductFiles();
    mSettings = std::make_unique<KLSettings>(&mConfig);
    mSettings->readSettings();
    mSettings->writeSettingsIfNecessary();
  }
  // The choosers read mChosen when they are called, so it may change while a dialog exists.
  // mFailingPath is tested for emptiness when the environment is built, so a test has to set it
  // before creating its dialog.
  KLDebugDlgEnvironment environment() {
    KLDebugDlgEnvironment env = KLDebugDlgEnvironment::standard(apptest::context());
    env.settings = mSettings.get();
    env.chooseFolder = [this](const QString&) { return mChosen; };
    env.chooseSaveFile = [this](const QString&) { return mChosen; };
    env.rawCameras = [](QStringList& names) {
      // The second name ends in a character outside ASCII, so the export test also covers the
      // encoding of the file.
      names = QStringList{QStringLiteral("Canon EOS 5D"), QString::fromUtf8("Fujifilm X-T\xc3\xa9")};
      return 0;
    };
    if (!mFailingPath.isEmpty()) {
      // The standard function is copied and captured by value, because the next statement
      // overwrites the member it came from; other paths are still written through it.
      auto standard = env.replaceFile;
      env.replaceFile = [this, standard](const QString& path, const QByteArray& bytes) {
        // The value is an error number, which the dialog turns into text, and nothing is written
        // for this path.
        return path == mFailingPath ? 28 : standard(path, bytes);
      };
    }
    return env;
  }
  // A second settings object on the same configuration reads the store afresh, so tests see what
  // was really written and not what mSettings holds in memory.
  std::unique_ptr<KLSettings> reread() {
    auto fresh = std::make_unique<KLSettings>(&mConfig);
    fresh->readSettings();
    return fresh;
  }

  // Declared before mSettings, which is given its address and is destroyed first.
  KLHostConfig mConfig{QStringLiteral("Corvane Lumex")};
  std::unique_ptr<KLSettings> mSettings;
  QString mChosen;
  QString mFailingPath;
  QTemporaryDir mDir;
};

TEST_F(prefs_DebugOptions, SwitchesAreStoredOnOkOnly) {
  mSettings->mPreviewShowTileCoords = 1;
  mSettings->mBrowseDebug = 0;
  mSettings->mDebugOutputPath = QStringLiteral("/tmp/dumps");
  {
    KLDebugDlg dialog(nullptr, environment());
    EXPECT_TRUE(dialog.checkBox("mCheckBoxPreviewShowTileCoords")->isChecked());
    EXPECT_FALSE(dialog.checkBox("mCheckBoxBrowseDebug")->isChecked());
    EXPECT_EQ(QStringLiteral("/tmp/dumps"), dialog.lineEdit("mLineEditDumpLayerFullPath")->text());
    dialog.checkBox("mCheckBoxPreviewShowTileCoords")->setChecked(false);
    dialog.checkBox("mCheckBoxBrowseDebug")->setChecked(true);
    // Both switches were changed before this, so the two checks after the block show that
    // rejecting drops the edits.
    dialog.reject();
  }
  EXPECT_EQ(1, mSettings->mPreviewShowTileCoords);
  EXPECT_EQ(0, mSettings->mBrowseDebug);

  KLDebugDlg dialog(nullptr, environment());
  dialog.checkBox("mCheckBoxPreviewShowTileCoords")->setChecked(false);
  dialog.checkBox("mCheckBoxBrowseDebug")->setChecked(true);
  dialog.checkBox("mCheckBoxShowBugStampPreset")->setChecked(true);
  dialog.checkBox("mCheckBoxModuleSwitchInfo")->setChecked(true);
  dialog.lineEdit("mLineEditDumpLayerFullPath")->setText(QStringLiteral("/tmp/other"));
  dialog.accept();
  const auto stored = reread();
  EXPECT_EQ(0, stored->mPreviewShowTileCoords);
  EXPECT_EQ(1, stored->mBrowseDebug);
  EXPECT_TRUE(stored->isMaskingBugStampPresetButtonVisible());
  EXPECT_EQ(QStringLiteral("/tmp/other"), QString(stored->mDebugOutputPath));
  // This switch takes effect in the running settings only, while the others checked here are read
  // back from the store.
  EXPECT_EQ(1, mSettings->mDumpPluginSwitchInfo);
  EXPECT_EQ(0, stored->mDumpPluginSwitchInfo);  // never written to the store
}

// Each case has at most one bad field and expects exactly one warning, or none. The limits of the
// mip level are tried from both sides: -1 and 20 are refused, 19 is accepted.
TEST_F(prefs_DebugOptions, DumpFieldsAreCheckedBeforeAnythingIsDumped) {
  struct Case {
    const char* what;
    QString folder;
    QString layer;
    QString mip;
    QString warning;  // empty: nothing to tell (no current preview: nothing is dumped)
  };
  const QString folderWarning = QStringLiteral("Choose an existing output directory first.");
  const Case cases[] = {
      {"no output folder", QString(), QStringLiteral("1"), QStringLiteral("0"), folderWarning},
      {"a folder that does not exist", mDir.path() + QStringLiteral("/none"), QStringLiteral("1"), QStringLiteral("0"),
       folderWarning},
      {"mip 20", mDir.path(), QStringLiteral("1"), QStringLiteral("20"),
       QStringLiteral("Mip Level must be between 0 and 19.")},
      {"negative mip", mDir.path(), QStringLiteral("1"), QStringLiteral("-1"),
       QStringLiteral("Mip Level must be between 0 and 19.")},
      {"negative layer", mDir.path(), QStringLiteral("-3"), QStringLiteral("0"),
       QStringLiteral("Layer ID must be between 0 and 2147483647.")},
      {"letters read as layer 0", mDir.path(), QStringLiteral("abc"), QStringLiteral("19"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case keeps the fields of one case from reaching the next.
    KLDebugDlg dialog(nullptr, environment());
    dialog.lineEdit("mLineEditDumpLayerFullPath")->setText(c.folder);
    dialog.lineEdit("mLineEditDumpLayerID")->setText(c.layer);
    dialog.lineEdit("mLineEditDumpLayerMipLevel")->setText(c.mip);
    apptest::ScopedAnswerer answerer({0});
    dialog.dumpImageForLayer();
    // Asserted, not just expected, because the next lines read the first request.
    ASSERT_EQ(c.warning.isEmpty() ? 0u : 1u, answerer.requests.size());
    if (!c.warning.isEmpty()) {
      EXPECT_EQ(c.warning, answerer.requests[0].text);
    }
  }
  // Nothing was written into the working folder or the output folder.
  EXPECT_TRUE(QDir(mDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(prefs_DebugOptions, FixPresetsRepairsOnlyRealPresetFiles) {
  const QString root = mDir.path() + QStringLiteral("/presets");
  const QString deep = root + QStringLiteral("/a/b/c/Warm.ZREffects");
  const QString enhance = root + QStringLiteral("/a/Bright.ZREnhance");
  // Differs from the preset extension only in case, and the repair has to leave it alone: the
  // match is case-sensitive.
  const QString otherCase = root + QStringLiteral("/a/b/Cold.zreffects");
  const QString broken = root + QStringLiteral("/Broken.ZREffects");
  // Lies outside the repaired folder and is reachable from it only through the link, so a change
  // to it would show that links are followed.
  const QString outside = mDir.path() + QStringLiteral("/elsewhere/Linked.ZREffects");
  const QString link = root + QStringLiteral("/Linked.ZREffects");
  writeFile(deep, kEffectsPreset);
  writeFile(enhance, kEffectsPreset);
  writeFile(otherCase, kEffectsPreset);
  writeFile(broken, "not a property list");
  writeFile(outside, kEffectsPreset);
  ASSERT_TRUE(QFile::link(outside, link));

  KLDebugDlg dialog(nullptr, environment());
  // The result is the number of presets that could not be repaired. The skipped files, the link
  // and the one with the other case, are not counted.
  EXPECT_EQ(1, dialog.fixPresets(root));  // the broken one

  const QByteArray repaired = readAll(deep);
  EXPECT_FALSE(repaired.contains("EEModelUniqueLayerIDs"));
  EXPECT_TRUE(repaired.contains("<string>Warm</string>"));
  // The auto-contrast layer is reset to false with blacks and whites 0; the other keeps 3, 4.
  EXPECT_FALSE(repaired.contains("<true/>"));
  // The preset held no zeros before, so the two found are the blacks and whites of the first
  // layer.
  EXPECT_EQ(2, repaired.count("<integer>0</integer>"));
  EXPECT_TRUE(repaired.contains("<integer>3</integer>"));
  // The identifier list held a 4 as well, so this speaks for the second layer's whites only
  // together with the check that the identifiers are gone.
  EXPECT_TRUE(repaired.contains("<integer>4</integer>"));
  // Enhance presets lose only the identifiers.
  const QByteArray enhanced = readAll(enhance);
  EXPECT_FALSE(enhanced.contains("EEModelUniqueLayerIDs"));
  EXPECT_TRUE(enhanced.contains("<true/>"));
  EXPECT_TRUE(enhanced.contains("<integer>12</integer>"));
  // Left exactly as they were.
  EXPECT_EQ(kEffectsPreset, readAll(otherCase));
  EXPECT_EQ(QByteArray("not a property list"), readAll(broken));
  EXPECT_EQ(kEffectsPreset, readAll(outside));
  // Writing a repaired file to this path would have put a regular file in place of the link.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(prefs_DebugOptions, FailedPresetWriteLeavesTheFileAndIsReported) {
  const QString root = mDir.path() + QStringLiteral("/presets");
  const QString preset = root + QStringLiteral("/x/Warm.ZREffects");
  writeFile(preset, kEffectsPreset);
  // Set before environment() is called, which installs the failing write only when this path is
  // not empty.
  mFailingPath = preset;
  mChosen = root;
  KLDebugDlg dialog(nullptr, environment());
  apptest::ScopedAnswerer answerer({0});
  dialog.fixPresetsSlot();
  // The failing write touches nothing, so the unchanged preset shows that the repair writes
  // through replaceFile alone.
  EXPECT_EQ(kEffectsPreset, readAll(preset));
  ASSERT_EQ(1u, answerer.requests.size());
  // One preset: the count agrees with it.
  EXPECT_EQ(QStringLiteral("1 preset could not be repaired; the log names it."), answerer.requests[0].text);
}

TEST_F(prefs_DebugOptions, CameraListLinesEndInCrLfAndFailuresAreReported) {
  mChosen = mDir.path() + QStringLiteral("/cameras.txt");
  writeFile(mChosen, "old contents that must go");
  {
    KLDebugDlg dialog(nullptr, environment());
    apptest::ScopedAnswerer answerer({0});
    dialog.exportCameraList();
    // A successful export shows no message.
    EXPECT_TRUE(answerer.requests.empty());
  }
  // Every line ends in CR LF, the last one included, the accented letter is written as its two
  // UTF-8 bytes, and nothing of the old contents is left.
  EXPECT_EQ(QByteArray("Canon EOS 5D\r\nFujifilm X-T\xc3\xa9\r\n"), readAll(mChosen));

  // The first dialog's environment has the standard write, so the failing path needs the new
  // dialog made below.
  mFailingPath = mChosen;
  writeFile(mChosen, "kept");
  KLDebugDlg dialog(nullptr, environment());
  apptest::ScopedAnswerer answerer({0});
  dialog.exportCameraList();
  ASSERT_EQ(1u, answerer.requests.size());
  // The system's text for the error depends on platform and locale, so the expected message is
  // built with strerror and not written out.
  EXPECT_EQ(QStringLiteral("The camera list could not be written (28). ") + QString::fromLocal8Bit(std::strerror(28)) +
                QLatin1Char('.'),
            answerer.requests[0].text);
  EXPECT_EQ(QByteArray("kept"), readAll(mChosen));
}

TEST_F(prefs_DebugOptions, PluginsFolderBecomesABookmark) {
  mChosen = mDir.path();
  KLDebugDlg dialog(nullptr, environment());
  dialog.choosePluginsPath();
  // Choosing the folder sets it in the settings at once; the dialog is never accepted here. The
  // assert guards the dereference in the next line.
  ASSERT_NE(nullptr, mSettings->pluginsPath());
  EXPECT_EQ(mDir.path(), mSettings->pluginsPath()->path());
}

}  // namespace

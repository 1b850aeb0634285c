// Bundles (a fixture folder, and the main bundle in a child process so that
// ZR_BUNDLE_DIR is read afresh) and preferences stored with QSettings.
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFURL.h>

#include "CFTestOwnedRef.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using cftest::makeString;
using cftest::Owned;
using cftest::utf8;
using cftest::utf8Taken;

namespace {

// When this program is started as a probe by InstallLayoutIsTheFolderAboveBin, it prints
// its main bundle's folder and ends before any test runs.
const bool gMainBundleProbe = [] {
  // The presence of the variable alone starts the probe; its value is not read. The lambda runs
  // while this constant is initialised, so an ordinary run gets false here and goes on to the
  // tests.
  if (!std::getenv("CFTEST_MAIN_BUNDLE_PROBE")) return false;
  Owned<CFURLRef> url(CFBundleCopyBundleURL(CFBundleGetMainBundle()));
  std::printf("%s\n", utf8Taken(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle)).c_str());
  // _Exit neither flushes stdio nor runs destructors or atexit handlers. Output to a pipe is
  // buffered, so without this flush the parent test would read an empty string.
  std::fflush(stdout);
  std::_Exit(0);
  return true;
}();

// A null URL becomes the text "<null>", so a failed lookup shows up as a readable mismatch in a
// comparison instead of being passed on to the CF call.
std::string pathOf(CFURLRef url) { return url ? utf8Taken(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)) : "<null>"; }

// Parent folders are made first because QFile::open creates the file but not its folders. The
// ASSERT leaves just this helper: a failure is recorded against the running test, but the caller
// carries on.
void writeFile(const QString& path, const QByteArray& contents) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(contents);
}

// A bundle folder: Info.plist, an executable, a file beside the resources and resources
// in "share/corvane".
void makeBundleFixture(const QString& root) {
  // Four keys, a number that InfoDictionaryIdentifierAndFolders checks. CFBundleExecutable names
  // the "tool" file written below, and the identifier is also what mainBundleFollowsOverride
  // expects as the name of the preferences file.
  writeFile(root + "/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "\t<key>CFBundleIdentifier</key><string>com.example.fixture</string>\n"
            "\t<key>CFBundleName</key><string>Fixture</string>\n"
            "\t<key>CFBundleVersion</key><string>1.2</string>\n"
            "\t<key>CFBundleExecutable</key><string>tool</string>\n"
            "</dict>\n</plist>\n");
  writeFile(root + "/tool", "#!/bin/sh\n");
  // This file sits two levels above "share/corvane", so "../../secret.txt" seen from the resources
  // folder names a file that really exists. A refused lookup for it therefore cannot be explained
  // by a missing file.
  writeFile(root + "/secret.txt", "outside the resources");
  writeFile(root + "/share/corvane/icon.png", "png");
  writeFile(root + "/share/corvane/noext", "plain");
  writeFile(root + "/share/corvane/presets/Warm.preset", "preset");
  writeFile(root + "/share/corvane/presets/sub/deep.txt", "deep");
  // An empty folder with a file-like name, so that a lookup can find a directory and the URL can
  // be checked for its directory form.
  QDir().mkpath(root + "/share/corvane/folder.bundle");
}

// Gives an empty Owned when CFBundleCreate refuses the folder, so callers test the result before
// using it. The URL is built with the directory flag set even when `folder` names a plain file or
// nothing, which CreateNeedsAnExistingFolder relies on.
Owned<CFBundleRef> bundleAt(const QString& folder) {
  Owned<CFStringRef> path(makeString(folder.toStdString()));
  Owned<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, path.get(), kCFURLPOSIXPathStyle, true));
  return Owned<CFBundleRef>(CFBundleCreate(nullptr, url.get()));
}

// ---------------------------------------------------------------------------------------
// Bundles

TEST(CFBundle, InfoDictionaryIdentifierAndFolders) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString root = folder.path();
  makeBundleFixture(root);
  Owned<CFBundleRef> bundle(bundleAt(root));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(CFGetTypeID(bundle.get()), CFBundleGetTypeID());
  EXPECT_EQ(utf8(CFBundleGetIdentifier(bundle.get())), "com.example.fixture");
  EXPECT_EQ(utf8(static_cast<CFStringRef>(CFBundleGetValueForInfoDictionaryKey(bundle.get(), kCFBundleNameKey))), "Fixture");
  EXPECT_EQ(CFDictionaryGetCount(CFBundleGetInfoDictionary(bundle.get())), 4);
  Owned<CFURLRef> url(CFBundleCopyBundleURL(bundle.get()));
  EXPECT_EQ(pathOf(url.get()), root.toStdString());
  EXPECT_TRUE(CFURLHasDirectoryPath(url.get()));
  Owned<CFURLRef> resources(CFBundleCopyResourcesDirectoryURL(bundle.get()));
  EXPECT_EQ(pathOf(resources.get()), (root + "/share/corvane").toStdString());
  EXPECT_TRUE(CFURLHasDirectoryPath(resources.get()));
  Owned<CFURLRef> executable(CFBundleCopyExecutableURL(bundle.get()));
  EXPECT_EQ(pathOf(executable.get()), (root + "/tool").toStdString());
}

TEST(CFBundle, ResourceLookupStaysInsideTheResourcesFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString root = folder.path();
  makeBundleFixture(root);
  Owned<CFBundleRef> bundle(bundleAt(root));
  ASSERT_TRUE(bundle);
  // Ends in a slash so that the `expected` column of the table can be appended directly, for
  // instance "presets/Warm.preset".
  const std::string resources = (root + "/share/corvane/").toStdString();
  struct Case {
    const char* name;
    const char* type;
    const char* subFolder;
    const char* expected;  // below the resources folder; nullptr when there must be no URL
  };
  // The first rows fix how the parts are joined: "png" and ".png" both lead to "icon.png", a null
  // type equals an empty one, and a trailing slash on the subfolder changes nothing. A file in a
  // subfolder is not found from the top: "Warm" without "presets" gives no URL.
  const Case cases[] = {
      {"icon", "png", nullptr, "icon.png"},
      {"icon", ".png", nullptr, "icon.png"},
      {"noext", nullptr, nullptr, "noext"},
      {"noext", "", nullptr, "noext"},
      {"Warm", "preset", "presets", "presets/Warm.preset"},
      {"deep", "txt", "presets/sub", "presets/sub/deep.txt"},
      {"deep", "txt", "presets/sub/", "presets/sub/deep.txt"},
      {"folder", "bundle", nullptr, "folder.bundle"},
      {"missing", "png", nullptr, nullptr},
      {"icon", "jpg", nullptr, nullptr},
      {"Warm", "preset", nullptr, nullptr},
      // Names that would leave the resources folder are refused, even where the file exists.
      {"../secret", "txt", nullptr, nullptr},
      {"../../share/corvane/icon", "png", nullptr, nullptr},
      {"secret", "txt", "..", nullptr},
      {"Info", "plist", "../..", nullptr},
      {"icon", "png", "presets/..", nullptr},
      {"icon", "png", "/", nullptr},
      {"secret", "txt", "/tmp", nullptr},
      {"icon", "png/../../../secret.txt", nullptr, nullptr},
      {"icon", "..", nullptr, nullptr},
      {"..", nullptr, nullptr, nullptr},
      {".", nullptr, nullptr, nullptr},
      {"", "png", nullptr, nullptr},
  };
  // For the type "png/../../../secret.txt" the joined text would be
  // "icon.png/../../../secret.txt". Taken part by part, the three ".." steps undo "icon.png",
  // "corvane" and "share" and arrive at the fixture's secret.txt, so the row proves a refusal and
  // not a missing file. The "presets/.." row would even end inside the resources folder and is
  // still refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.type ? c.type : "-") + " " + (c.subFolder ? c.subFolder : "-"));
    Owned<CFStringRef> name(makeString(c.name));
    Owned<CFStringRef> type(c.type ? makeString(c.type) : nullptr);
    Owned<CFStringRef> subFolder(c.subFolder ? makeString(c.subFolder) : nullptr);
    Owned<CFURLRef> url(CFBundleCopyResourceURL(bundle.get(), name.get(), type.get(), subFolder.get()));
    if (c.expected) {
      // Stops the whole test at the first expected file that is not found, as this is the test
      // body itself. The checks for refused names use EXPECT, so those rows go on to the next one.
      ASSERT_TRUE(url);
      EXPECT_EQ(pathOf(url.get()), resources + c.expected);
    } else {
      EXPECT_FALSE(url) << pathOf(url.get());
    }
  }
  Owned<CFURLRef> folderURL(CFBundleCopyResourceURL(bundle.get(), CFSTR("folder"), CFSTR("bundle"), nullptr));
  EXPECT_TRUE(CFURLHasDirectoryPath(folderURL.get()));
}

TEST(CFBundle, MissingOrBrokenInfoGivesAnEmptyDictionary) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* name;
    const char* infoContents;  // nullptr: no Info.plist
  };
  const Case cases[] = {{"none", nullptr},
                        {"garbage", "not a property list"},
                        {"array root", "<plist><array><string>x</string></array></plist>"},
                        {"identifier not a string", "<plist><dict><key>CFBundleIdentifier</key><integer>3</integer></dict></plist>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString root = folder.path() + "/" + c.name;
    // The folder exists in each case, so creating the bundle has to succeed and the contents of
    // Info.plist are all that varies. The case name doubles as the folder name, which keeps the
    // cases apart.
    QDir().mkpath(root);
    if (c.infoContents) writeFile(root + "/Info.plist", c.infoContents);
    Owned<CFBundleRef> bundle(bundleAt(root));
    ASSERT_TRUE(bundle);
    // The dictionary must be non-null even when the file is absent, unreadable as a property list
    // or has an array as its root. Callers can then look keys up without testing the dictionary
    // first.
    ASSERT_TRUE(CFBundleGetInfoDictionary(bundle.get()));
    EXPECT_EQ(CFBundleGetIdentifier(bundle.get()), nullptr);
    EXPECT_EQ(CFBundleCopyExecutableURL(bundle.get()), nullptr);
    EXPECT_EQ(CFBundleCopyResourceURL(bundle.get(), CFSTR("icon"), CFSTR("png"), nullptr), nullptr);
  }
  // The temporary Owned lives until the end of the full expression, so the borrowed dictionary is
  // still valid while it is counted. Storing the dictionary in a variable and counting it on a
  // later line would use it after its bundle was released.
  EXPECT_EQ(CFDictionaryGetCount(CFBundleGetInfoDictionary(bundleAt(folder.path() + "/none").get())), 0);
}

TEST(CFBundle, CreateNeedsAnExistingFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  writeFile(folder.path() + "/file", "x");
  EXPECT_FALSE(bundleAt(folder.path() + "/file"));
  EXPECT_FALSE(bundleAt(folder.path() + "/missing"));
  EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);
  // A well-formed URL that names no local folder, so the refusal comes from the kind of URL and
  // not from its text.
  Owned<CFURLRef> web(CFURLCreateWithString(nullptr, CFSTR("http://example.com/"), nullptr));
  EXPECT_EQ(CFBundleCreate(nullptr, web.get()), nullptr);
}

// The main bundle is made once per process, so each case runs in a fresh child.
class CFBundleMain : public ::testing::Test {
 protected:
  // In the "threadsafe" style googletest starts the program again for the child and runs the test
  // body up to the EXPECT_EXIT statement. A plain fork would inherit a main bundle that an earlier
  // test had already created, and the changed environment would come too late.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Runs in the child of a death test, where a failed EXPECT would not reach the parent. Each check
// is folded into one bool that becomes the exit code. Both variables have to be set before the
// first call for the main bundle, which is made once and then kept.
bool mainBundleFollowsOverride(const QString& root) {
  setenv("ZR_BUNDLE_DIR", root.toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit().constData(), 1);
  CFBundleRef main = CFBundleGetMainBundle();
  // Two calls must give the same pointer, which shows that the bundle is shared and not rebuilt
  // for each caller.
  bool ok = main && CFBundleGetMainBundle() == main;
  ok = ok && utf8(CFBundleGetIdentifier(main)) == "com.example.fixture";
  Owned<CFURLRef> icon(CFBundleCopyResourceURL(main, CFSTR("icon"), CFSTR("png"), nullptr));
  ok = ok && pathOf(icon.get()) == (root + "/share/corvane/icon.png").toStdString();
  // The executable is still the running program.
  char self[PATH_MAX] = {};
  // readlink adds no terminating zero. The buffer starts zeroed and its last byte is held back
  // from the call, so `self` is a proper C string whatever length comes back.
  ok = ok && readlink("/proc/self/exe", self, sizeof(self) - 1) > 0;
  Owned<CFURLRef> executable(CFBundleCopyExecutableURL(main));
  ok = ok && pathOf(executable.get()) == self;
  // Preferences of the current application are stored under the bundle's identifier.
  CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, kCFPreferencesCurrentApplication);
  ok = ok && CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
  ok = ok && QFile::exists(root + "/config/com.example.fixture.conf");
  // A Get function hands over no reference, so this release is deliberately one more than the
  // caller owns. The next line then needs the bundle to be still usable.
  CFRelease(main);  // the main bundle lives on whatever callers do
  ok = ok && CFBundleGetIdentifier(CFBundleGetMainBundle()) != nullptr;
  return ok;
}

TEST_F(CFBundleMain, FolderComesFromZR_BUNDLE_DIR) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  makeBundleFixture(folder.path());
  // The child runs the test body from the start and so has a temporary folder of its own.
  // std::exit does not destroy local objects, which is why the block removes the folder by hand
  // before it exits; the parent's folder goes with its QTemporaryDir.
  EXPECT_EXIT(
      {
        const bool ok = mainBundleFollowsOverride(folder.path());
        folder.remove();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

bool mainBundleIsTheProgramFolder(const QString& configFolder) {
  // An override inherited from the caller's environment would replace the default under test, so
  // it is cleared before the main bundle is first asked for.
  unsetenv("ZR_BUNDLE_DIR");
  setenv("XDG_CONFIG_HOME", configFolder.toLocal8Bit().constData(), 1);
  char self[PATH_MAX] = {};
  if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) return false;
  // absolutePath drops the file name: for a program at "/x/build/cf_tests" the expected bundle
  // folder is "/x/build".
  const QString programFolder = QFileInfo(QString::fromLocal8Bit(self)).absolutePath();
  Owned<CFURLRef> url(CFBundleCopyBundleURL(CFBundleGetMainBundle()));
  bool ok = pathOf(url.get()) == programFolder.toStdString();
  // Without an identifier the current application is "corvane".
  ok = ok && CFBundleGetIdentifier(CFBundleGetMainBundle()) == nullptr;
  CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, kCFPreferencesCurrentApplication);
  ok = ok && CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
  ok = ok && QFile::exists(configFolder + "/corvane.conf");
  return ok;
}

TEST_F(CFBundleMain, DefaultsToTheProgramFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // An Info.plist beside the program could give the main bundle an identifier, and the checks for
  // a null identifier and for "corvane.conf" would then fail for reasons outside the code under
  // test.
  if (QFile::exists(QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + "/Info.plist"))
    GTEST_SKIP() << "the build folder holds an Info.plist";
  EXPECT_EXIT(
      {
        const bool ok = mainBundleIsTheProgramFolder(folder.path());
        folder.remove();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(CFBundleMainLayout, InstallLayoutIsTheFolderAboveBin) {
  // A link to this program inside ".../install/bin" reports ".../install" as its bundle.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString program = QFile::symLinkTarget("/proc/self/exe");
  const QString installed = folder.path() + "/install/bin/cf_tests";
  ASSERT_TRUE(QDir().mkpath(folder.path() + "/install/bin"));
  // A hard link and not a symbolic one: /proc/self/exe resolves symbolic links and would lead back
  // to the build folder, while a hard link keeps the path it was started from. QFile::copy carries
  // the permissions over, so the fallback copy can be run too.
  if (link(program.toLocal8Bit().constData(), installed.toLocal8Bit().constData()) != 0) {
    ASSERT_TRUE(QFile::copy(program, installed));  // another file system: a copy does as well
  }
  QProcess probe;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Makes the child take the gMainBundleProbe branch at start-up, so it prints its bundle folder
  // and ends instead of running the tests again, this one included.
  environment.insert("CFTEST_MAIN_BUNDLE_PROBE", "1");
  environment.remove("ZR_BUNDLE_DIR");
  probe.setProcessEnvironment(environment);
  probe.start(installed, QStringList());
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.exitCode(), 0);
  // The probe ends its line with a newline, which trimmed() removes before the comparison.
  EXPECT_EQ(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(), folder.path() + "/install");
}

// ---------------------------------------------------------------------------------------
// Preferences

// The preferences of these tests live in a folder of their own, whatever the
// environment says, so that nothing reaches a real configuration folder.
QString preferencesFolder() {
  // The initialiser of a function-local static runs once, even with several threads, and sets the
  // variable before any path is returned. The object is never deleted, so the folder stays usable
  // for the rest of the process, whichever test asks first.
  static QTemporaryDir* const folder = [] {
    auto* created = new QTemporaryDir();
    setenv("XDG_CONFIG_HOME", created->path().toLocal8Bit().constData(), 1);
    return created;
  }();
  return folder->path();
}

CFStringRef appID(const char* id) {
  // Called for its side effect: XDG_CONFIG_HOME has to point at the temporary folder before a test
  // touches a store. Tests get their application ID through here so that this order holds without
  // further care.
  preferencesFolder();
  return __CFStringMakeConstantString(id);
}

// Reads through QSettings, so the escapes of the INI format are already undone and the caller sees
// the plain XML text. A missing key gives an empty string.
std::string storedText(const QString& file, const QString& key) {
  QSettings settings(file, QSettings::IniFormat);
  return settings.value(key).toString().toStdString();
}

TEST(CFPreferences, EveryKindRoundTripsThroughTheStore) {
  CFStringRef app = appID("com.example.prefs-roundtrip");
  // Needs more than 32 bits and is negative, so a store that narrowed integers or lost the sign
  // would be noticed.
  const int64_t integer = -1234567890123;
  const double real = 0.1;
  Owned<CFNumberRef> integerValue(CFNumberCreate(nullptr, kCFNumberSInt64Type, &integer));
  Owned<CFNumberRef> realValue(CFNumberCreate(nullptr, kCFNumberFloat64Type, &real));
  // Gathers characters that mean something in an INI file or in XML: comma, equals sign, quotes,
  // newline, brackets, semicolon, hash, backslash and "@", with one non-ASCII letter given as its
  // two UTF-8 bytes.
  Owned<CFStringRef> tricky(makeString("a, b = \"c\"\n[d];#e \xC3\xA9\\ @f"));
  CFTypeRef arrayValues[] = {integerValue.get(), kCFBooleanFalse, tricky.get()};
  Owned<CFArrayRef> array(CFArrayCreate(nullptr, arrayValues, 3, &kCFTypeArrayCallBacks));
  const void* keys[] = {CFSTR("nested")};
  const void* values[] = {array.get()};
  Owned<CFDictionaryRef> dictionary(
      CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  // Whole seconds: the store keeps each value as its XML property list, which holds no
  // fraction of a second.
  Owned<CFDateRef> date(CFDateCreate(nullptr, 705049689.0));
  const UInt8 bytes[] = {0, 1, 255};
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes, 3));

  // The pairs hold borrowed references. The Owned variables above keep the objects alive and have
  // to outlast this vector.
  const std::vector<std::pair<CFStringRef, CFTypeRef>> entries = {
      {CFSTR("string"), tricky.get()},      {CFSTR("integer"), integerValue.get()}, {CFSTR("real"), realValue.get()},
      {CFSTR("boolean"), kCFBooleanTrue},   {CFSTR("array"), array.get()},          {CFSTR("dictionary"), dictionary.get()},
      {CFSTR("date"), date.get()},          {CFSTR("data"), data.get()},            {CFSTR("key with spaces"), kCFBooleanFalse},
  };
  for (const auto& entry : entries) CFPreferencesSetAppValue(entry.first, entry.second, app);
  // Seen before and after writing to disk.
  for (bool synchronized : {false, true}) {
    if (synchronized) {
      ASSERT_TRUE(CFPreferencesAppSynchronize(app));
    }
    for (const auto& entry : entries) {
      SCOPED_TRACE(utf8(entry.first));
      Owned<> back(CFPreferencesCopyAppValue(entry.first, app));
      ASSERT_TRUE(back);
      // The type is compared on its own so that a value that comes back as another kind is
      // reported as such, ahead of the mismatch in the value.
      EXPECT_EQ(CFGetTypeID(back.get()), CFGetTypeID(entry.second));
      EXPECT_TRUE(CFEqual(back.get(), entry.second));
    }
  }
  // Whole and floating numbers share one CF type, so the type check in the loop cannot tell them
  // apart. Here the real must still be a floating number and the integer must not have become one.
  Owned<> realBack(CFPreferencesCopyAppValue(CFSTR("real"), app));
  EXPECT_TRUE(CFNumberIsFloatType(static_cast<CFNumberRef>(realBack.get())));
  Owned<> integerBack(CFPreferencesCopyAppValue(CFSTR("integer"), app));
  EXPECT_FALSE(CFNumberIsFloatType(static_cast<CFNumberRef>(integerBack.get())));

  // The file is "<app id>.conf" and each value is the text of its XML property list.
  const QString file = preferencesFolder() + "/com.example.prefs-roundtrip.conf";
  ASSERT_TRUE(QFile::exists(file));
  const std::string stored = storedText(file, "real");
  EXPECT_NE(stored.find("<plist version=\"1.0\">"), std::string::npos) << stored;
  EXPECT_NE(stored.find("<real>0.1</real>"), std::string::npos) << stored;

  // The file as written reads back on its own: a copy under another name is parsed
  // afresh rather than served from what this process already holds.
  const QString copy = preferencesFolder() + "/copy-of-roundtrip.conf";
  // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
  QFile::remove(copy);
  ASSERT_TRUE(QFile::copy(file, copy));
  QSettings fresh(copy, QSettings::IniFormat);
  for (const auto& entry : entries) {
    SCOPED_TRACE(utf8(entry.first));
    const QVariant text = fresh.value(QString::fromStdString(utf8(entry.first)));
    // QSettings splits an unquoted INI value at its commas and returns a string list. Getting a
    // single string back shows that text with commas, such as the "string" entry, was quoted when
    // it was written.
    ASSERT_EQ(text.type(), QVariant::String);
    const QByteArray xml = text.toString().toUtf8();
    Owned<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.constData()), xml.size()));
    Owned<> back(CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
    EXPECT_TRUE(CFEqual(back.get(), entry.second));
  }
}

TEST(CFPreferences, SynchronizeSeesWhatAnotherWriterStored) {
  CFStringRef app = appID("com.example.prefs-shared");
  CFPreferencesSetAppValue(CFSTR("mine"), kCFBooleanTrue, app);
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  const QString file = preferencesFolder() + "/com.example.prefs-shared.conf";
  {
    // Another writer of the same file (another process, say).
    QSettings other(file, QSettings::IniFormat);
    EXPECT_NE(other.value("mine").toString().indexOf("<true/>"), -1);
    // Written as bare XML text without the XML declaration, in the form the store uses for its
    // values: one property list for each key.
    other.setValue("theirs", "<plist version=\"1.0\"><integer>42</integer></plist>");
    other.sync();
  }
  // The first synchronize came before the other writer, so this second one has to bring the new
  // key in from the file. The integer reading then parses the XML and gives 42.
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  Boolean valid = false;
  EXPECT_EQ(CFPreferencesGetAppIntegerValue(CFSTR("theirs"), app, &valid), 42);
  EXPECT_TRUE(valid);
}

// Settings written on a disk that fills keep the file they had, and the write says so.
TEST(CFPreferences, ASynchronizeOnAFullDiskKeepsTheStoredFile) {
  CFStringRef app = appID("com.example.prefs-fulldisk");
  CFPreferencesSetAppValue(CFSTR("kept"), kCFBooleanTrue, app);
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  const std::string path = (preferencesFolder() + "/com.example.prefs-fulldisk.conf").toStdString();
  const std::string original = zrtest::FileBytes(path);
  ASSERT_FALSE(original.empty());
  // The limit set below leaves 100 bytes above the present size, while this value alone needs
  // 4000. If the file has 300 bytes now, it may grow to 400, so the new contents cannot be written
  // in full.
  Owned<CFStringRef> large(makeString(std::string(4000, 'x').c_str()));
  CFPreferencesSetAppValue(CFSTR("large"), large.get(), app);
  // Starts as true so that the later EXPECT_FALSE can pass only if the synchronize itself reported
  // the failure.
  bool synchronized = true;
  {
    // The limit covers this block alone, so the later synchronize has room again. Without the
    // Active check, a limit that did not take hold would look like a fault in the preferences
    // code.
    zrtest::ScopedFileSizeLimit limit(original.size() + 100);
    ASSERT_TRUE(limit.Active());
    synchronized = CFPreferencesAppSynchronize(app);
  }
  EXPECT_FALSE(synchronized);
  // Compared inside EXPECT_TRUE, so a failure prints the short message and not the bytes of both
  // files.
  EXPECT_TRUE(zrtest::FileBytes(path) == original) << "the preferences file was cut";
  EXPECT_NE(storedText(QString::fromStdString(path), "kept").find("<true/>"), std::string::npos);
  // Once there is room again the value is written.
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  // The value was set once, before the failed write, and is not set again. Finding it here shows
  // that a failed synchronize keeps the pending change for the next attempt.
  EXPECT_NE(storedText(QString::fromStdString(path), "large").find(std::string(4000, 'x')), std::string::npos);
}

TEST(CFPreferences, NullValueRemovesTheKey) {
  CFStringRef app = appID("com.example.prefs-remove");
  CFPreferencesSetAppValue(CFSTR("gone"), kCFBooleanTrue, app);
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  CFPreferencesSetAppValue(CFSTR("gone"), nullptr, app);
  // The key is already on disk at this point, so the read must honour the pending removal and not
  // fall back to the stored value. The check with QSettings below covers the file itself.
  EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("gone"), app), nullptr);
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  QSettings reader(preferencesFolder() + "/com.example.prefs-remove.conf", QSettings::IniFormat);
  EXPECT_FALSE(reader.contains("gone"));
  // A value that is not a property list is not stored at all.
  Owned<CFURLRef> url(CFURLCreateWithString(nullptr, CFSTR("file:///tmp/"), nullptr));
  CFPreferencesSetAppValue(CFSTR("url"), url.get(), app);
  EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("url"), app), nullptr);
}

TEST(CFPreferences, BooleanAndIntegerReadings) {
  CFStringRef app = appID("com.example.prefs-typed");
  const int32_t zero = 0;
  const int32_t fortyTwo = 42;
  const double realValue = 2.75;
  Owned<CFNumberRef> zeroNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &zero));
  Owned<CFNumberRef> fortyTwoNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &fortyTwo));
  Owned<CFNumberRef> realNumber(CFNumberCreate(nullptr, kCFNumberFloat64Type, &realValue));
  // One value read both ways, with the result and the validity flag expected of each reading. An
  // invalid reading gives false or 0, so the flag is what tells a stored zero from a missing or
  // unusable value.
  struct Case {
    const char* key;
    CFTypeRef value;  // nullptr: never set
    bool boolean;
    bool booleanValid;
    CFIndex integer;
    bool integerValid;
  };
  // The two readings differ on purpose. 2.75 is cut to 2 as an integer and is true as a boolean; "
  // 17 " is accepted as an integer despite its spaces but is no boolean; "YES" and a stored
  // boolean have no integer reading.
  const Case cases[] = {
      {"true", kCFBooleanTrue, true, true, 0, false},
      {"zero", zeroNumber.get(), false, true, 0, true},
      {"forty-two", fortyTwoNumber.get(), true, true, 42, true},
      {"real", realNumber.get(), true, true, 2, true},
      {"yes", CFSTR("YES"), true, true, 0, false},
      {"no", CFSTR("no"), false, true, 0, false},
      {"digits", CFSTR(" 17 "), false, false, 17, true},
      {"words", CFSTR("maybe"), false, false, 0, false},
      {"missing", nullptr, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Owned<CFStringRef> key(makeString(c.key));
    if (c.value) CFPreferencesSetAppValue(key.get(), c.value, app);
    // Preset to the opposite of what is expected, so the call has to write the flag in both
    // directions. For "zero" it starts false and must become true; for "words" it starts true and
    // must become false.
    Boolean valid = !c.booleanValid;
    EXPECT_EQ(static_cast<bool>(CFPreferencesGetAppBooleanValue(key.get(), app, &valid)), c.boolean);
    EXPECT_EQ(static_cast<bool>(valid), c.booleanValid);
    valid = !c.integerValid;
    EXPECT_EQ(CFPreferencesGetAppIntegerValue(key.get(), app, &valid), c.integer);
    EXPECT_EQ(static_cast<bool>(valid), c.integerValid);
    // The flag is optional: a null pointer must be accepted and leave the returned number the
    // same.
    EXPECT_EQ(CFPreferencesGetAppIntegerValue(key.get(), app, nullptr), c.integer);
  }
}

TEST(CFPreferences, ApplicationIDsCannotNameFilesOutsideTheFolder) {
  const QString folder = preferencesFolder();
  // Covers parent steps, both kinds of slash, an absolute path, the empty ID and a name that
  // merely begins with two dots. Setting a value reports nothing, so the refusal is seen in the
  // failed synchronize and in the value being absent afterwards.
  for (const char* id : {"../evil", "a/b", "..", "", "x\\y", "/etc/evil", "..hidden"}) {
    SCOPED_TRACE(id);
    CFStringRef app = __CFStringMakeConstantString(id);
    CFPreferencesSetAppValue(CFSTR("k"), kCFBooleanTrue, app);
    EXPECT_FALSE(CFPreferencesAppSynchronize(app));
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), app), nullptr);
  }
  // The places where "../evil" and "a/b" would have landed if the ID had been joined to the folder
  // unchecked.
  EXPECT_FALSE(QFile::exists(folder + "/../evil.conf"));
  EXPECT_FALSE(QFile::exists(folder + "/a/b.conf"));
  EXPECT_FALSE(CFPreferencesAppSynchronize(nullptr));
  CFPreferencesSetAppValue(nullptr, kCFBooleanTrue, appID("com.example.prefs-nokey"));
  EXPECT_EQ(CFPreferencesCopyAppValue(nullptr, appID("com.example.prefs-nokey")), nullptr);
}

TEST(CFPreferences, UserAndHostForms) {
  CFStringRef app = appID("com.example.prefs-host");
  CFPreferencesSetValue(CFSTR("k"), kCFBooleanTrue, app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
  Owned<> anyHost(CFPreferencesCopyValue(CFSTR("k"), app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
  // Compares pointers, not values: the stored boolean must come back as the shared kCFBooleanTrue
  // object.
  EXPECT_EQ(anyHost.get(), kCFBooleanTrue);
  Owned<> appValue(CFPreferencesCopyAppValue(CFSTR("k"), app));
  EXPECT_EQ(appValue.get(), kCFBooleanTrue);
  // The value was set for any host, yet the current host reads it too. Another user's name, by
  // contrast, finds nothing and cannot be synchronized.
  Owned<> currentHost(CFPreferencesCopyValue(CFSTR("k"), app, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost));
  EXPECT_EQ(currentHost.get(), kCFBooleanTrue);
  EXPECT_EQ(CFPreferencesCopyValue(CFSTR("k"), app, CFSTR("someone else"), kCFPreferencesAnyHost), nullptr);
  EXPECT_TRUE(CFPreferencesSynchronize(app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
  EXPECT_FALSE(CFPreferencesSynchronize(app, CFSTR("someone else"), kCFPreferencesAnyHost));
}

TEST(CFPreferences, ThreadsShareAStoreSafely) {
  CFStringRef app = appID("com.example.prefs-threads");
  constexpr int kThreads = 8;
  constexpr int kKeys = 50;
  // The store is made here, on the thread that outlives the workers, so that its Qt
  // objects belong to this thread and hold the per-thread data Qt makes for it. Made on a
  // worker instead, this thread's data would first come from a passing file object inside
  // the final sync and be held by Qt's thread-local slot alone, which LeakSanitizer
  // reports as a leak when the test runs on its own.
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, app] {
      for (int k = 0; k < kKeys; ++k) {
        // Distinct for each pair because k stays below 1000: thread 3 with key 7 stores 3007 under
        // "t3k7". No two threads write the same key, so each must read back exactly what it has
        // just set.
        const int value = t * 1000 + k;
        Owned<CFStringRef> key(makeString("t" + std::to_string(t) + "k" + std::to_string(k)));
        Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &value));
        CFPreferencesSetAppValue(key.get(), number.get(), app);
        Owned<> back(CFPreferencesCopyAppValue(key.get(), app));
        EXPECT_TRUE(CFEqual(back.get(), number.get()));
        // Runs at k = 0, 10, 20, 30 and 40, so each worker writes the file five times while the
        // others are still changing the store.
        if (k % 10 == 0) CFPreferencesAppSynchronize(app);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  QSettings reader(preferencesFolder() + "/com.example.prefs-threads.conf", QSettings::IniFormat);
  // Expects 8 * 50 = 400 keys. A lost update from a synchronize that overlapped another thread's
  // change would leave fewer.
  EXPECT_EQ(reader.allKeys().size(), kThreads * kKeys);
}

}  // namespace

// Preset packages: the presets of a package's "Raw Presets" folders are taken into a
// category; a package that names anything outside itself is refused whole and nothing is
// written outside the private folder it is read into.
#include "NDTestSupport.h"

#include "NDPackage.h"
#include "NDPresetFileFormat.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRZipArchive.h>

#include <QDirIterator>

#include <utility>
#include <vector>

using ndtest::ServiceTest;

namespace {

// Goes through the real serializer, so the bytes are a valid preset file. The uuid comes from the
// name ("Soft" gives "uuid-Soft"), which keeps presets of different names from passing for the
// same preset.
QByteArray presetBytes(const QString& name, const QByteArray& archive) {
  nd::PresetFileContents contents;
  contents.preset.uuid = QStringLiteral("uuid-") + name;
  contents.preset.name = name;
  contents.preset.usage = kZRNDUsagePreset;
  contents.preset.hasData = true;
  contents.preset.data = archive;
  return nd::serializePresetFile(contents);
}

// A zip archive with the entries (name, bytes; a name ending with "/" is a folder).
void writePackage(const QString& file, const std::vector<std::pair<QString, QByteArray>>& entries) {
  auto* zip = new ZRZipArchive();
  // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
  // with a package that is absent or incomplete.
  ASSERT_TRUE(zip->openArchive(QFile::encodeName(file).constData(), true));
  for (const auto& entry : entries) {
    // The UTF-16 units are handed over as they are, with no path clean-up, so names such as
    // "../x.zrp" or "a//b" reach the archive unchanged.
    CFStringRef name = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(entry.first.utf16()),
                                                    entry.first.size());
    EXPECT_EQ(0, zip->addToArchive(name, entry.second.constData(), entry.second.size())) << entry.first.toStdString();
    CFRelease(name);
  }
  // The archive has to be closed before the service opens the file.
  ASSERT_EQ(0, zip->closeArchive());
  zip->Release();
}

// Every file below the folder, by path.
QStringList filesBelow(const QString& folder) {
  QStringList files;
  // Hidden files count as well, so a stray dot file would be noticed. Folders are not listed, so
  // an empty folder left behind does not show in this list.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(it.next());
  // QDirIterator promises no order; sorting makes two listings comparable.
  files.sort();
  return files;
}

}  // namespace

class PackageTest : public ServiceTest {
 protected:
  QString makeCategory(const QString& name) {
    auto* category = new ZRNDPresetCategory();
    category->setName(name);
    category->setType(QStringLiteral("User"));
    category->setUsage(kZRNDUsagePreset);
    EXPECT_EQ(0, service->saveCategory(category));
    // Read after the save; this uuid is what ingestPreset() and presetsByCategoryCopy() take as
    // the category.
    const QString uuid = category->uuid();
    category->Release();
    return uuid;
  }
  int presetCount(const QString& category) {
    IZRNDServicePresetIterator* presets = nullptr;
    EXPECT_EQ(0, service->presetsByCategoryCopy(category, presets));
    // Minus one stands for no iterator at all, which keeps that apart from an empty category's
    // zero.
    const int count = presets ? presets->count() : -1;
    if (presets) presets->Release();
    return count;
  }
};

TEST_F(PackageTest, ThePresetsOfAPackageAreTakenAndTheRestIsLeft) {
  const QString category = makeCategory(QStringLiteral("Shared"));
  const QString package = mFolder.filePath(QStringLiteral("Shared.ZRPreset"));
  // Two of the four files count. "raw presets" and ".ZRP" show that neither the folder nor the
  // extension depends on case. The picture is no preset, and the last entry is a valid preset but
  // lies outside a "Raw Presets" folder.
  writePackage(package, {
                            {QStringLiteral("Shared/"), QByteArray()},
                            {QStringLiteral("Shared/Raw Presets/"), QByteArray()},
                            {QStringLiteral("Shared/Raw Presets/Soft.zrp"), presetBytes(QStringLiteral("Soft"), "soft")},
                            {QStringLiteral("Shared/raw presets/Hard.ZRP"), presetBytes(QStringLiteral("Hard"), "hard")},
                            {QStringLiteral("Shared/Textures/Paper/Large/paper.png"), QByteArray("png")},
                            {QStringLiteral("Shared/Soft.zrp"), presetBytes(QStringLiteral("Stray"), "not in Raw Presets")},
                        });
  int32_t count = 0;
  ASSERT_EQ(0, service->ingestPreset(ZRQtPath(package), category, count));
  EXPECT_EQ(2, count);
  EXPECT_EQ(2, presetCount(category));
}

TEST_F(PackageTest, APackageNamingAPlaceOutsideItselfIsRefusedWhole) {
  const QString category = makeCategory(QStringLiteral("Refused"));
  // The package lies two folders down, so "../x" and "../../x" name places this test
  // owns and can watch.
  const QString deep = mFolder.filePath(QStringLiteral("a/b"));
  QDir().mkpath(deep);
  // Valid preset bytes, so a refusal can only come from the entry's name.
  const QByteArray preset = presetBytes(QStringLiteral("Evil"), "evil");
  struct Case {
    const char* name;
    QString entry;
  };
  // Some names look harmless until they are followed: "Pkg/Raw Presets/../../../x.zrp" goes two
  // folders down and three up, and so ends one above the package. Others climb nowhere but are not
  // plain names, such as the one with an empty component.
  const std::vector<Case> cases = {
      {"parent", QStringLiteral("../x.zrp")},
      {"parent through Raw Presets", QStringLiteral("../Raw Presets/x.zrp")},
      {"absolute", QStringLiteral("/etc/x.zrp")},
      {"absolute Raw Presets", QStringLiteral("/tmp/Raw Presets/x.zrp")},
      {"parent inside", QStringLiteral("Pkg/Raw Presets/../../../x.zrp")},
      {"backslash", QStringLiteral("Pkg\\..\\Raw Presets\\x.zrp")},
      {"empty component", QStringLiteral("Pkg//Raw Presets/x.zrp")},
      {"current folder", QStringLiteral("./Raw Presets/x.zrp")},
  };
  // The private folders the service reads packages into are made in a temporary folder of
  // this test's own, watched as well (other tests of this program share the usual one).
  const QString temp = mFolder.filePath(QStringLiteral("tmp"));
  QDir().mkpath(temp);
  const QByteArray savedTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp));
  // Taken after the folders and the database exist and before the first package is written. Only
  // paths are compared, so later writes into existing files do not matter.
  const QStringList before = filesBelow(mFolder.path());
  for (const Case& test : cases) {
    const QString package = QDir(deep).filePath(QStringLiteral("package.zip"));
    // The good preset stands first, so a reader that stored presets as it met them would have
    // taken it before reaching the refused name.
    writePackage(package, {
                              {QStringLiteral("Pkg/Raw Presets/good.zrp"), presetBytes(QStringLiteral("Good"), "good")},
                              {test.entry, preset},
                          });
    // Starts at minus one, so the zero below shows that a refusal sets the count too.
    int32_t count = -1;
    EXPECT_EQ(kZRBadArgumentErr, service->ingestPreset(ZRQtPath(package), category, count)) << test.name;
    EXPECT_EQ(0, count) << test.name;
    EXPECT_EQ(0, presetCount(category)) << test.name << ": not even the good preset";
    // The package was not there when `before` was listed, so it has to go before the two lists are
    // compared.
    QFile::remove(package);
    EXPECT_EQ(before, filesBelow(mFolder.path())) << test.name;
    // An empty folder left behind would escape the file listing above, so the folder is checked by
    // itself.
    EXPECT_TRUE(QDir(temp).isEmpty()) << test.name << ": the private folder is gone";
  }
  qputenv("TMPDIR", savedTemp);
  // This absolute name points outside the test's folder, where the listings do not look.
  EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/x.zrp")));
}

TEST(PackageNames, OnlyPlainRelativeNamesStandInAPackage) {
  // Dots matter only when they make up a whole component: "..a.." passes while ".." and "." do
  // not. A slash at the end marks a folder and is allowed, but an empty component in the middle is
  // not. A NUL is refused because C functions would take the name to end there.
  const std::vector<std::pair<QString, bool>> cases = {
      {QStringLiteral("Pkg/"), true},
      {QStringLiteral("Pkg/Raw Presets/a.zrp"), true},
      {QStringLiteral("Pkg/..a../b"), true},
      {QString(), false},
      {QStringLiteral("/abs"), false},
      {QStringLiteral("a/../b"), false},
      {QStringLiteral(".."), false},
      {QStringLiteral("a/./b"), false},
      {QStringLiteral("a//b"), false},
      {QStringLiteral("a\\b"), false},
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
  };
  for (const auto& test : cases) EXPECT_EQ(test.second, nd::isSafeEntryName(test.first)) << test.first.toStdString();
}

// The earlier product's folders as the legacy records find them: the version text replaced
// in both paths, folders kept while converters live, style preset lists read from a fixture
// folder (a link, an oversized file, broken bytes and a non-ASCII name among the files),
// stored styles poured into the list, and converters on two threads at once.
#include "LegacyRecordsTestSupport.h"

#include "DocTestSupport.h"
#include "KEFilterDataCrossProcess.h"
#include "KEFilterDataLensFlare.h"
#include "KEFilterDataVintage.h"
#include "KEPresetCurves.h"
#include "KLAssetMgr.h"

#include <HBX/EEPreset.h>

#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/CBaseProductConstants.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using legacytest::Dict;
using legacytest::Int;
using legacytest::LegacyFolders;
using legacytest::Record;
using legacytest::Text;
using zrtest::Owned;
using zrtest::Utf8;

std::string SystemFolderText() {
  Owned<CFStringRef> path(ZRPresetConverter::getPluginSystemFolderNameStrCopy());
  return Utf8(path.get());
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A fixture of three readable Vintage styles and the files a list must pass over.
void WriteVintageStyles(const LegacyFolders& folders) {
  const std::string dir = "VintageStylePresets/";
  folders.write(dir + "B Faded.ZREffects", LegacyFolders::curvesPresetFile("B Faded", 0.6));
  folders.write(dir + "A Warm.ZREffects", LegacyFolders::curvesPresetFile("A Warm", 0.7));
  folders.write(dir + "\u00DCber \u2600.ZREffects", LegacyFolders::curvesPresetFile("\u00DCber \u2600", 0.8));
  folders.write(dir + "Broken.ZREffects", "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
  folders.write(dir + "Array.ZREffects", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
  folders.write(dir + "notes.txt", LegacyFolders::curvesPresetFile("Notes", 0.9));
  folders.write("Elsewhere/Linked.ZREffects", LegacyFolders::curvesPresetFile("Linked", 0.9));
  const std::string styles = folders.system() + "/" + dir;
  ASSERT_EQ(::symlink((folders.system() + "/Elsewhere/Linked.ZREffects").c_str(), (styles + "Linked.ZREffects").c_str()), 0);
  // Fifty mebibytes that take no room on disk.
  folders.write(dir + "Huge.ZREffects", "");
  ASSERT_EQ(::truncate((styles + "Huge.ZREffects").c_str(), 50LL << 20), 0);
  ASSERT_TRUE(std::filesystem::create_directories(styles + "Folder.ZREffects"));
}

std::vector<std::string> Names(const KEFilterData& record) {
  std::vector<std::string> names;
  for (EEPreset* preset : record.presetList()) names.push_back(Utf8(preset->name()));
  return names;
}

TEST(legacy_records_folders, TheProductFoldersAreVersionTensWithEveryVersionTextReplaced) {
  EXPECT_EQ(ZRPresetConverter::versionTenPath("/data/2017/Mavrel/Corvane Effects 2017"),
            "/data/10/Mavrel/Corvane Effects 10");
  EXPECT_EQ(ZRPresetConverter::versionTenPath("/a/X2017/b"), "/a/X10/b");
  EXPECT_EQ(ZRPresetConverter::versionTenPath("/no/version"), "/no/version");

  // What the records ask for is the product registry's folder of the earlier product, so
  // replaced.
  ZRPresetConverter converter;
  ZRPresetConverter::setPluginSystemFolderNameUrl(nullptr);
  ZRPresetConverter::setPluginUserFolderNameUrl(nullptr);
  const ZRQtPath system = ZRQtPathUtils::getSystemDataPathForProduct(kZRProductKestinEffects);
  const ZRQtPath user = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinEffects, QString());
  ASSERT_FALSE(system.text().isEmpty());
  EXPECT_EQ(WithoutTrailingSlash(SystemFolderText()),
            WithoutTrailingSlash(ZRPresetConverter::versionTenPath(system.text()).toStdString()));
  Owned<CFStringRef> userText(ZRPresetConverter::getPluginUserFolderNameStrCopy());
  EXPECT_EQ(WithoutTrailingSlash(Utf8(userText.get())),
            WithoutTrailingSlash(ZRPresetConverter::versionTenPath(user.text()).toStdString()));
  EXPECT_NE(SystemFolderText().find("Corvane Effects 10"), std::string::npos);
}

TEST(legacy_records_folders, FoldersLiveUntilTheLastConverterGoes) {
  std::string kept;
  {
    LegacyFolders folders;
    // A new string each time, the same folder while a converter lives.
    Owned<CFStringRef> first(ZRPresetConverter::getPluginSystemFolderNameStrCopy());
    Owned<CFStringRef> second(ZRPresetConverter::getPluginSystemFolderNameStrCopy());
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(WithoutTrailingSlash(Utf8(first.get())), folders.system());
    CFURLRef url = ZRPresetConverter::getPluginSystemFolderNameUrl();
    EXPECT_EQ(ZRPresetConverter::getPluginSystemFolderNameUrl(), url);
    {
      ZRPresetConverter another;
      EXPECT_EQ(ZRPresetConverter::liveConverterCount(), 2);
    }
    EXPECT_EQ(WithoutTrailingSlash(SystemFolderText()), folders.system());
    kept = folders.system();
  }
  EXPECT_EQ(ZRPresetConverter::liveConverterCount(), 0);
  // Released: the next question works the product's folder out again.
  ZRPresetConverter converter;
  EXPECT_NE(WithoutTrailingSlash(SystemFolderText()), kept);
  EXPECT_NE(SystemFolderText().find("Corvane Effects 10"), std::string::npos);
}

TEST(legacy_records_folders, StyleListsReadRegularPresetFilesInNameOrder) {
  LegacyFolders folders;
  WriteVintageStyles(folders);
  Record<KEFilterDataVintage> vintage;
  // The link, the oversized file, the broken and non-dictionary files, the other extension
  // and the folder are passed over.
  EXPECT_EQ(Names(*vintage), (std::vector<std::string>{"A Warm", "B Faded", "\u00DCber \u2600"}));
  EXPECT_EQ(vintage->stylePresetCount(), 3);
  EXPECT_EQ(vintage->customPresetIndex(), 3);
  EXPECT_EQ(vintage->currentPresetIndex(), 0);
  EXPECT_EQ(Utf8(vintage->presetCurves()->name()), "A Warm");
  EXPECT_EQ(Utf8(vintage->stylePresetFolder()), folders.system() + "/VintageStylePresets/");
  KECurveTable table;
  ASSERT_EQ(vintage->getRGBCurves(table), 0);
  EXPECT_NEAR(table[0][128], 0.7f, 0.01f);

  ZRVariant index(2);
  EXPECT_TRUE(vintage->setValue(ZRString("vintageStyle"), index, false));
  EXPECT_EQ(Utf8(vintage->presetCurves()->name()), "\u00DCber \u2600");
  for (int outside : {3, -1, 40}) {
    ZRVariant value(outside);
    EXPECT_FALSE(vintage->setValue(ZRString("vintageStyle"), value, false)) << outside;
    EXPECT_EQ(vintage->currentPresetIndex(), 2);
  }
  // Other records find their own folders: none here.
  Record<KEFilterDataCrossProcess> cross;
  EXPECT_EQ(cross->stylePresetCount(), 0);
}

TEST(legacy_records_folders, AStoredStyleGoesIntoTheListedStyleOfItsNameOrIntoTheCustomEntry) {
  LegacyFolders folders;
  WriteVintageStyles(folders);
  const std::string red = Int("controlPointCount", 11) +
                          "<key>controlPoints</key><array>"
                          "<dict><key>controlPointX</key><real>0</real><key>controlPointY</key><real>1</real></dict>"
                          "<dict><key>controlPointX</key><real>0.5</real><key>controlPointY</key><real>0.9</real></dict>"
                          "<dict><key>controlPointX</key><real>1</real><key>controlPointY</key><real>0</real></dict>"
                          "</array>";
  // A listed name: that entry takes the file's curves and becomes current.
  Record<KEFilterDataVintage> listed;
  listed.load(Dict("vintageStyle", Text("presetName", "B Faded") + Dict("curveRed", red)));
  EXPECT_EQ(listed->currentPresetIndex(), 1);
  EXPECT_EQ(listed->data(), listed->presetFromIndex(1));
  KECurveTable table;
  listed->getRGBCurves(table);
  EXPECT_NEAR(table[0][128], 0.1f, 0.01f);

  // An unlisted name: the custom entry carries name and curves; the listed styles stay.
  Record<KEFilterDataVintage> unlisted;
  unlisted.load(Dict("vintageStyle", Text("presetName", "Gone") + Dict("curveRed", red)));
  EXPECT_EQ(Names(*unlisted), (std::vector<std::string>{"A Warm", "B Faded", "\u00DCber \u2600"}));
  EXPECT_EQ(unlisted->currentPresetIndex(), unlisted->customPresetIndex());
  EXPECT_EQ(Utf8(unlisted->presetCurves()->name()), "Gone");
  unlisted->getRGBCurves(table);
  EXPECT_NEAR(table[0][128], 0.1f, 0.01f);
  KECurveTable listedTable;
  ASSERT_TRUE(dynamic_cast<KEPresetCurves*>(unlisted->presetFromIndex(1)));
  dynamic_cast<KEPresetCurves*>(unlisted->presetFromIndex(1))->getRGBCurves(listedTable);
  EXPECT_NEAR(listedTable[0][128], 0.6f, 0.01f);  // the listed style is as its file has it
}

TEST(legacy_records_folders, LensFlareDrawsItsColourStyleIndexOnlyFromListedStyles) {
  LegacyFolders folders;
  for (const char* name : {"One", "Two", "Three"}) {
    folders.write(std::string("LensFlareColorStylePresets/") + name + ".ZREffects", LegacyFolders::curvesPresetFile(name, 0.5));
  }
  Record<KEFilterDataLensFlare> flare;
  ASSERT_EQ(flare->colorStylePresetCount(), 3);
  EEPreset* current = flare->data();
  int draws = 0;
  flare->randomizeSettings([&] {
    ++draws;
    return KEFilterDataLensFlare::kRandomMax;
  });
  EXPECT_EQ(draws, 14);
  EXPECT_EQ(flare->currentPresetIndex(), 2);
  EXPECT_EQ(flare->data(), current);  // the index moves, the preset stays
}

TEST(legacy_records_folders, TheFilmGrainFolderIsAChildOfTheSystemFolder) {
  LegacyFolders folders;
  Record<KEFilterDataVintage> vintage;
  EXPECT_EQ(Utf8(vintage->getFilmGrainPath()), folders.system() + "/FilmGrains");
  EXPECT_EQ(vintage->loadFilmGrainKodakTMAX100(), nullptr);  // not installed

  // The grain's name is not ASCII: it must reach the file system as UTF-8, unmangled.
  folders.write("FilmGrains/.keep", "");
  __ZRDoc* grain = doctest::makeLayeredDoc(12, 7, 8, {{"Grain", {0.5f, 0.5f, 0.5f, 1}}});
  ASSERT_TRUE(doctest::writeDoc(
      grain, QString::fromStdString(folders.system() + "/FilmGrains/Kodak\u00AE T-Max 100.tif"), kZRImageFormatTIFF));
  ZRDocRelease(grain);
  __ZRImage* image = vintage->loadFilmGrainKodakTMAX100();
  ASSERT_TRUE(image);
  EXPECT_EQ(ZRImageGetBounds(image).width, 12);
  EXPECT_EQ(ZRImageGetBounds(image).height, 7);
  ZRImageRelease(image);
}

TEST(legacy_records_folders, TheSharedCollectionsAreTheExtrasManagers) {
  KLAssetMgr* manager = KLAssetMgr::sharedInstance();
  HBXAssetCollection* textures = ZRPresetConverter::acquireTextureCollection();
  ASSERT_TRUE(textures);
  EXPECT_EQ(manager->heldTextureCollection(), textures);
  EXPECT_EQ(ZRPresetConverter::acquireTextureCollection(), textures);
  ZRPresetConverter::releaseTextureCollection();
  EXPECT_EQ(manager->heldTextureCollection(), textures);
  ZRPresetConverter::releaseTextureCollection();
  EXPECT_EQ(manager->heldTextureCollection(), nullptr);

  HBXAssetCollection* borders = ZRPresetConverter::acquireBorderCollection();
  ASSERT_TRUE(borders);
  EXPECT_EQ(manager->heldBorderCollection(), borders);
  EXPECT_NE(borders, manager->heldTextureCollection());
  ZRPresetConverter::releaseBorderCollection();
  EXPECT_EQ(manager->heldBorderCollection(), nullptr);
}

// Converters run on worker threads; two at once must see the same folders and lists and
// leave nothing behind. (Run under ThreadSanitizer with ZR_SANITIZE_THREAD.)
TEST(legacy_records_folders, TwoConvertersOnTwoThreadsShareTheFolders) {
  LegacyFolders folders;
  WriteVintageStyles(folders);
  const std::string system = folders.system();
  std::atomic<int> failures{0};
  auto work = [&failures, &system] {
    for (int round = 0; round < 20; ++round) {
      ZRPresetConverter converter;
      Record<KEFilterDataVintage> vintage;
      if (vintage->stylePresetCount() != 3) ++failures;
      if (WithoutTrailingSlash(SystemFolderText()) != system) ++failures;
      Record<KEFilterDataLensFlare> flare;
      flare->randomizeSettings();
      if (flare->angle() < -180 || flare->angle() > 180) ++failures;
    }
  };
  std::thread a(work);
  std::thread b(work);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(ZRPresetConverter::liveConverterCount(), 1);  // the fixture's own
}

}  // namespace

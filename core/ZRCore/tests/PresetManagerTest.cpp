/*
 * Exercises a preset store on real temporary folders: presets are saved as property list files,
 * listed, loaded through a factory, renamed and deleted, and the outcome is checked in results, on
 * disk and in captured log lines. PresetManagerTest gives a test its own module folder, and
 * ProductPresetManagerTest adds the support folders of a product. TestFactory counts creations
 * against deletions, which is how the tests show that loaded presets are handed back. The sort
 * callback is shared by the whole process, so the fixture clears it after each test.
 */
#include "PresetTestSupport.h"
#include "ZRDictionary.h"
#include "ZRLocale.h"
#include "ZRLog.h"
#include "ZRPresetFile.h"
#include "ZRPresetManager.h"
#include "ZRProduct.h"
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFURL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using zrtest::Utf8;
using zrtest::Utf8List;

// Goes through c_str(), so the text ends at the first NUL. A name with a NUL inside has to be
// built from UTF-16 units instead, as the test of hostile names does.
ZRString Z(const std::string& s) { return ZRString(s.c_str()); }

// Binary mode keeps the bytes as they are, so two reads can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  // The stream closes when the function returns, so the bytes are in the file before the caller
  // takes its next step.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every file and folder under the root with the bytes of each file, to show that an
// operation changed nothing anywhere.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    // Folders are entered too, under a fixed marker, so that an empty folder that appears or
    // vanishes changes the map just as a changed file does.
    tree[relative] = entry.is_regular_file() ? ReadAll(entry.path()) : std::string("<dir>");
  }
  return tree;
}

using presettest::FlatPreset;
using presettest::ModulePreset;
using zrtest::LogCapture;

// Makes FlatPresets, counting creations and deletions; creation number `failAt` (from 1)
// gives null.
class TestFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override {
    // The count goes up before the comparison, so a creation that gives null is counted as well; a
    // test that balances mCreated against mDeletions has to subtract it.
    ++mCreated;
    if (mCreated == mFailAt) return nullptr;
    // The preset keeps a pointer to this factory's counter, so the factory has to outlive the
    // presets it made.
    return new FlatPreset(&mDeletions);
  }
  int mCreated = 0;
  int mDeletions = 0;
  // The first creation is number 1, so 0 matches none and the factory does not fail.
  int mFailAt = 0;
};

// For tests that need a preset with module data of its own, such as mStrength, which a FlatPreset
// does not carry. Nothing is counted here.
class ModuleFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override { return new ModulePreset(); }
};

// Lays out root/module/Presets below a temporary folder. The tests plant files at the upper levels
// to see whether an operation reaches outside the store.
class PresetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path means that the temporary folder could not be made. Stopping here keeps the
    // later paths from becoming relative to the working folder.
    ASSERT_FALSE(mFolder.path().empty());
    mRoot = mFolder.path();
    mModule = mRoot / "module";
    fs::create_directories(mModule);
    // Only the path is set: creating this folder is the manager's work, and the tests check that
    // it does so.
    mStore = mModule / "Presets";
  }
  // The callback is static and would otherwise reorder the listings of a later test in the same
  // process, even after a test that stopped early at a failed assertion.
  void TearDown() override { ZRPresetManager::setPresetSortCallback(nullptr); }

  ZRString modulePath() const { return Z(mModule.string()); }

  // Saves a flat preset with the name, author and sort order; true when saved.
  static bool Save(ZRPresetManager& manager, const std::string& category, const std::string& name,
                   const std::string& author = "", int order = 0) {
    // The manager takes the file name from the preset's own name. An empty author and an order of
    // 0 are not set at all, so the preset keeps its defaults for them.
    FlatPreset preset;
    preset.setName(Z(name));
    if (!author.empty()) preset.setAuthor(Z(author));
    if (order != 0) preset.setCustomSortOrder(order);
    return manager.savePreset(Z(category), &preset);
  }

  // Copies the names out, so the result stays valid after the list and its presets have been
  // released.
  static std::vector<std::string> Names(const ZRPresetList& presets) {
    std::vector<std::string> out;
    for (ZRPreset* preset : presets) out.push_back(Utf8(preset->name()));
    return out;
  }

  zrtest::TempFolder mFolder{"presetmgr"};  // removed with everything in it after the test
  fs::path mRoot;
  fs::path mModule;
  fs::path mStore;
};

// ---- Construction

TEST_F(PresetManagerTest, ExtensionGetsOneLeadingDotAndTheFolderIsCreated) {
  struct Case {
    const char* given;
    const char* stored;
  };
  // In these cases a dot goes in front only when the given text holds none: "ZRResize" becomes
  // ".ZRResize", while "tar.gz" already has a dot inside and stays as it is.
  const Case cases[] = {{"ZRResize", ".ZRResize"}, {".ZRResize", ".ZRResize"}, {"tar.gz", "tar.gz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Without this, the folder left by the previous case would satisfy the is_directory check even
    // if the constructor made nothing.
    fs::remove_all(mStore);
    ZRPresetManager manager(modulePath(), "Presets", c.given);
    EXPECT_EQ(Utf8(manager.getFileExtension()), c.stored);
    EXPECT_EQ(Utf8(manager.getModuleDataPath()), mModule.string());
    EXPECT_EQ(Utf8(manager.getPresetFolderName()), "Presets");
    EXPECT_TRUE(manager.useCategoryExclusionList());
    EXPECT_TRUE(fs::is_directory(mStore));
  }
}

TEST_F(PresetManagerTest, FolderNameMayHoldSeveralComponents) {
  // Here a slash is allowed and both levels are made. It is otherwise for category and preset
  // names, where a slash gets the call refused.
  ZRPresetManager manager(modulePath(), "Presets/Favorites", ".ZRResize");
  EXPECT_TRUE(fs::is_directory(mModule / "Presets" / "Favorites"));
  EXPECT_TRUE(Save(manager, "", "Mine"));
  EXPECT_TRUE(fs::is_regular_file(mModule / "Presets" / "Favorites" / "Mine.ZRResize"));
}

TEST_F(PresetManagerTest, AFolderThatCannotBeCreatedIsLogged) {
  // A plain file stands where the module folder should be, so no folder can be created below it,
  // whatever rights the test runs with.
  WriteAll(mRoot / "plain-file", "x");
  // The capture has to exist before the manager, because the line is logged from within the
  // constructor.
  LogCapture log;
  ZRPresetManager manager(Z((mRoot / "plain-file").string()), "Presets", "ZREffects");
  EXPECT_EQ(log.count("initialize: Could not create 'Presets' directory in '" + (mRoot / "plain-file").string() + "'"),
            1)
      << log.all();
  EXPECT_FALSE(Save(manager, "", "Anything"));
}

TEST_F(PresetManagerTest, AManagerWithoutAStoreFailsEveryOperation) {
  // Default construction sets no paths; the manager stays without a store until initialize is
  // called.
  ZRPresetManager manager;
  EXPECT_TRUE(manager.useCategoryExclusionList());
  TestFactory factory;
  LogCapture log;
  EXPECT_TRUE(manager.getCategories().empty());
  EXPECT_TRUE(manager.getPresets("").empty());
  EXPECT_FALSE(Save(manager, "", "Orphan"));
  EXPECT_EQ(manager.loadPreset("", &factory, "Orphan"), nullptr);
  EXPECT_FALSE(manager.addCategory("Any"));
  EXPECT_EQ(manager.copyPresetURL("", "Orphan"), nullptr);
  // One event for each of the six calls since the capture began: two listings, the save, the load,
  // the new category and the URL. The failures are therefore told apart from an ordinary empty
  // store.
  EXPECT_EQ(log.events(1026), 6);
  // The load gives up before it asks the factory for a preset.
  EXPECT_EQ(factory.mCreated, 0);
  // Nothing appeared relative to the working folder either.
  EXPECT_FALSE(fs::exists("Orphan"));
}

// ---- Saving, listing, loading, deleting

TEST_F(PresetManagerTest, SaveListLoadAndDeleteInCategoryFolders) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(manager.addCategory("Warm"));
  EXPECT_TRUE(manager.categoryExists("Warm"));
  EXPECT_FALSE(manager.categoryExists("Cold"));

  EXPECT_TRUE(Save(manager, "Warm", "Sunset", "Ada", 3));
  EXPECT_TRUE(Save(manager, "", "Loose"));
  EXPECT_TRUE(fs::is_regular_file(mStore / "Warm" / "Sunset.ZREffects"));
  EXPECT_TRUE(fs::is_regular_file(mStore / "Loose.ZREffects"));
  EXPECT_TRUE(manager.presetExists("Warm", "Sunset"));
  // A lookup stays in the category it is given: "Loose" lies directly in the preset folder and is
  // not found through "Warm".
  EXPECT_FALSE(manager.presetExists("Warm", "Loose"));

  // Categories are the folders below the preset folder. The empty category, which holds "Loose",
  // is not listed among them.
  EXPECT_EQ(Utf8List(manager.getCategories()), std::vector<std::string>{"Warm"});
  EXPECT_EQ(Utf8List(manager.getPresets("Warm")), std::vector<std::string>{"Sunset"});
  EXPECT_EQ(Utf8List(manager.getPresets("")), std::vector<std::string>{"Loose"});

  TestFactory factory;
  ZRPreset* loaded = manager.loadPreset("Warm", &factory, "Sunset");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Utf8(loaded->name()), "Sunset");
  EXPECT_EQ(Utf8(loaded->author()), "Ada");
  EXPECT_EQ(loaded->customSortOrder(), 3);
  manager.releasePreset(loaded);
  // Releasing null is allowed and does nothing, so the count of deletions below is still 1.
  manager.releasePreset(nullptr);
  EXPECT_EQ(factory.mDeletions, 1);
  EXPECT_EQ(manager.loadPreset("Warm", &factory, "Missing"), nullptr);

  // The URL belongs to the caller, as does the path copied from it; both are released below.
  CFURLRef url = manager.copyPresetURL("Warm", "Sunset");
  ASSERT_NE(url, nullptr);
  CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
  EXPECT_EQ(Utf8(ZRString(path)), (mStore / "Warm" / "Sunset.ZREffects").string());
  CFRelease(path);
  CFRelease(url);
  // The preview shares the preset's name and ends in .png. The URL is built from the names without
  // looking at the disk: the picture is written only further down. The caller releases this URL
  // too.
  CFURLRef preview = manager.getCategoryImagePath("Warm", "Sunset");
  ASSERT_NE(preview, nullptr);
  path = CFURLCopyFileSystemPath(preview, kCFURLPOSIXPathStyle);
  EXPECT_EQ(Utf8(ZRString(path)), (mStore / "Warm" / "Sunset.png").string());
  CFRelease(path);
  CFRelease(preview);

  WriteAll(mStore / "Warm" / "Sunset.png", "png");
  EXPECT_TRUE(manager.deletePreset("Warm", "Sunset"));
  EXPECT_FALSE(fs::exists(mStore / "Warm" / "Sunset.ZREffects"));
  EXPECT_TRUE(fs::exists(mStore / "Warm" / "Sunset.png"));  // the preview stays
  // Deleting is about the end state: a preset that is already gone counts as deleted, so the
  // second call also gives true.
  EXPECT_TRUE(manager.deletePreset("Warm", "Sunset"));      // nothing left to delete
  EXPECT_TRUE(manager.getPresets("Warm").empty());
}

// Looks at the stored text and then loads it again, so that a mistake made alike in writing and
// reading would still show in the text.
TEST_F(PresetManagerTest, SavedFileIsAnXmlPropertyListOfThePresetData) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ModulePreset preset;
  preset.setName("Batch");
  preset.setFactoryPreset(true);
  preset.setCustomSortOrder(5);
  preset.mStrength = 80;
  ASSERT_TRUE(manager.savePreset("", &preset));
  const std::string text = ReadAll(mStore / "Batch.ZREffects");
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
  EXPECT_NE(text.find("<!DOCTYPE plist"), std::string::npos);
  EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
  EXPECT_NE(text.find("<key>presetCommonData</key>"), std::string::npos);
  EXPECT_NE(text.find("<string>Batch</string>"), std::string::npos);
  EXPECT_NE(text.find("<true/>"), std::string::npos);
  EXPECT_NE(text.find("<integer>80</integer>"), std::string::npos);

  ModuleFactory factory;
  ZRPreset* loaded = manager.loadPreset("", &factory, "Batch");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Utf8(loaded->name()), "Batch");
  EXPECT_TRUE(loaded->isFactoryPreset());
  EXPECT_EQ(loaded->customSortOrder(), 5);
  // The cast holds because ModuleFactory makes nothing but ModulePreset objects, and the manager
  // hands back the one the factory made.
  EXPECT_EQ(static_cast<ModulePreset*>(loaded)->mStrength, 80);
  manager.releasePreset(loaded);
}

TEST_F(PresetManagerTest, PresetFileEncodesIntegersRealsAndBooleansByKind) {
  CFMutableDictionaryRef root = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                          &kCFTypeDictionaryValueCallBacks);
  {
    // The wrapper lives in a block of its own, so it is gone before the dictionary under it is
    // encoded and released.
    ZRDictionary d(root);
    d.setIntValue(CFSTR("count"), 7);
    // 2.5 and 0.25 are exact in binary. The float therefore widens without a trailing error, and
    // the text can be compared as "0.25".
    d.setDoubleValue(CFSTR("gamma"), 2.5);
    d.setFloatValue(CFSTR("mix"), 0.25f);
    d.setBooleanValue(CFSTR("on"), false);
  }
  CFDataRef xml = ZRPresetFileCreateXMLData(root);
  ASSERT_NE(xml, nullptr);
  const std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(xml)), CFDataGetLength(xml));
  EXPECT_NE(text.find("<integer>7</integer>"), std::string::npos) << text;
  EXPECT_NE(text.find("<real>2.5</real>"), std::string::npos) << text;
  EXPECT_NE(text.find("<real>0.25</real>"), std::string::npos) << text;
  EXPECT_NE(text.find("<false/>"), std::string::npos) << text;

  CFMutableDictionaryRef back = ZRPresetFileCreateDictionaryFromData(xml, "memory");
  ASSERT_NE(back, nullptr);
  // Equality of the whole dictionary also covers the kinds: an integer, two reals and a boolean
  // survive the trip through text.
  EXPECT_TRUE(CFEqual(back, root));
  // Read with mutable containers: a preset kind may adjust what it reads.
  CFDictionarySetValue(back, CFSTR("added"), kCFBooleanTrue);
  // Four values were stored and one was added after reading, which makes 5.
  EXPECT_EQ(CFDictionaryGetCount(back), 5);
  CFRelease(back);
  CFRelease(xml);
  CFRelease(root);
  // No dictionary gives no data; the call answers null.
  EXPECT_EQ(ZRPresetFileCreateXMLData(nullptr), nullptr);
}

// Preset files are outside input: their size is bounded before anything is allocated
// for them, and only plain files are read.
TEST_F(PresetManagerTest, PresetFilesAreReadUpToABoundAndOnlyWhenPlain) {
  // The file is built around one long name, so its size can be set to the byte by the filler
  // between head and tail.
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "<key>presetName</key>\n<string>";
  const std::string tail = "</string>\n</dict>\n</plist>\n";
  // A valid preset exactly as large as allowed.
  const std::string atBound = head + std::string(kZRPresetFileMaxBytes - head.size() - tail.size(), 'a') + tail;
  // Guards the arithmetic above: if the file were a byte short, the case at the bound would no
  // longer test the bound.
  ASSERT_EQ(atBound.size(), kZRPresetFileMaxBytes);
  WriteAll(mRoot / "at-bound.xml", atBound);
  WriteAll(mRoot / "small.xml", head + "Small" + tail);
  // One byte more, even as a sparse file that costs nothing on disk, is refused.
  WriteAll(mRoot / "beyond.xml", "");
  // Growing the file by resize leaves a hole in place of written bytes. It holds no valid property
  // list, but the expected log line shows that the size is what refuses it.
  fs::resize_file(mRoot / "beyond.xml", kZRPresetFileMaxBytes + 1);
  fs::create_directories(mRoot / "folder.xml");
  struct Case {
    const char* file;
    const char* name;    // the preset name read, or null when refused
    const char* logged;  // the refusal logged, with the path in place of %s
  };
  // An empty name stands for "accepted, but too long to spell out"; the loop then checks the
  // length of the name. A null name stands for a refusal, which must leave the log line given.
  const Case cases[] = {
      {"small.xml", "Small", nullptr},
      {"at-bound.xml", "", nullptr},
      {"beyond.xml", nullptr, "read: Invalid file size for '%s'"},
      {"folder.xml", nullptr, "read: Could not open file '%s' for reading"},
      {"missing.xml", nullptr, "read: Could not open file '%s' for reading"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (mRoot / c.file).string();
    // A new capture for each file, so that the count of 1 cannot be met by a line from an earlier
    // case.
    LogCapture log;
    CFMutableDictionaryRef root = ZRPresetFileCopyDictionary(Z(path));
    if (!c.name) {
      EXPECT_EQ(root, nullptr);
      std::string expected = c.logged;
      expected.replace(expected.find("%s"), 2, path);
      EXPECT_EQ(log.count(expected), 1) << log.all();
      continue;
    }
    ASSERT_NE(root, nullptr) << log.all();
    CFStringRef name = static_cast<CFStringRef>(CFDictionaryGetValue(root, CFSTR("presetName")));
    // The long name must come back complete: its length is the bound less the bytes of head and
    // tail, the same sum that made the filler.
    if (*c.name)
      EXPECT_EQ(Utf8(name), c.name);
    else
      EXPECT_EQ(CFStringGetLength(name), static_cast<CFIndex>(kZRPresetFileMaxBytes - head.size() - tail.size()));
    CFRelease(root);
  }
}

// The files hold a single "x" and are listed all the same, so this listing goes by the name and
// does not parse the contents.
TEST_F(PresetManagerTest, PresetNamesComeFromFilesOfTheExactExtension) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  fs::create_directories(mStore / "Mixed");
  for (const char* name : {"Warm.ZREffects", "Warm.png", "notes.txt", "Cool.zreffects", "Warm.Light.ZREffects",
                           "ZREffects", ".Hidden.ZREffects"}) {
    WriteAll(mStore / "Mixed" / name, "x");
  }
  fs::create_directories(mStore / "Mixed" / "Folder.ZREffects");
  // Two of the eight entries remain. "Cool.zreffects" differs in case, "ZREffects" has no dot,
  // ".Hidden.ZREffects" starts with one, and the last entry made is a folder. Just the final
  // extension is cut, so "Warm.Light" keeps its inner dot.
  EXPECT_EQ(Utf8List(manager.getPresets("Mixed")), (std::vector<std::string>{"Warm.Light", "Warm"}));
}

TEST_F(PresetManagerTest, SavingUnderATakenNameReplacesThatFile) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(manager.addCategory("c"));
  ASSERT_TRUE(Save(manager, "c", "Same", "first"));
  ASSERT_TRUE(Save(manager, "c", "Same", "second"));
  EXPECT_EQ(Utf8List(manager.getPresets("c")), std::vector<std::string>{"Same"});
  TestFactory factory;
  ZRPreset* loaded = manager.loadPreset("c", &factory, "Same");
  ASSERT_NE(loaded, nullptr);
  // The author tells the two saves apart: the name is the same in both, so the listing alone could
  // not show which contents won.
  EXPECT_EQ(Utf8(loaded->author()), "second");
  manager.releasePreset(loaded);
  // The temporary file of each write is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(mStore / "c"), fs::directory_iterator()), 1);
}

TEST_F(PresetManagerTest, DeleteCategoryRemovesItsFilesAndFolder) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(manager.addCategory("Gone"));
  ASSERT_TRUE(Save(manager, "Gone", "One"));
  // Beside the preset lie a picture, a hidden file and an inner folder. The category goes away
  // only if these are removed as well, because a folder that still holds something cannot be
  // removed.
  WriteAll(mStore / "Gone" / "One.png", "png");
  WriteAll(mStore / "Gone" / ".hidden", "h");
  fs::create_directories(mStore / "Gone" / "inner");
  ASSERT_TRUE(manager.addCategory("Kept"));
  ASSERT_TRUE(Save(manager, "Kept", "Two"));

  EXPECT_TRUE(manager.deleteCategory("Gone"));
  EXPECT_FALSE(fs::exists(mStore / "Gone"));
  EXPECT_TRUE(fs::exists(mStore / "Kept" / "Two.ZREffects"));
  EXPECT_FALSE(manager.deleteCategory("Gone"));  // no folder left to remove
}

// ---- Categories and order

TEST_F(PresetManagerTest, CategoriesInNameOrderHiddenByTheMarkerWhileTheFlagIsSet) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  for (const char* category : {"b", "Hidden", "A", "c10", "c9"}) ASSERT_TRUE(manager.addCategory(category));
  // The marker works by being there; it is an empty file.
  WriteAll(mStore / "Hidden" / "__exclude", "");
  WriteAll(mStore / "loose.ZREffects", "x");  // a file is no category
  // The order ignores case and compares runs of digits as numbers: "A" comes before "b", and "c9"
  // before "c10", though a plain comparison of characters would put "c10" first.
  EXPECT_EQ(Utf8List(manager.getCategories()), (std::vector<std::string>{"A", "b", "c9", "c10"}));
  // The flag is read when the categories are listed, so the same manager shows the hidden folder
  // on the next call.
  manager.setUseCategoryExclusionList(false);
  EXPECT_FALSE(manager.useCategoryExclusionList());
  EXPECT_EQ(Utf8List(manager.getCategories()), (std::vector<std::string>{"A", "b", "c9", "c10", "Hidden"}));
}

TEST_F(PresetManagerTest, CustomSortOrderIsStableAndNameOrderOtherwise) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(manager.addCategory("c"));
  // A and B share the order 2 and are saved with B first. The result C (0), A (2), B (2) shows
  // that equal orders fall back to the order of names and not to that of saving.
  ASSERT_TRUE(Save(manager, "c", "B", "", 2));
  ASSERT_TRUE(Save(manager, "c", "C", "", 0));
  ASSERT_TRUE(Save(manager, "c", "A", "", 2));
  EXPECT_EQ(Utf8List(manager.getPresets("c")), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Utf8List(manager.getPresetsByCustomSortOrder("c")), (std::vector<std::string>{"C", "A", "B"}));

  TestFactory factory;
  ZRPresetList byOrder = manager.loadCategoryByCustomSortOrder(&factory, "c");
  EXPECT_EQ(Names(byOrder), (std::vector<std::string>{"C", "A", "B"}));
  ZRPresetList byName = manager.loadCategory(&factory, "c");
  EXPECT_EQ(Names(byName), (std::vector<std::string>{"A", "B", "C"}));
  manager.releasePresetList(byOrder);
  manager.releasePresetList(byName);
  EXPECT_TRUE(byOrder.empty());
  // Both lists loaded the same three files, but each load makes presets of its own: 3 + 3 = 6
  // deletions.
  EXPECT_EQ(factory.mDeletions, 6);
}

TEST_F(PresetManagerTest, NameListingReadsOnlyTheTopLevelSortOrder) {
  // A preset stored with module data keeps its order under "presetCommonData": the
  // listing that reads files without a factory sees 0, loading sees the order.
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(manager.addCategory("m"));
  ModulePreset late;
  late.setName("Late");
  late.setCustomSortOrder(9);
  ASSERT_TRUE(manager.savePreset("m", &late));
  ASSERT_TRUE(Save(manager, "m", "Early", "", 1));
  // "Late" counts as 0 here and goes before "Early" with 1. The loaded list below compares 9 with
  // 1 and turns the two around.
  EXPECT_EQ(Utf8List(manager.getPresetsByCustomSortOrder("m")), (std::vector<std::string>{"Late", "Early"}));
  ModuleFactory factory;
  ZRPresetList loaded = manager.loadCategoryByCustomSortOrder(&factory, "m");
  EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Early", "Late"}));
  manager.releasePresetList(loaded);
}

// Has the shape of a sort callback: it gets the names the manager has already ordered and returns
// the list to use instead.
ZRStringList Reversed(ZRStringList& names) { return ZRStringList(names.rbegin(), names.rend()); }

TEST_F(PresetManagerTest, SortCallbackReordersListingsButNotFavourites) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  for (const char* name : {"One", "Three", "Two"}) ASSERT_TRUE(Save(manager, "", name));
  ZRPresetManager::setPresetSortCallback(&Reversed);
  EXPECT_EQ(Utf8List(manager.getPresets("")), (std::vector<std::string>{"Two", "Three", "One"}));
  TestFactory factory;
  ZRPresetList loaded = manager.loadCategory(&factory, "");
  // Loading a category follows the reordered list of names, so the callback governs the loaded
  // presets as well as the listing.
  EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Two", "Three", "One"}));
  manager.releasePresetList(loaded);
  // The callback is process-wide: another manager sees it too.
  ZRPresetManager other(modulePath(), "Presets", "ZREffects");
  EXPECT_EQ(Utf8List(other.getPresets("")), (std::vector<std::string>{"Two", "Three", "One"}));

  manager.loadFavorites();
  // Favourites are loaded while the callback is still set, and a name is found in them regardless
  // of the order it produces.
  EXPECT_TRUE(manager.checkFavorites("One"));
  ZRPresetManager::setPresetSortCallback(nullptr);
  // Nothing of the callback's order is kept: with the callback gone, the same manager is back at
  // the order of names.
  EXPECT_EQ(Utf8List(manager.getPresets("")), (std::vector<std::string>{"One", "Three", "Two"}));
}

// ---- Favourites

TEST_F(PresetManagerTest, FavouritesAreThePresetsDirectlyInTheFolder) {
  // A name counts as a favourite when a preset of that name lies directly in the preset folder at
  // the time of loadFavorites. Until the first load, checkFavorites answers false.
  ZRPresetManager manager(modulePath(), "Presets", "ZRResize");
  ASSERT_TRUE(Save(manager, "", "Soft"));
  ASSERT_TRUE(Save(manager, "", "Caf\xC3\xA9"));  // precomposed e-acute
  ASSERT_TRUE(manager.addCategory("Other"));
  ASSERT_TRUE(Save(manager, "Other", "Nested"));
  EXPECT_FALSE(manager.checkFavorites("Soft"));  // nothing loaded yet
  manager.loadFavorites();

  struct Case {
    const char* name;
    bool favourite;
  };
  // The comparison treats the two spellings of an accented letter as equal but not upper and lower
  // case. This matters because a file system may hand back a name in another form than the one it
  // was saved under.
  const Case cases[] = {
      {"Soft", true},   {"soft", false},  // case-sensitive
      {"Cafe\xCC\x81", true},            // e + combining acute: canonically equivalent
      {"Nested", false},                 // in a category, not a favourite
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager.checkFavorites(c.name), c.favourite);
  }
  // Loading again replaces the list.
  ASSERT_TRUE(manager.deletePreset("", "Soft"));
  manager.loadFavorites();
  EXPECT_FALSE(manager.checkFavorites("Soft"));
}

// ---- Hostile names

TEST_F(PresetManagerTest, NamesThatLeaveTheStoreAreRefusedAndTouchNothing) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  // The category and preset named here are real, so the operations below that take one good name
  // and one hostile name cannot be turned down for the good one.
  ASSERT_TRUE(manager.addCategory("c"));
  ASSERT_TRUE(Save(manager, "c", "Victim"));
  // Files a hostile name would reach: beside the store and above it.
  WriteAll(mModule / "x.ZREffects", "outside");
  WriteAll(mModule / "x.png", "outside");
  WriteAll(mRoot / "x.ZREffects", "outside");
  // Makes "../x" an existing folder as seen from the store. A category test that followed the name
  // would answer true, and a deletion would have something to remove.
  fs::create_directories(mModule / "x");
  WriteAll(mModule / "x" / "__exclude", "");

  // Written as UTF-16 units with a length, because a C string would end at the NUL and reach the
  // manager as the harmless name "a".
  const unsigned short withNul[] = {'a', 0, 'b'};
  const std::vector<std::pair<std::string, ZRString>> hostile = {
      {"../x", "../x"}, {"a/b", "a/b"}, {".", "."}, {"..", ".."}, {"../../x", "../../x"}, {"/", "/"},
      {"a\\0b", ZRString(withNul, 3)},
  };
  TestFactory factory;
  // Each operation with the hostile name where a name becomes a path.
  using Operation = std::function<bool(const ZRString&)>;  // true when the call was refused
  // Each entry places the hostile name in one argument and an ordinary one in the others. A
  // failure therefore points to the argument that was not checked. The label appears in the trace.
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"save: category", [&](const ZRString& n) { FlatPreset p; p.setName("Safe"); return !manager.savePreset(n, &p); }},
      {"save: name", [&](const ZRString& n) { FlatPreset p; p.setName(n); return !manager.savePreset("c", &p); }},
      {"load: category", [&](const ZRString& n) { return manager.loadPreset(n, &factory, "x") == nullptr; }},
      {"load: name", [&](const ZRString& n) { return manager.loadPreset("", &factory, n) == nullptr; }},
      {"exists: name", [&](const ZRString& n) { return !manager.presetExists("", n); }},
      {"delete: category", [&](const ZRString& n) { return !manager.deletePreset(n, "x"); }},
      {"delete: name", [&](const ZRString& n) { return !manager.deletePreset("", n); }},
      {"rename: new name", [&](const ZRString& n) { return !manager.renamePreset("c", "Victim", n, &factory); }},
      {"rename: old name", [&](const ZRString& n) { return !manager.renamePreset("", n, "Safe", &factory); }},
      {"rename: category", [&](const ZRString& n) { return !manager.renamePreset(n, "x", "Safe", &factory); }},
      {"add category", [&](const ZRString& n) { return !manager.addCategory(n); }},
      {"delete category", [&](const ZRString& n) { return !manager.deleteCategory(n); }},
      {"category exists", [&](const ZRString& n) { return !manager.categoryExists(n); }},
      {"list presets", [&](const ZRString& n) { return manager.getPresets(n).empty(); }},
      {"custom order", [&](const ZRString& n) { return manager.getPresetsByCustomSortOrder(n).empty(); }},
      {"load category", [&](const ZRString& n) { return manager.loadCategory(&factory, n).empty(); }},
      {"url", [&](const ZRString& n) { return manager.copyPresetURL("", n) == nullptr; }},
      {"preview", [&](const ZRString& n) { return manager.getCategoryImagePath("", n) == nullptr; }},
      {"preview: category", [&](const ZRString& n) { return manager.getCategoryImagePath(n, "x") == nullptr; }},
  };
  // Covers the whole temporary folder and not just the store, so a write or deletion beside or
  // above the store shows up as well.
  const auto before = Snapshot(mRoot);
  for (const auto& [label, operation] : operations) {
    for (const auto& [text, name] : hostile) {
      SCOPED_TRACE(std::string(label) + " with \"" + text + "\"");
      LogCapture log;
      EXPECT_TRUE(operation(name));
      // A refusal and a plain miss give the same answer, null or false, for many of these calls.
      // The single event 1005 is what shows that the name itself was refused and not merely that
      // no file was found.
      EXPECT_EQ(log.events(1005), 1) << log.all();
      EXPECT_EQ(Snapshot(mRoot), before);
    }
  }
  // Renaming to a hostile name may load "Victim" first. Comparing the two counters holds whether
  // or not such a load took place.
  EXPECT_EQ(factory.mDeletions, factory.mCreated);  // presets loaded on the way were handed back
  // The store still works for good names.
  EXPECT_TRUE(manager.presetExists("c", "Victim"));
}

TEST_F(PresetManagerTest, TheEmptyCategoryIsThePresetFolderButCannotBeDeleted) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(Save(manager, "", "Root"));
  EXPECT_TRUE(manager.categoryExists(""));
  LogCapture log;
  // Deleting the empty category would take the whole store with it, so it is refused like a bad
  // name, with event 1005, although categoryExists accepts it.
  EXPECT_FALSE(manager.deleteCategory(""));
  EXPECT_EQ(log.events(1005), 1);
  EXPECT_TRUE(fs::exists(mStore / "Root.ZREffects"));
}

// ---- Failures of the disk

TEST_F(PresetManagerTest, SaveReportsAWriteThatFailed) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  // A category that is a plain file: nothing can be created below it, even for root.
  WriteAll(mStore / "Blocked", "not a folder");
  // A preset file name taken by a folder: the finished file cannot replace it.
  ASSERT_TRUE(manager.addCategory("c"));
  fs::create_directories(mStore / "c" / "Taken.ZREffects");

  struct Case {
    const char* category;
    const char* name;
    fs::path folder;
  };
  // Three ways to fail: the category is a plain file, the category was never added, and the target
  // name belongs to a folder. The second shows that saving does not create a missing category.
  const Case cases[] = {{"Blocked", "Any", mStore}, {"Missing", "Any", mStore}, {"c", "Taken", mStore / "c"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.category) + "/" + c.name);
    const auto before = Snapshot(mRoot);
    LogCapture log;
    EXPECT_FALSE(Save(manager, c.category, c.name));
    EXPECT_EQ(log.count("write: Could not open file"), 1) << log.all();
    // Taken before the save and compared after it, the snapshot also shows that the plain file and
    // the folder in the way were left alone.
    EXPECT_EQ(Snapshot(mRoot), before);  // no temporary file left behind
  }
}

TEST_F(PresetManagerTest, SaveWithoutDataOrWithDataNoPropertyListCanHoldFails) {
  class NoData : public FlatPreset {
   public:
    CFMutableDictionaryRef presetData() override { return nullptr; }
  };
  class NoXml : public FlatPreset {
   public:
    // The preset keeps ownership of its data: presetData hands out a reference that the manager
    // must not release, and the one release is here.
    ~NoXml() override { CFRelease(mData); }
    CFMutableDictionaryRef presetData() override {
      // A key that is not a string cannot be written as a property list.
      CFNumberRef key = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &mKey);
      CFDictionarySetValue(mData, key, CFSTR("v"));
      // The dictionary retained the key when it was stored, so the test's own reference can go at
      // once.
      CFRelease(key);
      return mData;
    }
    int mKey = 3;
    CFMutableDictionaryRef mData = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                             &kCFTypeDictionaryValueCallBacks);
  };
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(manager.addCategory("c"));
  LogCapture log;
  NoData noData;
  noData.setName("Empty");
  EXPECT_FALSE(manager.savePreset("c", &noData));
  EXPECT_EQ(log.count("savePreset: No data for preset 'Empty' in category 'c'"), 1) << log.all();
  NoXml noXml;
  noXml.setName("Odd");
  EXPECT_FALSE(manager.savePreset("c", &noXml));
  EXPECT_EQ(log.count("savePreset: Could not create XML data from preset 'Odd' in category 'c'"), 1) << log.all();
  // The data is fetched and encoded before a file is created, so neither failure leaves even an
  // empty file behind.
  EXPECT_TRUE(fs::is_empty(mStore / "c"));
  EXPECT_FALSE(manager.savePreset("c", nullptr));
  // The count of one belongs to the null preset. The two failures above are told by their messages
  // and do not use this event.
  EXPECT_EQ(log.events(1005), 1);
}

TEST_F(PresetManagerTest, RenameMovesThePresetAndItsName) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(manager.addCategory("c"));
  // Author and order are set to values other than the defaults, so that the checks below show the
  // contents moved along and not just the file name.
  ASSERT_TRUE(Save(manager, "c", "Old", "Ada", 4));
  TestFactory factory;
  EXPECT_TRUE(manager.renamePreset("c", "Old", "New", &factory));
  EXPECT_EQ(Utf8List(manager.getPresets("c")), std::vector<std::string>{"New"});
  ZRPreset* loaded = manager.loadPreset("c", &factory, "New");
  ASSERT_NE(loaded, nullptr);
  // The name is stored inside the file too. Moving the file alone would leave "Old" here.
  EXPECT_EQ(Utf8(loaded->name()), "New");
  EXPECT_EQ(Utf8(loaded->author()), "Ada");
  EXPECT_EQ(loaded->customSortOrder(), 4);
  manager.releasePreset(loaded);
  EXPECT_EQ(factory.mDeletions, factory.mCreated);  // every preset made was handed back
}

TEST_F(PresetManagerTest, RenameToTheSameNameKeepsThePreset) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(Save(manager, "", "Same", "Ada"));
  TestFactory factory;
  // A rename writes the new file and then drops the old one. With equal names both are the same
  // file, so dropping it would lose the preset; the call must succeed and leave it in place.
  EXPECT_TRUE(manager.renamePreset("", "Same", "Same", &factory));
  EXPECT_TRUE(manager.presetExists("", "Same"));
}

TEST_F(PresetManagerTest, RenameKeepsTheOldFileUnlessTheNewOneIsWrittenAndReadable) {
  struct Case {
    const char* label;
    std::function<void(const fs::path& category, TestFactory&)> prepare;
    const char* logged;
  };
  // The cases stop the rename at different stages: loading the old preset, saving the new one and
  // reading it back. In the middle case creation 1 loads "Old" and creation 2 is the read-back,
  // hence mFailAt = 2.
  const Case cases[] = {
      {"new file cannot be written",
       [](const fs::path& category, TestFactory&) { fs::create_directories(category / "New.ZREffects"); },
       "renamePreset: Could not save preset 'New' in category 'c'"},
      {"new file does not read back as a preset",
       [](const fs::path&, TestFactory& factory) { factory.mFailAt = 2; },  // the read-back
       "renamePreset: Could not read back preset 'New' in category 'c'"},
      {"old preset cannot be loaded",
       [](const fs::path& category, TestFactory&) { WriteAll(category / "Old.ZREffects", "garbage"); },
       "renamePreset: Could not load preset 'Old' in category 'c'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from an empty store; otherwise the folder "New.ZREffects" of the first case
    // would block the save in the second.
    fs::remove_all(mStore);
    ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
    ASSERT_TRUE(manager.addCategory("c"));
    ASSERT_TRUE(Save(manager, "c", "Old", "Ada"));
    TestFactory factory;
    c.prepare(mStore / "c", factory);
    // Read after the preparation, because the last case overwrites the old file itself. The rename
    // has to leave whatever is there at this point.
    const std::string oldBytes = ReadAll(mStore / "c" / "Old.ZREffects");
    LogCapture log;
    EXPECT_FALSE(manager.renamePreset("c", "Old", "New", &factory));
    EXPECT_EQ(log.count(c.logged), 1) << log.all();
    EXPECT_EQ(ReadAll(mStore / "c" / "Old.ZREffects"), oldBytes);
    for (const auto& entry : fs::directory_iterator(mStore / "c")) {
      // Asks that the entry does not begin with ".zr-write", the start of a temporary file's name:
      // rfind from position 0 finds it at the front or not at all.
      EXPECT_EQ(entry.path().filename().string().rfind(".zr-write", 0), std::string::npos) << entry.path();
    }
    // In the read-back case the second creation counts but gave null, so 2 creations go with 1
    // deletion. In the other cases the two counters are equal.
    EXPECT_EQ(factory.mDeletions, factory.mCreated - (factory.mFailAt ? 1 : 0));
  }
}

// ---- Files that are not presets

TEST_F(PresetManagerTest, FilesThatAreNotPropertyListDictionariesAreSkipped) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  // The roots that are no dictionary are valid property lists, so being parseable is not enough.
  // The binary case has a zero byte inside and passes its length: 8 characters and 7 bytes make
  // 15.
  const Case cases[] = {
      {"text", "this is not a property list"},
      {"empty", ""},
      {"array root",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>a</string></array></plist>"},
      {"string root", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><string>a</string></plist>"},
      {"cut short", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>presetName</key>"},
      {"binary garbage", std::string("bplist00\xff\xfe\x00\x01\x02\x03\x04", 15)},
  };
  // Run for a named category and for the preset folder itself, because the logged line leaves out
  // the category part when the category is empty.
  for (const char* category : {"c", ""}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + " in category '" + category + "'");
      fs::remove_all(mStore);
      ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
      ASSERT_TRUE(manager.addCategory(category));
      // "Alpha" gets the higher order, so the list by name and the list by custom order differ and
      // neither can stand in for the other.
      ASSERT_TRUE(Save(manager, category, "Alpha", "", 2));
      ASSERT_TRUE(Save(manager, category, "Omega", "", 1));
      const fs::path folder = *category ? mStore / category : mStore;
      WriteAll(folder / "Bad.ZREffects", c.bytes);

      TestFactory factory;
      LogCapture log;
      ZRPresetList loaded = manager.loadCategory(&factory, category);
      // One bad file does not spoil the category: the good presets on both sides of it are still
      // loaded.
      EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Alpha", "Omega"}));
      manager.releasePresetList(loaded);
      EXPECT_EQ(log.count("createDictionary: Could not create dictionary for '" + (folder / "Bad.ZREffects").string() +
                          "'"),
                1)
          << log.all();
      EXPECT_EQ(log.count("load: Could not load preset from file"), 1);
      const std::string where = " (" + mModule.string() + ", Presets)";
      const std::string line = *category ? "loadCategory: Could not load preset 'Bad' in category 'c'" + where
                                         : "loadCategory: Could not load preset 'Bad'" + where;
      // The same failure is logged at three levels: by the parser with the path, by the load, and
      // by the category load with the preset's name and the store it belongs to.
      EXPECT_EQ(log.count(line), 1) << log.all();

      ZRPresetList ordered = manager.loadCategoryByCustomSortOrder(&factory, category);
      EXPECT_EQ(Names(ordered), (std::vector<std::string>{"Omega", "Alpha"}));
      manager.releasePresetList(ordered);
      EXPECT_EQ(log.count("loadCategoryByCustomSortOrder: Could not load preset 'Bad'"), 1) << log.all();
      // The listing by custom order has to read the files for their order, so here the bad file
      // drops out, although its name and extension fit.
      EXPECT_EQ(Utf8List(manager.getPresetsByCustomSortOrder(category)), (std::vector<std::string>{"Omega", "Alpha"}));
      EXPECT_EQ(manager.loadPreset(category, &factory, "Bad"), nullptr);
      EXPECT_EQ(factory.mDeletions, factory.mCreated);  // no preset was made for the bad file
    }
  }
}

TEST_F(PresetManagerTest, AFactoryThatMakesNothingIsLogged) {
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  ASSERT_TRUE(Save(manager, "", "Fine"));
  TestFactory factory;
  // The file is good and parses; the very first creation gives null, so the failure can come from
  // the factory alone.
  factory.mFailAt = 1;
  LogCapture log;
  EXPECT_EQ(manager.loadPreset("", &factory, "Fine"), nullptr);
  EXPECT_EQ(log.count("load: Could not create preset from factory for file '" + (mStore / "Fine.ZREffects").string() +
                      "'"),
            1)
      << log.all();
  // A missing factory is a bad argument, reported as event 1005, unlike a factory that is there
  // and makes nothing.
  EXPECT_EQ(manager.loadPreset("", nullptr, "Fine"), nullptr);
  EXPECT_EQ(log.events(1005), 1);
}

TEST_F(PresetManagerTest, APresetPathThatIsNoPlainFileIsNotRead) {
  // A folder or a device named like a preset opens and reports a size that means nothing
  // (a folder's is the largest file offset): it is refused before any buffer is asked for.
  ZRPresetManager manager(modulePath(), "Presets", "ZREffects");
  fs::create_directories(mStore / "Dir.ZREffects");
  // The link leads to a device, so the check has to look at what the path leads to and not at the
  // kind of the directory entry alone.
  fs::create_symlink("/dev/null", mStore / "Device.ZREffects");
  TestFactory factory;
  for (const char* name : {"Dir", "Device"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_EQ(manager.loadPreset("", &factory, name), nullptr);
    EXPECT_EQ(log.count("read: Could not open file '" + (mStore / name).string() + ".ZREffects' for reading"), 1)
        << log.all();
  }
  EXPECT_EQ(factory.mCreated, 0);
  // The listing by custom order opens the files as well and passes over both entries instead of
  // giving them the order 0.
  EXPECT_EQ(Utf8List(manager.getPresetsByCustomSortOrder("")), std::vector<std::string>{});
}

// ---- Stores of a product

// The registry's support folder as a path; empty when there is none.
std::string SupportFolder(__ZRProduct* product, bool user, ZRProductSupportType kind) {
  CFURLRef url = nullptr;
  // On success the URL belongs to the caller. A failing call and a null URL both become the empty
  // string, which callers test for.
  if (ZRProductGetSupportURLCopy(product, user, kind, nullptr, false, url) != 0 || !url) return "";
  CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
  const std::string text = Utf8(ZRString(path));
  CFRelease(path);
  CFRelease(url);
  // The slash at the end has to go, because parent_path of "a/Presets/" is "a/Presets" and not
  // "a". A lone "/" is kept.
  if (text.size() > 1 && text.back() == '/') return text.substr(0, text.size() - 1);
  return text;
}

// A product that no other test of the registry's folders is likely to fill; the folders
// its stores make are removed again. The registry's folders lie under a data folder of
// this process alone: ctest runs each test in a process of its own, in parallel, and
// tests sharing the executable's data folder would empty each other's stores. The product
// keeps its folder for the life of the process, so the data folder is made once.
class ProductPresetManagerTest : public PresetManagerTest {
 protected:
  static const std::string& ProcessDataFolder() {
    // Made on the first call and then reused, so later tests in the process point the environment
    // at the same folder the product already holds.
    static const std::string folder = zrtest::MakeTempFolder("product-data");
    return folder;
  }

  void SetUp() override {
    PresetManagerTest::SetUp();
    ASSERT_FALSE(ProcessDataFolder().empty());
    // Both variables are set before the product is fetched, since its folders are derived from
    // them and then kept.
    mEnvironment.set("XDG_DATA_HOME", (ProcessDataFolder() + "/user").c_str());
    mEnvironment.set("XDG_DATA_DIRS", (ProcessDataFolder() + "/shared").c_str());
    // Fixes the language, so that texts looked up by language do not depend on the machine running
    // the test; TearDown sets it back to null.
    ZRLocaleSetDefaultLanguageCode(kZRLocaleLanguageCodeEN);
    mProduct = ZRProductGetProduct(kZRProductKestinPortrait);
    ASSERT_NE(mProduct, nullptr);
    // Cleans before the test as well as after it, in case an earlier test in this process ended
    // without clearing the folders.
    Clean();
  }
  void TearDown() override {
    Clean();
    ZRLocaleSetDefaultLanguageCode(nullptr);
    PresetManagerTest::TearDown();
  }
  void Clean() {
    // The form of remove_all with an error code does not throw, so a folder that was never made or
    // cannot be removed does not end the test.
    std::error_code ignored;
    for (const std::string& folder : {SupportFolder(mProduct, true, 3), SupportFolder(mProduct, false, 3),
                                      SupportFolder(mProduct, false, 15), SupportFolder(mProduct, false, 10),
                                      SupportFolder(mProduct, true, 1) + "/Favorites"}) {
      // An empty path and a bare "/" are passed over.
      if (folder.size() > 1) fs::remove_all(folder, ignored);
    }
  }

  zrtest::ScopedEnvironment mEnvironment;
  __ZRProduct* mProduct = nullptr;
};

TEST_F(ProductPresetManagerTest, EachTypeLiesInItsRegistryFolder) {
  struct Case {
    ZRPresetManagerType type;
    bool user;
    ZRProductSupportType kind;
    const char* folderName;
  };
  // Ties each manager type to whether it is the user's, the kind of support folder and that
  // folder's last component. Types 0 and 1 share kind 3 and differ only in the user flag.
  const Case cases[] = {{0, true, 3, "Presets"}, {1, false, 3, "Presets"}, {2, false, 15, "Favorites"},
                        {3, false, 10, "FactoryPresets"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const fs::path folder = SupportFolder(mProduct, c.user, c.kind);
    ASSERT_FALSE(folder.empty());
    ZRPresetManager manager(mProduct, c.type);
    // The manager splits the registry's folder: all but the last component is the module path, and
    // the last is the preset folder name.
    EXPECT_EQ(Utf8(manager.getModuleDataPath()), folder.parent_path().string());
    EXPECT_EQ(Utf8(manager.getPresetFolderName()), c.folderName);
    EXPECT_EQ(Utf8(manager.getFileExtension()), ".ZRPortrait");
    EXPECT_TRUE(fs::is_directory(folder));  // made by the initialization from paths
    ASSERT_TRUE(Save(manager, "", "Stored"));
    EXPECT_TRUE(fs::is_regular_file(folder / "Stored.ZRPortrait"));
  }
  // The flag forms: the user's presets or the shared ones.
  for (const bool user : {true, false}) {
    SCOPED_TRACE(user);
    // The variable is a bool, so this picks the constructor with the flag and not the one that
    // takes a manager type.
    ZRPresetManager manager(mProduct, user);
    EXPECT_EQ(Utf8(manager.getModuleDataPath()), fs::path(SupportFolder(mProduct, user, 3)).parent_path().string());
    // Initializing a default-made manager later must lead to the same place as the constructor.
    ZRPresetManager later;
    later.initialize(mProduct, user);
    EXPECT_EQ(Utf8(later.getModuleDataPath()), Utf8(manager.getModuleDataPath()));
  }
}

TEST_F(ProductPresetManagerTest, ATypeWithoutAFolderOrANullProductLeavesNoStore) {
  LogCapture log;
  // Type 7 has no entry of its own. The logged line shows what it falls back to: the shared side
  // and support type 0, for which there is no folder.
  ZRPresetManager unknown(mProduct, 7);
  EXPECT_EQ(log.count("initialize: Could not get support URL for product: Corvane Portrait, user: false, supportType: 0"),
            1)
      << log.all();
  EXPECT_TRUE(unknown.getModuleDataPath().isEmpty());
  EXPECT_TRUE(unknown.getCategories().empty());
  ZRPresetManager none(nullptr, kZRPresetManagerTypeUser);
  // The null product is reported as a bad argument; the unknown type above did not use this event,
  // so the count is 1.
  EXPECT_EQ(log.events(1005), 1);
  EXPECT_TRUE(none.getModuleDataPath().isEmpty());
}

TEST_F(ProductPresetManagerTest, FavouritesStoreReadsTheUsersFavouritesAndTheMakersLooks) {
  ZRLocaleSetString(CFSTR("Favorites"), CFSTR("Favourites"));
  // Read back through the same lookup the category name comes from, so the expected text follows
  // the language table and is not spelled out twice.
  const std::string userFavorites = Utf8(ZRString(ZRLocaleGetString(CFSTR("Favorites"))));
  ZRPresetManager manager(mProduct, kZRPresetManagerTypeFavorites);
  const fs::path shared = SupportFolder(mProduct, false, 15);
  const fs::path userRoot = SupportFolder(mProduct, true, 1);
  EXPECT_TRUE(fs::is_directory(userRoot / "Favorites"));  // made by the initialization
  // The shared folder is still empty at this point, so the user's category stands alone.
  EXPECT_EQ(Utf8List(manager.getCategories()), std::vector<std::string>{userFavorites});

  // A favourite saved through the store lands in the shared preset folder...
  ASSERT_TRUE(Save(manager, "", "Look"));
  EXPECT_TRUE(fs::is_regular_file(shared / "Look.ZRPortrait"));
  EXPECT_FALSE(fs::exists(userRoot / "Favorites" / "Look.ZRPortrait"));
  // ... which then holds a file, so the maker's looks are offered.
  EXPECT_EQ(Utf8List(manager.getCategories()), (std::vector<std::string>{userFavorites, "Mavrel Favorite Looks"}));

  // Opens the user's folder as a plain store. A save through the product's manager goes to the
  // shared folder, so this is how the test puts a preset among the user's favourites.
  ZRPresetManager userStore(Z(userRoot.string()), "Favorites", "ZRPortrait");
  ASSERT_TRUE(Save(userStore, "", "Mine"));

  // Reading: a category without "Mavrel" is the user's favourites, one with it the
  // shared folder; the category itself never becomes part of the path.
  EXPECT_EQ(Utf8List(manager.getPresets(Z(userFavorites))), std::vector<std::string>{"Mine"});
  EXPECT_EQ(Utf8List(manager.getPresets("Anything")), std::vector<std::string>{"Mine"});
  EXPECT_EQ(Utf8List(manager.getPresets("Mavrel Favorite Looks")), std::vector<std::string>{"Look"});
  TestFactory factory;
  ZRPreset* mine = manager.loadPreset("Favorites", &factory, "Mine");
  ASSERT_NE(mine, nullptr);
  manager.releasePreset(mine);
  // "Look" exists, but in the shared folder. This category leads to the user's folder, so the load
  // finds nothing there.
  EXPECT_EQ(manager.loadPreset("Favorites", &factory, "Look"), nullptr);
  CFURLRef url = manager.copyPresetURL("Mavrel Favorite Looks", "Look");
  ASSERT_NE(url, nullptr);
  CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
  EXPECT_EQ(Utf8(ZRString(path)), (shared / "Look.ZRPortrait").string());
  CFRelease(path);
  CFRelease(url);
  // The existence tests do not redirect.
  EXPECT_FALSE(manager.presetExists("Favorites", "Mine"));
  // The empty category means the folder the store was set up with, here the shared one, which
  // holds "Look".
  EXPECT_TRUE(manager.presetExists("", "Look"));

  // Preset names still stay inside the folder they are read from.
  LogCapture log;
  // Followed as a path, this name would lead back to the existing "Mine" in the user's folder. It
  // is refused for its form, even though it would end up inside.
  EXPECT_EQ(manager.loadPreset("Favorites", &factory, "../Favorites/Mine"), nullptr);
  EXPECT_EQ(log.events(1005), 1);
}

}  // namespace

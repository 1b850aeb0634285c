// Preset files: saving and loading through the presets folder, the tree, names that must
// stay inside their folder, renames that replace in one step, moves, deletes, the history of
// last used settings, imports, and a save that fails leaving the old file whole.
#include "SettingsTestSupport.h"

#include <ResizeSettings/VTFolders.h>

#include "FileSizeLimit.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fsys = std::filesystem;

// The bytes come back unchanged, so two results can be compared for exact equality. A path that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fsys::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever the path held. The stream closes on return, so the model can read the full
// text straight away.
void WriteAll(const fsys::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A null list gives no names, so an absent "children" array compares equal to an empty one.
std::vector<std::string> Names(CFArrayRef list) {
  std::vector<std::string> names;
  for (CFIndex i = 0; list && i < CFArrayGetCount(list); ++i) {
    CFTypeRef entry = CFArrayGetValueAtIndex(list, i);
    // The root list mixes preset names with category dictionaries. Only the strings are presets,
    // so a list of "Loose" and the category "Mine" gives just "Loose".
    if (CFGetTypeID(entry) != CFStringGetTypeID()) continue;
    char text[256] = "";
    CFStringGetCString(static_cast<CFStringRef>(entry), text, sizeof text, kCFStringEncodingUTF8);
    names.push_back(text);
  }
  return names;
}

// The array is borrowed from the category: callers must not release it. It is null when the key is
// absent, which Names accepts.
CFArrayRef Children(CFDictionaryRef category) {
  return static_cast<CFArrayRef>(CFDictionaryGetValue(category, CFSTR("children")));
}

// Each test gets an emptied data folder, a recording host and a model with one category, "Mine".
// Tests then check two things side by side: the files on disk and the lists the model keeps in
// memory. The order of the members matters: dataHome empties the folder and host installs itself
// before the model is built, and the model is destroyed before the source it is bound to.
class PresetFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string presets;
    GetPresetFolderPath(presets);
    ASSERT_FALSE(presets.empty());
    folder = presets;
    // rfind with position 0 is a "starts with" test. A fatal failure in SetUp skips the test body,
    // so no test saves or deletes in a presets folder outside the private one.
    ASSERT_EQ(0u, presets.rfind(dataHome.path(), 0)) << presets;
    ASSERT_TRUE(fsys::is_directory(folder)) << "made on first use";
    ASSERT_EQ(0, model.Init(&source, 3000, 2000, 300.0, 3, 300000));
    CFStringRef name = Text("Mine");
    mine = model.CreateCategory(name);
    CFRelease(name);
    ASSERT_NE(nullptr, mine);
  }

  // Marks the file with a biasY of the caller's choice, so that a later load shows which save the
  // file came from.
  int32_t Save(const char* name, int biasY) {
    source.settings.biasY = biasY;
    return model.SavePreset(mine, name, nullptr, nullptr, nullptr);
  }
  // Loading writes the preset into the shared source, so the current settings change as a side
  // effect. Tests that save again afterwards start from the loaded values.
  int BiasYOf(const fsys::path& path) {
    // Without this the value left by the last save could pass for a loaded one even if LoadPreset
    // changed nothing.
    source.settings.biasY = 1;
    // EXPECT and not ASSERT, because the fatal form only compiles in functions returning void.
    EXPECT_EQ(0, model.LoadPreset(path.string()));
    return source.settings.biasY;
  }

  PrivateDataHome dataHome;
  fsys::path folder;
  RecordingHost host;
  FakeSource source;
  ScaleDialogModel model{VTSettingsRules::ResizeModule()};
  // The model hands this out without passing ownership: the tests use it as the category argument
  // and do not release it.
  CFMutableDictionaryRef mine = nullptr;
};

TEST_F(PresetFilesTest, SaveLoadAndTheTree) {
  source.settings.biasY = 5;
  ASSERT_EQ(0, model.SavePreset(mine, "Big", "Ann", "For walls", nullptr));
  ASSERT_EQ(0, model.SavePreset(mine, "Big", "Ann", "For walls", nullptr));
  EXPECT_EQ(std::vector<std::string>{"Big"}, Names(Children(mine))) << "a rewritten preset is named once";
  EXPECT_TRUE(fsys::exists(folder / "Mine" / "Big.ZRResize"));
  EXPECT_TRUE(model.PresetExists(mine, "Big"));
  // A null category means the presets folder itself, not an error.
  ASSERT_EQ(0, model.SavePreset(nullptr, "Loose", nullptr, nullptr, nullptr));
  EXPECT_TRUE(fsys::exists(folder / "Loose.ZRResize"));

  EXPECT_EQ(5, BiasYOf(folder / "Mine" / "Big.ZRResize"));
  // GetMetadata gives the caller its own references to both strings, hence the two releases below.
  CFStringRef author = nullptr, description = nullptr;
  CFStringRef big = Text("Big");
  ASSERT_EQ(0, model.GetMetadata(mine, big, &author, &description));
  ASSERT_NE(nullptr, author);
  ASSERT_NE(nullptr, description);
  EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(author, CFSTR("Ann"), 0));
  EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(description, CFSTR("For walls"), 0));
  CFRelease(author);
  CFRelease(description);

  // A model built later finds both in its tree, with files of other kinds left out.
  WriteAll(folder / "Mine" / "notes.txt", "not a preset");
  FakeSource otherSource;
  // This model shares nothing in memory with the fixture's, so whatever it lists must have been
  // read from the folder during Init.
  ScaleDialogModel other(VTSettingsRules::ResizeModule());
  ASSERT_EQ(0, other.Init(&otherSource, 100, 100, 72, 3, 30000));
  EXPECT_EQ(std::vector<std::string>{"Loose"}, Names(other.Presets()));
  // Unlike Presets(), this returns an array the caller owns and must release.
  CFArrayRef categories = other.CopyPresetCategories();
  ASSERT_EQ(1, CFArrayGetCount(categories));
  EXPECT_EQ(std::vector<std::string>{"Big"},
            Names(Children(static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(categories, 0)))));
  CFRelease(categories);
  // Bound again, it lists its folders once.
  ASSERT_EQ(0, other.Init(&otherSource, 100, 100, 72, 3, 30000));
  // The two entries are the string "Loose" and the dictionary of "Mine". If Init added to the old
  // tree instead of rebuilding it, there would be four.
  EXPECT_EQ(2, CFArrayGetCount(other.Presets()));
  CFRelease(big);
}

TEST_F(PresetFilesTest, NamesThatLeaveTheirFolderAreRefused) {
  // A hand-made category holding only a name. Joined to the presets folder, ".." would lead to its
  // parent, so the category's name needs the same check as the preset's.
  Dict outside;
  outside.string(CFSTR("name"), "..");
  for (const char* name : {"a/b", "..", ".", "", "../escape"}) {
    EXPECT_EQ(1005, model.SavePreset(mine, name, nullptr, nullptr, nullptr)) << name;
    EXPECT_FALSE(model.PresetExists(mine, name)) << name;
  }
  EXPECT_EQ(1005, model.SavePreset(outside.get(), "fine", nullptr, nullptr, nullptr));
  ASSERT_EQ(0, Save("Kept", 2));
  CFStringRef kept = Text("Kept");
  EXPECT_EQ(1005, model.RenamePreset(mine, kept, "../Kept"));
  // The explicit length keeps the zero byte and the "y" after it. Taken as a C string the name
  // would shrink to "x" and pass as a valid one, so the call would act on a different file than
  // the one named.
  const std::string withNul("x\0y", 3);
  CFStringRef nul = Text(withNul);
  EXPECT_EQ(1005, model.RenamePreset(mine, nul, "y"));
  EXPECT_EQ(1005, model.DeletePreset(mine, nul));
  EXPECT_EQ(nullptr, model.CreateCategory(nul));
  CFRelease(nul);
  CFRelease(kept);
  // A category named ".." is not the folder above the presets to delete.
  EXPECT_EQ(1005, model.DeleteCategory(outside.get()));
  EXPECT_TRUE(fsys::is_directory(folder));
  EXPECT_TRUE(fsys::exists(folder / "Mine" / "Kept.ZRResize"));
  EXPECT_FALSE(fsys::exists(folder.parent_path() / "escape.ZRResize"));
  // This is where "fine" would land if the category ".." were followed: one level above the
  // presets folder.
  EXPECT_FALSE(fsys::exists(folder.parent_path() / "fine.ZRResize"));
}

TEST_F(PresetFilesTest, RenameReplacesInOneStepAndAFailedRenameKeepsBothFiles) {
  ASSERT_EQ(0, Save("A", 5));
  ASSERT_EQ(0, Save("B", 2));
  CFStringRef a = Text("A"), missing = Text("Missing"), b = Text("B");
  // A holds 5 and B holds 2, so the value read from B afterwards tells which file survived. The
  // list must also drop A without naming B twice.
  ASSERT_EQ(0, model.RenamePreset(mine, a, "B"));
  EXPECT_FALSE(fsys::exists(folder / "Mine" / "A.ZRResize"));
  EXPECT_EQ(5, BiasYOf(folder / "Mine" / "B.ZRResize")) << "the target's old file is replaced";
  EXPECT_EQ(std::vector<std::string>{"B"}, Names(Children(mine)));

  // Renaming a preset that is not there fails and leaves the target as it was.
  EXPECT_EQ(ENOENT, model.RenamePreset(mine, missing, "B"));
  // The count covers the whole test: the successful rename was silent and the failed one beeped
  // once.
  EXPECT_EQ(1, host.beeps);
  EXPECT_EQ(5, BiasYOf(folder / "Mine" / "B.ZRResize"));
  EXPECT_EQ(std::vector<std::string>{"B"}, Names(Children(mine)));
  // To its own name: nothing changes.
  EXPECT_EQ(0, model.RenamePreset(mine, b, "B"));
  EXPECT_EQ(std::vector<std::string>{"B"}, Names(Children(mine)));
  CFRelease(a);
  CFRelease(missing);
  CFRelease(b);
}

TEST_F(PresetFilesTest, MoveAndDelete) {
  ASSERT_EQ(0, Save("Big", 6));
  CFStringRef otherName = Text("Other"), big = Text("Big"), moved = Text("Moved");
  CFMutableDictionaryRef other = model.CreateCategory(otherName);
  ASSERT_NE(nullptr, other);
  EXPECT_EQ(other, model.CreateCategory(otherName)) << "one category of a name";
  EXPECT_TRUE(model.CategoryExists(otherName));
  // The move also renames the preset and sets a new author, and the biasY of 6 has to survive that
  // rewrite.
  ASSERT_EQ(0, model.MovePreset(mine, big, other, "Moved", "Bob", nullptr));
  EXPECT_FALSE(fsys::exists(folder / "Mine" / "Big.ZRResize"));
  EXPECT_TRUE(Names(Children(mine)).empty());
  EXPECT_EQ(std::vector<std::string>{"Moved"}, Names(Children(other)));
  EXPECT_EQ(6, BiasYOf(folder / "Other" / "Moved.ZRResize"));
  CFStringRef author = nullptr;
  // Either output may be null when the caller does not want it.
  ASSERT_EQ(0, model.GetMetadata(other, moved, &author, nullptr));
  ASSERT_NE(nullptr, author);
  EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(author, CFSTR("Bob"), 0));
  CFRelease(author);
  // The first move took "Big" out of "Mine", so there is no source left to read.
  EXPECT_EQ(ScaleDialogModel::kUnreadablePreset, model.MovePreset(mine, big, other, "Again", nullptr, nullptr));

  ASSERT_EQ(0, model.DeletePreset(other, moved));
  EXPECT_FALSE(fsys::exists(folder / "Other" / "Moved.ZRResize"));
  EXPECT_TRUE(Names(Children(other)).empty());
  ASSERT_EQ(0, model.DeleteCategory(other));
  EXPECT_FALSE(fsys::exists(folder / "Other"));
  CFArrayRef categories = model.CopyPresetCategories();
  EXPECT_EQ(1, CFArrayGetCount(categories));
  CFRelease(categories);
  EXPECT_EQ(0, model.DeletePreset(nullptr, moved));
  // One beep in the whole test, so the failed move above reported its error by return value alone.
  EXPECT_EQ(1, host.beeps) << "deleting without a category only beeps";
  CFRelease(otherName);
  CFRelease(big);
  CFRelease(moved);
}

TEST_F(PresetFilesTest, TheHistoryKeepsTheNineLastUsed) {
  const fsys::path recent = folder / "Recently Used";
  auto numbered = [&](int n) { return recent / ("Recently Used " + std::to_string(n) + ".ZRResize"); };
  // Each save becomes number 1 and pushes the older ones up: after three saves, file 1 holds biasY
  // 3, file 2 holds 2 and file 3 holds 1.
  for (int save = 1; save <= 3; ++save) {
    source.settings.biasY = save > 6 ? 6 : save;
    ASSERT_EQ(0, model.SaveLastUsedPreset());
  }
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fsys::exists(numbered(n))) << n;
  EXPECT_FALSE(fsys::exists(numbered(4)));
  EXPECT_FALSE(fsys::exists(recent / "Recently Used.ZRResize"));
  EXPECT_EQ(3, BiasYOf(numbered(1))) << "the newest is 1";
  EXPECT_EQ(1, BiasYOf(numbered(3)));

  // Ten saves in all: 1 to 9 remain and the oldest is gone.
  for (int save = 4; save <= 10; ++save) {
    // Loading file 3 left biasY at 1, so these seven saves all carry 1 and are told apart by
    // smoothness instead.
    source.settings.smoothness = save;
    ASSERT_EQ(0, model.SaveLastUsedPreset());
  }
  for (int n = 1; n <= 9; ++n) EXPECT_TRUE(fsys::exists(numbered(n))) << n;
  EXPECT_FALSE(fsys::exists(numbered(10)));
  source.settings.smoothness = 0;
  EXPECT_EQ(0, model.LoadPreset(numbered(1).string()));
  EXPECT_EQ(10, source.settings.smoothness);
  // After ten saves file n holds save 11 − n, so file 9 is save 2. Saves 4 to 10 have biasY 1 and
  // save 3 has 3, so a 2 can only come from there.
  EXPECT_EQ(2, BiasYOf(numbered(9))) << "the second save is now the oldest";
}

TEST_F(PresetFilesTest, ImportsAndFilesThatCannotBeRead) {
  // An engine plug-in's preset is copied unchanged and read in its own numbering.
  const std::string engine =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>WidthPref</key><real>3000</real>"
      "<key>HeightPref</key><real>2000</real><key>UnitsPref</key><integer>4</integer>"
      "<key>BiasYPref</key><integer>4</integer></dict></plist>";
  WriteAll(folder / "engine.vtp", engine);
  // With a file as the last argument, that file's bytes are stored instead of the current
  // settings.
  ASSERT_EQ(0, model.SavePreset(mine, "Imported", nullptr, nullptr, (folder / "engine.vtp").c_str()));
  EXPECT_EQ(engine, ReadAll(folder / "Mine" / "Imported.ZRResize"));
  EXPECT_EQ(4, BiasYOf(folder / "Mine" / "Imported.ZRResize"));
  // The engine's numbering must be recognised from the content, since the copy now has the
  // module's extension.
  EXPECT_EQ(DU_CM, model.m_docUnits);

  // An import that reads nothing fails and writes nothing.
  EXPECT_EQ(ScaleDialogModel::kUnreadablePreset,
            model.SavePreset(mine, "Nothing", nullptr, nullptr, (folder / "missing.vtp").c_str()));
  EXPECT_FALSE(model.PresetExists(mine, "Nothing"));

  // The two loaders agree on a file that was read but has bad content. They differ when nothing
  // could be read: LoadPreset returns 0, while LoadPresetFile reports kUnreadablePreset.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t byPath;  // LoadPreset(path)
    int32_t asFile;  // LoadPresetFile(path)
  };
  const Case cases[] = {
      {"damaged", "<plist><dict>", 1002, 1002},
      {"an array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", 1005, 1005},
      {"larger than a preset can be", std::string(5 * 1024 * 1024, ' '), 0, ScaleDialogModel::kUnreadablePreset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fsys::path path = folder / "case.ZRResize";
    WriteAll(path, c.bytes);
    EXPECT_EQ(c.byPath, model.LoadPreset(path.string()));
    EXPECT_EQ(c.asFile, model.LoadPresetFile(path.string()));
  }
  EXPECT_EQ(0, model.LoadPreset((folder / "none.ZRResize").string()));
  // A pipe under a preset's name is no file to wait on.
  const fsys::path pipe = folder / "pipe.ZRResize";
  // Opening a pipe for reading normally blocks until a writer appears. None ever does here, so a
  // loader that simply opened the path would hang the test.
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  EXPECT_EQ(0, model.LoadPreset(pipe.string()));
  EXPECT_EQ(ScaleDialogModel::kUnreadablePreset, model.LoadPresetFile(pipe.string()));
  // The engine plug-ins only log a damaged file they load by its path.
  FakeSource engineSource;
  ScaleDialogModel engineModel(VTSettingsRules::EnginePlugin());
  engineModel.Init(&engineSource, 100, 100, 72, 3, 30000);
  EXPECT_EQ(0, engineModel.LoadPreset((folder / "case.ZRResize").string()));
}

TEST_F(PresetFilesTest, ASaveThatCannotBeWrittenLeavesTheOldFileWhole) {
  ASSERT_EQ(0, Save("Safe", 4));
  const fsys::path path = folder / "Mine" / "Safe.ZRResize";
  const std::string before = ReadAll(path);
  // The old file must be well over the 512 bytes allowed below, so that the new one, of similar
  // size, is cut off part way.
  ASSERT_GT(before.size(), 1000u);

  // A disk that fills part way through the new preset.
  int32_t result = 0;
  {
    // The limit lasts only for this block, so the checks after it run without it.
    zrtest::ScopedFileSizeLimit limit(512);
    // Without a working limit the save would succeed and the test would prove nothing about
    // failure.
    ASSERT_TRUE(limit.Active());
    source.settings.biasY = 6;
    result = model.SavePreset(mine, "Safe", nullptr, nullptr, nullptr);
  }
  EXPECT_NE(0, result);
  EXPECT_EQ(before, ReadAll(path));
  size_t entries = 0;
  for (const auto& entry : fsys::directory_iterator(folder / "Mine")) {
    ++entries;
    EXPECT_EQ("Safe.ZRResize", entry.path().filename().string()) << "no half-written file is left";
  }
  // The loop alone would also pass on an empty folder; the count shows that the preset is still
  // there.
  EXPECT_EQ(1u, entries);
}

}  // namespace

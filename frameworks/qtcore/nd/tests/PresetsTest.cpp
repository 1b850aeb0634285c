// Preset categories and presets: their life cycle, names that must stay one path
// component, preset files written and taken back, factory presets that stay as shipped,
// and the service's undo commands over them.
#include "NDTestSupport.h"

#include "FileSizeLimit.h"
#include "NDPresetFileFormat.h"

#include <ZRQtNd/ZRNDUndoCmdHideUnhidePresetCategory.h>
#include <ZRQtNd/ZRNDUndoCmdSaveSettings.h>

#include <ZRCore/ZRErrors.h>

#include <vector>

#include <sys/stat.h>

using ndtest::ServiceTest;

namespace {

// The default type in makeCategory and categoryNames. It is also the first part of the path
// "User:Portraits:Warm" used below, so the two texts must change together.
const QString kUser = QStringLiteral("User");

}  // namespace

// The helpers pass categories and presets around by uuid and release the objects they create. A
// test has to release just what makePreset returns and what its own calls to the service's Copy
// methods hand out. A failed call inside a helper is recorded, but the test goes on.
class PresetsTest : public ServiceTest {
 protected:
  // A saved category; its uuid.
  QString makeCategory(const QString& name, const QString& type = kUser, int32_t usage = kZRNDUsagePreset,
                       const QStringList& plugins = QStringList()) {
    auto* category = new ZRNDPresetCategory();
    category->setName(name);
    category->setType(type);
    category->setUsage(usage);
    category->setVisibleToUser(true);
    category->setPluginID(plugins);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. The uuid is read after the save and before Release, while the
    // object is still held.
    EXPECT_EQ(0, service->saveCategory(category)) << name.toStdString();
    const QString uuid = category->uuid();
    category->Release();
    return uuid;
  }
  // +1: a preset record in the category (not saved).
  static ZRNDPresetWrapper* makePreset(const QString& name, const QString& category, const QByteArray& archive) {
    ZRNDPresetWrapper* preset = ndtest::makeRecord(archive, kZRNDUsagePreset);
    preset->setName(name);
    preset->setVisibleToUser(true);
    // category is the uuid that makeCategory returned and not the category's name.
    preset->addCategoryMembership(category);
    return preset;
  }
  QString savePreset(const QString& name, const QString& category, const QByteArray& archive) {
    ZRNDPresetWrapper* preset = makePreset(name, category, archive);
    EXPECT_EQ(0, service->savePreset(preset, false)) << name.toStdString();
    const QString uuid = preset->uuid();
    preset->Release();
    return uuid;
  }
  // The names are returned in the order the service gives them, without sorting, so the expected
  // lists in the tests check that order too.
  QStringList namesIn(const QString& category) {
    IZRNDServicePresetIterator* presets = nullptr;
    EXPECT_EQ(0, service->presetsByCategoryCopy(category, presets));
    QStringList names;
    // EXPECT_EQ does not leave the function, so a failed call can arrive here with the pointer
    // still null.
    if (!presets) return names;
    while (ZRNDPresetWrapper* preset = presets->next()) names.append(preset->name());
    presets->Release();
    return names;
  }
  QStringList categoryNames(const QString& type = kUser) {
    QList<ZRNDPresetCategory*> categories;
    EXPECT_EQ(0, service->categoriesByTypeCopy(type, categories));
    QStringList names;
    for (ZRNDPresetCategory* category : categories) {
      names.append(category->name());
      // The service hands over a reference for each category in the list, so each one is released
      // once its name has been read.
      category->Release();
    }
    return names;
  }
};

TEST_F(PresetsTest, CategoriesAndPresetsLiveAndDieTogether) {
  const QString portraits = makeCategory(QStringLiteral("Portraits"));
  const QString travel = makeCategory(QStringLiteral("Travel"));
  const QString style = makeCategory(QStringLiteral("Tone"), QStringLiteral("ToneStyles"), kZRNDUsageFilterPreset,
                                     {QStringLiteral("develop")});
  EXPECT_FALSE(portraits.isEmpty());
  // "Tone" is missing here because its type is ToneStyles and categoryNames() asks for the User
  // type.
  EXPECT_EQ((QStringList{QStringLiteral("Portraits"), QStringLiteral("Travel")}), categoryNames());

  const QString warm = savePreset(QStringLiteral("Warm"), portraits, "warm");
  savePreset(QStringLiteral("cool"), portraits, "cool");
  savePreset(QStringLiteral("Beach"), travel, "beach");
  // Ordering by character code would put "Warm" first, since 'W' (0x57) comes before 'c' (0x63).
  EXPECT_EQ((QStringList{QStringLiteral("cool"), QStringLiteral("Warm")}), namesIn(portraits)) << "by name, case ignored";

  // Found by uuid, by the preset browser's path, and the style category by module.
  ZRNDPresetWrapper* found = nullptr;
  ASSERT_EQ(0, service->getPresetCopy(warm, found));
  ASSERT_NE(nullptr, found);
  EXPECT_EQ("warm", ndtest::archiveOf(found));
  found->Release();
  // The argument type picks the lookup: a QString is taken as a uuid, a std::string as a path of
  // category type, category name and preset name. Without the explicit std::string this would not
  // clearly ask for the path.
  ASSERT_EQ(0, service->getPresetCopy(std::string("User:Portraits:Warm"), found));
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(warm, found->uuid());
  found->Release();
  ZRNDPresetCategory* category = nullptr;
  ASSERT_EQ(0, service->getCategoryCopy(kZRNDUsageFilterPreset, QStringLiteral("ToneStyles"), QStringLiteral("develop"), category));
  ASSERT_NE(nullptr, category);
  EXPECT_EQ(style, category->uuid());
  category->Release();
  // The same usage and type with another module finds nothing. That is a success with a null
  // result, not an error, and the call must overwrite category, which still holds the pointer
  // released above.
  ASSERT_EQ(0, service->getCategoryCopy(kZRNDUsageFilterPreset, QStringLiteral("ToneStyles"), QStringLiteral("effects"), category));
  EXPECT_EQ(nullptr, category);

  // Renaming keeps identities and members.
  ASSERT_EQ(0, service->getCategoryByNameCopy(kUser, QStringLiteral("Portraits"), category, kZRNDUsageAny));
  category->setName(QStringLiteral("People"));
  ASSERT_EQ(0, service->saveCategory(category));
  EXPECT_EQ(portraits, category->uuid());
  category->Release();
  ASSERT_EQ(0, service->getPresetCopy(warm, found));
  found->setName(QStringLiteral("Warmer"));
  ASSERT_EQ(0, service->savePreset(found, true));
  EXPECT_EQ(warm, found->uuid());
  found->Release();
  // The category was renamed to People in between, yet the same uuid still lists both presets:
  // membership hangs on the uuid and not on the name.
  EXPECT_EQ((QStringList{QStringLiteral("cool"), QStringLiteral("Warmer")}), namesIn(portraits));
  // This is the first time the test takes from the log, so value(0) is the oldest entry; a message
  // of another kind left by an earlier step would come first and fail the check.
  EXPECT_EQ(kZRNDMsgPresetChanged, log.take().value(0).kind());

  // Names taken in a category or among categories of one type are refused.
  ZRNDPresetWrapper* twin = makePreset(QStringLiteral("WARMER"), portraits, "other");
  // "WARMER" differs from the saved "Warmer" in case alone, so the comparison of names ignores
  // case just as the sorting does.
  EXPECT_EQ(kZRBadArgumentErr, service->savePreset(twin, false));
  twin->Release();
  auto* clash = new ZRNDPresetCategory();
  clash->setName(QStringLiteral("Travel"));
  clash->setType(kUser);
  clash->setUsage(kZRNDUsagePreset);
  EXPECT_EQ(kZRBadArgumentErr, service->saveCategory(clash));
  clash->Release();

  // Deleting a preset, then a category with the presets only it held.
  ASSERT_EQ(0, service->deletePreset(warm, true));
  // Deleting the same uuid again reports that it was not found, which shows that the first call
  // really removed the preset.
  EXPECT_EQ(kZRNotFoundErr, service->deletePreset(warm, true));
  // "cool" is still in the category at this point, so this deletes a category that is not empty.
  ASSERT_EQ(0, service->deleteCategory(portraits));
  IZRNDServicePresetIterator* gone = nullptr;
  EXPECT_EQ(kZRNotFoundErr, service->presetsByCategoryCopy(portraits, gone));
  EXPECT_EQ(QStringList{QStringLiteral("Travel")}, categoryNames());

  stop();
  ASSERT_EQ(0, start());
  // travel is the uuid from before the restart, so this checks that the category's identity was
  // stored along with its preset.
  EXPECT_EQ(QStringList{QStringLiteral("Beach")}, namesIn(travel)) << "kept across a restart";
}

TEST_F(PresetsTest, NamesThatAreNotOnePathComponentAreRefused) {
  const QString travel = makeCategory(QStringLiteral("Travel"));
  // name is the label shown when a row fails; text is what gets tried, first as a category name
  // and then as a preset name.
  struct Case {
    const char* name;
    QString text;
    bool accepted;
  };
  // The limit is 255 bytes of UTF-8 and not 255 characters: 255 letters n pass, while 128 letters
  // é, at two bytes each, make 256 and are refused. Dots are refused just where they are the whole
  // name, as "." or "..", so "..a.." passes.
  const std::vector<Case> cases = {
      {"slash", QStringLiteral("a/b"), false},
      {"parent", QStringLiteral(".."), false},
      {"current", QStringLiteral("."), false},
      {"empty", QString(), false},
      {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
      {"256 bytes", QString(256, QLatin1Char('n')), false},
      {"128 two-byte letters: 256 bytes", QString(128, QChar(0x00E9)), false},
      {"255 bytes", QString(255, QLatin1Char('n')), true},
      {"dots inside", QStringLiteral("..a.."), true},
      {"spaces and unicode", QStringLiteral("Été 2024 — soft"), true},
  };
  for (const Case& test : cases) {
    auto* category = new ZRNDPresetCategory();
    category->setName(test.text);
    category->setType(kUser);
    category->setUsage(kZRNDUsagePreset);
    EXPECT_EQ(test.accepted ? 0 : kZRBadArgumentErr, service->saveCategory(category)) << test.name;
    category->Release();

    // The preset goes into Travel and not into the category just tried, so its result does not
    // depend on whether that category was saved.
    ZRNDPresetWrapper* preset = makePreset(test.text, travel, "x");
    EXPECT_EQ(test.accepted ? 0 : kZRBadArgumentErr, service->savePreset(preset, false)) << test.name;
    // A renamed preset is held to the same rule.
    if (test.accepted) {
      preset->setName(QStringLiteral("a/b"));
      EXPECT_EQ(kZRBadArgumentErr, service->savePreset(preset, false)) << test.name;
      // The refused rename must leave the saved preset in place under its uuid, or this delete
      // would fail. It also empties Travel again for the check after the loop.
      EXPECT_EQ(0, service->deletePreset(preset->uuid(), false)) << test.name;
    }
    preset->Release();
  }
  // Accepted presets were deleted in the loop, so a name left here would mean that a refused save
  // had stored something after all.
  EXPECT_TRUE(namesIn(travel).isEmpty());
  EXPECT_EQ(4, categoryNames().size()) << "Travel and the three accepted names";
}

TEST_F(PresetsTest, PresetFilesGoOutAndComeBackIntoAnotherCategory) {
  const QString source = makeCategory(QStringLiteral("Film"));
  const QString target = makeCategory(QStringLiteral("Imported"));
  const QString uuid = savePreset(QStringLiteral("Grain"), source, "grainy");
  // Takes the name "Grain" in the target beforehand, so that the first import already has to find
  // another one.
  savePreset(QStringLiteral("Grain"), target, "already here");

  ZRNDPresetWrapper* preset = nullptr;
  ZRNDPresetCategory* category = nullptr;
  ASSERT_EQ(0, service->getPresetCopy(uuid, preset));
  ASSERT_EQ(0, service->getCategoryByUUIDCopy(source, category));
  const ZRQtPath file(mFolder.filePath(QStringLiteral("Grain") + ZRNDService::kRawPresetExtension));
  ASSERT_EQ(0, service->writePreset(preset, category, file));
  preset->Release();
  category->Release();

  int32_t count = 0;
  ASSERT_EQ(0, service->ingestPreset(file, target, count));
  EXPECT_EQ(1, count);
  // "Grain" is taken, so the import becomes "Grain 2", and the next import of the same file
  // becomes "Grain 3". The preset with the file's original uuid still exists in the source
  // category, so an import that reused that uuid would disturb it.
  EXPECT_EQ((QStringList{QStringLiteral("Grain"), QStringLiteral("Grain 2")}), namesIn(target))
      << "an import keeps the preset already there";
  EXPECT_EQ(QStringList{QStringLiteral("Grain")}, namesIn(source)) << "the exported preset is left alone";
  ASSERT_EQ(0, service->ingestPreset(file, target, count));
  EXPECT_EQ((QStringList{QStringLiteral("Grain"), QStringLiteral("Grain 2"), QStringLiteral("Grain 3")}),
            namesIn(target)) << "each import is a copy of its own";

  // An export over that file which the disk cannot hold leaves the file as it was.
  QFile exported(file.text());
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  const QByteArray exportedBytes = exported.readAll();
  exported.close();
  ZRNDPresetWrapper* large = makePreset(QStringLiteral("Large"), source, QByteArray(2 * 1024 * 1024, 'l'));
  // Saved before the limit is set, because the 2 MiB archive has to get into the service's own
  // storage first; the limit is meant to hit the export alone.
  ASSERT_EQ(0, service->savePreset(large, false));
  // Declared outside the braces so that the result outlives the limit. The checks and the reading
  // back then run with the limit lifted.
  int32_t cutShort = 0;
  {
    // 256 KiB is well below the 2 MiB archive, so the export runs out of room partway through and
    // not at the start.
    zrtest::ScopedFileSizeLimit limit(256 * 1024);
    ASSERT_TRUE(limit.Active());
    cutShort = service->writePreset(large, nullptr, file);
  }
  large->Release();
  // The system's own error number comes back unchanged, not one of the kZR codes.
  EXPECT_EQ(EFBIG, cutShort);
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  EXPECT_EQ(exportedBytes, exported.readAll());
  exported.close();
  // The second pattern finds hidden temporary files, which needs QDir::Hidden; QDir::Files keeps
  // the folder entries "." and ".." from matching it.
  EXPECT_TRUE(QDir(mFolder.path()).entryList(QStringList{QStringLiteral("*.tmp*"), QStringLiteral(".*")},
                                             QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file is left";

  // Damaged files and missing categories take nothing.
  QFile damaged(mFolder.filePath(QStringLiteral("damaged.zrp")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // Well-formed XML with a version but no preset in it, so the refusal comes from the contents and
  // not from the XML.
  damaged.write("<plist><dict><key>Version</key><integer>1</integer></dict></plist>");
  damaged.close();
  EXPECT_EQ(kZRInvalidDataErr, service->ingestPreset(ZRQtPath(damaged.fileName()), target, count));
  // count still held 1 from the last import, so a 0 here shows that a failed import sets it too.
  EXPECT_EQ(0, count);
  EXPECT_EQ(kZRNotFoundErr, service->ingestPreset(file, QStringLiteral("no-such-category"), count));

  // A pipe under a preset file's name is refused at once, never waited on for a writer.
  const QString pipe = mFolder.filePath(QStringLiteral("pipe.zrp"));
  ASSERT_EQ(0, ::mkfifo(QFile::encodeName(pipe).constData(), 0600));
  EXPECT_EQ(EINVAL, service->ingestPreset(ZRQtPath(pipe), target, count));
  EXPECT_EQ(0, count);
}

TEST_F(PresetsTest, FactoryPresetsComeFromTheSystemFolderAndStayAsShipped) {
  // A factory preset file, as the program ships it, in the system folder.
  const QString system = mFolder.filePath(QStringLiteral("System Presets"));
  QDir().mkpath(system);
  // The file is made with nd::serializePresetFile and not by exporting from the service, so the
  // test can choose the uuids that it looks up later.
  nd::PresetFileContents contents;
  contents.preset.uuid = QStringLiteral("factory-preset-1");
  contents.preset.name = QStringLiteral("Vivid");
  contents.preset.usage = kZRNDUsagePreset;
  contents.preset.hasData = true;
  contents.preset.data = "vivid";
  contents.hasCategory = true;
  contents.category.uuid = QStringLiteral("factory-category-1");
  contents.category.name = QStringLiteral("Color");
  contents.category.type = kUser;
  contents.category.usage = kZRNDUsagePreset;
  QFile file(QDir(system).filePath(QStringLiteral("Vivid.zrp")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(nd::serializePresetFile(contents));
  // Closed before the restart so that the bytes are on disk when the service starts and looks in
  // the folder.
  file.close();
  // The service that the fixture started does not know this folder. It is given through the start
  // parameters, so the service has to be stopped and started again.
  stop();
  ASSERT_EQ(0, start([&](ZRNDServiceInitParams& params) { params.systemPresetsFolder = ZRQtPath(system, true); }));

  ZRNDPresetWrapper* vivid = nullptr;
  ASSERT_EQ(0, service->getPresetCopy(QStringLiteral("factory-preset-1"), vivid));
  ASSERT_NE(nullptr, vivid);
  EXPECT_TRUE(vivid->factory());
  // No category was created through the service here; this one comes from the category part of the
  // preset file, with its uuid kept.
  EXPECT_EQ(QStringList{QStringLiteral("Vivid")}, namesIn(QStringLiteral("factory-category-1")));
  // Renames the copy held by the test; the service's own preset is at stake just when the copy is
  // saved, and that is refused.
  vivid->setName(QStringLiteral("Mine now"));
  EXPECT_EQ(kZRNotSupportedErr, service->savePreset(vivid, false));
  EXPECT_EQ(kZRNotSupportedErr, service->deletePreset(QStringLiteral("factory-preset-1"), false));
  EXPECT_EQ(kZRNotSupportedErr, service->deleteCategory(QStringLiteral("factory-category-1")));
  // A user preset may share a factory preset's name.
  EXPECT_FALSE(savePreset(QStringLiteral("Vivid"), QStringLiteral("factory-category-1"), "mine").isEmpty());
  vivid->Release();
}

TEST_F(PresetsTest, SavingSettingsAsAPresetUndoesAndRedoes) {
  const QString looks = makeCategory(QStringLiteral("Looks"));
  // 14 is the length of "archived stack" without the terminating zero, so the archive read back
  // later equals the text exactly.
  CFDataRef archive = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("archived stack"), 14);
  {
    // The empty last argument means that no existing preset is replaced, so redo() creates a new
    // one. Its uuid is then taken from presetUUID().
    ZRNDUndoCmdSaveSettings save(QStringLiteral("Evening"), {QStringLiteral("develop")}, looks, archive, QString());
    save.redo();
    ASSERT_EQ(0, save.result());
    EXPECT_EQ(QStringList{QStringLiteral("Evening")}, namesIn(looks));
    ZRNDPresetWrapper* saved = nullptr;
    ASSERT_EQ(0, service->getPresetCopy(save.presetUUID(), saved));
    EXPECT_EQ("archived stack", ndtest::archiveOf(saved));
    EXPECT_EQ(QStringList{QStringLiteral("develop")}, saved->pluginIDs());
    saved->Release();
    // Undoing a save that created a preset removes it again, and the following redo() must bring
    // it back under the same name.
    save.undo();
    EXPECT_TRUE(namesIn(looks).isEmpty());
    save.redo();
    EXPECT_EQ(QStringList{QStringLiteral("Evening")}, namesIn(looks));
  }
  // Saved under the identity of an existing preset, it replaces it until undone.
  const QString old = savePreset(QStringLiteral("Dawn"), looks, "old dawn");
  // With old as the last argument the save keeps that uuid, so the name "Dawn" does not clash with
  // the preset that already has it.
  ZRNDUndoCmdSaveSettings replace(QStringLiteral("Dawn"), {}, looks, archive, old);
  replace.redo();
  ASSERT_EQ(0, replace.result());
  ZRNDPresetWrapper* dawn = nullptr;
  ASSERT_EQ(0, service->getPresetCopy(old, dawn));
  EXPECT_EQ("archived stack", ndtest::archiveOf(dawn));
  dawn->Release();
  replace.undo();
  // Undo has to put the earlier contents back under the same uuid. Deleting the preset, as in the
  // first case, would lose "old dawn".
  ASSERT_EQ(0, service->getPresetCopy(old, dawn));
  EXPECT_EQ("old dawn", ndtest::archiveOf(dawn));
  dawn->Release();
  CFRelease(archive);
}

TEST_F(PresetsTest, HidingCategoriesUndoesAndShowAllShowsOnlyTheHidden) {
  const QString a = makeCategory(QStringLiteral("A"));
  const QString b = makeCategory(QStringLiteral("B"));
  // C is not hidden at any point. It is there to show that undoing the show-all command leaves a
  // visible category alone.
  const QString c = makeCategory(QStringLiteral("C"));
  auto hidden = [&]() {
    QStringList names;
    QList<ZRNDPresetCategory*> all;
    // kZRNDUsageAny lists categories of every usage, so a hidden category cannot be missed because
    // of its usage.
    service->categoriesByUsageCopy(kZRNDUsageAny, all);
    for (ZRNDPresetCategory* category : all) {
      if (category->userHidden()) names.append(category->name());
      category->Release();
    }
    return names;
  };
  ZRNDUndoCmdHideUnhidePresetCategory hide({a, b}, true);
  hide.redo();
  EXPECT_EQ((QStringList{QStringLiteral("A"), QStringLiteral("B")}), hidden());
  hide.undo();
  EXPECT_TRUE(hidden().isEmpty());
  // Hides A and B again so that the show-all command below has something to show.
  hide.redo();

  // An empty list with false stands for every hidden category. The command has to remember which
  // ones it showed, here A and B, because its undo hides those and not C.
  ZRNDUndoCmdHideUnhidePresetCategory showAll({}, false);
  showAll.redo();
  EXPECT_TRUE(hidden().isEmpty());
  showAll.undo();
  EXPECT_EQ((QStringList{QStringLiteral("A"), QStringLiteral("B")}), hidden()) << "only what it showed is hidden again";
  (void)c;
}

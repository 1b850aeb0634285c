// The crop presets: the catalogue's shape, custom sizes through their file and back, and
// preset files that must be refused.
#include <HBX/HBXCropPresets.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A file that can't be opened gives the same empty array as an empty file, so comparing the result
// with non-empty bytes also fails when the file has gone.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void and leaves only this helper: after a failed open the
// calling test is marked as failed but runs on. The QFile closes as it goes out of scope, so the
// bytes are on disk before a store opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Keeps the store's order, so the comparisons below check positions as well as names.
std::vector<QString> namesOf(const HBXCropPresets& store, const char* category) {
  std::vector<QString> names;
  for (HBXCropToolData* preset : store.GetPresetsForCategory(QString::fromLatin1(category)))
    names.push_back(preset->presetName());
  return names;
}

TEST(hbx_presets, CustomSizesRoundTripWithTheInternalCustomEntryLast) {
  QTemporaryDir dir;
  // The folder "sub" does not exist in the fresh temporary directory, so the save can succeed only
  // if the store creates it.
  const QString path = dir.filePath(QStringLiteral("sub/Custom Sizes.plist"));
  {
    // This store lives only inside the block. The one built after it on the same path has to get
    // its sizes from the file.
    HBXCropPresets store(path);
    QSignalSpy updated(&store, &HBXCropPresets::UpdatePresets);
    HBXCropToolData postcard(QStringLiteral("Postcard"), kHBXCropModeSize, kHBXCropDimensionUnitsInches, 4, 6);
    HBXCropToolData poster(QStringLiteral("Poster"), kHBXCropModeSize, kHBXCropDimensionUnitsCentimeters, 50, 70.5f);
    // The height of 0 makes this entry unusable. Saving still returns 0 and leaves it out, so
    // Poster, third in the list passed, comes back at index 1.
    HBXCropToolData broken(QStringLiteral("Flat"), kHBXCropModeSize, kHBXCropDimensionUnitsInches, 4, 0);
    EXPECT_EQ(0, store.SaveUserPresets({&postcard, &broken, &poster}));
    // One signal covers the whole save, not one per entry.
    EXPECT_EQ(1, updated.count());
    // The user typed a size: it goes into the internal entry.
    store.SetCurrentPreset(QStringLiteral("Custom"), QStringLiteral("Custom"), kHBXCropDimensionUnitsMillimeters, 90,
                           130);
  }
  HBXCropPresets store(path);
  // The indices used below follow from this order: saved sizes at 0 and 1, the manage entry at 2,
  // the internal entry at 3.
  EXPECT_EQ(std::vector<QString>({"Postcard", "Poster", "Manage Custom Sizes", "Custom"}), namesOf(store, "Custom"));
  HBXCropToolData* poster = store.GetPresetData(QStringLiteral("Custom"), 1);
  ASSERT_NE(nullptr, poster);
  EXPECT_EQ(kHBXCropModeSize, poster->cropMode());
  EXPECT_EQ(kHBXCropDimensionUnitsCentimeters, poster->dimensionUnits());
  EXPECT_FLOAT_EQ(50, poster->horizontalValue());
  EXPECT_FLOAT_EQ(70.5f, poster->verticalValue());
  EXPECT_FALSE(store.IsManageSizePreset(QStringLiteral("Custom"), 1));
  EXPECT_TRUE(store.IsManageSizePreset(QStringLiteral("Custom"), 2));
  // Index 2 counts as the manage entry only together with its category.
  EXPECT_FALSE(store.IsManageSizePreset(QStringLiteral("Ratio"), 2));

  // The internal entry: asked for directly, and by an index outside the category.
  QString category;
  // A value no lookup would return, so the 3 below must have been written by the call.
  int index = -7;
  HBXCropToolData* internal = store.GetInternalCustomPreset(category, index);
  EXPECT_EQ(QStringLiteral("Custom"), category);
  EXPECT_EQ(3, index);
  category = QStringLiteral("Custom");
  // Only 0 to 3 exist here. GetPreset falls back to the internal entry and corrects the caller's
  // index from 99 to 3.
  index = 99;
  EXPECT_EQ(internal, store.GetPreset(category, index));
  EXPECT_EQ(3, index);
  // No preset has this name, so 7 x 9 inches lands in the internal entry. The pointer fetched
  // earlier sees the new values, so the entry is changed in place.
  store.SetCurrentPreset(QStringLiteral("Custom"), QStringLiteral("something typed"), kHBXCropDimensionUnitsInches, 7,
                         9);
  EXPECT_FLOAT_EQ(7, internal->horizontalValue());
  EXPECT_EQ(kHBXCropDimensionUnitsInches, internal->dimensionUnits());
  ASSERT_TRUE(store.GetSavedUserPreset(category, index));
  EXPECT_EQ(3, index);
  // After the reset no saved choice is reported, where the same call succeeded just before.
  store.ResetToolState();
  EXPECT_FALSE(store.GetSavedUserPreset(category, index));

  // The catalogue around them.
  const HBXCropPresets::CategoryMap map = store.GetCategoryMap();
  // Has to stop the test when it fails, since back() on an empty map is undefined.
  ASSERT_FALSE(map.empty());
  EXPECT_EQ(QStringLiteral("Custom"), map.back().first);
  EXPECT_EQ(std::vector<QString>({"Freeform"}), namesOf(store, "Freeform"));
  EXPECT_EQ(QStringLiteral("Original Ratio"), namesOf(store, "Ratio").front());
  // The first Ratio entry takes the source's own width: 6000 x 4000 gives 6000, not a reduced 3
  // for 3:2.
  store.SetSourceSize(6000, 4000, kHBXCropDimensionUnitsPixels);
  EXPECT_FLOAT_EQ(6000, store.GetPresetData(QStringLiteral("Ratio"), 0)->horizontalValue());
}

TEST(hbx_presets, DamagedPresetFilesAreRefusedAndLeftAsTheyAre) {
  // Entries and version are separate arguments, so a case can spoil one and keep the other
  // acceptable.
  const auto file = [](const char* entries, const char* version = "1") {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Version</key>"
                      "<integer>") +
           version + "</integer><key>CustomSizes</key><array>" + entries + "</array></dict></plist>";
  };
  const char* good = "<dict><key>Name</key><string>A</string><key>Width</key><real>4</real><key>Height</key>"
                     "<real>6</real><key>Units</key><integer>200</integer></dict>";
  // The XML rows each carry one defect, so a refusal points to a single rule. The width 1e300 is a
  // finite double but exceeds the largest float, about 3.4e38.
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"height 0",
       file("<dict><key>Name</key><string>B</string><key>Width</key><real>4</real><key>Height</key><real>0</real>"
            "<key>Units</key><integer>200</integer></dict>")},
      {"negative width",
       file("<dict><key>Name</key><string>B</string><key>Width</key><real>-4</real><key>Height</key><real>6</real>"
            "<key>Units</key><integer>200</integer></dict>")},
      {"unknown unit",
       file("<dict><key>Name</key><string>B</string><key>Width</key><real>4</real><key>Height</key><real>6</real>"
            "<key>Units</key><integer>250</integer></dict>")},
      {"no unit at all", file("<dict><key>Name</key><string>B</string><key>Width</key><real>4</real><key>Height</key>"
                              "<real>6</real><key>Units</key><integer>-1</integer></dict>")},
      {"missing height",
       file("<dict><key>Name</key><string>B</string><key>Width</key><real>4</real><key>Units</key><integer>200</integer>"
            "</dict>")},
      {"unit as text", file("<dict><key>Name</key><string>B</string><key>Width</key><real>4</real><key>Height</key>"
                            "<real>6</real><key>Units</key><string>200</string></dict>")},
      {"empty name", file("<dict><key>Name</key><string></string><key>Width</key><real>4</real><key>Height</key>"
                          "<real>6</real><key>Units</key><integer>200</integer></dict>")},
      {"endless size", file("<dict><key>Name</key><string>B</string><key>Width</key><real>1e300</real><key>Height</key>"
                            "<real>6</real><key>Units</key><integer>200</integer></dict>")},
      {"control character in a name",
       file("<dict><key>Name</key><string>B\x16</string><key>Width</key><real>4</real><key>Height</key>"
            "<real>6</real><key>Units</key><integer>200</integer></dict>")},
      {"other version", file(good, "2")},
      {"not a property list", QByteArray("Width=4 Height=6")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory per case keeps one row's file from reaching the next.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Custom Sizes.plist"));
    // The good entry before the bad one must not be taken either: the file is refused whole.
    QByteArray bytes = c.bytes;
    // The text row has no "<array>" and stays unchanged. The version row ends up with the good
    // entry twice, leaving its version as the only reason to refuse it.
    bytes.replace("<array>", QByteArray("<array>") + good);
    writeFile(path, bytes);
    HBXCropPresets store(path);
    // An "A" in this list would mean that the file was taken in part.
    EXPECT_EQ(std::vector<QString>({"Manage Custom Sizes", "Custom"}), namesOf(store, "Custom"));
    EXPECT_EQ(bytes, readFile(path));
  }
  // The good file itself is taken.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Custom Sizes.plist"));
  // The counterpart to the table: the same entry alone, under version 1, loads, so the refusals
  // above don't come from the shared wrapper or the good entry.
  writeFile(path, file(good));
  HBXCropPresets store(path);
  EXPECT_EQ(std::vector<QString>({"A", "Manage Custom Sizes", "Custom"}), namesOf(store, "Custom"));
}

TEST(hbx_presets, DimensionUnitNames) {
  std::vector<QString> names;
  HBXCropPresets::GetDimensionUnitNames(names);
  EXPECT_EQ(std::vector<QString>({"pixels", "inches", "cm", "mm", "percent"}), names);
  // Name to unit and back must give the same name, so two names sharing one unit would fail here.
  for (const QString& name : names)
    EXPECT_EQ(name, HBXCropPresets::GetDimensionUnitName(HBXCropPresets::GetDimensionUnitFromName(name)));
  EXPECT_EQ(QString(), HBXCropPresets::GetDimensionUnitName(kHBXCropDimensionUnitsNone));
  EXPECT_EQ(QString(), HBXCropPresets::GetDimensionUnitName(123));
  // An unknown name yields the none value, whose own name is empty, so it does not survive the
  // round trip above.
  EXPECT_EQ(kHBXCropDimensionUnitsNone, HBXCropPresets::GetDimensionUnitFromName(QStringLiteral("furlongs")));
}

}  // namespace

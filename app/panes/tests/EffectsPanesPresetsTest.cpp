// The preset mix-ins of the panes' combos: a preset whose resource is missing or does not
// read is left out (never an entry without values), and the preset files read as property
// lists whose root is a dictionary and nothing else.
#include "PaneTestSupport.h"

#include "ZRCoreStackPaneColorData.h"
#include "ZRCoreStackPaneCurvesData.h"
#include "ZRCoreStackPanePresetFile.h"

#include <ZRWidgets/MavrelComboBox.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QStringList>

namespace {

// Fills combo boxes through two small subclasses, each giving its mix-in a combo, a key list and a
// resource prefix, and compares the entries with the presets that could be read. Data runs from
// key to resource to decoded record to item data, and a lookup goes back from a record to its
// index. Records are released through the mix-in, after which lookups must find nothing. The
// second test hands raw bytes to the file reader and passes the resulting dictionary to both
// record decoders, which must refuse an incomplete one.
class Toners : public ZRCoreStackPaneColorData {
 public:
  MavrelComboBox combo;
  KeyToDisplayNameMap keys;
  // Inside a const override the member combo is const, yet the mix-in needs a pointer it can fill.
  // The fixtures are themselves not const, so writing through the cast pointer is defined.
  MavrelComboBox* colorComboBox() const override { return const_cast<MavrelComboBox*>(&combo); }
  QString resourceUrlPrefix() const override { return kBWTonerTypeResourceUrlPrefix; }
  KeyToDisplayNameMap colorKeyToDisplayNameMap() override { return keys; }
};

class Curves : public ZRCoreStackPaneCurvesData {
 public:
  MavrelComboBox combo;
  KeyToDisplayNameMap keys;
  MavrelComboBox* curvesComboBox() const override { return const_cast<MavrelComboBox*>(&combo); }
  QString resourceUrlPrefix() const override { return kCrossProcessResourceUrlPrefix; }
  KeyToDisplayNameMap curvesKeyToDisplayNameMap() override { return keys; }
};

QStringList Texts(QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

TEST(effects_panes_presets, PresetsWithoutAReadableResourceAreLeftOut) {
  panetest::App();
  Toners toners;
  // Two of the four keys must drop out: one names no resource, the other tries to climb out of the
  // prefix with "../" to a name that does exist. "Sepia 2" stays before "Gold", so the result
  // follows this order and is not sorted.
  toners.keys = {{"Sepia 2", "Sepia 2"}, {"No Such Toner", "No Such Toner"}, {"../Sepia 2", "Outside"}, {"Gold", "Gold"}};
  toners.populateComboBoxColorData();
  EXPECT_EQ(QStringList({"Sepia 2", "Gold"}), Texts(&toners.combo));
  EXPECT_EQ(0, toners.combo.currentIndex());
  ZRCoreStackPaneColorData::ColorData sepia = toners.combo.itemData(0).value<ZRCoreStackPaneColorData::ColorData>();
  EXPECT_FLOAT_EQ(0.65f, sepia.balance);
  EXPECT_EQ(182, sepia.shadowColor.red());
  EXPECT_EQ(255, sepia.shadowColor.alpha());
  // A record found only by all five fields.
  EXPECT_EQ(0, toners.indexOfColorData(sepia));
  // Only one field moves, by 0.01, while the other four still match, so a lookup by balance or
  // colour alone would wrongly return 0 here.
  sepia.shadowAmount += 0.01f;
  EXPECT_EQ(-1, toners.indexOfColorData(sepia));
  // Filling again does not repeat the entries; released entries match nothing.
  toners.populateComboBoxColorData();
  EXPECT_EQ(2, toners.combo.count());
  toners.releaseComboBoxColorData();
  EXPECT_EQ(-1, toners.indexOfColorData(toners.combo.itemData(1).value<ZRCoreStackPaneColorData::ColorData>()));

  Curves curves;
  curves.keys = {{"Blue", "Blue"}, {"Purple", "Purple"}, {"Yellow", "Yellow"}};
  curves.populateComboBoxCurvesData();
  EXPECT_EQ(QStringList({"Blue", "Yellow"}), Texts(&curves.combo));
  for (int i = 0; i < curves.combo.count(); ++i)
    EXPECT_TRUE(ZRCoreStackPaneCurvesData::curvesDataAt(&curves.combo, i).isComplete());
  curves.releaseComboBoxCurvesData();
  EXPECT_FALSE(ZRCoreStackPaneCurvesData::curvesDataAt(&curves.combo, 0).isComplete());
}

TEST(effects_panes_presets, OnlyAPropertyListWithADictionaryRootReadsAsAPreset) {
  const struct {
    const char* bytes;
    bool reads;
  } cases[] = {
      {"", false},
      {"not a property list", false},
      {"<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>", false},
      {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>balance</key><integer>5</integer>", false},
      {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>balance</key><integer>5</integer></dict></plist>",
       true},
  };
  for (const auto& c : cases) {
    // The caller owns the returned dictionary and releases it once. A failed read gives null, and
    // CFRelease must not be called on null, hence the check.
    CFDictionaryRef dictionary = ZRCoreStackPanePresetFile::createDictionary(QByteArray(c.bytes));
    EXPECT_EQ(c.reads, dictionary != nullptr) << c.bytes;
    if (dictionary) {
      EXPECT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(dictionary));
      CFRelease(dictionary);
    }
  }
  // A dictionary without both colours is no toner preset.
  CFDictionaryRef partial = ZRCoreStackPanePresetFile::createDictionary(QByteArray(cases[4].bytes));
  ZRCoreStackPaneColorData::ColorData record;
  // 0.25 is a marker. The dictionary holds balance 5 but no colours, so a decoder that stored the
  // balance before checking the colours would leave 5 here.
  record.balance = 0.25f;
  EXPECT_FALSE(ZRCoreStackPaneColorData::colorDataFromPreset(partial, record));
  EXPECT_FLOAT_EQ(0.25f, record.balance);
  EXPECT_FALSE(ZRCoreStackPaneColorData::colorDataFromPreset(nullptr, record));
  ZRCoreStackPaneCurvesData::CurvesData four;
  EXPECT_FALSE(ZRCoreStackPaneCurvesData::curvesDataFromPreset(partial, four));
  EXPECT_EQ(nullptr, four.curveComposite);
  if (partial) CFRelease(partial);
}

}  // namespace

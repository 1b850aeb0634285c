// The effects engine under the legacy records: typed reads of hostile values, blending
// options, the engine's own keys and bug mask in a layer dictionary, style preset lists read
// from a folder (links, oversized and broken files, too many files), stored presets poured
// into the list, picture files, and the layer model.
#include <HBX/EEBlendingOptions.h>
#include <HBX/EEEffectsLayer.h>
#include <HBX/EEFilterData.h>
#include <HBX/EEModel.h>
#include <HBX/EEPreset.h>
#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>
#include <HBX/HBXEffectsEngine.h>

#include "ZRTestSupport.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRDictionary.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zrtest::Owned;
using zrtest::Utf8;

CFStringRef Key() { return CFSTR("value"); }

// A style preset of one integer under "value".
class TestPreset : public EEPreset {
 public:
  // Read from the preset's dictionary on each call, with no copy in a member, so whatever changes
  // the dictionary shows here at once. A missing or non-numeric entry reads as 0.
  int32_t value() const { return EEPresetValues::readInt(mCommonData.getPresetData(), Key(), 0); }
  void setValue(int32_t value) { mCommonData.setIntValue(Key(), value); }
  void initWithPresetData(CFMutableDictionaryRef data) override {
    ZRPreset::initWithPresetData(data);
    // The value is read with the default 0 and stored again, so a file without a usable "value"
    // still leaves a preset holding a real integer, 0.
    setValue(EEPresetValues::readInt(data, Key(), 0));
  }
  void copyParameterData(const EEPreset& other) override {
    // The pointer form of dynamic_cast gives null for a preset of another class, and the value
    // then stays as it was.
    if (auto* preset = dynamic_cast<const TestPreset*>(&other)) setValue(preset->value());
  }
  // Takes the base type, so presets can be assigned through EEPreset references. Common data goes
  // first, then the parameters; from a preset of another class only the common part arrives.
  EEPreset& operator=(const EEPreset& other) override {
    copyCommonData(other);
    copyParameterData(other);
    return *this;
  }
};

class TestFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override {
    ++made;
    return new TestPreset();
  }
  int made = 0;
};

// One reference of an engine record, released at the end.
struct Record {
  // The text is the key under which the record keeps its filter ID: the engine key test finds the
  // ID there in presetData().
  EEFilterData* record = new EEFilterData(CFSTR("filterType"));
  // Drops one reference and does not delete, so a record that something else still holds lives on.
  // A Record must not be copied, as each copy would release the same reference.
  ~Record() { record->Release(); }
  EEFilterData* operator->() const { return record; }
};

// An empty name leaves the presetName key out altogether, which makes the list name the preset
// after its file. The name goes into the XML as it is, so it must not contain characters such as <
// or &.
std::string PresetFile(const std::string& name, int value) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
         (name.empty() ? std::string() : "<key>presetName</key><string>" + name + "</string>") +
         "<key>value</key><integer>" + std::to_string(value) + "</integer></dict></plist>";
}

void Write(const std::string& path, const std::string& content) {
  // A failed ASSERT leaves only this function. The calling test goes on with the failure recorded,
  // and the path in the message tells which file was not written.
  ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(path.c_str(), content.data(), content.size())) << path;
}

// The caller owns the result. The mutable containers option makes the outer dictionary and those
// nested in it changeable, which the cast relies on. Text that is not a valid property list gives
// null, so a test with a delicate body checks for it before use.
CFMutableDictionaryRef Parse(const std::string& body) {
  const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
  Owned<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.data()), static_cast<CFIndex>(xml.size())));
  return static_cast<CFMutableDictionaryRef>(
      const_cast<void*>(CFPropertyListCreateWithData(nullptr, data, kCFPropertyListMutableContainers, nullptr, nullptr)));
}

// Walks presetList(), which leaves out the custom entry: with four style files it gives four
// names, though index 4 still finds a preset.
std::vector<std::string> Names(const EEFilterData& record) {
  std::vector<std::string> names;
  for (EEPreset* preset : record.presetList()) names.push_back(Utf8(preset->name()));
  return names;
}

// ---- Values -------------------------------------------------------------------------------------

TEST(legacy_records_engine, TypedReadsTakeTheDefaultForOtherKindsAndSaturateWideNumbers) {
  // 2 to the power 40 is 1099511627776: too large for 32 bits, yet a power of two and so exact as
  // a float. That lets the float column below be compared without a tolerance.
  const int64_t wide = int64_t(1) << 40;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double big = 1e300;
  const double fraction = -2.75;
  const int32_t small = -7;
  // The rows only borrow their values; the Owned numbers declared after this type must outlive the
  // loop.
  struct Row {
    const char* what;
    CFTypeRef value;
    int32_t asInt;
    float asFloat;
  };
  Owned<CFNumberRef> wideNumber(CFNumberCreate(nullptr, kCFNumberSInt64Type, &wide));
  Owned<CFNumberRef> nanNumber(CFNumberCreate(nullptr, kCFNumberDoubleType, &nan));
  Owned<CFNumberRef> infNumber(CFNumberCreate(nullptr, kCFNumberDoubleType, &inf));
  Owned<CFNumberRef> bigNumber(CFNumberCreate(nullptr, kCFNumberDoubleType, &big));
  Owned<CFNumberRef> fractionNumber(CFNumberCreate(nullptr, kCFNumberDoubleType, &fraction));
  Owned<CFNumberRef> smallNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &small));
  // The defaults are 11 and 1.5, values no row holds, so a fallback is easy to tell from a read.
  // NaN and infinity take the default, while finite numbers out of range stop at the nearest
  // limit: 1e300 becomes the largest int32 or float. Fractions are cut towards zero, so -2.75
  // gives -2 and not -3.
  const Row rows[] = {
      {"wide integer", wideNumber.get(), std::numeric_limits<int32_t>::max(), 1099511627776.0f},
      {"NaN", nanNumber.get(), 11, 1.5f},
      {"infinity", infNumber.get(), 11, 1.5f},
      {"huge real", bigNumber.get(), std::numeric_limits<int32_t>::max(), std::numeric_limits<float>::max()},
      {"fraction", fractionNumber.get(), -2, -2.75f},
      {"small", smallNumber.get(), -7, -7.0f},
      {"boolean", kCFBooleanTrue, 11, 1.5f},
      {"text", CFSTR("5"), 11, 1.5f},
      {"missing", nullptr, 11, 1.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new dictionary for each row keeps the previous row's value from showing up in the
    // "missing" one, which sets no key.
    ZRDictionary dictionary;
    if (row.value) dictionary.setValue(Key(), row.value);
    CFDictionaryRef d = dictionary.mutableDictionary();
    EXPECT_EQ(EEPresetValues::readInt(d, Key(), 11), row.asInt);
    EXPECT_EQ(EEPresetValues::readFloat(d, Key(), 1.5f), row.asFloat);
    EXPECT_EQ(EEPresetValues::readBool(d, Key(), true), row.value == kCFBooleanTrue || !row.value ||
                                                           CFGetTypeID(row.value) != CFBooleanGetTypeID());
  }
  // A null dictionary reads like one without the key and gives the default.
  EXPECT_EQ(EEPresetValues::readInt(nullptr, Key(), 4), 4);
  // -1e20 lies far below the 32-bit range and stops at its lower end. NaN has no nearest limit, so
  // it takes the default passed in, here 9.
  EXPECT_EQ(EEPresetValues::saturatedTrunc(-1e20f, 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(EEPresetValues::saturatedTrunc(std::nanf(""), 9), 9);
}

// ---- Blending options, engine keys -----------------------------------------------------------------

TEST(legacy_records_engine, BlendingOptionsReadBackAndHostileOnesFallBackToDefaults) {
  EEBlendingOptions options;
  EXPECT_TRUE(options.isDefault());
  EXPECT_EQ(options.getStrength(), 100);
  EXPECT_EQ(options.getBlendMode(), 0x6E6F726D);
  options.setStrength(75);
  options.setBlendColors(kEEBlendColorsCustom);
  options.setCustomBlendColor(ZRColor(1, 2, 3, 4));
  options.setProtectFleshColors(50);
  EXPECT_FALSE(options.isDefault());
  // The four settings changed above differ from their defaults, so reading them into newly made
  // options and comparing the whole shows that they survived the dictionary.
  Owned<CFMutableDictionaryRef> stored(options.createDictionary());
  EEBlendingOptions back;
  back.initWithDictionary(stored);
  EXPECT_TRUE(back == options);

  // Each entry is wrong in its own way: text for a number, NaN, a real beyond 32 bits, and colour
  // parts outside 0 to 255.
  Owned<CFMutableDictionaryRef> hostile(Parse(
      "<key>strength</key><string>9</string><key>blendMode</key><real>nan</real><key>protectShadows</key><real>1e30</real>"
      "<key>customBlendColor</key><dict><key>red</key><integer>900</integer><key>alpha</key><integer>-1</integer></dict>"));
  ASSERT_TRUE(hostile.get());
  back.initWithDictionary(hostile);
  // `back` held 75 from the round trip, so 100 shows that an unusable entry gives the default and
  // does not leave the earlier value standing.
  EXPECT_EQ(back.getStrength(), 100);
  EXPECT_EQ(back.getBlendMode(), EEBlendingOptions::kDefaultBlendMode);
  EXPECT_EQ(back.getProtectShadows(), std::numeric_limits<int32_t>::max());
  // The parts are limited one by one: red 900 becomes 255 and alpha -1 becomes 0. Green and blue
  // are absent from the dictionary and read as 0.
  EXPECT_TRUE(back.getCustomBlendColor() == ZRColor(255, 0, 0, 0));
}

TEST(legacy_records_engine, TheEngineKeysOfALayerAreReadWrittenAndReset) {
  Record record;
  record->setFilterDataID(ZRString("filterTest"));
  EEBlendingOptions defaults;
  // 40 differs from the 100 that new options start with, so the checks below can tell the record's
  // own defaults from those of the class.
  defaults.setStrength(40);
  record->setDefaultBlendOptions(defaults);
  Owned<CFMutableDictionaryRef> layer(Parse(
      "<key>enabled</key><false/><key>invertMask</key><integer>1</integer>"
      "<key>blendingOptions</key><dict><key>strength</key><integer>60</integer></dict>"
      "<key>presetName</key><string>Mine</string><key>filterType</key><string>filterOther</string>"));
  record->initWithPresetData(layer);
  EXPECT_FALSE(record->isEnabled());
  EXPECT_FALSE(record->invertMask());  // a number is not a boolean
  EXPECT_EQ(record->getBlendOptions().getStrength(), 60);
  EXPECT_EQ(Utf8(record->name()), "");  // the record's own name stays
  EXPECT_EQ(Utf8(record->filterDataID()), "filterTest");  // the class decides, not the file

  CFMutableDictionaryRef stored = record->presetData();
  EXPECT_EQ(Utf8(static_cast<CFStringRef>(CFDictionaryGetValue(stored, CFSTR("filterType")))), "filterTest");
  Record again;
  // The second record gets a dictionary of its own. The copy is shallow: the outer entries are
  // separate, but nested dictionaries such as the blending options are the same objects in both.
  Owned<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, stored));
  again->initWithPresetData(copy);
  EXPECT_FALSE(again->isEnabled());
  EXPECT_TRUE(again->getBlendOptions() == record->getBlendOptions());

  // A layer without blending options takes the record's default ones.
  Owned<CFMutableDictionaryRef> bare(Parse(""));
  record->initWithPresetData(bare);
  EXPECT_EQ(record->getBlendOptions().getStrength(), 40);
  EXPECT_TRUE(record->isEnabled());

  record->setEnabled(false);
  // Reset goes back to the default options given to the record. Falling back to those of a newly
  // made EEBlendingOptions would give 100 here, not 40.
  record->reset();
  EXPECT_TRUE(record->isEnabled());
  EXPECT_EQ(record->getBlendOptions().getStrength(), 40);

  // The engine takes no key of its own through setValue, undo or redo.
  ZRVariant value(true);
  EXPECT_FALSE(record->setValue(ZRString("enabled"), value, false));
  // The command carries a value before and a value after, yet the record must turn it down because
  // its key belongs to the engine.
  EEUndoCommand command(ZRString("enabled"), ZRVariant(false), ZRVariant(true));
  EXPECT_FALSE(record->undo(&command));
  EXPECT_FALSE(record->supportsControl(ZRString("enabled")));
}

TEST(legacy_records_engine, BugMasksAreReadThroughTheImagingReaderAndBounded) {
  zrtest::Held<__ZRImagingBugModelSelector, ZRImagingBugModelSelectorRelease> selector(ZRImagingBugModelSelectorCreate());
  // Six models more than the stored maximum go in, so the count read back shows the limit at work.
  for (int i = 0; i < kZRImagingBugModelSelectorMaxStoredModels + 6; ++i) {
    zrtest::Held<__ZRPreviewBugModel, ZRPreviewBugModelRelease> model(ZRPreviewBugModelCreate());
    // The feather amount marks each model with its position: model 3 carries 0.03, which is looked
    // for again after the read to show that the order was kept.
    ZRPreviewBugModelSetFeatherAmountPercent(model, static_cast<float>(i) / 100.0f);
    ASSERT_EQ(ZRImagingBugModelSelectorInsertBugModel(selector, model, i), 0);
  }
  Owned<CFDictionaryRef> form(ZRImagingBugModelSelectorCreateDictionary(selector));
  Owned<CFMutableDictionaryRef> layer(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks));
  // The dictionary's value callbacks retain the form, so both owners can release their own
  // reference at the end.
  CFDictionarySetValue(layer, CFSTR("bugMask"), form.get());
  Record record;
  record->initWithPresetData(layer);
  EXPECT_EQ(record->bugMaskCount(), kZRImagingBugModelSelectorMaxStoredModels);
  ASSERT_TRUE(record->bugMaskAt(3));
  EXPECT_NEAR(ZRPreviewBugModelGetFeatherAmountPercent(record->bugMaskAt(3)), 0.03f, 1e-6);
  // Valid positions run from 0 to the count less one. The count itself and -1 give null.
  EXPECT_EQ(record->bugMaskAt(kZRImagingBugModelSelectorMaxStoredModels), nullptr);
  EXPECT_EQ(record->bugMaskAt(-1), nullptr);

  // Written and read back; a full mask takes no more models.
  Record again;
  Owned<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, record->presetData()));
  again->initWithPresetData(copy);
  EXPECT_EQ(again->bugMaskCount(), record->bugMaskCount());
  zrtest::Held<__ZRPreviewBugModel, ZRPreviewBugModelRelease> extra(ZRPreviewBugModelCreate());
  again->setBugModel(extra);
  EXPECT_EQ(again->bugMaskCount(), kZRImagingBugModelSelectorMaxStoredModels);
  // A model the full mask already holds can still be made the current one, unlike the extra model
  // before it, which would have needed room.
  again->setBugModel(again->bugMaskAt(5));
  EXPECT_EQ(again->bugModel(), again->bugMaskAt(5));

  // A layer without a bug mask leaves none; a hostile one none or what it validly holds.
  Owned<CFMutableDictionaryRef> bare(Parse("<key>bugMask</key><string>x</string>"));
  again->initWithPresetData(bare);
  EXPECT_EQ(again->bugMaskCount(), 0);
  Record fresh;
  // On a record that has read no mask, setting a model both adds it as the first entry and makes
  // it the current one.
  fresh->setBugModel(extra);
  EXPECT_EQ(fresh->bugMaskCount(), 1);
  EXPECT_EQ(fresh->bugModel(), extra.get());
}

// ---- Style preset lists -----------------------------------------------------------------------------

class legacy_records_engine_styles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a temporary folder the paths below would start at the root of the file system, so
    // nothing is made unless there is one.
    ASSERT_FALSE(mRoot.path().empty());
    mStyles = mRoot.path() + "/Styles";
    // Folder.ext is a directory with the style suffix, which a list must pass over although its
    // name fits. Elsewhere lies beside the style folder and holds the target of a link.
    for (const std::string& folder : {mStyles + "/Folder.ext", mRoot.path() + "/Elsewhere"})
      ASSERT_TRUE(std::filesystem::create_directories(folder)) << folder;
  }
  std::string file(const std::string& name) const { return mStyles + "/" + name; }
  // Each call hands a new TestPreset to the record as the custom entry, and nothing in the test
  // releases it. `sub` is the name of one folder directly below the root.
  int32_t load(EEFilterData& record, TestFactory& factory, int32_t initialIndex = 0, const char* sub = "Styles") {
    return record.initPresets(ZRString(mRoot.path().c_str()), ZRString(sub), ZRString(".ext"), &factory,
                              new TestPreset(), initialIndex, false);
  }

  zrtest::TempFolder mRoot{"styles"};
  std::string mStyles;
};

TEST_F(legacy_records_engine_styles, ListsReadRegularFilesInNameOrderBehindWhichSitsTheCustomEntry) {
  // Bravo is written before Alpha, so creation order cannot pass for name order. Of the files
  // below, four are listed. The unfinished XML, the one whose root is an array, the other suffix,
  // the link and the oversized file are left out without making the load fail.
  Write(file("b.ext"), PresetFile("Bravo", 2));
  Write(file("a.ext"), PresetFile("Alpha", 1));
  Write(file("unnamed.ext"), PresetFile("", 3));
  Write(file("\u00E9t\u00E9.ext"), PresetFile("", 4));
  Write(file("broken.ext"), "<?xml version=\"1.0\"?><plist><dict>");
  Write(file("list.ext"), "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
  Write(file("other.txt"), PresetFile("Other", 9));
  Write(mRoot.path() + "/Elsewhere/linked.ext", PresetFile("Linked", 9));
  ASSERT_EQ(::symlink((mRoot.path() + "/Elsewhere/linked.ext").c_str(), file("linked.ext").c_str()), 0);
  Write(file("huge.ext"), "");
  // Stretches the empty file to one byte over the limit without writing that much data.
  ASSERT_EQ(::truncate(file("huge.ext").c_str(), EEFilterData::kMaxStyleFileBytes + 1), 0);

  Record record;
  TestFactory factory;
  EXPECT_EQ(load(*record.record, factory, 99), 0);
  // The order follows the file names by character code, so the accented name comes after
  // "unnamed"; a dictionary order would put it between "Bravo" and "unnamed". Files without a
  // stored name show their file name without the suffix.
  EXPECT_EQ(Names(*record.record), (std::vector<std::string>{"Alpha", "Bravo", "unnamed", "\u00E9t\u00E9"}));
  EXPECT_EQ(record->presetCount(), 4);
  EXPECT_EQ(record->customPresetIndex(), 4);
  EXPECT_EQ(record->currentPresetIndex(), 3);  // the initial index held to the list
  EXPECT_EQ(dynamic_cast<TestPreset*>(record->presetFromIndex(2))->value(), 3);
  // presetCount() leaves the custom entry out, but the entry can be reached at the index equal to
  // that count. Here 0 to 3 are the files, 4 is the custom entry and 5 is nothing.
  EXPECT_TRUE(record->presetFromIndex(4));
  EXPECT_EQ(record->presetFromIndex(5), nullptr);
  EXPECT_EQ(record->presetFromIndex(-1), nullptr);
  EXPECT_EQ(record->presetIndexFromName(ZRString("Bravo")), 1);
  EXPECT_EQ(record->presetIndexFromName(ZRString("Linked")), -1);

  // Only entries of the list become current.
  TestPreset stranger;
  EXPECT_EQ(record->setPresetData(&stranger), kZRBadArgumentErr);
  EXPECT_EQ(record->currentPresetIndex(), 3);
  EXPECT_EQ(record->setPresetData(record->presetFromIndex(4)), 0);
  EXPECT_EQ(record->currentPresetIndex(), 4);
  EXPECT_FALSE(record->setCurrentPresetIndex(5));
  EXPECT_TRUE(record->setCurrentPresetIndex(0));
  EXPECT_EQ(record->data(), record->presetFromIndex(4));  // the index moved, the preset not

  // Loading again replaces the list.
  EXPECT_EQ(load(*record.record, factory), 0);
  EXPECT_EQ(record->presetCount(), 4);
}

TEST_F(legacy_records_engine_styles, StoredPresetsGoIntoTheirListedEntryOrTheCustomOne) {
  Write(file("a.ext"), PresetFile("Alpha", 1));
  Write(file("b.ext"), PresetFile("Bravo", 2));
  Record record;
  TestFactory factory;
  ASSERT_EQ(load(*record.record, factory), 0);

  TestPreset stored;
  stored.setName(ZRString("Bravo"));
  stored.setValue(20);
  // The entry is found by name. Its contents are overwritten from `stored`, so Bravo goes from 2
  // to 20, and the record's data is the listed entry and not the caller's object.
  EXPECT_EQ(record->selectStoredPreset(stored), 1);
  EXPECT_EQ(record->data(), record->presetFromIndex(1));
  EXPECT_EQ(dynamic_cast<TestPreset*>(record->data())->value(), 20);

  stored.setName(ZRString("Charlie"));
  stored.setValue(30);
  // No entry is called Charlie, so the custom one takes both name and value. With two files its
  // index is 2, and the listed names stay as they were.
  EXPECT_EQ(record->selectStoredPreset(stored), 2);
  EXPECT_EQ(Names(*record.record), (std::vector<std::string>{"Alpha", "Bravo"}));
  EXPECT_EQ(Utf8(record->data()->name()), "Charlie");
  EXPECT_EQ(dynamic_cast<TestPreset*>(record->data())->value(), 30);
  EXPECT_EQ(dynamic_cast<TestPreset*>(record->presetFromIndex(1))->value(), 20);

  // A record without a list takes nothing.
  Record bare;
  EXPECT_EQ(bare->selectStoredPreset(stored), -1);
  EXPECT_EQ(bare->data(), nullptr);
}

TEST_F(legacy_records_engine_styles, ListsAreBoundedAndTheirFolderIsOneNamedChild) {
  // Twenty files more than the limit, named p0000 onwards. The load still succeeds and only the
  // number of presets is held down.
  for (int i = 0; i < EEFilterData::kMaxStyleFiles + 20; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%04d.ext", i);
    Write(file(name), PresetFile("", i));
  }
  Record record;
  TestFactory factory;
  ASSERT_EQ(load(*record.record, factory), 0);
  EXPECT_EQ(record->presetCount(), EEFilterData::kMaxStyleFiles);

  // Neither a path nor a missing folder gives presets; the custom entry is always there.
  for (const char* sub : {"../Styles", ".", "", "Styles/Folder.ext", "Missing"}) {
    SCOPED_TRACE(sub);
    EXPECT_EQ(load(*record.record, factory, 0, sub), 0);
    // The list loaded before was full, so a count of 0 shows that a refused folder name also
    // clears the old entries. With nothing listed, the custom entry sits at index 0.
    EXPECT_EQ(record->presetCount(), 0);
    EXPECT_EQ(record->currentPresetIndex(), 0);
    EXPECT_EQ(record->data(), record->presetFromIndex(0));
  }
  // Without a factory no preset can be made, which is an error, unlike a missing folder. The
  // record still has a current preset afterwards.
  EXPECT_EQ(record->initPresets(ZRString(mRoot.path().c_str()), ZRString("Styles"), ZRString(".ext"), nullptr,
                                new TestPreset(), 0, false),
            kZRBadArgumentErr);
  EXPECT_TRUE(record->data());
}

TEST_F(legacy_records_engine_styles, PictureFilesAreRegularFilesOfOneSuffix) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(file("a.png")), "PNG"));
  ASSERT_TRUE(picture.save(QString::fromStdString(file("c.png")), "PNG"));
  Write(file("b.tif"), "not read");
  Write(file("x.txt"), "text");
  ASSERT_EQ(::symlink(file("a.png").c_str(), file("link.png").c_str()), 0);

  __ZRImage* image = EEFilterData::loadImageFile(ZRString(file("a.png").c_str()));
  ASSERT_TRUE(image);
  EXPECT_EQ(ZRImageGetBounds(image).width, 3);
  ZRImageRelease(image);
  // A link is refused even though it points to a picture that was just loaded. A missing file and
  // one that is no picture also give null.
  EXPECT_EQ(EEFilterData::loadImageFile(ZRString(file("link.png").c_str())), nullptr);
  EXPECT_EQ(EEFilterData::loadImageFile(ZRString(file("missing.png").c_str())), nullptr);
  EXPECT_EQ(EEFilterData::loadImageFile(ZRString(file("x.txt").c_str())), nullptr);

  ZRStringList names;
  ZRString suffix;
  // One suffix is settled on for the whole folder and the names come back without it. With .png
  // chosen, b.tif is left out, as are the text file and the link.
  EXPECT_EQ(EEFilterData::loadFiles(ZRString(mStyles.c_str()), names, suffix), 0);
  EXPECT_EQ(zrtest::Utf8List(names), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Utf8(suffix), ".png");
  // `names` still holds a and c from the call before, so the empty list shows that the call clears
  // it even when the folder is missing.
  EXPECT_EQ(EEFilterData::loadFiles(ZRString((mRoot.path() + "/Missing").c_str()), names, suffix), 0);
  EXPECT_TRUE(names.empty());
}

// ---- Layer model ----------------------------------------------------------------------------------

TEST(legacy_records_engine, TheModelHoldsItsLayersInOrderAndTheEngineMarksThoseAbove) {
  HBXEffectsEngine engine;
  auto* model = new EEModel(&engine);
  engine.setModel(model);
  model->Release();  // the engine's reference remains
  std::vector<EEEffectsLayer*> layers;
  for (int i = 0; i < 3; ++i) {
    // The test keeps the reference it gets from new, and the model adds one of its own, hence the
    // count of 2 below. This lets the layers be looked at after the model has dropped them.
    auto* layer = new EEEffectsLayer();
    layer->setLayerID(10 + i);
    layers.push_back(layer);
    ASSERT_EQ(model->insertAt(layer, i), 0);
  }
  // With three layers, 4 leaves a gap after the end, whereas the loop above appended at the index
  // equal to the count.
  EXPECT_EQ(model->insertAt(layers[0], 4), kZRBadArgumentErr);
  EXPECT_EQ(model->insertAt(nullptr, 0), kZRBadArgumentErr);
  EXPECT_EQ(model->layerCount(), 3);
  EXPECT_EQ(layers[1]->GetRefCount(), 2);
  EXPECT_EQ(model->layerWithID(11), layers[1]);
  EXPECT_EQ(model->layerWithID(EEEffectsLayer::kInvalidLayer), nullptr);
  EXPECT_EQ(model->layerAtIndex(3), nullptr);
  EXPECT_EQ(engine.targetLayerID(), EEEffectsLayer::kInvalidLayer);

  // The layer named is left alone and only those at higher positions are marked: 10 is at the
  // bottom, so 11 and 12 become dirty.
  engine.dirtyAboveLayers(10, true);
  EXPECT_FALSE(layers[0]->isDirty());
  EXPECT_TRUE(layers[1]->isDirty());
  EXPECT_TRUE(layers[2]->isDirty());
  // No layer has the ID 99, so nothing changes, and the mark set before stays.
  engine.dirtyAboveLayers(99, false);
  EXPECT_TRUE(layers[2]->isDirty());

  model->removeAllLayers();
  for (EEEffectsLayer* layer : layers) {
    // Back to 1 means that the model gave up exactly its own reference. The release that follows
    // is the last one.
    EXPECT_EQ(layer->GetRefCount(), 1);
    layer->Release();
  }
}

}  // namespace

#include "PresetTestSupport.h"
#include "ZRPreset.h"
#include "ZRTestSupport.h"

#include <CoreFoundation/CFPropertyList.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using presettest::FlatPreset;
using presettest::ModulePreset;
using zrtest::Utf8;

class FlatFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override { return new FlatPreset(&mDeletions); }
  int mDeletions = 0;
};

using DictPtr = std::unique_ptr<const void, void (*)(const void*)>;
DictPtr Own(CFTypeRef value) { return DictPtr(value, [](const void* v) { CFRelease(v); }); }

CFMutableDictionaryRef NewMutable() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

// Common data as a file would hold it, one value of each kind.
CFMutableDictionaryRef NewCommonData() {
  CFMutableDictionaryRef d = NewMutable();
  ZRDictionary w(d);
  w.setStringValue(CFSTR("presetName"), CFSTR("Warm Sunset"));
  w.setStringValue(CFSTR("author"), CFSTR("Ada"));
  w.setStringValue(CFSTR("description"), CFSTR("Soft and warm"));
  w.setBooleanValue(CFSTR("isFactoryPreset"), true);
  w.setIntValue(CFSTR("sortOrder"), 4);
  w.setIntValue(CFSTR("properties"), 6);
  return d;
}

}  // namespace

TEST(ZRPresetTest, NewPresetHasDefaultsAndStoresOnlyWhatIsSet) {
  FlatPreset preset;
  EXPECT_EQ(Utf8(preset.name()), "");
  EXPECT_EQ(Utf8(preset.author()), "");
  EXPECT_EQ(Utf8(preset.description()), "");
  EXPECT_FALSE(preset.isFactoryPreset());
  EXPECT_EQ(preset.customSortOrder(), 0);
  EXPECT_EQ(preset.properties(), 0);
  EXPECT_EQ(CFDictionaryGetCount(preset.presetData()), 0);

  preset.setName("Portrait");
  CFMutableDictionaryRef data = preset.presetData();
  EXPECT_EQ(CFDictionaryGetCount(data), 1);
  EXPECT_TRUE(CFEqual(CFDictionaryGetValue(data, CFSTR("presetName")), CFSTR("Portrait")));
}

TEST(ZRPresetTest, SettersAndGettersRoundTrip) {
  FlatPreset preset;
  preset.setName("N");
  preset.setAuthor("A");
  preset.setDescription("D");
  preset.setFactoryPreset(true);
  preset.setCustomSortOrder(-2);
  preset.setProperties(0x41);
  EXPECT_EQ(Utf8(preset.name()), "N");
  EXPECT_EQ(Utf8(preset.author()), "A");
  EXPECT_EQ(Utf8(preset.description()), "D");
  EXPECT_TRUE(preset.isFactoryPreset());
  EXPECT_EQ(preset.customSortOrder(), -2);
  EXPECT_EQ(preset.properties(), 0x41);
  preset.setFactoryPreset(false);  // the setter clears; only loading never does
  EXPECT_FALSE(preset.isFactoryPreset());
}

TEST(ZRPresetTest, StoredNameDoesNotFollowLaterChangesOfTheSourceString) {
  FlatPreset preset;
  ZRString name("Draft");
  preset.setName(name);
  name += " 2";
  name.chop(7);
  EXPECT_EQ(Utf8(preset.name()), "Draft");
}

TEST(ZRPresetTest, FlatAndNestedLayoutsLoadTheSameValues) {
  auto flat = Own(NewCommonData());
  auto nested = Own(NewMutable());
  CFDictionarySetValue((CFMutableDictionaryRef)nested.get(), CFSTR("presetCommonData"), flat.get());
  // Module keys beside the common data are not common data.
  ZRDictionary((CFMutableDictionaryRef)nested.get()).setStringValue(CFSTR("presetName"), CFSTR("module key"));

  for (CFTypeRef layout : {flat.get(), nested.get()}) {
    SCOPED_TRACE(layout == flat.get() ? "flat" : "nested");
    FlatPreset preset;
    preset.initWithPresetData((CFMutableDictionaryRef)layout);
    EXPECT_EQ(Utf8(preset.name()), "Warm Sunset");
    EXPECT_EQ(Utf8(preset.author()), "Ada");
    EXPECT_EQ(Utf8(preset.description()), "Soft and warm");
    EXPECT_TRUE(preset.isFactoryPreset());
    EXPECT_EQ(preset.customSortOrder(), 4);
    EXPECT_EQ(preset.properties(), 6);
  }
}

TEST(ZRPresetTest, LoadingNeverClearsWithFalseZeroOrAbsentValues) {
  struct Case {
    const char* name;
    void (*fill)(ZRDictionary&);
  };
  const Case cases[] = {
      {"absent", [](ZRDictionary&) {}},
      {"false and zero",
       [](ZRDictionary& d) {
         d.setBooleanValue(CFSTR("isFactoryPreset"), false);
         d.setIntValue(CFSTR("sortOrder"), 0);
         d.setIntValue(CFSTR("properties"), 0);
       }},
      {"real below one",
       [](ZRDictionary& d) {
         d.setDoubleValue(CFSTR("sortOrder"), 0.75);  // read without its fraction: 0
         d.setDoubleValue(CFSTR("properties"), -0.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatPreset preset;
    preset.setName("Kept");
    preset.setFactoryPreset(true);
    preset.setCustomSortOrder(5);
    preset.setProperties(3);
    auto data = Own(NewMutable());
    ZRDictionary d((CFMutableDictionaryRef)data.get());
    c.fill(d);
    preset.initWithPresetData((CFMutableDictionaryRef)data.get());
    EXPECT_EQ(Utf8(preset.name()), "Kept");
    EXPECT_TRUE(preset.isFactoryPreset());
    EXPECT_EQ(preset.customSortOrder(), 5);
    EXPECT_EQ(preset.properties(), 3);
  }
}

TEST(ZRPresetTest, RealNumbersLoseTheirFraction) {
  auto data = Own(NewMutable());
  ZRDictionary d((CFMutableDictionaryRef)data.get());
  d.setDoubleValue(CFSTR("sortOrder"), 7.9);
  d.setFloatValue(CFSTR("properties"), 2.5f);
  FlatPreset preset;
  preset.initWithPresetData((CFMutableDictionaryRef)data.get());
  EXPECT_EQ(preset.customSortOrder(), 7);
  EXPECT_EQ(preset.properties(), 2);
}

TEST(ZRPresetTest, ValuesOfTheWrongKindInStoredDataAreIgnored) {
  auto data = Own(NewMutable());
  ZRDictionary d((CFMutableDictionaryRef)data.get());
  d.setIntValue(CFSTR("presetName"), 12);
  d.setStringValue(CFSTR("sortOrder"), CFSTR("9"));
  d.setStringValue(CFSTR("presetCommonData"), CFSTR("not a dictionary"));
  d.setStringValue(CFSTR("author"), CFSTR("From the root"));
  FlatPreset preset;
  preset.setName("Mine");
  preset.initWithPresetData((CFMutableDictionaryRef)data.get());
  EXPECT_EQ(Utf8(preset.name()), "Mine");
  EXPECT_EQ(Utf8(preset.author()), "From the root");
  EXPECT_EQ(preset.customSortOrder(), 0);
}

TEST(ZRPresetTest, NullDataIsReportedAndChangesNothing) {
  FlatPreset preset;
  preset.setName("Same");
  zrtest::LogCapture log;
  preset.initWithPresetData(nullptr);
  EXPECT_EQ(log.events(1005), 1);
  EXPECT_EQ(Utf8(preset.name()), "Same");
}

TEST(ZRPresetTest, ApplyToImageIsNotSupportedByTheBase) {
  FlatPreset preset;
  zrtest::LogCapture log;
  EXPECT_EQ(preset.applyToImage(nullptr, nullptr, 0, nullptr, nullptr, ZRRect{0, 0, 10, 10}, 0), 1025);
  EXPECT_EQ(log.events(1025), 1);
}

TEST(ZRPresetTest, PresetDataStringValues) {
  ZRPresetData data;
  data.setZRStringValue(CFSTR("present"), ZRString("stored"));
  EXPECT_EQ(Utf8(data.getZRStringValue(CFSTR("absent"), ZRString("fallback"))), "fallback");
  EXPECT_EQ(Utf8(data.getZRStringValue(CFSTR("present"), ZRString("fallback"))), "stored");
  EXPECT_EQ(Utf8(data.getZRStringValue(CFSTR("absent"), ZRString())), "");

  zrtest::LogCapture log;
  data.setZRStringValue(CFSTR("null"), ZRString(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(data.containsKey(CFSTR("null")));
  EXPECT_EQ(log.events(1003), 1);

  EXPECT_EQ(data.getPresetData(), data.mutableDictionary());
  CFMutableDictionaryRef copy = data.copyPresetData();
  EXPECT_NE(copy, data.getPresetData());
  EXPECT_EQ(CFDictionaryGetCount(copy), 1);
  CFRelease(copy);
}

TEST(ZRPresetTest, ModuleLayoutRoundTripsThroughAnXmlPropertyList) {
  ModulePreset original;
  original.setName("Batch");
  original.setFactoryPreset(true);
  original.setCustomSortOrder(5);
  original.mStrength = 80;

  auto xml = Own(CFPropertyListCreateXMLData(kCFAllocatorDefault, original.presetData()));
  ASSERT_NE(xml.get(), nullptr);
  const std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr((CFDataRef)xml.get())),
                         static_cast<size_t>(CFDataGetLength((CFDataRef)xml.get())));
  EXPECT_NE(text.find("<key>presetCommonData</key>"), std::string::npos);
  EXPECT_NE(text.find("<string>Batch</string>"), std::string::npos);
  EXPECT_NE(text.find("<true/>"), std::string::npos);
  EXPECT_NE(text.find("<integer>5</integer>"), std::string::npos);
  EXPECT_NE(text.find("<integer>80</integer>"), std::string::npos);

  auto read = Own(CFPropertyListCreateWithData(kCFAllocatorDefault, (CFDataRef)xml.get(),
                                               kCFPropertyListMutableContainers, nullptr, nullptr));
  ASSERT_NE(read.get(), nullptr);
  ModulePreset loaded;
  loaded.initWithPresetData((CFMutableDictionaryRef)read.get());
  EXPECT_EQ(Utf8(loaded.name()), "Batch");
  EXPECT_TRUE(loaded.isFactoryPreset());
  EXPECT_EQ(loaded.customSortOrder(), 5);
  EXPECT_EQ(loaded.mStrength, 80);
}

TEST(ZRPresetTest, AddModuleDataStoresTheCommonDictionaryItself) {
  FlatPreset preset;
  preset.setAuthor("Me");
  auto target = Own(NewMutable());
  preset.addModuleData((CFMutableDictionaryRef)target.get());
  EXPECT_EQ(CFDictionaryGetValue((CFDictionaryRef)target.get(), CFSTR("presetCommonData")), preset.presetData());
}

TEST(ZRPresetTest, FactoryCreatesPresetsThatDeletePresetDisposesOf) {
  FlatFactory factory;
  ZRPreset* preset = factory.create();
  ASSERT_NE(preset, nullptr);
  auto data = Own(NewCommonData());
  preset->initWithPresetData((CFMutableDictionaryRef)data.get());
  EXPECT_EQ(Utf8(preset->name()), "Warm Sunset");
  preset->deletePreset();
  EXPECT_EQ(factory.mDeletions, 1);
}

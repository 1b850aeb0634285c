#include "ZRColor.h"
#include "ZRTestSupport.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using CFPtr = std::unique_ptr<const void, void (*)(const void*)>;
CFPtr Own(CFTypeRef value) { return CFPtr(value, [](const void* v) { CFRelease(v); }); }

CFMutableDictionaryRef NewMutable() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

struct Rgba {
  int red, green, blue, alpha;
};

void ExpectComponents(const ZRColor& color, Rgba expected) {
  EXPECT_EQ(color.red(), expected.red);
  EXPECT_EQ(color.green(), expected.green);
  EXPECT_EQ(color.blue(), expected.blue);
  EXPECT_EQ(color.alpha(), expected.alpha);
}

// Counts reads of the red component, to see whether a comparison looked at it.
class CountingColor : public ZRColor {
 public:
  using ZRColor::ZRColor;
  int red() const override {
    ++mRedReads;
    return ZRColor::red();
  }
  mutable int mRedReads = 0;
};

}  // namespace

TEST(ZRColorTest, NewColorIsOpaqueBlackAndClearReturnsToIt) {
  zrtest::LogCapture log;
  ZRColor color;
  EXPECT_TRUE(color.isValid());
  ExpectComponents(color, {0, 0, 0, 255});
  EXPECT_EQ(color.alphaF(), 1.0f);
  EXPECT_EQ(color.redF(), 0.0f);

  color.setRgb(9, 8, 7, 6);
  ExpectComponents(color, {9, 8, 7, 6});
  color.clear();
  ExpectComponents(color, {0, 0, 0, 255});
  EXPECT_EQ(log.total(), 0);
}

TEST(ZRColorTest, FloatComponentsDivideBy255WithoutClamping) {
  struct Case {
    Rgba rgba;
    float redF, greenF, blueF, alphaF;
  };
  const Case cases[] = {
      {{255, 128, 0, 255}, 1.0f, static_cast<float>(128 / 255.0), 0.0f, 1.0f},
      {{51, 102, 204, 0}, 0.2f, 0.4f, 0.8f, 0.0f},
      // Components outside 0..255 are kept as given.
      {{300, -5, 510, 1000}, static_cast<float>(300 / 255.0), static_cast<float>(-5 / 255.0), 2.0f,
       static_cast<float>(1000 / 255.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rgba.red);
    const ZRColor color(c.rgba.red, c.rgba.green, c.rgba.blue, c.rgba.alpha);
    ExpectComponents(color, c.rgba);
    EXPECT_EQ(color.redF(), c.redF);
    EXPECT_EQ(color.greenF(), c.greenF);
    EXPECT_EQ(color.blueF(), c.blueF);
    EXPECT_EQ(color.alphaF(), c.alphaF);
    const ZRVec3F rgb = color.rgbF();
    EXPECT_EQ(rgb.x, c.redF);
    EXPECT_EQ(rgb.y, c.greenF);
    EXPECT_EQ(rgb.z, c.blueF);
  }
  EXPECT_NEAR(ZRColor(255, 128, 0, 255).greenF(), 0.50196, 1e-5);
}

TEST(ZRColorTest, SingleSettersStoreTheirComponentUnchanged) {
  ZRColor color(1, 2, 3, 4);
  color.setRed(300);
  ExpectComponents(color, {300, 2, 3, 4});
  color.setGreen(-1);
  ExpectComponents(color, {300, -1, 3, 4});
  color.setBlue(256);
  ExpectComponents(color, {300, -1, 256, 4});
  color.setAlpha(0);
  ExpectComponents(color, {300, -1, 256, 0});
  EXPECT_EQ(color.redF(), static_cast<float>(300 / 255.0));
}

TEST(ZRColorTest, EqualityComparesEveryComponent) {
  const ZRColor base(10, 20, 30, 40);
  EXPECT_TRUE(base == ZRColor(10, 20, 30, 40));
  EXPECT_FALSE(base != ZRColor(10, 20, 30, 40));
  const Rgba differing[] = {{11, 20, 30, 40}, {10, 21, 30, 40}, {10, 20, 31, 40}, {10, 20, 30, 41}};
  for (const Rgba& d : differing) {
    const ZRColor other(d.red, d.green, d.blue, d.alpha);
    EXPECT_FALSE(base == other);
    EXPECT_TRUE(base != other);
  }
  // A new colour and one set explicitly to opaque black are the same colour.
  EXPECT_TRUE(ZRColor() == ZRColor(0, 0, 0, 255));
}

TEST(ZRColorTest, ColorComparedWithItselfReadsNoComponent) {
  const CountingColor color(1, 2, 3, 4);
  color.mRedReads = 0;
  EXPECT_TRUE(color == color);
  EXPECT_FALSE(color != color);
  EXPECT_EQ(color.mRedReads, 0);

  const CountingColor twin(1, 2, 3, 4);
  EXPECT_TRUE(color == twin);
  EXPECT_GT(color.mRedReads, 0);
}

TEST(ZRColorTest, CopiesKeepDataOfTheirOwn) {
  ZRColor original(10, 20, 30, 40);
  ZRColor copy(original);
  ExpectComponents(copy, {10, 20, 30, 40});
  EXPECT_NE(copy.presetData(), original.presetData());
  copy.setRed(99);
  EXPECT_EQ(original.red(), 10);

  ZRColor assigned(1, 1, 1, 1);
  assigned = original;
  ExpectComponents(assigned, {10, 20, 30, 40});
  assigned.setBlue(77);
  EXPECT_EQ(original.blue(), 30);

  ZRColor& self = original;
  original = self;
  ExpectComponents(original, {10, 20, 30, 40});
}

TEST(ZRColorTest, InitWithPresetDataTakesDefaultsForMissingKeys) {
  struct Entry {
    const char* key;
    int value;
  };
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    Rgba expected;
  };
  const Case cases[] = {
      {"only red", {{"red", 10}}, {10, 0, 0, 255}},
      {"all four", {{"red", 1}, {"green", 2}, {"blue", 3}, {"alpha", 4}}, {1, 2, 3, 4}},
      {"only alpha", {{"alpha", 0}}, {0, 0, 0, 0}},
      {"empty", {}, {0, 0, 0, 255}},
      {"unclamped", {{"red", 300}, {"green", -7}}, {300, -7, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stored = Own(NewMutable());
    ZRDictionary writer(static_cast<CFMutableDictionaryRef>(const_cast<void*>(stored.get())));
    for (const Entry& e : c.entries) {
      auto key = Own(CFStringCreateWithCString(kCFAllocatorDefault, e.key, kCFStringEncodingUTF8));
      writer.setIntValue(key.get(), e.value);
    }
    // Start from a colour with every component set: missing keys must not keep them.
    ZRColor color(50, 60, 70, 80);
    color.initWithPresetData(writer.mutableDictionary());
    ExpectComponents(color, c.expected);
  }
}

TEST(ZRColorTest, InitWithNullDataReportsAndKeepsTheColor) {
  zrtest::LogCapture log;
  ZRColor color(5, 6, 7, 8);
  color.initWithPresetData(nullptr);
  ExpectComponents(color, {5, 6, 7, 8});
  EXPECT_EQ(log.events(1005), 1);
}

TEST(ZRColorTest, PresetDataHoldsTheComponentsAndTheVersion) {
  ZRColor color(255, 128, 0, 200);
  CFMutableDictionaryRef data = color.presetData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(CFDictionaryGetCount(data), 5);
  const ZRDictionary reader{static_cast<CFDictionaryRef>(data)};
  EXPECT_EQ(reader.getIntValue(CFSTR("red"), -1), 255);
  EXPECT_EQ(reader.getIntValue(CFSTR("green"), -1), 128);
  EXPECT_EQ(reader.getIntValue(CFSTR("blue"), -1), 0);
  EXPECT_EQ(reader.getIntValue(CFSTR("alpha"), -1), 200);
  EXPECT_EQ(reader.getIntValue(CFSTR("qColorVersion"), -1), 1);
  // Stored as integers, so a property list writes integer elements.
  CFNumberRef red = reader.getNumberValue(CFSTR("red"), nullptr);
  ASSERT_NE(red, nullptr);
  EXPECT_FALSE(CFNumberIsFloatType(red));

  // The dictionary is the colour's live data, lent on every call.
  color.setGreen(1);
  EXPECT_EQ(color.presetData(), data);
  EXPECT_EQ(reader.getIntValue(CFSTR("green"), -1), 1);
}

TEST(ZRColorTest, NewColorStoresOnlyTheVersionAndReadsBackOpaqueBlack) {
  ZRColor fresh;
  CFMutableDictionaryRef data = fresh.presetData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(CFDictionaryGetCount(data), 1);
  ZRColor read(1, 2, 3, 4);
  read.initWithPresetData(data);
  ExpectComponents(read, {0, 0, 0, 255});
}

TEST(ZRColorTest, StoredFormSurvivesTheColorInsideSettings) {
  auto settings = Own(NewMutable());
  auto* settingsDict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(settings.get()));
  {
    ZRColor tint(12, 34, 56, 78);
    CFDictionarySetValue(settingsDict, CFSTR("tint"), tint.presetData());
  }
  // The colour is gone; the settings still hold its components.
  auto stored = static_cast<CFMutableDictionaryRef>(
      const_cast<void*>(CFDictionaryGetValue(settingsDict, CFSTR("tint"))));
  ASSERT_NE(stored, nullptr);
  ZRColor read;
  read.initWithPresetData(stored);
  ExpectComponents(read, {12, 34, 56, 78});
}

TEST(ZRColorTest, RoundTripsThroughAnXmlPropertyList) {
  ZRColor original(255, 128, 0, 64);
  auto xml = Own(CFPropertyListCreateXMLData(kCFAllocatorDefault, original.presetData()));
  ASSERT_NE(xml.get(), nullptr);
  const auto* xmlData = static_cast<CFDataRef>(xml.get());
  const std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(xmlData)),
                         static_cast<size_t>(CFDataGetLength(xmlData)));
  EXPECT_NE(text.find("<key>qColorVersion</key>"), std::string::npos);
  EXPECT_NE(text.find("<integer>128</integer>"), std::string::npos);

  auto read = Own(
      CFPropertyListCreateWithData(kCFAllocatorDefault, xmlData, kCFPropertyListMutableContainers, nullptr, nullptr));
  ASSERT_NE(read.get(), nullptr);
  ZRColor loaded;
  loaded.initWithPresetData(static_cast<CFMutableDictionaryRef>(const_cast<void*>(read.get())));
  EXPECT_TRUE(loaded == original);
}

TEST(ZRColorTest, DeletePresetDisposesOfAHeapColor) {
  ZRColor* color = new ZRColor(1, 2, 3, 4);
  auto kept = Own(CFRetain(color->presetData()));
  color->deletePreset();
  // The retained stored form outlives the colour that made it.
  EXPECT_EQ(ZRDictionary(static_cast<CFDictionaryRef>(kept.get())).getIntValue(CFSTR("alpha"), -1), 4);
}

#include <HBX/HBXPreset.h>

#include "ZRTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFData.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using zrtest::Owned;

CFDataRef Data(const std::string& text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()));
}

std::string Text(CFDataRef data) {
  if (!data) return "<null>";
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<size_t>(CFDataGetLength(data)));
}

// Releases the preset's creation reference at the end of the test.
struct PresetHolder {
  HBXPreset* preset = new HBXPreset();
  ~PresetHolder() { preset->Release(); }
  HBXPreset* operator->() const { return preset; }
};

TEST(HBXPreset, KeepsItsOwnCopyOfEveryBlock) {
  PresetHolder preset;
  Owned<CFMutableDataRef> info(CFDataCreateMutable(nullptr, 0));
  CFDataAppendBytes(info.get(), reinterpret_cast<const UInt8*>("settings"), 8);
  ASSERT_EQ(0, preset->setInfo(info.get()));
  Owned<CFMutableDataRef> extended(CFDataCreateMutable(nullptr, 0));
  ASSERT_EQ(0, preset->setInfoExtended(extended.get()));
  Owned<CFMutableDataRef> recording(CFDataCreateMutable(nullptr, 0));
  CFDataAppendBytes(recording.get(), reinterpret_cast<const UInt8*>("strokes"), 7);
  ASSERT_EQ(0, preset->setExtendedData(recording.get()));

  // The callers change and give up their data; the preset's blocks stay as they were.
  CFDataAppendBytes(info.get(), reinterpret_cast<const UInt8*>("!!"), 2);
  CFDataAppendBytes(extended.get(), reinterpret_cast<const UInt8*>("??"), 2);
  CFDataSetLength(recording.get(), 0);
  EXPECT_NE(static_cast<CFDataRef>(info.get()), preset->info());
  EXPECT_EQ("settings", Text(preset->info()));
  EXPECT_EQ("", Text(preset->infoExtended()));
  EXPECT_EQ("strokes", Text(preset->extendedData()));
  info.reset();
  EXPECT_EQ("settings", Text(preset->info()));

  ASSERT_EQ(0, preset->setInfo(nullptr));
  EXPECT_EQ(nullptr, preset->info());
}

TEST(HBXPreset, RecordFieldsRoundTrip) {
  PresetHolder preset;
  EXPECT_TRUE(preset->category().isEmpty());
  EXPECT_EQ(0, preset->type());
  preset->setCategory(ZRString("Landscapes"));
  preset->setName(ZRString("Golden Hour"));
  preset->setType(2);
  EXPECT_EQ("Landscapes", zrtest::Utf8(preset->category()));
  EXPECT_EQ("Golden Hour", zrtest::Utf8(preset->name()));
  EXPECT_EQ(2, preset->type());
}

// The data a module recorded for each document form, saved one form at a time.
struct Form {
  bool sixteenBitOption;
  int32_t depth;
  const char* data;
};
const Form kForms[] = {
    {false, 8, "8-bit strokes"},
    {true, 8, "8-bit file edited in 16 bits"},
    {false, 16, "16-bit strokes"},
    {false, 32, "float strokes"},
};

TEST(HBXPreset, PicksTheExtendedDataOfTheDocumentForm) {
  PresetHolder writer;
  for (const Form& form : kForms) {
    Owned<CFDataRef> data(Data(form.data));
    ASSERT_EQ(0, writer->setExtendedData(data.get()));
    ASSERT_EQ(0, writer->saveInfoExtended(form.sixteenBitOption, form.depth));
  }

  // The whole block travels (a smart item, a scripting block) and is read by another preset.
  PresetHolder reader;
  ASSERT_EQ(0, reader->setInfoExtended(writer->infoExtended()));
  for (const Form& form : kForms) {
    ASSERT_EQ(0, reader->loadInfoExtended(form.sixteenBitOption, form.depth)) << form.data;
    EXPECT_EQ(form.data, Text(reader->extendedData()));
  }
  // A form nothing was recorded for has no extended data; that is not a failure.
  ASSERT_EQ(0, reader->loadInfoExtended(true, 16));
  EXPECT_EQ(nullptr, reader->extendedData());

  // Saving no data for a form removes its entry and leaves the others.
  ASSERT_EQ(0, reader->saveInfoExtended(false, 16));
  ASSERT_EQ(0, reader->loadInfoExtended(false, 16));
  EXPECT_EQ(nullptr, reader->extendedData());
  ASSERT_EQ(0, reader->loadInfoExtended(false, 8));
  EXPECT_EQ("8-bit strokes", Text(reader->extendedData()));
}

TEST(HBXPreset, ABlockWithoutEntriesIsDropped) {
  PresetHolder preset;
  Owned<CFDataRef> data(Data("strokes"));
  ASSERT_EQ(0, preset->setExtendedData(data.get()));
  ASSERT_EQ(0, preset->saveInfoExtended(false, 8));
  ASSERT_NE(nullptr, preset->infoExtended());
  ASSERT_EQ(0, preset->setExtendedData(nullptr));
  ASSERT_EQ(0, preset->saveInfoExtended(false, 8));
  EXPECT_EQ(nullptr, preset->infoExtended());
  // No block at all: every form loads as "no data".
  ASSERT_EQ(0, preset->loadInfoExtended(false, 8));
  EXPECT_EQ(nullptr, preset->extendedData());
}

TEST(HBXPreset, RefusesUnsupportedDepthsAndDamagedBlocks) {
  PresetHolder preset;
  for (int32_t depth : {0, 1, 12, 64, -8}) {
    EXPECT_EQ(kZRUnsupportedDepthAppErr, preset->loadInfoExtended(false, depth)) << depth;
    EXPECT_EQ(kZRUnsupportedDepthAppErr, preset->saveInfoExtended(false, depth)) << depth;
  }

  const char* damaged[] = {
      "not a property list",
      // A property list, but not a dictionary of data entries.
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><data>AA==</data></array></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>depth8</key><string>x</string></dict></plist>",
  };
  for (const char* block : damaged) {
    Owned<CFDataRef> data(Data(block));
    ASSERT_EQ(0, preset->setInfoExtended(data.get()));
    Owned<CFDataRef> stale(Data("stale"));
    preset->setExtendedData(stale.get());
    zrtest::LogCapture log;
    EXPECT_EQ(kZRInvalidDataErr, preset->loadInfoExtended(false, 8)) << block;
    // A failed load leaves no data from before that could be replayed on the wrong document.
    EXPECT_EQ(nullptr, preset->extendedData()) << block;
    // Saving refuses too and keeps the block as it was.
    EXPECT_EQ(kZRInvalidDataErr, preset->saveInfoExtended(false, 8)) << block;
    EXPECT_EQ(block, Text(preset->infoExtended()));
    EXPECT_EQ(2, log.events(kZRInvalidDataErr));
  }
}

TEST(HBXPreset, SettingTheWholeBlockClearsTheLoadedData) {
  PresetHolder preset;
  Owned<CFDataRef> data(Data("strokes"));
  preset->setExtendedData(data.get());
  preset->setInfoExtended(nullptr);
  EXPECT_EQ(nullptr, preset->extendedData());
  preset->setExtendedData(data.get());
  preset->saveInfoExtended(false, 8);
  preset->clearInfoExtended();
  EXPECT_EQ(nullptr, preset->infoExtended());
  EXPECT_EQ(nullptr, preset->extendedData());
}

}  // namespace

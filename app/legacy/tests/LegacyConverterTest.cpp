// The converter's reading of a legacy preset file's layer list, which comes from an old
// user's disk: bounded in size and layer count, parsed from the file's bytes (names in any
// script survive), refused unless the top level is a dictionary holding a "layerList"
// array; and the linear remap the per-filter conversions scale with.
#include "LegacyRecordsTestSupport.h"

#include "ZRPresetConverter.h"

#include <ZRTestSupport.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

using legacytest::Text;
using zrtest::Utf8;

// A fatal assertion here leaves only this helper, so the calling test runs on after a failed
// write. Truncate matters because a test may write the same path again and again, and a shorter
// content must not keep the tail of a longer one.
void WriteFile(const std::string& path, const std::string& content) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(content.data(), static_cast<qint64>(content.size())), static_cast<qint64>(content.size()));
}

// The body goes in as it is, so a caller can pass unbalanced markup and get a document that no
// longer parses.
std::string PresetFile(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

std::string Layers(int count, const std::string& layer) {
  std::string body = "<dict><key>layerList</key><array>";
  for (int i = 0; i < count; ++i) body += layer;
  return body + "</array></dict>";
}

TEST(legacy_converter, RemapIsTheLineThroughBothRangesInSinglePrecision) {
  struct Row {
    float value, fromMin, fromMax, toMin, toMax, expected;
  };
  // Results go past the target range when the value lies outside the source range: 200 in 0..100
  // onto 0..1 gives 2. Either range may run backwards: 25 in 0..100 onto 1..0 gives 1 - 0.25 =
  // 0.75. A range of zero width, source or target, gives -1, which is also a proper result in the
  // second row, so the number alone does not tell the two cases apart.
  const std::vector<Row> rows = {
      {0, -100, 100, -1, 1, 0},   {-100, -100, 100, -1, 1, -1}, {100, -100, 100, -1, 1, 1},
      {50, 0, 0, 0, 1, -1},       {5, 10, 0, 0, 1, 0.5f},       {10, 10, 0, 0, 1, 0},
      {3, 0, 10, 1, 1, -1},       {25, 0, 100, 1, 0, 0.75f},    {200, 0, 100, 0, 1, 2},
      {50, 0, 200, 0, 400, 100},
  };
  for (const Row& row : rows) {
    // The float comparison allows a few units in the last place, so the rows hold the formula and
    // not one exact order of operations.
    EXPECT_FLOAT_EQ(ZRPresetConverter::remap(row.value, row.fromMin, row.fromMax, row.toMin, row.toMax), row.expected)
        << row.value << " " << row.fromMin << " " << row.fromMax << " " << row.toMin << " " << row.toMax;
  }
}

TEST(legacy_converter, LayerListsOfHostileFilesAreRefused) {
  zrtest::TempFolder folder("layers");
  const std::string layer = "<dict>" + Text("filterType", "filterVintage") + "</dict>";
  struct Row {
    std::string content;
    CFIndex layers;  // -1: refused
    const char* what;
  };
  // The layer limit is tested on both sides: a list of exactly kMaxLayers is returned whole, while
  // one more refuses the file instead of cutting the list. Elements are not looked at here, so a
  // string among the layers is still counted.
  const std::vector<Row> rows = {
      {PresetFile(Layers(2, layer)), 2, "two layers"},
      {PresetFile(Layers(ZRPresetConverter::kMaxLayers, layer)), ZRPresetConverter::kMaxLayers, "as many as allowed"},
      {PresetFile(Layers(ZRPresetConverter::kMaxLayers + 1, layer)), -1, "one too many"},
      {PresetFile(Layers(1, "<string>filterVintage</string>")), 1, "an element that is no dictionary stays"},
      {PresetFile("<array>" + layer + "</array>"), -1, "top level is an array"},
      {PresetFile("<dict>" + Text("layerList", "filterVintage") + "</dict>"), -1, "layerList is a string"},
      {PresetFile("<dict></dict>"), -1, "no layer list"},
      {"not a property list", -1, "not a plist"},
      {"", -1, "empty file"},
      {PresetFile("<dict><key>layerList</key><array>" + layer), -1, "cut short"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string path = folder.path() + "/preset.ZREffects";
    WriteFile(path, row.content);
    // A new converter for each row keeps one row's outcome from reaching the next.
    ZRPresetConverter converter;
    CFArrayRef layers = converter.createLayerList(QString::fromStdString(path));
    // Null becomes -1 and not 0, so a refused file cannot pass for an empty layer list.
    EXPECT_EQ(layers ? CFArrayGetCount(layers) : -1, row.layers);
    // The returned list belongs to the caller. The check is needed because CFRelease must not be
    // given null.
    if (layers) CFRelease(layers);
  }
  ZRPresetConverter converter;
  EXPECT_EQ(converter.createLayerList(QString::fromStdString(folder.path() + "/missing.ZREffects")), nullptr);
  EXPECT_EQ(converter.createLayerList(QString::fromStdString(folder.path())), nullptr);  // a folder
}

TEST(legacy_converter, AFileBeyondTheSizeLimitIsNotRead) {
  zrtest::TempFolder folder("layers");
  const QString path = QString::fromStdString(folder.path() + "/big.ZREffects");
  const std::string layer = "<dict>" + Text("filterType", "filterVintage") + "</dict>";
  const std::string content = PresetFile(Layers(1, layer));
  // A valid preset padded past the limit with white space, which the reader would skip.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content.data(), static_cast<qint64>(content.size()));
  // Blocks are added while the size is at or under the limit, so the file ends between one byte
  // and one block above it.
  const QByteArray padding(1024 * 1024, ' ');
  while (file.size() <= ZRPresetConverter::kMaxPresetFileBytes) file.write(padding);
  // Closing writes out what is still buffered before the converter opens the file by its path.
  file.close();
  ZRPresetConverter converter;
  EXPECT_EQ(converter.createLayerList(path), nullptr);
  // Cutting the file back to the preset's own length leaves the same valid bytes without the
  // padding. The list that then comes back shows that size alone caused the refusal, and that a
  // converter can be used again after refusing a file.
  ASSERT_TRUE(file.resize(static_cast<qint64>(content.size())));
  CFArrayRef layers = converter.createLayerList(path);
  EXPECT_TRUE(layers);
  if (layers) CFRelease(layers);
}

TEST(legacy_converter, NamesInAnyScriptSurviveTheReading) {
  zrtest::TempFolder folder("layers");
  const std::string path = folder.path() + "/\u00DCber.ZREffects";
  // The name mixes characters that take two and three bytes in UTF-8, so a reading byte by byte or
  // through a one-byte character set would change it. The file's own name is outside ASCII too.
  WriteFile(path, PresetFile(Layers(1, "<dict>" + Text("filterType", "filterVintage") +
                                                    Text("presetName", "\u00DCber \u2600 \u65E5\u672C") + "</dict>")));
  ZRPresetConverter converter;
  CFArrayRef layers = converter.createLayerList(QString::fromStdString(path));
  ASSERT_TRUE(layers);
  ASSERT_EQ(CFArrayGetCount(layers), 1);
  auto layer = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(layers, 0));
  // The name is borrowed from the layer, which is borrowed from the list. Both are valid only
  // until the list is released, so that comes last.
  auto name = static_cast<CFStringRef>(CFDictionaryGetValue(layer, CFSTR("presetName")));
  ASSERT_TRUE(name);
  EXPECT_EQ(Utf8(name), "\u00DCber \u2600 \u65E5\u672C");
  CFRelease(layers);
}

}  // namespace

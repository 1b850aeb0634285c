// The lists the proxy automation answers a script panel with, as JSON.
#include <PSProxy/CPluginProxyAutomation.h>

#include <ZRCore/CBaseProductConstants.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the JSON text the proxy automation builds from Core Foundation values: a hand-made
// dictionary first, then the preset lists of two products. Json() converts a value through
// createJson, drops the closing zero byte and releases the data. The tests parse the text with Qt,
// so malformed output shows as a parse error or as missing members.
std::string Json(CFTypeRef root) {
  CFDataRef out = nullptr;
  EXPECT_EQ(CPluginProxyAutomation::createJson(root, out), 0);
  // A fatal gtest assertion needs a void function, so a missing result leaves here and the caller
  // gets an empty text.
  if (!out) return std::string();
  // One zero byte ends the text.
  EXPECT_EQ(CFDataGetBytePtr(out)[CFDataGetLength(out) - 1], 0);
  std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(out)), static_cast<size_t>(CFDataGetLength(out) - 1));
  CFRelease(out);
  return text;
}

TEST(PanelJsonTest, TextsAreEscapedForThePanelAndTheDocumentStaysValid) {
  int32_t seven = 7;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven);
  const void* children[] = {CFSTR("Black & White"), number};
  CFArrayRef list = CFArrayCreate(nullptr, children, 2, &kCFTypeArrayCallBacks);
  const void* keys[] = {CFSTR("name"), CFSTR("path"), CFSTR("children")};
  const void* values[] = {CFSTR("Black & White"), CFSTR("file:///Presets/My \"best\" \\ one\n"), list};
  CFDictionaryRef root = CFDictionaryCreate(nullptr, keys, values, 3, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  const std::string text = Json(root);
  // Plain texts are percent-encoded: each space becomes %20 and the ampersand %26.
  EXPECT_NE(text.find("\"Black%20%26%20White\""), std::string::npos) << text;
  // No input string holds this sequence, so a match comes from the separator between a key and its
  // value.
  EXPECT_NE(text.find(" : "), std::string::npos);
  QJsonParseError error;
  const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << text;
  const QJsonObject object = parsed.object();
  // A file URL goes over as it is, once the JSON is read.
  EXPECT_EQ(object.value("path").toString().toStdString(), "file:///Presets/My \"best\" \\ one\n");
  const QJsonArray array = object.value("children").toArray();
  // The number keeps its place in the list as null instead of being dropped.
  ASSERT_EQ(array.size(), 2);
  EXPECT_TRUE(array.at(1).isNull());  // a number is no text the panel reads
  CFRelease(root);
  CFRelease(list);
  CFRelease(number);
}

TEST(PanelJsonTest, PresetListsOfAProduct) {
  struct Case {
    CFStringRef product;
    int keys;
  };
  const Case cases[] = {{kZRProductKestinResize, 6}, {kZRProductKestinEffects, 8}};
  for (const Case& c : cases) {
    CFDictionaryRef presets = CPluginProxyAutomation::createPresets(c.product);
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(CFDictionaryGetCount(presets), c.keys);
    // Text that does not parse gives an empty object, and both checks below then fail.
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(Json(presets))).object();
    EXPECT_TRUE(object.value("user").isArray());
    EXPECT_TRUE(object.value("factory_path").isString());
    CFRelease(presets);
  }
  // An unknown product gives null, not an empty dictionary.
  EXPECT_EQ(CPluginProxyAutomation::createPresets(CFSTR("No Such Product")), nullptr);
}

}  // namespace

// Helpers of the legacy record tests: layer dictionaries written as property-list text and
// parsed by the core's reader (as the converter reads preset files), records held by their
// reference, and a fixture of the earlier product's folders under private XDG folders.
#pragma once

#include "KEFilterData.h"
#include "ZRPresetConverter.h"

#include <ZRTestSupport.h>

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRDictionary.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFPropertyList.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace legacytest {

using zrtest::Owned;

// +1: the dictionary of a property list's XML body (the text between <dict> and </dict>),
// or null when it does not parse.
inline CFMutableDictionaryRef Layer(const std::string& body) {
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
                          "</dict></plist>";
  Owned<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml.data()), static_cast<CFIndex>(xml.size())));
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListMutableContainers, nullptr, nullptr);
  if (!list) return nullptr;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return nullptr;
  }
  return static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
}

inline std::string Int(const std::string& key, long long value) {
  return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>";
}
inline std::string Real(const std::string& key, const std::string& value) {
  return "<key>" + key + "</key><real>" + value + "</real>";
}
inline std::string Bool(const std::string& key, bool value) {
  return "<key>" + key + "</key>" + (value ? "<true/>" : "<false/>");
}
inline std::string Text(const std::string& key, const std::string& value) {
  return "<key>" + key + "</key><string>" + value + "</string>";
}
inline std::string Dict(const std::string& key, const std::string& body) {
  return "<key>" + key + "</key><dict>" + body + "</dict>";
}

// One reference of a record, released at the end of the scope.
template <typename T>
class Record {
 public:
  Record() : mRecord(new T(ZRPresetConverter::kFilterTypeKey)) {}
  explicit Record(T* record) : mRecord(record) {}
  ~Record() {
    if (mRecord) mRecord->Release();
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  T* operator->() const { return mRecord; }
  T& operator*() const { return *mRecord; }
  T* get() const { return mRecord; }

  // Loads the record from a layer body; fails the test when the text does not parse.
  void load(const std::string& body) {
    Owned<CFMutableDictionaryRef> layer(Layer(body));
    ASSERT_TRUE(layer.get()) << body;
    mRecord->initWithPresetData(layer);
  }
  // A new record of the class loaded from this one's stored form.
  Record reloaded() const {
    Owned<CFMutableDictionaryRef> stored(CFDictionaryCreateMutableCopy(nullptr, 0, mRecord->presetData()));
    Record copy;
    copy->initWithPresetData(stored);
    return Record(copy.take());
  }
  T* take() {
    T* record = mRecord;
    mRecord = nullptr;
    return record;
  }
  Record(Record&& other) noexcept : mRecord(other.take()) {}

 private:
  T* mRecord;
};

// The value stored under a key of a dictionary, as an int (-99999 when absent or not a number).
inline int StoredInt(CFDictionaryRef dictionary, const char* key) {
  const ZRDictionary view(dictionary);
  Owned<CFStringRef> name(zrtest::Cf(key));
  if (!view.containsKey(name.get())) return -99999;
  return view.getIntValue(name.get(), -99999);
}

inline bool HasKey(CFDictionaryRef dictionary, const char* key) {
  Owned<CFStringRef> name(zrtest::Cf(key));
  return CFDictionaryContainsKey(dictionary, name.get());
}

// The earlier product's folders in a private folder of the test: a live converter keeps
// them as the class-wide folders for the fixture's life (the product registry works its
// folders out once per process, so a test cannot move them through the environment); the
// fixture's end releases them.
class LegacyFolders {
 public:
  LegacyFolders() : mRoot("legacy") {
    mSystem = mRoot.path() + "/shared/Corvane Effects 10";
    mUser = mRoot.path() + "/user/Corvane Effects 10";
    mConverter = new ZRPresetConverter();
    Owned<CFURLRef> system(zrtest::FileURL(mSystem, true));
    Owned<CFURLRef> user(zrtest::FileURL(mUser, true));
    ZRPresetConverter::setPluginSystemFolderNameUrl(system);
    ZRPresetConverter::setPluginUserFolderNameUrl(user);
  }
  ~LegacyFolders() { delete mConverter; }
  LegacyFolders(const LegacyFolders&) = delete;
  LegacyFolders& operator=(const LegacyFolders&) = delete;

  const std::string& system() const { return mSystem; }
  const std::string& user() const { return mUser; }
  const std::string& root() const { return mRoot.path(); }

  // Writes a file of the system folder (folders made as needed).
  void write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path path = std::filesystem::u8path(mSystem + "/" + relative);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    ASSERT_FALSE(error) << path.string();
    ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(path.c_str(), content.data(), content.size())) << path.string();
  }
  // A style preset file: a curves preset named `name` whose red curve lifts its middle to
  // `lift` (a fraction), stored as the record would store it.
  static std::string curvesPresetFile(const std::string& name, double lift) {
    const std::string red =
        "<key>controlPointCount</key><integer>11</integer><key>controlPoints</key><array>"
        "<dict><key>controlPointX</key><real>0</real><key>controlPointY</key><real>1</real></dict>"
        "<dict><key>controlPointX</key><real>0.5</real><key>controlPointY</key><real>" +
        std::to_string(1.0 - lift) +
        "</real></dict>"
        "<dict><key>controlPointX</key><real>1</real><key>controlPointY</key><real>0</real></dict></array>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + Text("presetName", name) +
           Int("presetCurvesVersion", 8) + Dict("curveRed", red) + "</dict></plist>";
  }

 private:
  zrtest::TempFolder mRoot;
  std::string mSystem;
  std::string mUser;
  ZRPresetConverter* mConverter = nullptr;
};

}  // namespace legacytest

#include <PSCommon/MavrelFileUtils.h>
#include <PSCommon/MavrelPhotoshopUtils.h>
#include <PSCommon/PlatformSpecific.h>

#include "ActionTestSupport.h"
#include "ZRTestSupport.h"

#include <PSHostAPI/PIErrors.h>

#include <cstring>

namespace {

using actiontest::ActionTest;
using actiontest::Content;
using actiontest::SpySuite;

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

class HostDetectionTest : public ActionTest {
 protected:
  // Gets answer a host of this name and version.
  void AnswerHost(const std::string& name, int major) {
    sSPBasic = SpySuite::Install();
    SpySuite::sGet = [this, name, major](PIActionDescriptor* result, PIActionReference) -> SPErr {
      mDescriptors->Make(result);
      mDescriptors->PutString(*result, C("HstN"), name.c_str());
      PIActionDescriptor version = nullptr;
      mDescriptors->Make(&version);
      mDescriptors->PutInteger(version, C("VrsM"), major);
      mDescriptors->PutInteger(version, C("VrsN"), 0);
      mDescriptors->PutInteger(version, C("VrsF"), 0);
      uint32_t key = 0;
      mControl->StringIDToTypeID("hostVersion", &key);
      mDescriptors->PutObject(*result, key, key, version);
      mDescriptors->Free(version);
      return 0;
    };
  }
};

TEST_F(HostDetectionTest, OurHostIsPSEmulatorAndCountsAsPhotoshop) {
  Open(Content({u"A"}));
  ASSERT_EQ(PlatformSpecific::InitAutomation(), 0);
  EXPECT_STREQ(PlatformSpecific::HostName(), "PSEmulator");
  EXPECT_EQ(PlatformSpecific::HostSignature(), C("mvUn"));
  EXPECT_EQ(PlatformSpecific::HostVersion(), 20u * 256u);
  EXPECT_TRUE(PlatformSpecific::GetHostIsPhotoshop());
  EXPECT_FALSE(PlatformSpecific::GetHasLayerSupport());
  EXPECT_FALSE(PlatformSpecific::GetUseCocoaMenus());
}

TEST_F(HostDetectionTest, SignaturesFollowTheWholeName) {
  struct Case {
    const char* name;
    int major;
    const char* signature;
    bool photoshop, layers, cocoa;
  } cases[] = {
      {"Adobe Photoshop", 12, "8BIM", true, true, true},  // a host not in the table is Photoshop
      {"Adobe Photoshop", 11, "8BIM", true, true, false},
      {"HBX", 1, "HBX ", false, false, true},
      {"HBXLayers", 1, "HBXL", false, true, true},
      {"hbxlayers", 1, "8BIM", true, true, false},  // compared with case
      {"Aperture", 2, "APET", false, false, false},
      {"Aperture", 3, "APET", false, false, true},
      {"Lightroom", 1, "LTRM", false, false, true},
      {"PSEmulator", 20, "mvUn", true, false, false},
  };
  for (const Case& c : cases) {
    AnswerHost(c.name, c.major);
    ASSERT_EQ(PlatformSpecific::InitAutomation(), 0) << c.name;
    EXPECT_EQ(PlatformSpecific::HostSignature(), PSFourCC(*reinterpret_cast<const char(*)[5]>(c.signature))) << c.name;
    EXPECT_EQ(PlatformSpecific::GetHostIsPhotoshop(), c.photoshop) << c.name;
    EXPECT_EQ(PlatformSpecific::GetHasLayerSupport(), c.layers) << c.name;
    EXPECT_EQ(PlatformSpecific::GetUseCocoaMenus(), c.cocoa) << c.name << " " << c.major;
    PIUSuitesRelease();
  }
}

TEST_F(HostDetectionTest, HostNamesAreBoundedAndFailuresChangeNothing) {
  std::string longName;
  for (int i = 0; i < 100; ++i) longName += "\xC3\xA9";  // 200 bytes of two-byte characters
  AnswerHost(longName, 12);
  ASSERT_EQ(PlatformSpecific::InitAutomation(), 0);
  EXPECT_EQ(std::string(PlatformSpecific::HostName()), longName.substr(0, 126));  // 63 whole characters
  EXPECT_EQ(PlatformSpecific::HostSignature(), C("8BIM"));
  PIUSuitesRelease();

  AnswerHost("PSEmulator", 20);
  ASSERT_EQ(PlatformSpecific::InitAutomation(), 0);
  PIUSuitesRelease();
  sSPBasic = SpySuite::Install();
  SpySuite::sGet = [](PIActionDescriptor*, PIActionReference) -> SPErr { return errAENoSuchObject; };
  EXPECT_EQ(PlatformSpecific::InitAutomation(), errAENoSuchObject);
  EXPECT_STREQ(PlatformSpecific::HostName(), "PSEmulator");
  EXPECT_EQ(PlatformSpecific::HostSignature(), C("mvUn"));
}

OSErr VersionProperty(PIType signature, PIType key, int32_t, intptr_t* simple, Handle*) {
  if (signature != PSFourCC("8BIM") || key != PSFourCC("vers")) return errPlugInPropertyUndefined;
  *simple = 13 * 65536 + 1 * 256 + 2;
  return 0;
}

TEST_F(HostDetectionTest, FiltersReadTheVersionProperty) {
  PropertyProcs properties = {};
  properties.getPropertyProc = &VersionProperty;
  FilterRecord record = {};
  record.propertyProcs = &properties;
  record.hostSig = C("8BIM");
  ASSERT_EQ(PlatformSpecific::InitFilter(&record), 0);
  EXPECT_EQ(PlatformSpecific::HostVersion(), 0xD12u);
  EXPECT_EQ(PlatformSpecific::HostSignature(), C("8BIM"));
  EXPECT_TRUE(PlatformSpecific::GetUseCocoaMenus());
  record.propertyProcs = nullptr;
  EXPECT_EQ(PlatformSpecific::InitFilter(&record), -1);
}

TEST_F(HostDetectionTest, DescriptorDataAndPresetPaths) {
  PIActionDescriptor d = nullptr;
  ASSERT_EQ(mDescriptors->Make(&d), 0);
  CFDataRef data = reinterpret_cast<CFDataRef>(1);
  EXPECT_EQ(GetDescDataCopy(d, C("Data"), &data), 0);
  EXPECT_EQ(data, nullptr);
  const UInt8 bytes[] = {0, 1, 2, 250};
  zrtest::Owned<CFDataRef> put(CFDataCreate(nullptr, bytes, sizeof bytes));
  ASSERT_EQ(SetDescDataCopy(d, C("Data"), put.get()), 0);
  ASSERT_EQ(GetDescDataCopy(d, C("Data"), &data), 0);
  zrtest::Owned<CFDataRef> got(data);
  ASSERT_EQ(CFDataGetLength(got.get()), 4);
  EXPECT_EQ(std::memcmp(CFDataGetBytePtr(got.get()), bytes, 4), 0);

  std::string path = "kept";
  int type = 9;
  EXPECT_FALSE(MavrelPhotoshopUtils::GetPresetPath(d, path, type));
  EXPECT_EQ(type, 0);
  mDescriptors->PutString(d, C("Path"), "file:///Users/a/My%20Preset.vtp");
  path.clear();
  ASSERT_TRUE(MavrelPhotoshopUtils::GetPresetPath(d, path, type));
  EXPECT_EQ(path, "/Users/a/My Preset.vtp");
  EXPECT_EQ(type, 0);
  mDescriptors->PutInteger(d, C("Type"), 3);
  path = "> ";
  ASSERT_TRUE(MavrelPhotoshopUtils::GetPresetPath(d, path, type));
  EXPECT_EQ(path, "> /Users/a/My Preset.vtp");  // appended
  EXPECT_EQ(type, 3);

  // Through the filter record's descriptor handle and the automation message.
  FilterRecord record = {};
  EXPECT_FALSE(MavrelPhotoshopUtils::GetPresetPathFilter(&record, path, type));
  PIDescriptorParameters parameters = {};
  ASSERT_EQ(mDescriptors->AsHandle(d, &parameters.descriptor), 0);
  record.descriptorParameters = &parameters;
  path.clear();
  ASSERT_TRUE(MavrelPhotoshopUtils::GetPresetPathFilter(&record, path, type));
  EXPECT_EQ(path, "/Users/a/My Preset.vtp");
  PIActionParameters actions = {};
  actions.descriptor = d;
  PSActionsPlugInMessage message = {};
  EXPECT_FALSE(MavrelPhotoshopUtils::GetPresetPathActionsPluginMessage(&message, path, type));
  message.actionParameters = &actions;
  path.clear();
  ASSERT_TRUE(MavrelPhotoshopUtils::GetPresetPathActionsPluginMessage(&message, path, type));
  EXPECT_EQ(path, "/Users/a/My Preset.vtp");

  // A URL too long for the path buffer is refused rather than cut into another path.
  const std::string longURL = "file:///" + std::string(1100, 'a');
  mDescriptors->PutString(d, C("Path"), longURL.c_str());
  path.clear();
  EXPECT_FALSE(MavrelPhotoshopUtils::GetPresetPath(d, path, type));
  EXPECT_EQ(path, "");
  mDescriptors->Free(d);
  // The handle's owner disposes of it.
  mHandles->Dispose(parameters.descriptor);

  EXPECT_EQ(MavrelPhotoshopUtils::compareStrings("abc", "abd"), -1);
  EXPECT_EQ(MavrelPhotoshopUtils::compareStrings("abd", "abc"), 1);
  EXPECT_EQ(MavrelPhotoshopUtils::compareStrings("abc", "abc"), 0);
}

// A plug-ins suite whose one plug-in lives in a bundle folder; it counts the questions.
struct FakePlugins {
  static inline std::string sFolder;
  static inline int sAsked = 0;
  static SPErr Location(SPPluginRef, SPPlatformFileLocation* file) {
    ++sAsked;
    std::snprintf(file->path, sizeof file->path, "%s", sFolder.c_str());
    return 0;
  }
  static SPErr Acquire(const char* name, int32_t, const void** suite) {
    static SPPluginsSuite4 plugins = {&Location, nullptr};
    if (std::strcmp(name, kSPPluginsSuite) != 0) return kSPSuiteNotFoundError;
    *suite = &plugins;
    return 0;
  }
  static SPErr Release(const char*, int32_t) { return 0; }
};

TEST_F(HostDetectionTest, TheBundleIdentifierIsAskedForUntilFound) {
  zrtest::TempFolder folder;
  const std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>CFBundleIdentifier</key><string>com.example.test-bundle</string></dict></plist>\n";
  ASSERT_TRUE(MavrelFileUtils::SaveToFile(folder.path("Info.plist"), plist.data(), plist.size()));
  const std::string strings = "\"%@ is busy\" = \"%@ ist besch\u00e4ftigt\";\n";
  ASSERT_EQ(MavrelFileUtils::CreateFolder(folder.path("share")), 0);
  ASSERT_EQ(MavrelFileUtils::CreateFolder(folder.path("share/corvane")), 0);
  ASSERT_TRUE(MavrelFileUtils::SaveToFile(folder.path("share/corvane/InfoPlist.strings"), strings.data(), strings.size()));
  FakePlugins::sFolder = folder.path();
  EXPECT_EQ(GetLocalizedStringCreate(CFSTR("%@ is busy")), nullptr);  // no bundle known yet
  SPBasicSuite basic = {};
  basic.AcquireSuite = &FakePlugins::Acquire;
  basic.ReleaseSuite = &FakePlugins::Release;
  auto* plugin = reinterpret_cast<SPPluginRef>(&basic);
  EXPECT_EQ(GetBundleIDFromPluginRef(nullptr, plugin), nullptr);
  EXPECT_EQ(FakePlugins::sAsked, 0);
  CFStringRef id = GetBundleIDFromPluginRef(&basic, plugin);
  EXPECT_EQ(zrtest::Utf8(id), "com.example.test-bundle");
  EXPECT_EQ(GetBundleIDFromPluginRef(&basic, plugin), id);
  EXPECT_EQ(FakePlugins::sAsked, 1);  // cached: the host is not asked again

  // The bundle found through the host answers the translations of its "InfoPlist" table.
  zrtest::Owned<CFStringRef> busy(GetLocalizedStringCreate(CFSTR("%@ is busy")));
  EXPECT_EQ(zrtest::Utf8(busy.get()), "%@ ist besch\xC3\xA4" "ftigt");
  zrtest::Owned<CFStringRef> untranslated(GetLocalizedStringCreate(CFSTR("Unknown text")));
  EXPECT_EQ(zrtest::Utf8(untranslated.get()), "Unknown text");
  EXPECT_EQ(GetLocalizedStringCreate(nullptr), nullptr);
}

}  // namespace

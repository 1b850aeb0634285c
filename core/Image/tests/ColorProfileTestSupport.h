// Shared helpers of the colour profile tests: private profile folders, fixture profiles
// made with the colour engine, and small CoreFoundation conveniences.
#pragma once

#include "CColorProfileState.h"
#include "LCMSColorProfile.h"
#include "ZRColorProfile.h"
#include "ZRErrors.h"

#include "ZRTestSupport.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace profiletest {

using zrtest::MakeTempFolder;
using zrtest::TestRoot;

// The core's holders under the names these tests use.
template <typename T>
using CFHolder = ZRCFRef<T>;
template <typename T>
using CoreHolder = ZRHeldCore<T>;

inline CFStringRef MakeString(const std::string& text) {
  return CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
}

inline std::string StdString(CFStringRef string) {
  if (!string) return "<null>";
  char buffer[2048];
  if (!CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8)) return "<unconvertible>";
  return buffer;
}

inline CFURLRef MakeURL(const std::string& path, bool isFolder) {
  CFStringRef string = MakeString(path);
  CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, string, kCFURLPOSIXPathStyle, isFolder);
  CFRelease(string);
  return url;
}

inline std::vector<uint8_t> Bytes(CFDataRef data) {
  if (!data) return {};
  const uint8_t* begin = CFDataGetBytePtr(data);
  return std::vector<uint8_t>(begin, begin + CFDataGetLength(data));
}

inline CFDataRef MakeData(const std::vector<uint8_t>& bytes) {
  return CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size()));
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

inline std::vector<uint8_t> SaveProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

inline void SetASCIIDescription(cmsHPROFILE profile, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", text);
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

// An RGB display profile of made-up primaries: at version 2.1 unless told otherwise, with
// the description when one is given (an engine-made profile carries one of its own, which
// is removed otherwise).
inline std::vector<uint8_t> MakeRGBProfile(const char* description, double version = 2.1) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.68, 0.31, 1.0}, {0.25, 0.69, 1.0}, {0.14, 0.05, 1.0}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.0);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  cmsSetProfileVersion(profile, version);
  if (description) {
    SetASCIIDescription(profile, description);
  } else {
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, nullptr);
  }
  return SaveProfile(profile);
}

// A profile of the given class and colour space without colour tables: enough for the
// engine to open it and answer its class and colour space.
inline std::vector<uint8_t> MakePlainProfile(cmsProfileClassSignature deviceClass, cmsColorSpaceSignature space,
                                             const char* description) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, deviceClass);
  cmsSetColorSpace(profile, space);
  cmsSetPCS(profile, cmsSigLabData);
  if (description) SetASCIIDescription(profile, description);
  return SaveProfile(profile);
}

inline std::vector<uint8_t> MakeCMYKProfile(const char* description) {
  return MakePlainProfile(cmsSigOutputClass, cmsSigCmykData, description);
}

// Points the profile folders at two new empty folders for one test and clears them after.
class ProfileFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFactory = MakeTempFolder("factory");
    mUser = MakeTempFolder("user");
    ASSERT_FALSE(mFactory.empty());
    ASSERT_FALSE(mUser.empty());
    CFURLRef factory = MakeURL(mFactory, true);
    CFURLRef user = MakeURL(mUser, true);
    colorprofile_state::SetProfileFolders(factory, user);
    CFRelease(factory);
    CFRelease(user);
  }
  void TearDown() override { colorprofile_state::SetProfileFolders(nullptr, nullptr); }

  std::string mFactory;
  std::string mUser;
};

// The same, with no monitor profile set when the test starts and after it ends.
class NoMonitorProfileTest : public ProfileFoldersTest {
 protected:
  void SetUp() override {
    ProfileFoldersTest::SetUp();
    colorprofile_state::ReplaceMonitorProfile(nullptr);
  }
  void TearDown() override {
    colorprofile_state::ReplaceMonitorProfile(nullptr);
    ProfileFoldersTest::TearDown();
  }
};

}  // namespace profiletest

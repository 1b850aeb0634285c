// Set-up of colour management and the first creation of the shared standard profiles.
// The shared profiles are made once per process, so each case that must see them made
// runs in a fresh copy of this test program (a death test in the "threadsafe" style
// starts the program anew) with data folders of its own.
#include "ColorProfileTestSupport.h"

#include "CColorProfileStandardFiles.h"
#include "ZRProduct.h"

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace profiletest;

namespace {

// Points the user's and the shared data folders at new folders, before the product
// registry first looks at them in this process.
void UsePrivateDataFolders(const char* stem) {
  const std::string root = MakeTempFolder(stem);
  const std::string data = root + "/data";
  const std::string shared = root + "/shared";
  ::mkdir(data.c_str(), 0700);
  ::mkdir(shared.c_str(), 0700);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  setenv("XDG_DATA_DIRS", shared.c_str(), 1);
}

// The product's "Profiles" folder of a domain, as the set-up makes it.
std::string ProfileFolder(bool user) {
  CFURLRef url = nullptr;
  ZRProductGetSupportFileUrlCopy(ZRProductGetProduct(kZRProductKestinPhotoTessary), user, 18, nullptr,
                                 CFSTR("Profiles"), true, url);
  CFHolder<CFURLRef> holder(url);
  if (!url) return {};
  CFHolder<CFStringRef> path(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle));
  return StdString(path.get());
}

// Each body answers 0 when all its checks hold, else the number of the first that failed.

int InitializeCreatesTheStandardFilesOnce() {
  UsePrivateDataFolders("init-ok");
  __ZRProduct* product = ZRProductGetProduct(kZRProductKestinPhotoTessary);
  if (ZRColorProfileInitialize(nullptr) != kZRBadArgumentErr) return 1;
  if (ZRColorProfileInitialize(product) != 0) return 2;
  const std::string factory = ProfileFolder(false);
  const std::string user = ProfileFolder(true);
  for (const char* name : {"AdobeRGB1998.icc", "ProPhoto.icm", "ProPhoto(2.2) RGB.icc", "sRGB Profile.icc"}) {
    if (!FileExists(factory + "/" + name)) return 3;
    if (FileExists(user + "/" + name)) return 4;
  }
  // The generated files are the installed list, under the standard display names; sRGB is
  // among them, as it is among a system's installed profiles.
  CFArrayRef descs = nullptr;
  if (ZRColorProfileGetICCProfilesCopy(&descs) != 0) return 5;
  CFHolder<CFArrayRef> holder(descs);
  // Name order of the files: "ProPhoto(2.2) RGB.icc" sorts before "ProPhoto.icm".
  const char* expected[] = {"Adobe RGB (1998)", "ProPhoto(2.2) RGB", "ProPhoto RGB", "sRGB IEC61966-2.1"};
  if (CFArrayGetCount(descs) != 4) return 6;
  for (CFIndex i = 0; i < 4; ++i) {
    auto* desc = static_cast<CImageColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(descs, i)));
    if (StdString(desc->GetDisplayName()) != expected[i]) return 7;
  }
  // A profile chosen by its display name is the shared standard profile (with a display
  // cube towards the monitor, so one must be set).
  CFHolder<CFDataRef> monitor(MakeData(MakeRGBProfile("Monitor")));
  if (ZRColorProfileSetMonitorICCProfile(monitor.get()) != 0) return 10;
  LCMSColorProfile* chosen = nullptr;
  if (ZRColorProfileCreateWithName(CFSTR("Adobe RGB (1998)"), &chosen) != 0) return 8;
  CoreHolder<LCMSColorProfile> chosenHolder(chosen);
  CoreHolder<LCMSColorProfile> shared(ZRColorProfileCreateStandard(kZRColorProfileAdobeRGB1998));
  if (!chosen || chosen != shared.get()) return 9;
  CoreHolder<LCMSColorProfile> pp22(ZRColorProfileCreateStandard(kZRColorProfileProPhoto22));
  if (ZRColorProfileGetStandard(pp22.get()) != kZRColorProfileProPhoto22) return 10;
  // A second set-up finds everything in place.
  if (ZRColorProfileInitialize(product) != 0) return 11;
  return 0;
}

// A folder in the way of one standard file in both profile folders: that file can be
// neither generated nor opened.
int InitializeWithBlockedFile(const char* stem, const char* blocked) {
  UsePrivateDataFolders(stem);
  const std::string factory = ProfileFolder(false);
  const std::string user = ProfileFolder(true);
  if (factory.empty() || user.empty()) return 100;
  for (const std::string& folder : {factory, user}) {
    ::mkdir(folder.c_str(), 0700);
    ::mkdir((folder + "/" + blocked).c_str(), 0700);
  }
  return ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary));
}

int InitializeWithoutProPhoto22Gives1062() {
  if (InitializeWithBlockedFile("init-1062", "ProPhoto(2.2) RGB.icc") != kZRStandardProfileErr1) return 1;
  // Set-up stopped there: no other standard profile was made.
  const std::string factory = ProfileFolder(false);
  if (FileExists(factory + "/AdobeRGB1998.icc") || FileExists(factory + "/ProPhoto.icm")) return 2;
  if (ZRColorProfileCreateStandard(kZRColorProfileProPhoto22) != nullptr) return 3;
  return 0;
}

int InitializeWithout1998Gives1067AfterTheRest() {
  if (InitializeWithBlockedFile("init-1067", "AdobeRGB1998.icc") != kZRStandardProfileErr2) return 1;
  // Set-up went on with ProPhoto after the failure.
  if (!FileExists(ProfileFolder(false) + "/ProPhoto.icm")) return 2;
  CoreHolder<LCMSColorProfile> proPhoto(ZRColorProfileCreateStandard(kZRColorProfileProPhoto));
  if (!proPhoto.get()) return 3;
  return 0;
}

int ConcurrentFirstRequestsShareOneProfile() {
  const std::string factory = MakeTempFolder("first-factory");
  const std::string user = MakeTempFolder("first-user");
  CFHolder<CFURLRef> factoryURL(MakeURL(factory, true));
  CFHolder<CFURLRef> userURL(MakeURL(user, true));
  colorprofile_state::SetProfileFolders(factoryURL.get(), userURL.get());

  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  LCMSColorProfile* results[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      --waiting;
      while (waiting.load() > 0) {
      }
      results[t] = ZRColorProfileCreateStandard(kZRColorProfileAdobeRGB1998);
    });
  }
  for (std::thread& thread : threads) thread.join();
  int failure = 0;
  for (LCMSColorProfile* result : results) {
    if (!result || !result->IsValid()) failure = 1;
    if (result != results[0]) failure = 2;
  }
  for (LCMSColorProfile* result : results) {
    if (result) result->Release();
  }
  if (failure) return failure;
  if (!FileExists(factory + "/AdobeRGB1998.icc")) return 3;
  return 0;
}

class ColorProfileInitDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(ColorProfileInitDeathTest, InitializeCreatesTheStandardProfilesFromGeneratedFiles) {
  EXPECT_EXIT(std::_Exit(InitializeCreatesTheStandardFilesOnce()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ColorProfileInitDeathTest, InitializeWithoutTheProPhoto22FileGives1062) {
  EXPECT_EXIT(std::_Exit(InitializeWithoutProPhoto22Gives1062()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ColorProfileInitDeathTest, InitializeWithoutThe1998FileGives1067AndGoesOn) {
  EXPECT_EXIT(std::_Exit(InitializeWithout1998Gives1067AfterTheRest()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ColorProfileInitDeathTest, ConcurrentFirstRequestsShareOneStandardProfile) {
  EXPECT_EXIT(std::_Exit(ConcurrentFirstRequestsShareOneProfile()), ::testing::ExitedWithCode(0), "");
}

TEST(ColorProfileStandardFiles, FilesGoToTheUserFolderWhenTheFactoryFolderCannotBeWritten) {
  const std::string user = MakeTempFolder("fallback-user");
  CFHolder<CFURLRef> factoryURL(MakeURL("/dev/null/Profiles", true));  // can never be made
  CFHolder<CFURLRef> userURL(MakeURL(user, true));
  colorprofile_state::SetProfileFolders(factoryURL.get(), userURL.get());
  EXPECT_EQ(colorprofile_files::EnsureStandardFile(kZRColorProfileProPhoto), 0);
  EXPECT_TRUE(FileExists(user + "/ProPhoto.icm"));
  // A fresh load finds the file there and carries the standard names.
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
  EXPECT_EQ(profile->LoadStandard(kZRColorProfileProPhoto), 0);
  EXPECT_TRUE(profile->IsValid());
  EXPECT_EQ(StdString(profile->GetICCName()), "ProPhoto.icm");
  // sRGB's file too, for the installed list; a code without a file has none.
  EXPECT_EQ(colorprofile_files::EnsureStandardFile(kZRColorProfileSRGB), 0);
  EXPECT_TRUE(FileExists(user + "/sRGB Profile.icc"));
  EXPECT_EQ(colorprofile_files::EnsureStandardFile(kZRColorProfileMonitor), kZRBadArgumentErr);
  colorprofile_state::SetProfileFolders(nullptr, nullptr);
  EXPECT_EQ(colorprofile_files::EnsureStandardFile(kZRColorProfileProPhoto), kZRUnexpectedErr);
}

// Installed and printer profiles: listing the profile folders, finding profiles by name
// and display name, importing user profiles.
#include "ColorProfileTestSupport.h"

#include <cerrno>

using namespace profiletest;

namespace {

struct Entry {
  std::string displayName;
  std::string name;
  std::string path;
};

std::vector<Entry> Entries(CFArrayRef descs) {
  std::vector<Entry> entries;
  for (CFIndex i = 0; i < CFArrayGetCount(descs); ++i) {
    auto* desc = static_cast<CImageColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(descs, i)));
    entries.push_back({StdString(ZRColorProfileDescGetDisplayName(desc)), StdString(ZRColorProfileDescGetName(desc)),
                       StdString(desc->GetPath())});
  }
  return entries;
}

std::vector<Entry> InstalledEntries(int32_t expectedResult = 0) {
  CFArrayRef descs = nullptr;
  EXPECT_EQ(ZRColorProfileGetICCProfilesCopy(&descs), expectedResult);
  CFHolder<CFArrayRef> holder(descs);
  return descs ? Entries(descs) : std::vector<Entry>{};
}

// The user's printer profile folder of the colour daemon under the test's data folder.
std::string PrinterFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string folder = std::string(data ? data : "") + "/icc";
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

class ColorProfileListTest : public ProfileFoldersTest {
 protected:
  void TearDown() override {
    for (const std::string& path : mPrinterFiles) ::unlink(path.c_str());
    ProfileFoldersTest::TearDown();
  }
  // A printer profile file in the user's printer folder, removed after the test.
  std::string AddPrinterProfile(const std::string& fileName, const char* description) {
    const std::string path = PrinterFolder() + "/" + fileName;
    WriteFile(path, MakePlainProfile(cmsSigOutputClass, cmsSigRgbData, description));
    mPrinterFiles.push_back(path);
    return path;
  }

  std::vector<std::string> mPrinterFiles;
};

}  // namespace

TEST_F(ColorProfileListTest, InstalledProfilesAreTheRGBProfileFilesOfBothFolders) {
  WriteFile(mFactory + "/b.icc", MakeRGBProfile("Beta"));
  WriteFile(mFactory + "/a.icm", MakeRGBProfile(nullptr));           // shown by its file name
  WriteFile(mFactory + "/c.icc.bak", MakeRGBProfile("Gamma Old"));   // ".icc" anywhere counts
  WriteFile(mFactory + "/d.txt", MakeRGBProfile("Not a profile name"));
  WriteFile(mFactory + "/e.icc", MakeCMYKProfile("Press"));          // not RGB
  WriteFile(mFactory + "/f.ICC", MakeRGBProfile("Upper Case"));      // the test is case-sensitive
  WriteFile(mFactory + "/.hidden.icc", MakeRGBProfile("Hidden"));
  WriteFile(mFactory + "/h.icc", {'n', 'o', 't', ' ', 'i', 'c', 'c'});  // no ICC header
  std::vector<uint8_t> headerOnly = MakeRGBProfile("Truncated");
  headerOnly.resize(100);
  WriteFile(mFactory + "/i.icc", headerOnly);
  ::mkdir((mFactory + "/j.icc").c_str(), 0700);                     // a folder
  WriteFile(mUser + "/g.icc", MakeRGBProfile("Gamma"));

  const std::vector<Entry> entries = InstalledEntries();
  ASSERT_EQ(entries.size(), 4u);
  const Entry expected[] = {{"a.icm", "a.icm", mFactory + "/a.icm"},
                            {"Beta", "b.icc", mFactory + "/b.icc"},
                            {"Gamma Old", "c.icc.bak", mFactory + "/c.icc.bak"},
                            {"Gamma", "g.icc", mUser + "/g.icc"}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].displayName, expected[i].displayName) << i;
    EXPECT_EQ(entries[i].name, expected[i].name) << i;
    EXPECT_EQ(entries[i].path, expected[i].path) << i;
  }
}

TEST_F(ColorProfileListTest, AListWithoutRGBProfilesHoldsTheSRGBDescription) {
  WriteFile(mFactory + "/press.icc", MakeCMYKProfile("Press"));
  WriteFile(mUser + "/proof.icm", MakeCMYKProfile("Proof"));
  const std::vector<Entry> entries = InstalledEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].displayName, "sRGB IEC61966-2.1");
  EXPECT_EQ(entries[0].name, "sRGB Profile.icc");
  EXPECT_EQ(entries[0].path, "<null>");
}

TEST_F(ColorProfileListTest, ListingAndSearchingNeedTheFolders) {
  colorprofile_state::SetProfileFolders(nullptr, nullptr);
  EXPECT_TRUE(InstalledEntries(kZRUnexpectedErr).empty());
  EXPECT_EQ(ZRColorProfileGetICCProfilesCopy(nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRColorProfileCreateDeviceNamed(CFSTR("b.icc")), nullptr);
  EXPECT_EQ(ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFSTR("Beta")), nullptr);
}

TEST_F(ColorProfileListTest, ProfilesAreFoundByFileNameFactoryFirst) {
  WriteFile(mFactory + "/b.icc", MakeRGBProfile("Beta"));
  WriteFile(mUser + "/b.icc", MakeRGBProfile("Beta in the user folder"));
  WriteFile(mFactory + "/dup.icc", {'j', 'u', 'n', 'k'});  // refused before the engine sees it
  WriteFile(mUser + "/dup.icc", MakeRGBProfile("Duplicate"));
  WriteFile(mUser + "/press.icc", MakeCMYKProfile("Press"));

  struct Case {
    const char* name;
    const char* displayName;  // null: the load fails
    const char* iccName;
    int32_t result;
  };
  const Case cases[] = {
      {"b.icc", "Beta", "b.icc", 0},
      {"dup.icc", "Duplicate", "dup.icc", 0},         // the unreadable factory file is passed over
      {"press.icc", nullptr, nullptr, 0},             // any profile loads; only RGB ones are described
      {"sRGB", "sRGB IEC61966-2.1", "sRGB Profile.icc", 0},
      {"missing.icc", nullptr, nullptr, kZRNoResultErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
    CFHolder<CFStringRef> name(MakeString(c.name));
    EXPECT_EQ(profile->LoadNamed(name.get()), c.result);
    EXPECT_EQ(profile->IsValid(), c.result == 0);
    if (c.result != 0) continue;
    CFHolder<CFStringRef> displayName(ZRColorProfileGetDisplayNameCopy(profile.get()));
    EXPECT_EQ(StdString(displayName.get()), c.displayName ? c.displayName : "<null>");
    EXPECT_EQ(StdString(profile->GetICCName()), c.iccName ? c.iccName : "<null>");
  }
}

TEST_F(ColorProfileListTest, NamesThatAreNotOnePathComponentNeverBecomePaths) {
  // A valid profile beside the profile folders: a name climbing out of them must not
  // reach it.
  WriteFile(mFactory + "/../outside.icc", MakeRGBProfile("Outside"));
  for (const char* name : {"../outside.icc", "..", "sub/inner.icc", ""}) {
    SCOPED_TRACE(name);
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
    CFHolder<CFStringRef> string(MakeString(name));
    EXPECT_EQ(profile->LoadNamed(string.get()), kZRBadArgumentErr);
    EXPECT_FALSE(profile->IsValid());
  }
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
  EXPECT_EQ(profile->LoadNamed(nullptr), kZRBadArgumentErr);
}

TEST_F(ColorProfileListTest, PrinterProfilesAreTheColourDaemonsOutputProfiles) {
  const std::string printer = AddPrinterProfile("zz-test-printer.icc", "Test Printer");
  const std::string display = PrinterFolder() + "/zz-test-display.icc";
  WriteFile(display, MakeRGBProfile("Test Display"));  // a display profile is no printer's
  mPrinterFiles.push_back(display);

  CFArrayRef descs = nullptr;
  ASSERT_EQ(ZRColorProfileGetPrinterProfilesCopy(&descs), 0);
  CFHolder<CFArrayRef> holder(descs);
  int found = 0;
  for (const Entry& entry : Entries(descs)) {
    EXPECT_NE(entry.displayName, "Test Display");
    if (entry.displayName != "Test Printer") continue;
    ++found;
    EXPECT_EQ(entry.name, printer);
    EXPECT_EQ(entry.path, printer);
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ZRColorProfileGetPrinterProfilesCopy(nullptr), kZRBadArgumentErr);

  // No profile folder holds a file of that name: the printer's profile is loaded.
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreateDeviceNamed(CFSTR("test printer")));
  ASSERT_NE(profile.get(), nullptr);
  EXPECT_EQ(cmsGetDeviceClass(profile->GetNativeProfileRef()), cmsSigOutputClass);

  // A printer's display name may hold "/": it is compared, never used as a path.
  AddPrinterProfile("zz-slash.icc", "Studio 4/5 Glossy");
  CoreHolder<LCMSColorProfile> slashed(ZRColorProfileCreateDeviceNamed(CFSTR("Studio 4/5 Glossy")));
  EXPECT_NE(slashed.get(), nullptr);
}

TEST_F(ColorProfileListTest, DescriptionsAndProfilesByDisplayName) {
  WriteFile(mFactory + "/b.icc", MakeRGBProfile("Beta"));
  AddPrinterProfile("zz-named-printer.icc", "Named Printer");

  CoreHolder<CImageColorProfileDesc> beta(ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFSTR("BETA")));
  ASSERT_NE(beta.get(), nullptr);
  EXPECT_EQ(StdString(beta->GetName()), "b.icc");
  CoreHolder<CImageColorProfileDesc> srgb(ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFSTR("sRGB built-in")));
  ASSERT_NE(srgb.get(), nullptr);
  EXPECT_EQ(StdString(srgb->GetName()), "sRGB Profile.icc");
  CoreHolder<CImageColorProfileDesc> printer(
      ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFSTR("Named Printer")));
  ASSERT_NE(printer.get(), nullptr);
  EXPECT_EQ(StdString(printer->GetPath()), PrinterFolder() + "/zz-named-printer.icc");
  EXPECT_EQ(ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFSTR("Nobody")), nullptr);

  // A profile chosen by name gets a display cube towards the monitor, so one must be set.
  CFHolder<CFDataRef> monitor(MakeData(MakeRGBProfile("Monitor")));
  ASSERT_EQ(ZRColorProfileSetMonitorICCProfile(monitor.get()), 0);

  // A profile by display name: loaded from its file, named after it.
  LCMSColorProfile* profile = nullptr;
  ASSERT_EQ(ZRColorProfileCreateWithName(CFSTR("Beta"), &profile), 0);
  CoreHolder<LCMSColorProfile> betaProfile(profile);
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(ZRColorProfileIsValid(profile));
  EXPECT_EQ(StdString(ZRColorProfileGetICCName(profile)), "b.icc");

  // A display name that no profile has: a new empty profile, result 0.
  profile = nullptr;
  ASSERT_EQ(ZRColorProfileCreateWithName(CFSTR("Nobody"), &profile), 0);
  CoreHolder<LCMSColorProfile> nobody(profile);
  ASSERT_NE(profile, nullptr);
  EXPECT_FALSE(ZRColorProfileIsValid(profile));

  // sRGB by any of its names is the shared standard profile.
  profile = nullptr;
  ASSERT_EQ(ZRColorProfileCreateWithName(CFSTR("sRGB"), &profile), 0);
  CoreHolder<LCMSColorProfile> shared(profile);
  CoreHolder<LCMSColorProfile> standard(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  EXPECT_EQ(profile, standard.get());

  EXPECT_EQ(ZRColorProfileCreateWithName(nullptr, &profile), kZRBadArgumentErr);
  EXPECT_EQ(ZRColorProfileCreateWithName(CFSTR("Beta"), nullptr), kZRBadArgumentErr);
  colorprofile_state::ReplaceMonitorProfile(nullptr);
}

TEST_F(ColorProfileListTest, ImportCopiesIntoTheUserFolderAndRefusesStandardFileNames) {
  const std::string source = MakeTempFolder("import-source");
  struct Case {
    const char* fileName;
    std::vector<uint8_t> bytes;
    int32_t result;
    bool copied;
    const char* describedAs;  // null: no description
  };
  const Case cases[] = {
      {"sRGB PROFILE.ICC", MakeRGBProfile("Fake sRGB"), kZRStandardProfileNameErr, false, nullptr},
      {"adobergb1998.icc", MakeRGBProfile("Fake 1998"), kZRStandardProfileNameErr, false, nullptr},
      {"ProPhoto.ICM", MakeRGBProfile("Fake ProPhoto"), kZRStandardProfileNameErr, false, nullptr},
      {"press.icc", MakeCMYKProfile("Press"), 0, true, nullptr},
      {"notes.txt", MakeRGBProfile("Notes"), 0, true, nullptr},
      {"mine.icc", MakeRGBProfile("Mine"), 0, true, "Mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    const std::string path = source + "/" + c.fileName;
    WriteFile(path, c.bytes);
    CFHolder<CFURLRef> url(MakeURL(path, false));
    CImageColorProfileDesc* desc = reinterpret_cast<CImageColorProfileDesc*>(0x1);
    EXPECT_EQ(ZRColorProfileImportUserColorProfile(url.get(), &desc), c.result);
    CoreHolder<CImageColorProfileDesc> holder(desc);
    EXPECT_EQ(FileExists(mUser + "/" + c.fileName), c.copied);
    if (c.describedAs) {
      ASSERT_NE(desc, nullptr);
      EXPECT_EQ(StdString(desc->GetDisplayName()), c.describedAs);
      EXPECT_EQ(StdString(desc->GetName()), c.fileName);
      EXPECT_EQ(StdString(desc->GetPath()), mUser + "/" + c.fileName);
    } else {
      EXPECT_EQ(desc, nullptr);
    }
  }

  // A second import of the same name never replaces the first copy.
  const std::string again = MakeTempFolder("import-again") + "/mine.icc";
  WriteFile(again, MakeRGBProfile("Other Mine"));
  CFHolder<CFURLRef> againURL(MakeURL(again, false));
  EXPECT_EQ(ZRColorProfileImportUserColorProfile(againURL.get(), nullptr), EEXIST);
  CoreHolder<CImageColorProfileDesc> kept(ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFSTR("Mine")));
  EXPECT_NE(kept.get(), nullptr);

  CFHolder<CFURLRef> missing(MakeURL(source + "/missing.icc", false));
  EXPECT_EQ(ZRColorProfileImportUserColorProfile(missing.get(), nullptr), kZRNoResultErr);
  EXPECT_EQ(ZRColorProfileImportUserColorProfile(nullptr, nullptr), kZRBadArgumentErr);

  // Without folders there is nowhere to import to.
  colorprofile_state::SetProfileFolders(nullptr, nullptr);
  CFHolder<CFURLRef> other(MakeURL(source + "/press.icc", false));
  EXPECT_EQ(ZRColorProfileImportUserColorProfile(other.get(), nullptr), kZRObjectNotObtainedErr);
}

TEST_F(ColorProfileListTest, UserProfilesAreValidWhenTheyOpenAsRGB) {
  struct Case {
    const char* fileName;
    std::vector<uint8_t> bytes;
    bool valid;
  };
  const Case cases[] = {{"rgb.icc", MakeRGBProfile("RGB"), true},
                        {"rgb4.icc", MakeRGBProfile("RGB 4", 4.3), true},
                        {"cmyk.icc", MakeCMYKProfile("CMYK"), false},
                        {"text.icc", {'h', 'e', 'l', 'l', 'o'}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    WriteFile(mUser + "/" + c.fileName, c.bytes);
    CFHolder<CFURLRef> url(MakeURL(mUser + "/" + c.fileName, false));
    bool valid = !c.valid;
    EXPECT_EQ(ZRColorProfileUserColorProfileValid(url.get(), &valid), 0);
    EXPECT_EQ(valid, c.valid);
  }
  bool valid = true;
  EXPECT_EQ(ZRColorProfileUserColorProfileValid(nullptr, &valid), kZRBadArgumentErr);
}

TEST_F(ColorProfileListTest, LoadingADescriptionNeedsItsPath) {
  WriteFile(mUser + "/g.icc", MakeRGBProfile("Gamma"));
  CoreHolder<CImageColorProfileDesc> desc(new CImageColorProfileDesc());
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
  EXPECT_EQ(profile->Load(static_cast<CImageColorProfileDesc*>(nullptr)), kZRBadArgumentErr);
  EXPECT_EQ(profile->Load(desc.get()), kZRObjectNotObtainedErr);
  CFHolder<CFStringRef> missing(MakeString(mUser + "/missing.icc"));
  desc->SetPath(missing.get());
  EXPECT_EQ(profile->Load(desc.get()), kZRNoResultErr);
  CFHolder<CFStringRef> path(MakeString(mUser + "/g.icc"));
  desc->SetPath(path.get());
  desc->SetName(CFSTR("g.icc"));
  desc->SetDisplayName(CFSTR("Gamma Shown"));
  ASSERT_EQ(profile->Load(desc.get()), 0);
  EXPECT_TRUE(profile->IsValid());
  EXPECT_EQ(StdString(profile->GetICCName()), "g.icc");
  EXPECT_EQ(StdString(profile->GetDisplayName()), "Gamma Shown");
}

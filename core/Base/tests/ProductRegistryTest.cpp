// The product registry: lookups over the product table, derived names, the support
// folders under the test's private XDG folders (the user's data folder and the first
// shared data folder), refused names, the port of a running product from the server-data
// file and from service discovery, and launching a product that is not installed.
//
// The discovery test publishes a service through the avahi daemon that
// avahi/avahi-fixture.sh starts for the service-discovery tests (see NetServiceTest.cpp);
// without root it is skipped.
#include "BaseNetService.h"
#include "BaseProductMgr.h"
#include "FileTestSupport.h"
#include "ZRLocale.h"
#include "ZRProduct.h"
#include "ZRUtils.h"

#include "AvahiTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace filetest;

namespace {

std::string DataHome() { return std::getenv("XDG_DATA_HOME"); }
// The first entry of XDG_DATA_DIRS: the shared (all users) data folder of the tests.
std::string SharedHome() {
  const std::string list = std::getenv("XDG_DATA_DIRS");
  return list.substr(0, list.find(':'));
}
std::string UserMaker() { return DataHome() + "/Mavrel"; }
std::string SharedMaker() { return SharedHome() + "/Mavrel"; }

std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

__ZRProduct* Product(const char* key) {
  Owned<CFStringRef> name(Cf(key));
  __ZRProduct* product = ZRProductGetProduct(name);
  EXPECT_NE(product, nullptr) << key;
  return product;
}

// Sets the language the folder names follow for one test, and goes back to the default.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(CFStringRef code) { ZRLocaleSetDefaultLanguageCode(code); }
  ~ScopedLanguage() { ZRLocaleSetDefaultLanguageCode(nullptr); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

// A child process that has exited and been reaped: its id names no process.
int32_t ReapedChildPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

std::string ServerDataXML(int32_t port, int32_t pid) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>listen_port</key><integer>" + std::to_string(port) + "</integer>\n"
         "<key>pid</key><integer>" + std::to_string(pid) + "</integer>\n</dict>\n</plist>\n";
}

}  // namespace

// ---- Lookups and table values ---------------------------------------------------------------

TEST(ProductRegistry, EveryProductKeyFindsItsRecordWhateverTheVersion) {
  const CFStringRef keys[] = {kZRProductKestinPhotoTessary, kZRProductKestinLayers, kZRProductDevelop,
                              kZRProductKestinEffects,      kZRProductKestinPortrait, kZRProductKestinMask,
                              kZRProductKestinBW,           kZRProductKestinResize,  kZRProductCentrix,
                              kZRProductBrowse,             kZRProductKestinWatermark, kZRProductFilterTest};
  for (CFStringRef key : keys) {
    __ZRProduct* product = ZRProductGetProduct(key);
    ASSERT_NE(product, nullptr) << Utf8(key);
    EXPECT_TRUE(CFEqual(ZRProductGetName(product), key)) << Utf8(key);
    EXPECT_EQ(ZRProductGetProduct(key, CFSTR("10")), product) << "the version does not choose";
    EXPECT_EQ(ZRProductGetProduct(key, 0), product);
  }
  EXPECT_EQ(ZRProductGetProduct(CFSTR("Corvane Lumex 2017")), nullptr);
  EXPECT_EQ(ZRProductGetProduct(CFSTR("corvane lumex")), nullptr);
  EXPECT_EQ(ZRProductGetProduct(nullptr), nullptr);
  // Thirteen rows, the registry's array in table order.
  CFArrayRef all = BaseProductMgr::GetSharedInstance()->GetProducts();
  ASSERT_EQ(CFArrayGetCount(all), 13);
  EXPECT_EQ(CFArrayGetValueAtIndex(all, 0), Product("Corvane Layers"));
  EXPECT_EQ(CFArrayGetValueAtIndex(all, 2), Product("Corvane Photo"));
  EXPECT_EQ(CFArrayGetValueAtIndex(all, 12), Product("Filter Test"));
}

TEST(ProductRegistry, LookupsByIdAndModuleIdentifierTakeTheFirstMatchInTableOrder) {
  EXPECT_EQ(ZRProductGetProductByID(1, nullptr), Product("Corvane Lumex"));
  EXPECT_EQ(ZRProductGetProductByID(1, CFSTR("2017")), Product("Corvane Lumex"));
  EXPECT_EQ(ZRProductGetProductByID(1, CFSTR("10")), Product("Corvane Photo"));
  EXPECT_EQ(ZRProductGetProductByID(8, CFSTR("2.1")), Product("Centrix"));
  EXPECT_EQ(ZRProductGetProductByID(8, nullptr), nullptr) << "Centrix is not of the current version";
  EXPECT_EQ(ZRProductGetProductByID(11, nullptr), nullptr);
  EXPECT_EQ(ZRProductGetProductByID(2, CFSTR("11")), nullptr);

  // Three records share the layers module; the first in the table is "Corvane Layers".
  EXPECT_EQ(ZRProductGetProductWithHBXPluginID(kZRHBXPluginIDKestinLayers), Product("Corvane Layers"));
  EXPECT_EQ(ZRProductGetProductWithHBXPluginID(kZRHBXPluginIDKestinResize), Product("Corvane Resize"));
  EXPECT_EQ(ZRProductGetProductWithHBXPluginID(kZRHBXPluginIDDevelop), Product("Corvane Develop"));
  EXPECT_EQ(ZRProductGetProductWithHBXPluginID(kZRHBXPluginIDExport), nullptr);
  EXPECT_EQ(ZRProductGetProductWithHBXPluginID(nullptr), nullptr);
  EXPECT_EQ(ZRProductGetHBXPluginID(Product("Filter Test")), nullptr);
}

TEST(ProductRegistry, TableValuesAndVersions) {
  struct Row {
    const char* key;
    int32_t id;
    const char* version;
    const char* presetExt;  // null: none
    int32_t borders, textures, backgrounds, filmGrains, bcd;
  };
  const Row rows[] = {
      {"Corvane Layers", 2, "2017", nullptr, 1, 1, 1, 0, 201700},
      {"Corvane Photo", 1, "10", nullptr, 1, 1, 1, 0, 1000},
      {"Corvane Effects", 3, "2017", "ZREffects", 1, 1, 0, 0, 201700},
      {"Kestin Mask", 5, "2017", nullptr, 1, 1, 1, 0, 201700},
      {"Corvane B&W", 6, "2017", "ZRB&W", 1, 0, 0, 1, 201700},
      {"Corvane Resize", 7, "2017", "ZRResize", 0, 0, 0, 0, 201700},
      {"Centrix", 8, "2.1", "cxp", 0, 0, 0, 0, 210},
      {"Corvane Develop", 13, "2017", "ZREnhance", 0, 0, 0, 0, 201700},
      {"Kestin Watermark", 10, "2017", "ZRWatermark", 0, 0, 0, 0, 201700},
      {"Filter Test", 12, "2017", nullptr, 1, 1, 0, 0, 201700},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    __ZRProduct* product = Product(row.key);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(ZRProductGetID(product), row.id);
    EXPECT_EQ(Utf8(ZRProductGetVersion(product)), row.version);
    EXPECT_EQ(Utf8(ZRProductGetPresetExt(product)), row.presetExt ? row.presetExt : "<null>");
    EXPECT_EQ(ZRProductGetBorders(product), row.borders);
    EXPECT_EQ(ZRProductGetTextures(product), row.textures);
    EXPECT_EQ(ZRProductGetBackgrounds(product), row.backgrounds);
    EXPECT_EQ(ZRProductGetFilmGrains(product), row.filmGrains);
    EXPECT_EQ(ZRProductGetVersionBCD(product), row.bcd);
    EXPECT_EQ(ZRProductGetBordersTexturesFlat(product), 0);
    EXPECT_EQ(Utf8(product->GetTessaryVersion()), "7");
  }
  EXPECT_EQ(ZRProductGetID(nullptr), 0);
  EXPECT_EQ(ZRProductGetName(nullptr), nullptr);
}

TEST(ProductRegistry, DerivedNames) {
  struct Row {
    const char* key;
    const char* display;
    const char* prefName;
    const char* prefFolder;
    const char* execName;
  };
  const Row rows[] = {
      {"Corvane Lumex", "Corvane Lumex 2017", "CorvaneLumex2017", "Corvane/Corvane Lumex 2017",
       "Corvane Lumex 2017.app"},
      {"Centrix", "Centrix 2.1", "Centrix2.1", "Corvane/Centrix 2.1", "Centrix 2.1.app"},
      {"Corvane B&W", "Corvane B&W 2017", "CorvaneB&W2017", "Corvane/Corvane B&W 2017", "Corvane B&W 2017.app"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    __ZRProduct* product = Product(row.key);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(Utf8(ZRProductGetDisplayName(product)), row.display);
    EXPECT_EQ(Utf8(ZRProductGetPrefName(product)), row.prefName);
    EXPECT_EQ(Utf8(ZRProductGetPrefFolder(product)), row.prefFolder);
    EXPECT_EQ(Utf8(product->GetExecName()), row.execName);
    EXPECT_EQ(Utf8(product->GetExecFolder()), row.display);
    EXPECT_EQ(Utf8(product->GetDataFolder()), row.display);
    EXPECT_EQ(Utf8(product->GetExecExt()), "app");
    // Names are made once and handed out again.
    EXPECT_EQ(ZRProductGetDisplayName(product), ZRProductGetDisplayName(product));
  }
  Owned<CFURLRef> log;
  ASSERT_EQ(ZRProductGetLogFilePathCopy(Product("Corvane Lumex"), log.out()), 0);
  EXPECT_EQ(PathOf(log), UserMaker() + "/Corvane Lumex 2017/Corvane Lumex Log.txt");
  EXPECT_TRUE(IsFolder(UserMaker() + "/Corvane Lumex 2017"));
}

// Names made on first request by threads that ask together: every thread gets the same
// string, and none is lost or released while another thread holds it.
TEST(ProductRegistry, RecordCachesAreFilledOnceUnderConcurrentFirstRequests) {
  for (int round = 0; round < 20; ++round) {
    const BaseProductRow row{42, "Race Product", "3.5", "rp", nullptr, nullptr, 0, 0, 0, 0, 0};
    auto* product = new BaseProduct();
    ASSERT_EQ(product->Load(row), 0);
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::vector<std::array<CFStringRef, 4>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        seen[t] = {product->GetPrefName(), product->GetPrefFolder(), product->GetExecName(),
                   product->GetDisplayName()};
      });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(Utf8(seen[0][0]), "RaceProduct3.5");
    EXPECT_EQ(Utf8(seen[0][2]), "Race Product 3.5.app");
    product->Release();
  }
}

// ---- Folders -------------------------------------------------------------------------------------

TEST(ProductFolders, MakerFoldersOfBothDomainsAreCreated) {
  Owned<CFURLRef> user, shared;
  ASSERT_EQ(ZRProductGetMavrelUrlCopy(true, false, user.out()), 0);
  ASSERT_EQ(ZRProductGetMavrelUrlCopy(false, true, shared.out()), 0);
  EXPECT_EQ(Trimmed(PathOf(user)), UserMaker());
  EXPECT_EQ(Trimmed(PathOf(shared)), SharedMaker());
  EXPECT_TRUE(IsFolder(UserMaker()));
  EXPECT_TRUE(IsFolder(SharedMaker()));
}

TEST(ProductFolders, SupportKindsResolveUnderTheirBaseFolders) {
  struct Row {
    const char* key;
    bool user;
    bool german;
    ZRProductSupportType kind;
    const char* sub;       // null: none
    const char* expected;  // relative to the maker's folder of the domain; null: no folder
  };
  const Row rows[] = {
      {"Corvane Lumex", true, false, 1, nullptr, "Corvane Lumex 2017"},
      {"Corvane Lumex", true, false, 1, "Ignored", "Corvane Lumex 2017"},
      {"Corvane Lumex", true, false, 2, nullptr, "Extras 2017"},
      {"Corvane Lumex", true, false, 3, nullptr, "Corvane Lumex 2017/Presets"},
      {"Corvane Lumex", true, false, 3, "Cat", "Corvane Lumex 2017/Presets/Cat"},
      {"Corvane Lumex", true, false, 3, "", "Corvane Lumex 2017/Presets"},
      {"Corvane Lumex", true, true, 3, "Cat", "Corvane Lumex 2017/Presets/Cat"},
      {"Corvane Lumex", false, false, 3, "Cat", "Corvane Lumex 2017/Presets/Cat"},
      {"Corvane Lumex", false, true, 3, "Cat", "Corvane Lumex 2017/Presets.de/Cat"},
      {"Corvane Lumex", true, false, 4, "Ignored", "Corvane Lumex 2017/FilmGrains"},
      {"Corvane Lumex", true, false, 5, nullptr, "Extras 2017/Borders"},
      {"Corvane Lumex", true, false, 6, nullptr, "Extras 2017/Borders"},
      {"Corvane Lumex", true, false, 7, nullptr, "Extras 2017/Textures"},
      {"Corvane Lumex", true, false, 8, nullptr, "Extras 2017/Textures"},
      {"Corvane Lumex", true, false, 5, "Cat", "Extras 2017/Borders/Cat/Small"},
      {"Corvane Lumex", true, false, 6, "Cat", "Extras 2017/Borders/Cat"},
      {"Corvane Lumex", true, false, 7, "Cat", "Extras 2017/Textures/Cat/Small"},
      {"Corvane Lumex", true, false, 8, "Cat", "Extras 2017/Textures/Cat"},
      {"Corvane Effects", true, false, 5, "Cat", "Extras 2017/Borders/Cat/Small"},
      {"Kestin Mask", true, false, 6, "Cat", "Extras 2017/Borders"},
      {"Kestin Mask", true, false, 5, "Cat", "Extras 2017/Borders/Small"},
      {"Kestin Mask", true, false, 8, "Cat", "Extras 2017/Textures"},
      {"Kestin Mask", true, false, 7, "Cat", "Extras 2017/Textures/Small"},
      {"Corvane Lumex", true, false, 9, nullptr, "Extras 2017/Backgrounds"},
      {"Corvane Lumex", false, false, 9, "Cat", "Extras 2017/Backgrounds/Cat"},
      {"Corvane Lumex", true, false, 10, "Cat", "Corvane Lumex 2017/FactoryPresets/Cat"},
      {"Corvane Lumex", true, true, 10, "Cat", "Corvane Lumex 2017/FactoryPresets.de/Cat"},
      {"Corvane Lumex", true, false, 11, nullptr, "Corvane Lumex 2017/TonerPresets"},
      {"Corvane Lumex", true, false, 12, nullptr, "Corvane Lumex 2017/Tutorial"},
      {"Corvane Lumex", true, false, 13, nullptr, "Corvane Lumex 2017/DuotonePresets"},
      {"Corvane Lumex", true, false, 14, nullptr, "Corvane Lumex 2017/PhotoFilterPresets"},
      {"Corvane Lumex", true, false, 15, nullptr, "Corvane Lumex 2017/Favorites"},
      {"Corvane Lumex", true, true, 15, nullptr, "Corvane Lumex 2017/Favorites.de"},
      {"Corvane Lumex", true, false, 15, "Mine", "Corvane Lumex 2017/Mine"},
      {"Corvane Lumex", true, false, 16, nullptr, "Corvane Lumex 2017/Lens Presets"},
      {"Corvane Lumex", true, false, 18, nullptr, "Common 2017"},
      {"Centrix", true, false, 2, nullptr, "Extras 2.1"},
      {"Centrix", false, false, 18, nullptr, "Common 2.1"},
      {"Centrix", true, false, 1, nullptr, "Centrix 2.1"},
      {"Corvane Lumex", true, false, 0, nullptr, nullptr},
      {"Corvane Lumex", true, false, 17, "Cat", nullptr},
      {"Corvane Lumex", true, false, 19, nullptr, nullptr},
      {"Corvane Lumex", true, false, -1, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " kind " + std::to_string(row.kind) + (row.user ? " user" : " shared") +
                 (row.german ? " de" : "") + " sub " + (row.sub ? row.sub : "<none>"));
    ScopedLanguage language(row.german ? kZRLocaleLanguageCodeDE : kZRLocaleLanguageCodeEN);
    Owned<CFStringRef> sub(row.sub ? Cf(row.sub) : nullptr);
    Owned<CFURLRef> url;
    ASSERT_EQ(ZRProductGetSupportURLCopy(Product(row.key), row.user, row.kind, sub, false, url.out()), 0);
    if (!row.expected) {
      EXPECT_EQ(url.get(), nullptr);
      continue;
    }
    const std::string maker = row.user ? UserMaker() : SharedMaker();
    EXPECT_EQ(Trimmed(PathOf(url)), maker + "/" + row.expected);
  }
}

TEST(ProductFolders, TheCreateFlagMakesTheFolderAndReportsAFailureToMakeIt) {
  __ZRProduct* product = Product("Corvane Develop");
  const std::string productFolder = UserMaker() + "/Corvane Develop 2017";
  const std::string category = "Create " + std::to_string(getpid());
  const std::string presets = productFolder + "/Presets/" + category;
  std::filesystem::remove_all(presets);
  Owned<CFStringRef> sub(Cf(category));

  Owned<CFURLRef> url;
  ASSERT_EQ(ZRProductGetSupportURLCopy(product, true, 3, sub, false, url.out()), 0);
  EXPECT_EQ(Trimmed(PathOf(url)), presets);
  EXPECT_FALSE(Exists(presets)) << "without the flag nothing is made";
  ASSERT_EQ(ZRProductGetSupportURLCopy(product, true, 3, sub, true, url.out()), 0);
  EXPECT_TRUE(IsFolder(presets));

  // A file where the folder should be: the creation fails, and so does the call.
  std::filesystem::remove_all(productFolder + "/Tutorial");
  WriteFile(productFolder + "/Tutorial", "not a folder");
  const int32_t result = ZRProductGetSupportURLCopy(product, true, 12, nullptr, true, url.out());
  EXPECT_NE(result, 0);
  EXPECT_EQ(url.get(), nullptr);
  ASSERT_EQ(ZRProductGetSupportURLCopy(product, true, 12, nullptr, false, url.out()), 0);
  EXPECT_NE(url.get(), nullptr) << "without the flag the place is still named";
  std::filesystem::remove_all(productFolder + "/Tutorial");
  std::filesystem::remove_all(presets);

  // The file form: the folder, then the name.
  ASSERT_EQ(ZRProductGetSupportFileUrlCopy(product, true, 16, nullptr, CFSTR("lens.plist"), true, url.out()), 0);
  EXPECT_EQ(PathOf(url), productFolder + "/Lens Presets/lens.plist");
  EXPECT_TRUE(IsFolder(productFolder + "/Lens Presets"));
}

// Sub-paths, file names and preset names come from files and users: each must stay one
// path component inside its folder.
TEST(ProductFolders, NamesThatWouldLeaveTheirFolderAreRefused) {
  __ZRProduct* product = Product("Corvane Resize");
  const UniChar withNul[] = {'a', 0, 'b'};
  Owned<CFStringRef> nulName(CFStringCreateWithCharacters(kCFAllocatorDefault, withNul, 3));
  const CFStringRef hostile[] = {CFSTR(".."), CFSTR("."), CFSTR("a/b"), CFSTR("../../etc"), CFSTR("/"), nulName};
  for (CFStringRef name : hostile) {
    SCOPED_TRACE(Utf8(name));
    LogCapture log;
    Owned<CFURLRef> url;
    EXPECT_EQ(ZRProductGetSupportURLCopy(product, true, 3, name, false, url.out()), 1005);
    EXPECT_EQ(url.get(), nullptr);
    EXPECT_EQ(ZRProductGetSupportURLCopy(product, true, 15, name, true, url.out()), 1005);
    EXPECT_EQ(url.get(), nullptr);
    EXPECT_EQ(ZRProductGetSupportFileUrlCopy(product, true, 1, nullptr, name, false, url.out()), 1005);
    EXPECT_EQ(url.get(), nullptr);
    EXPECT_EQ(ZRProductCreatePresetPath(product, nullptr, name, false, url.out()), 1005);
    EXPECT_EQ(url.get(), nullptr);
    EXPECT_EQ(ZRProductCreatePresetPath(product, name, CFSTR("Fine"), true, url.out()), 1005);
    EXPECT_EQ(url.get(), nullptr);
    EXPECT_GE(log.events(1005), 5);
  }
  Owned<CFURLRef> url;
  EXPECT_EQ(ZRProductGetSupportFileUrlCopy(product, true, 1, nullptr, CFSTR(""), false, url.out()), 1005);
  EXPECT_EQ(ZRProductGetSupportFileUrlCopy(product, true, 17, nullptr, CFSTR("x"), false, url.out()), 1005)
      << "a kind without a folder has no file";
  EXPECT_EQ(ZRProductGetSupportURLCopy(nullptr, true, 1, nullptr, false, url.out()), 1005);
  EXPECT_EQ(url.get(), nullptr);
}

TEST(ProductFolders, PresetPaths) {
  __ZRProduct* resize = Product("Corvane Resize");
  ScopedLanguage language(kZRLocaleLanguageCodeEN);
  Owned<CFURLRef> url;
  ASSERT_EQ(ZRProductCreatePresetPath(resize, CFSTR("Prints"), CFSTR("A4 Poster"), false, url.out()), 0);
  EXPECT_EQ(PathOf(url), UserMaker() + "/Corvane Resize 2017/Presets/Prints/A4 Poster.ZRResize");
  ASSERT_EQ(ZRProductCreatePresetPath(resize, CFSTR("Prints"), CFSTR("A4 Poster"), true, url.out()), 0);
  EXPECT_EQ(PathOf(url), SharedMaker() + "/Corvane Resize 2017/FactoryPresets/Prints/A4 Poster.ZRResize");
  ASSERT_EQ(ZRProductCreatePresetPath(resize, nullptr, CFSTR("Plain"), false, url.out()), 0);
  EXPECT_EQ(PathOf(url), UserMaker() + "/Corvane Resize 2017/Presets/Plain.ZRResize");
  // A product without preset files has no preset path.
  LogCapture log;
  EXPECT_EQ(ZRProductCreatePresetPath(Product("Corvane Lumex"), nullptr, CFSTR("Plain"), false, url.out()), 1025);
  EXPECT_EQ(url.get(), nullptr);
  EXPECT_EQ(log.events(1025), 1);
}

TEST(ProductFolders, ActiveProductsAreThoseWithASharedProductFolderInTableOrder) {
  std::filesystem::create_directories(SharedMaker() + "/Corvane Browse 2017");
  std::filesystem::create_directories(SharedMaker() + "/Corvane Layers 2017");
  std::filesystem::remove_all(SharedMaker() + "/Kestin Watermark 2017");
  // A file of a product's name is not its folder.
  std::filesystem::remove_all(SharedMaker() + "/Corvane Portrait 2017");
  WriteFile(SharedMaker() + "/Corvane Portrait 2017", "");

  Owned<CFArrayRef> active(ZRProductGetActiveProductsCopy());
  ASSERT_NE(active.get(), nullptr);
  const CFRange all = CFRangeMake(0, CFArrayGetCount(active));
  const CFIndex layers = CFArrayGetFirstIndexOfValue(active, all, Product("Corvane Layers"));
  const CFIndex browse = CFArrayGetFirstIndexOfValue(active, all, Product("Corvane Browse"));
  EXPECT_NE(layers, -1);
  EXPECT_NE(browse, -1);
  EXPECT_LT(layers, browse);
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(active, all, Product("Kestin Watermark")), -1);
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(active, all, Product("Corvane Portrait")), -1);
  std::filesystem::remove(SharedMaker() + "/Corvane Portrait 2017");
}

// ---- Running instances -------------------------------------------------------------------------

TEST(ProductPort, ServerDataFileGivesThePortOnlyWhileItsProcessLives) {
  __ZRProduct* product = Product("Corvane Layers");
  const std::string file = UserMaker() + "/Corvane Layers 2017/ServerData.plist";

  ASSERT_EQ(ZRUtilsWriteServerData(kZRProductKestinLayers, 4321), 0);
  for (ZRProductIPCPortSrcType source : {1, 2}) {
    int32_t pid = -5, port = -5;
    EXPECT_EQ(ZRProductGetIPCPort2(product, source, pid, port), 0) << source;
    EXPECT_EQ(port, 4321);
    EXPECT_EQ(pid, getpid());
  }
  int32_t pid = -5, port = -5;
  EXPECT_EQ(ZRProductGetIPCPort(product, pid, port), 0);
  EXPECT_EQ(port, 4321);

  // A file left behind by a process that has ended.
  WriteFile(file, ServerDataXML(4321, ReapedChildPid()));
  EXPECT_EQ(ZRProductGetIPCPort2(product, 2, pid, port), 0);
  EXPECT_EQ(port, 0);
  EXPECT_EQ(pid, 0);

  // A missing file is the read's failure.
  ASSERT_EQ(ZRUtilsDeleteServerData(kZRProductKestinLayers), 0);
  port = 99;
  EXPECT_EQ(ZRProductGetIPCPort2(product, 2, pid, port), ENOENT);
  EXPECT_EQ(port, 0);
}

TEST(ProductPort, AnUnknownSourceGivesMinusOneAndLeavesThePort) {
  for (ZRProductIPCPortSrcType source : {0, 4, -1}) {
    int32_t pid = 77, port = 1234;
    EXPECT_EQ(ZRProductGetIPCPort2(Product("Corvane Lumex"), source, pid, port), -1);
    EXPECT_EQ(pid, 0);
    EXPECT_EQ(port, 1234);
  }
  int32_t pid = 77, port = 1234;
  EXPECT_EQ(ZRProductGetIPCPort2(nullptr, 2, pid, port), 1005);
  EXPECT_EQ(pid, 0);
}

TEST(ProductLaunch, AProductThatIsNotInstalledCannotBeLaunched) {
  int32_t pid = 0;
  // The applications folder holds no "Filter Test 2017" here.
  ASSERT_FALSE(Exists("/opt/Filter Test 2017"));
  EXPECT_EQ(ZRProductLaunch(Product("Filter Test"), nullptr, 0x10000, &pid), ENOENT);
  EXPECT_EQ(pid, 0);
}

namespace {

// Waits (bounded) for a file a started program writes; its text, or empty.
std::string AwaitFile(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(path);
    std::string text;
    if (in && std::getline(in, text) && !text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

CFURLRef ProgramURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), false);
}

}  // namespace

// The application may live outside the install folder: a launch starts the program the
// caller's record names while it is an executable file, else the one a running instance of
// this user was started from, else the install folder's.
TEST(ProductLaunch, TheRecordedProgramComesFirstThenTheRunningInstancesOwn) {
  __ZRProduct* product = Product("Filter Test");
  const std::string folder = DataHome() + "/launch-test";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(UserMaker() + "/Filter Test 2017");
  const std::string recorded = folder + "/recorded-app", marker = folder + "/marker";
  WriteFile(recorded, "#!/bin/sh\necho recorded \"$@\" > '" + marker + "'\n");
  std::filesystem::permissions(recorded, std::filesystem::perms::owner_all);

  CFURLRef url = ProgramURL(recorded);
  ASSERT_EQ(ZRProductSetLaunchURL(product, url), 0);
  CFRelease(url);
  const void* first[] = {CFSTR("--one")};
  CFArrayRef items = CFArrayCreate(nullptr, first, 1, &kCFTypeArrayCallBacks);
  int32_t pid = 0;
  ASSERT_EQ(ZRProductLaunch(product, items, 0x10000, &pid), 0);
  CFRelease(items);
  EXPECT_EQ(AwaitFile(marker), "recorded --one");

  // A running instance, from a program of its own place (a copy of the shell), whose
  // server-data file is published.
  const std::string running = folder + "/running-app";
  std::filesystem::copy_file("/bin/sh", running, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(running, std::filesystem::perms::owner_all);
  const pid_t instance = fork();
  ASSERT_GE(instance, 0);
  if (instance == 0) {
    // A group of its own, so that its sleep goes with it at the end.
    setpgid(0, 0);
    execl(running.c_str(), running.c_str(), "-c", "sleep 30; true", static_cast<char*>(nullptr));
    _exit(127);
  }
  WriteFile(UserMaker() + "/Filter Test 2017/ServerData.plist", ServerDataXML(4321, instance));
  // The recorded program is gone: the instance's program is started instead.
  std::filesystem::remove(recorded);
  const std::string second = folder + "/second";
  CFStringRef script = CFStringCreateWithCString(nullptr, ("echo running > '" + second + "'").c_str(), kCFStringEncodingUTF8);
  const void* arguments[] = {CFSTR("-c"), script};
  items = CFArrayCreate(nullptr, arguments, 2, &kCFTypeArrayCallBacks);
  // Once the child runs the copy (until its exec it is this test program).
  std::error_code ignored;
  for (int i = 0; i < 500 && std::filesystem::read_symlink("/proc/" + std::to_string(instance) + "/exe", ignored) != running; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ZRProductLaunch(product, items, 0x10000, &pid), 0);
  EXPECT_EQ(AwaitFile(second), "running");
  CFRelease(items);
  CFRelease(script);

  // Neither: the install folder, where it is not.
  kill(-instance, SIGKILL);
  waitpid(instance, nullptr, 0);
  ASSERT_EQ(ZRProductSetLaunchURL(product, nullptr), 0);
  EXPECT_EQ(ZRProductLaunch(product, nullptr, 0x10000, &pid), ENOENT);
  std::filesystem::remove(UserMaker() + "/Filter Test 2017/ServerData.plist");
  EXPECT_EQ(ZRProductSetLaunchURL(nullptr, nullptr), 1005);
}

// ---- Service discovery -------------------------------------------------------------------------

namespace {

class ProductDiscoveryTest : public AvahiDaemonTest {};

}  // namespace

TEST_F(ProductDiscoveryTest, APublishedProductIsFoundByItsDisplayName) {
  // The record's display name is made unique to this process, so that test processes
  // running side by side never meet; it is put back at the end.
  __ZRProduct* product = Product("Filter Test");
  const std::string name = "Filter Test " + std::to_string(getpid());
  const uint16_t publishedPort = static_cast<uint16_t>(20000 + getpid() % 20000);
  Owned<CFStringRef> nameText(Cf(name));
  product->SetDisplayName(nameText);

  auto* publisher = new BaseNetService();
  ASSERT_EQ(publisher->Init(CFSTR("local"), nameText, CFSTR("_mavrel._tcp."), publishedPort, true), 0);
  ASSERT_EQ(publisher->Publish(), 0);

  // Each browse waits only 100 milliseconds, which a loaded machine can overrun.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int32_t result = -1, pid = 77, port = 0;
  while (std::chrono::steady_clock::now() < limit) {
    result = ZRProductGetIPCPort2(product, 3, pid, port);
    if (result == 0 && port == publishedPort) break;
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(port, publishedPort);
  EXPECT_EQ(pid, 0) << "discovery knows no process id";

  // A product that nobody publishes: found nothing, 0, and the port is not written.
  Owned<CFStringRef> otherName(Cf(name + " absent"));
  product->SetDisplayName(otherName);
  bool browsed = false;
  while (!browsed && std::chrono::steady_clock::now() < limit + std::chrono::seconds(10)) {
    port = 4242;
    result = ZRProductGetIPCPort2(product, 3, pid, port);
    ASSERT_TRUE(result == 0 || result == BaseNetService::kNoReplyErr) << result;
    browsed = result == 0;
    EXPECT_EQ(port, 4242);
  }
  EXPECT_TRUE(browsed);

  publisher->Release();
  product->SetDisplayName(CFSTR("Filter Test 2017"));
}

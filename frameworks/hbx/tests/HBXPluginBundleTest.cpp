/*
 * Loads small module bundles from disk through HBXPluginBundle::load and checks what comes back:
 * the bundle, the failure code, the log and whether the code stays mapped in the process. An
 * accepted bundle must hand out its one module and leave the code loaded after the bundle object
 * is released. A refused one must give a null bundle, name its reason once in the log and be
 * unloaded again. Folders that are broken, absent or not named at all must fail as well.
 */
#include "ZRTestPaths.h"
#include <HBX/HBXPluginBundle.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>

#include "ZRTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using zrtest::Owned;

std::string BundlePath(const char* name) { return std::string(zrTestPath("HBX_TEST_BUNDLES_DIR")) + "/" + name + ".hbxplugin"; }

// The shared object lies directly in the bundle folder under the same name, so HBXOldModule gives
// HBXOldModule.hbxplugin/HBXOldModule.so.
std::string SharedObjectPath(const char* name) { return BundlePath(name) + "/" + name + ".so"; }

// Whether the shared object is mapped in the process (without loading it).
bool IsMapped(const std::string& path) {
  // With RTLD_NOLOAD, dlopen gives a handle only for an object that is already loaded. That handle
  // counts as a reference, so it is closed again; otherwise the probe itself would keep the object
  // mapped.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

TEST(HBXPluginBundle, AcceptedBundleMakesItsModule) {
  Owned<CFURLRef> url(zrtest::FileURL(BundlePath("HBXGoodModule"), true));
  HBXPluginBundle* bundle = nullptr;
  HBXPluginLoadError error;
  ASSERT_EQ(0, HBXPluginBundle::load(url.get(), bundle, &error));
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(kHBXPluginLoadAccepted, error.failure);
  EXPECT_EQ(kHBXAPIVersion, bundle->apiVersion());
  EXPECT_EQ("com.mavrelsoftware.test.HBXGoodModule", zrtest::Utf8(CFBundleGetIdentifier(bundle->bundle())));

  HBXPluginInterface* module = bundle->createInstance();
  ASSERT_NE(nullptr, module);
  HBXPluginInfo info;
  ASSERT_EQ(0, module->info(info));
  EXPECT_EQ(QStringLiteral("com.mavrelsoftware.test.module"), info.pluginID);
  EXPECT_TRUE(info.appliesInBatch);
  // A second call gives the same module, not a new one.
  EXPECT_EQ(module, bundle->createInstance());

  // The module outlives the bundle object: its code stays loaded.
  bundle->Release();
  EXPECT_TRUE(IsMapped(SharedObjectPath("HBXGoodModule")));
  // Runs the module's own code after the release, which would not work if that code had been
  // unmapped.
  EXPECT_EQ(0, module->info(info));
}

struct Refusal {
  const char* bundle;
  HBXPluginLoadFailure failure;
  // The version the error must report; it stays 0 for the two bundles that lack an export.
  int32_t apiVersion;
  const char* reason;
};

const Refusal kRefusals[] = {
    {"HBXOldModule", kHBXPluginLoadWrongAPIVersion, 307, "its interface version is 307, the host's is 308"},
    {"HBXNoCreateModule", kHBXPluginLoadNoCreateInstance, 0, "it does not export CreateInstance"},
    {"HBXNoVersionModule", kHBXPluginLoadNoGetAPIVersion, 0, "it does not export GetAPIVersion"},
};

TEST(HBXPluginBundle, RefusedBundlesAreLoggedAndUnloaded) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.bundle);
    Owned<CFURLRef> url(zrtest::FileURL(BundlePath(refusal.bundle), true));
    zrtest::LogCapture log;
    // Starts as a made-up address that is not null, so the check below proves that a failed load
    // clears it. It is only compared, never followed.
    HBXPluginBundle* bundle = reinterpret_cast<HBXPluginBundle*>(1);
    HBXPluginLoadError error;
    EXPECT_EQ(-1, HBXPluginBundle::load(url.get(), bundle, &error));
    EXPECT_EQ(nullptr, bundle);
    EXPECT_EQ(refusal.failure, error.failure);
    EXPECT_EQ(refusal.apiVersion, error.apiVersion);
    EXPECT_EQ(1, log.count(refusal.reason)) << log.all();
    EXPECT_EQ(1, log.count(refusal.bundle)) << log.all();
    EXPECT_FALSE(IsMapped(SharedObjectPath(refusal.bundle)));
  }
}

TEST(HBXPluginBundle, FoldersThatAreNoModuleBundles) {
  zrtest::TempFolder folder;
  // A bundle whose executable is not there, and one whose "shared object" is text.
  const std::string noCode = folder.path("NoCode.hbxplugin");
  const std::string broken = folder.path("Broken.hbxplugin");
  for (const auto& [path, executable] : {std::pair{noCode, "Missing.so"}, std::pair{broken, "Broken.so"}}) {
    ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    // The temporary stream closes at the end of the statement, so the property list is on disk
    // before the bundle is loaded.
    std::ofstream(path + "/Info.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>"
        << executable << "</string></dict></plist>";
  }
  // This file exists but is no library, while Missing.so is never written. Both cases must end in
  // the same failure code and log text.
  std::ofstream(broken + "/Broken.so") << "not a shared object";

  for (const std::string& path : {noCode, broken}) {
    Owned<CFURLRef> url(zrtest::FileURL(path, true));
    HBXPluginBundle* bundle = nullptr;
    HBXPluginLoadError error;
    // A new capture for each folder, so the count of 1 covers that load alone.
    zrtest::LogCapture log;
    EXPECT_EQ(-1, HBXPluginBundle::load(url.get(), bundle, &error)) << path;
    EXPECT_EQ(nullptr, bundle);
    EXPECT_EQ(kHBXPluginLoadNoSharedObject, error.failure) << path;
    EXPECT_EQ(1, log.count("its shared object is missing or cannot be opened")) << log.all();
  }

  Owned<CFURLRef> missing(zrtest::FileURL(folder.path("Missing.hbxplugin"), true));
  HBXPluginBundle* bundle = nullptr;
  HBXPluginLoadError error;
  EXPECT_NE(0, HBXPluginBundle::load(missing.get(), bundle, &error));
  EXPECT_EQ(kHBXPluginLoadNoBundle, error.failure);
  // Both the URL and the error argument may be null: the call still returns a failure and leaves
  // the bundle null.
  EXPECT_NE(0, HBXPluginBundle::load(nullptr, bundle, nullptr));
  EXPECT_EQ(nullptr, bundle);
}

}  // namespace

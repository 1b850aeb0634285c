// The bundle as the module manager loads it: the two entry points, the version and the one
// plug-in object, and the description record.
#include "ModuleTestSupport.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>

#include <ZRTestPaths.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResizeBundle, LoadsWithVersion308AndOneObject) {
  krtest::App();
  const std::string path = std::string(zrTestPath("KR_BUNDLE_DIR")) + "/KestinResize.so";
  // RTLD_NOW resolves every function at load time, so an undefined one fails here with the text of
  // dlerror() and not at a later call. RTLD_LOCAL keeps the bundle's symbols out of the global
  // scope.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, handle) << dlerror();
  auto version = reinterpret_cast<HBXGetAPIVersionProc>(dlsym(handle, "GetAPIVersion"));
  auto create = reinterpret_cast<HBXCreateInstanceProc>(dlsym(handle, "CreateInstance"));
  ASSERT_NE(nullptr, version);
  ASSERT_NE(nullptr, create);
  EXPECT_EQ(308, version());
  HBXPluginInterface* first = create();
  ASSERT_NE(nullptr, first);
  // A second call must hand out the same object, not a new one.
  EXPECT_EQ(first, create());
  EXPECT_EQ(308, version());
  HBXPluginInfo info;
  ASSERT_EQ(0, first->info(info));
  EXPECT_EQ(QStringLiteral("Resize"), info.buttonName);
  EXPECT_EQ(QStringLiteral("ZRResize"), info.presetExtension);
  EXPECT_EQ(QStringLiteral("Done"), info.doneText);
  EXPECT_TRUE(info.appliesInBatch);
  EXPECT_TRUE(info.resizeStep);
  EXPECT_FALSE(info.pluginID.isEmpty());
  // Looks for a C++ method of the plug-in class by its mangled name. A null result means the
  // symbol is not exported, which keeps the class internal to the bundle.
  EXPECT_EQ(nullptr, dlsym(handle, "_ZN8KRPlugin8instanceEv")) << "nothing but the entry points leaves the bundle";
}

}  // namespace

// The bundle "Corvane Resize" as the host loads it: its shared object exports the format
// entry, and our host saves and opens a KWAV file through it.
#include "ZRTestPaths.h"
#include <PSEmulator/PSEmulatorHost.h>
#include <ZRCore/ZRUtils.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

TEST(BundleFormatTest, HostSavesAndOpensThroughTheBundlesEntry) {
  void* library = dlopen(zrTestPath("CORVANE_RESIZE_OBJECT"), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, library) << dlerror();
  auto entry = reinterpret_cast<PSFormatEntry>(dlsym(library, "KestinResizeMainEngineFormat"));
  ASSERT_NE(nullptr, entry);

  PSEmulatorHost::Reset();
  ZRUtilsSetMessageBoxHandler([](CFStringRef, CFStringRef) {});
  PSEmuContent content;
  content.width = 33;
  content.height = 21;
  content.mode = 1;
  content.colourPlanes = 1;
  PSEmuLayer background;
  background.id = 1;
  background.background = true;
  background.colour.push_back(content.BlankPlane());
  for (size_t i = 0; i < background.colour[0].bytes.size(); ++i) background.colour[0].bytes[i] = uint8_t(i * 7);
  content.layers.push_back(background);
  content.targetIDs = {1};
  int32_t saved = 0, opened = 0;
  ASSERT_EQ(0, PSEmulatorHost::AddDocument(content, u"grey", &saved));
  const char* dir = getenv("TMPDIR");
  const std::string path = std::string(dir ? dir : "/tmp") + "/bundle.kwv";
  std::string error;
  ASSERT_EQ(0, PSEmulatorHost::SaveWithFormat(entry, saved, path, error)) << error;
  ASSERT_EQ(0, PSEmulatorHost::OpenWithFormat(entry, path, &opened, error)) << error;
  EXPECT_EQ(content.layers[0].colour[0].bytes, PSEmulatorHost::Document(opened)->content.layers[0].colour[0].bytes);
  ZRUtilsSetMessageBoxHandler(nullptr);
  PSEmulatorHost::Reset();
  // The bundle stays loaded for the process, as in a host: what it keeps for the process
  // (its message texts, its suites) stays with it.
}

}  // namespace

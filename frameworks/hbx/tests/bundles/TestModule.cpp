// A module bundle for the loader's tests. The build makes several bundles of this file:
// TEST_API_VERSION sets what GetAPIVersion answers, TEST_WITHOUT_CREATE_INSTANCE and
// TEST_WITHOUT_API_VERSION leave an entry point out.
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>

#ifndef TEST_API_VERSION
#define TEST_API_VERSION 308
#endif

namespace {

class TestModule : public HBXPluginInterface {
 public:
  int32_t info(HBXPluginInfo& info) override {
    info.name = QStringLiteral("Test Module");
    info.pluginID = QStringLiteral("com.mavrelsoftware.test.module");
    info.appliesInBatch = true;
    return 0;
  }
};

}  // namespace

#ifndef TEST_WITHOUT_CREATE_INSTANCE
extern "C" HBX_EXPORT HBXPluginInterface* CreateInstance() {
  static TestModule module;
  return &module;
}
#endif

#ifndef TEST_WITHOUT_API_VERSION
extern "C" HBX_EXPORT int GetAPIVersion() { return TEST_API_VERSION; }
#endif

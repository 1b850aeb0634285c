// A module bundle for the module manager's tests. The build makes several of this file:
// TEST_API_VERSION sets what GetAPIVersion answers, TEST_PLUGIN_ID the module identifier
// (empty for the refusal), TEST_BUTTON_NAME the button, TEST_EXTENSION the preset
// extension and TEST_ANY_PRODUCT whether it loads in a product restricted to another module.
// The module records the presets it is given in the environment variable
// KL_TEST_IMPORTED_<identifier's last part>, so the test can see which module got which,
// and counts its activations in KL_TEST_ACTIVATED_<identifier's last part>.
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXRunInfo.h>

#include <QByteArray>
#include <QStringList>

#ifndef TEST_API_VERSION
#define TEST_API_VERSION 308
#endif
#ifndef TEST_PLUGIN_ID
#define TEST_PLUGIN_ID "com.mavrelsoftware.hbx.kestinresizeplugin"
#endif
#ifndef TEST_BUTTON_NAME
#define TEST_BUTTON_NAME "Resize"
#endif
#ifndef TEST_EXTENSION
#define TEST_EXTENSION ""
#endif
#ifndef TEST_ANY_PRODUCT
#define TEST_ANY_PRODUCT false
#endif

namespace {

class TestModule : public HBXPluginInterface {
 public:
  int32_t info(HBXPluginInfo& info) override {
    info.name = QStringLiteral("Test ") + QStringLiteral(TEST_BUTTON_NAME);
    info.buttonName = QStringLiteral(TEST_BUTTON_NAME);
    info.pluginID = QStringLiteral(TEST_PLUGIN_ID);
    info.presetExtension = QStringLiteral(TEST_EXTENSION);
    info.loadsInAnyProduct = TEST_ANY_PRODUCT;
    info.appliesInBatch = true;
    return 0;
  }
  int32_t activate(HBXRunInfo&) override {
    const QByteArray name = "KL_TEST_ACTIVATED_" + QByteArray(TEST_PLUGIN_ID).split('.').last();
    qputenv(name.constData(), QByteArray::number(qgetenv(name.constData()).toInt() + 1));
    return 0;
  }
  int32_t importPresets(QStringList files) override {
    const QByteArray name = "KL_TEST_IMPORTED_" + QByteArray(TEST_PLUGIN_ID).split('.').last();
    qputenv(name.constData(), files.join(QLatin1Char('|')).toUtf8());
    return 0;
  }
};

}  // namespace

extern "C" HBX_EXPORT HBXPluginInterface* CreateInstance() {
  static TestModule module;
  return &module;
}

extern "C" HBX_EXPORT int GetAPIVersion() { return TEST_API_VERSION; }

// Legacy effects preset files (".ZREffects" from an old user's disk) converted into a
// preset of an in-memory settings service, as a preset package or the import command
// converts them. Whatever the file holds, the conversion answers 0, 1003 or 1016; a
// success leaves exactly one preset of the name whose settings load into a stack, and a
// failure leaves the service without one.
#include "FuzzHome.h"

#include "PCStackCtrlr.h"
#include "ZRPresetConverter.h"

#include <TestKit/FakeNDService.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <QApplication>
#include <QFile>

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The presets of the user category "Fuzz": their count, and the settings of the first.
int32_t Presets(ZRNDService* service, CFDataRef* first) {
  ZRNDPresetCategory* category = nullptr;
  Check(service->getCategoryByNameCopy(QStringLiteral("User"), QStringLiteral("Fuzz"), category, 0) == 0);
  if (!category) return 0;
  IZRNDServicePresetIterator* presets = nullptr;
  Check(service->presetsByCategoryCopy(category, presets) == 0 && presets);
  const int32_t count = presets->count();
  ZRNDPresetWrapper* preset = presets->next();
  if (first && preset && preset->data()) *first = static_cast<CFDataRef>(CFRetain(preset->data()));
  presets->Release();
  category->Release();
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString home = fuzzHome();
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_legacy_preset";
    static char* argv[] = {name, nullptr};
    auto* application = new QApplication(argc, argv);
    Check(PCStackCtrlr::registerModel() == 0);
    return application;
  }();
  (void)app;

  const QString path = home + QStringLiteral("/preset.ZREffects");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();

  auto* service = new FakeNDService();
  ZRNDService::setSharedInstance(service);
  int32_t result = 0;
  {
    ZRPresetConverter converter;
    result = converter.convertAPreset(QStringLiteral("Fuzz"), QStringLiteral("preset"), path);
  }
  Check(result == 0 || result == 1003 || result == 1016);
  CFDataRef settings = nullptr;
  const int32_t count = Presets(service, &settings);
  Check(count == (result == 0 ? 1 : 0));
  if (result == 0) {
    Check(settings != nullptr);
    auto* stack = new PCStackCtrlr();
    stack->setOrigImageRectAt100(ZRRectF{0, 0, 60, 40});
    Check(stack->configure() == 0);
    Check(stack->loadArchive(settings) == 0);
    stack->Release();
  }
  if (settings) CFRelease(settings);
  ZRNDService::setSharedInstance(nullptr);
  service->Release();
  return 0;
}

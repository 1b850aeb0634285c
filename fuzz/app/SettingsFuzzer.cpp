// The product's settings store as another program or an earlier version may have left it:
// every key is read with its type and default, migrations run, and the store is written.
#include "FuzzHome.h"
#include "KLHostConfig.h"
#include "KLSettings.h"

#include <HBX/HBXSettings.h>

#include <QCoreApplication>
#include <QFile>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzHome();
  static int argc = 1;
  static char name[] = "fuzz_app_settings";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  static KLHostConfig config(QStringLiteral("Corvane Lumex"));
  HBXSettings* probe = nullptr;
  if (HBXSettings::create(QStringLiteral("CorvaneLumex2017"), probe) != 0) return 0;
  const QString path = probe->fileName();
  delete probe;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  KLSettings settings(&config);
  settings.readSettings();
  settings.getHorzSplitterSizes();
  settings.nextUpdateCheckDateTime();
  settings.writeSettings();
  return 0;
}

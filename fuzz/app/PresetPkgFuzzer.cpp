// Preset packages (".zrpreset" zip archives from outside) installed for a few products:
// the walk over any entries, the checks that refuse names and kinds of entries, and the
// writes into the support folders. Whatever the archive holds, nothing may be written
// beside the data folders, and the run's private extraction folder must be gone after it.
#include "FuzzHome.h"

#include "KLPresetPkgMgr.h"

#include <ZRCore/ZRProduct.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

namespace {

__ZRProduct* product(const char* name) {
  CFStringRef key = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  __ZRProduct* found = ZRProductGetProduct(key);
  CFRelease(key);
  return found;
}

QStringList rootEntries(const QString& root) {
  return QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString home = fuzzHome();
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_app_preset_pkg";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  static const QStringList expected = [] {
    QDir().mkpath(home + QStringLiteral("/in"));
    return rootEntries(home);
  }();
  KLPresetPkgMgr* manager = KLPresetPkgMgr::sharedInstance();
  manager->activeProducts = [] {
    return QList<__ZRProduct*>{product("Corvane Resize"), product("Corvane B&W"), product("Corvane Develop")};
  };
  // Small bounds: an entry that inflates far spends no time on the disk.
  manager->maxEntryBytes = 1 << 20;
  manager->maxPackageBytes = 4 << 20;

  const QString path = home + QStringLiteral("/in/fuzz.zrpreset");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  manager->install({path}, false);

  if (rootEntries(home) != expected) __builtin_trap();
  if (!QDir(QDir::tempPath()).entryList({QStringLiteral("zrpreset-*")}, QDir::AllEntries).isEmpty()) __builtin_trap();
  QDir(home + QStringLiteral("/data")).removeRecursively();
  QDir().mkpath(home + QStringLiteral("/data"));
  return 0;
}

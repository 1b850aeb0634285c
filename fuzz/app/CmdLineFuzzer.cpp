// "CmdLineArgs.plist": read for the product, then parsed like a command line and sorted into
// an open request.
#include "FuzzHome.h"
#include "KLApplication.h"
#include "KLLaunchArguments.h"
#include "KLOpenInfo.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <QFile>

#include <stddef.h>
#include <stdint.h>

// Stores the input where the product looks for its saved arguments, so that it is read through the
// real path lookup. The call to fuzzHome comes first because it redirects HOME and the XDG
// variables that such a lookup depends on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzHome();
  const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(QStringLiteral("Corvane Lumex")).text();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return 0;
  QFile file(folder + QStringLiteral("/CmdLineArgs.plist"));
  // Truncating keeps the tail of a longer, earlier input from following a shorter one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  const QStringList arguments = KLApplication::storedArguments(QStringLiteral("Corvane Lumex"));
  const KLLaunchArguments parsed = KLLaunchArguments::parse(arguments);
  KLOpenInfo info(parsed.openArguments);
  return 0;
}

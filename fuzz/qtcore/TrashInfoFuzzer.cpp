// Trash records from outside: any user can put files into a trash folder.
#include "ZRQtTrashInfo.h"

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = zrqt::parseTrashInfoPath(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  if (path.contains(QChar(0))) __builtin_trap();
  return 0;
}

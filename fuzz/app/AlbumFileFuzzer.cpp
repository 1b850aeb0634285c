// Album files of the albums folder, read by the one-time album import: the reader, the
// member paths it yields, the file written back from what it read, and the album name
// decoded from a file name.
#include "BRAlbum.h"
#include "BRAlbumMgr.h"
#include "FuzzHome.h"

#include <QFile>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzzHome() + QStringLiteral("/fuzz.album");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  auto* album = new BRAlbum();
  if (album->read(ZRQtPath(path)) == 0) {
    (void)album->paths();
    (void)album->write(ZRQtPath(fuzzHome() + QStringLiteral("/back.album")));
  }
  album->Release();
  const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size < 300 ? size : 300));
  const QString decoded = BRAlbumMgr::decodeFileName(name);
  // Whatever a name holds, its file name is one component that names it again.
  if (BRAlbumMgr::decodeFileName(BRAlbumMgr::encodeFileName(decoded)) != decoded) __builtin_trap();
  if (BRAlbumMgr::encodeFileName(decoded).contains(QLatin1Char('/'))) __builtin_trap();
  return 0;
}

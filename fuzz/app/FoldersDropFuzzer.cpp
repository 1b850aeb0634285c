// Data dropped on the folders tree: a text/uri-list from any program, read into the
// addresses the drop carries and worked out into what the drop would do. The first byte
// chooses whether the drag came from the program, whether Control or Alt was held and
// whether the row is the drop row; the rest is the list. Whatever the list holds, only
// absolute local paths come out, and nothing is ever moved or copied into itself.
#include "BRFoldersPaneDrop.h"
#include "BRFoldersPaneModelNode.h"
#include "FuzzHome.h"

#include <QDir>
#include <QMimeData>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const QString target = [] {
    const QString folder = fuzzHome() + QStringLiteral("/target");
    QDir().mkpath(folder + QStringLiteral("/inner"));
    return folder;
  }();
  const uint8_t flags = data[0];
  QMimeData mime;
  mime.setData(QStringLiteral("text/uri-list"),
               QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1)));
  const QList<QUrl> urls = mime.urls();
  const int nodeType = (flags & 4) ? kBRFoldersNodeDropTarget : kBRFoldersNodeFolder;
  const ZRQtPath folder((flags & 8) ? target + QStringLiteral("/inner") : target, true);
  const BRFoldersPaneDrop::Plan plan = BRFoldersPaneDrop::plan(urls, (flags & 1) != 0, (flags & 2) != 0, nodeType, folder);
  for (const QString& name : plan.names)
    if (!name.startsWith(QLatin1Char('/')) || name.contains(QChar(0))) __builtin_trap();
  for (const ZRQtPath& source : plan.sources)
    if (folder.startsWith(source)) __builtin_trap();
  if (plan.action == BRFoldersPaneDrop::kMove && ((flags & 1) == 0 || (flags & 2) != 0)) __builtin_trap();
  return 0;
}

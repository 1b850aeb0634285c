#include "HBXAssetFiles.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRPathComponent.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace hbxasset {

bool entryExists(const QString& path) {
  struct stat info;
  return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QStringList itemExtensions(int32_t standardKind, const QString& presetExt) {
  if (standardKind == 3) return presetExt.isEmpty() ? QStringList() : QStringList{presetExt.toLower()};
  return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tif"),
          QStringLiteral("tiff")};
}

int32_t removeTree(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isSymLink()) return QFile::remove(folder) ? 0 : (errno != 0 ? errno : kZRUnexpectedErr);
  if (!info.exists()) return 0;
  // QDir::removeRecursively removes links inside as entries and does not descend through
  // them; the folder itself was checked above.
  if (QDir(folder).removeRecursively()) return 0;
  return errno != 0 ? errno : kZRUnexpectedErr;
}

}  // namespace hbxasset

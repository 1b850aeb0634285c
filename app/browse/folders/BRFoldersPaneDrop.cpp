#include "BRFoldersPaneDrop.h"

#include "BRFoldersPaneModelNode.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QStringList BRFoldersPaneDrop::localNames(const QList<QUrl>& urls) {
  QStringList names;
  for (const QUrl& url : urls) {
    // Files of this machine only: an address naming another host is not a local file.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) continue;
    // A path of this file system starts at its root: QDir takes ":" names (resources) as
    // absolute too, and cleaning may turn a name into a relative one.
    const QString name = url.toLocalFile();
    if (!name.startsWith(QLatin1Char('/')) || name.contains(QChar(0))) continue;
    const QString clean = QDir::cleanPath(name);
    if (!clean.startsWith(QLatin1Char('/'))) continue;
    names.append(clean);
  }
  return names;
}

bool BRFoldersPaneDrop::sameFileSystem(const QString& a, const QString& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(QFile::encodeName(a).constData(), &first) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &second) != 0) return false;
  return first.st_dev == second.st_dev;
}

BRFoldersPaneDrop::Plan BRFoldersPaneDrop::plan(const QList<QUrl>& urls, bool internal, bool copyHeld,
                                                int targetNodeType, const ZRQtPath& target) {
  Plan plan;
  plan.names = localNames(urls);
  plan.target = target;
  if (plan.names.isEmpty()) {
    plan.reason = QStringLiteral("no local files");
    return plan;
  }
  if (targetNodeType == kBRFoldersNodeDropTarget) {
    plan.action = kCatalogue;
    return plan;
  }
  if (target.isEmpty()) {
    plan.reason = QStringLiteral("Empty target path, ignoring drop");
    return plan;
  }
  // Only a drag inside the program may move; one from outside always copies.
  const bool copy = copyHeld || !internal || !sameFileSystem(plan.names.first(), target.text());
  for (const QString& name : plan.names) {
    const ZRQtPath source(name, ZRQtPathUtils::isFolder(name));
    // A folder cannot go into itself or below itself.
    if (target.startsWith(source)) continue;
    plan.sources.append(source);
  }
  if (plan.sources.isEmpty()) {
    plan.action = kSelectTarget;
    plan.reason = QStringLiteral("Empty source paths, ignoring drop");
    return plan;
  }
  plan.action = copy ? kCopy : kMove;
  return plan;
}

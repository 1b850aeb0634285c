/*
 * Decides which directory entries are let through: hidden names need mShowHidden, and files must
 * also match the extension list unless it is empty. Entries that are neither folder nor file are
 * refused.
 */
#include <ZRQtBase/ZRQtPathFilter.h>

namespace {

bool isHiddenName(const QString& name) { return name.startsWith('.'); }

}  // namespace

bool ZRQtPathFilter::isDirectoryFiltered(const ZRQtPath& path) const {
  return !mShowHidden && isHiddenName(path.filename());
}

bool ZRQtPathFilter::isFileFiltered(const ZRQtPath& path) const {
  if (!mShowHidden && isHiddenName(path.filename())) return true;
  return !mExtensions.isEmpty() && !hasExtension(path.suffix());
}

bool ZRQtPathFilter::hasExtension(const QString& suffix) const {
  // A file without a suffix never matches, so a non-empty list filters it out.
  return !suffix.isEmpty() && mExtensions.contains(suffix, Qt::CaseInsensitive);
}

bool ZRQtPathFilter::accepts(const QFileInfo& entry) const {
  if (entry.isDir()) return !isDirectoryFiltered(ZRQtPath(entry.absoluteFilePath(), true));
  if (entry.isFile()) return !isFileFiltered(ZRQtPath(entry.absoluteFilePath(), false));
  return false;
}

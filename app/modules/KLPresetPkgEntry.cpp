/*
 * Judges entry names and Unix file types of a package by text and bits alone, without touching the
 * disk. The folder tests rest on the final "/" that marks a folder entry.
 */
#include "KLPresetPkgEntry.h"

#include <sys/stat.h>

bool KLPresetPkgEntry::check(const QString& name, uint32_t externalAttributes, QString* reason) {
  auto refuse = [reason](const char* why) {
    if (reason) *reason = QString::fromLatin1(why);
    return false;
  };
  // Tested before isEmpty(), which is also true for a null name and would give the wrong reason.
  if (name.isNull()) return refuse("a name that is not UTF-8");
  if (name.isEmpty()) return refuse("an empty name");
  if (name.contains(QChar(0))) return refuse("a NUL character in the name");
  if (name.startsWith(QLatin1Char('/'))) return refuse("an absolute name");
  if (name.contains(QLatin1Char('\\'))) return refuse("a backslash in the name");
  const bool folder = isDirectory(name);
  QStringList components = name.split(QLatin1Char('/'));
  // "a/b/" splits into "a", "b" and "", and the last is dropped. "a//" keeps one empty part and is
  // refused.
  if (folder) components.removeLast();  // the empty text after the final "/"
  for (const QString& component : components) {
    if (component.isEmpty()) return refuse("an empty component");
    if (component == QLatin1String(".") || component == QLatin1String("..")) return refuse("a \".\" or \"..\" component");
  }
  // 0x81A40000 gives 0x8000, a regular file. Type 0 means no Unix type was stored, and the name
  // alone decides.
  const uint32_t type = (externalAttributes >> 16) & S_IFMT;
  if (type != 0 && type != (folder ? S_IFDIR : S_IFREG)) return refuse("an entry that is no regular file or folder");
  return true;
}

bool KLPresetPkgEntry::isDirectory(const QString& name) { return name.endsWith(QLatin1Char('/')); }

QString KLPresetPkgEntry::nameFromPath(const QString& name) {
  const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.isEmpty() ? QString() : parts.last();
}

bool KLPresetPkgEntry::isUnder(const QString& name, const QString& folder) {
  // The final "/" in the folder keeps "ab/x" out of "a/", and the size test keeps a folder out of
  // itself.
  return isDirectory(folder) && name.size() > folder.size() && name.startsWith(folder);
}

bool KLPresetPkgEntry::isDirectlyUnder(const QString& name, const QString& folder) {
  if (!isUnder(name, folder)) return false;
  const QString rest = name.mid(folder.size());
  const int slash = rest.indexOf(QLatin1Char('/'));
  return slash < 0 || slash == rest.size() - 1;
}

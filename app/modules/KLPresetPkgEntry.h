// KLPresetPkgEntry: the rules an entry of a preset package must meet before the installer
// looks at it. Packages come from outside, and the names of their entries become folder
// and file names in the user's support folders, so an entry is taken only when:
//  - its name is UTF-8, not absolute, and every component (the parts between "/") is a
//    plain name: not empty (no "//"), not "." or "..", without "\" or NUL;
//  - it is a regular file, or a folder when its name ends with "/" (an entry that carries
//    a Unix file type of a link, a device, a pipe or a socket is refused).
// Everything here is pure and thread-safe.
#pragma once

#include <QString>
#include <QStringList>

#include <stdint.h>

class KLPresetPkgEntry {
 public:
  KLPresetPkgEntry() = delete;

  // Whether the entry may be used; `reason` (may be null) says why not. A null name stands
  // for stored bytes that are not UTF-8. `externalAttributes` is the entry's external
  // attribute word (the Unix mode in its high half).
  static bool check(const QString& name, uint32_t externalAttributes, QString* reason = nullptr);
  // Whether the name ends with "/".
  static bool isDirectory(const QString& name);
  // The last non-empty component of the name ("a/b/" gives "b").
  static QString nameFromPath(const QString& name);
  // Whether `name` lies inside the folder entry `folder` ("a/b/x" in "a/b/").
  static bool isUnder(const QString& name, const QString& folder);
  // Whether `name` stands directly in the folder entry `folder` ("a/b/x" and "a/b/c/" in
  // "a/b/", but not "a/b/c/x").
  static bool isDirectlyUnder(const QString& name, const QString& folder);
};

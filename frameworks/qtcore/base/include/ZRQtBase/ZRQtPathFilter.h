// ZRQtPathFilter: which entries of a folder the browser, the catalogue scans and the
// directory iterator take. A default filter takes every file and folder whose name does
// not begin with "."; a filter with extensions takes only files whose suffix is one of
// them (any case), and folders as before. A plain value; read-only use from several
// threads is safe.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QFileInfo>
#include <QStringList>

class ZRQTBASE_EXPORT ZRQtPathFilter {
 public:
  ZRQtPathFilter() = default;

  // The file extensions taken, without dots ("jpg", "cr2"); empty takes every file.
  const QStringList& extensions() const { return mExtensions; }
  void setExtensions(const QStringList& extensions) { mExtensions = extensions; }
  void addExtension(const QString& extension) { mExtensions.append(extension); }
  // Whether entries whose names begin with "." are taken; false by default.
  bool showHidden() const { return mShowHidden; }
  void setShowHidden(bool show) { mShowHidden = show; }

  // Whether the filter leaves the folder out (true) or takes it (false).
  bool isDirectoryFiltered(const ZRQtPath& path) const;
  // Whether the filter leaves the file out (true) or takes it (false).
  bool isFileFiltered(const ZRQtPath& path) const;
  // Whether the extension list holds the suffix, ignoring case (false for an empty list).
  bool hasExtension(const QString& suffix) const;
  // Whether the entry is taken: a folder or a file by the rules above; other kinds of
  // entries (devices, sockets, broken links) never are.
  bool accepts(const QFileInfo& entry) const;

 private:
  QStringList mExtensions;
  bool mShowHidden = false;
};

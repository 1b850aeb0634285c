// ZRQtDirIterator: the entries of one folder that a path filter takes, sorted by name
// (folders are not entered). The listing is taken when the iterator is made; later
// changes to the folder do not show. A value used by one thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <QList>

class ZRQTBASE_EXPORT ZRQtDirIterator {
 public:
  // The entries of `folder` that `filter` takes, each a path with its folder flag; no
  // entries when the folder cannot be read.
  static ZRQtDirIterator makeIterator(const ZRQtPath& folder, const ZRQtPathFilter& filter);

  bool hasNext() const { return mNext < mEntries.size(); }
  // The next entry; the empty path past the end.
  ZRQtPath next();
  int count() const { return mEntries.size(); }
  const QList<ZRQtPath>& entries() const { return mEntries; }

 private:
  QList<ZRQtPath> mEntries;
  int mNext = 0;
};

// ZRBookmarkManager: the process's bookmarks of folders the program keeps using (the
// browse cache, catalogued folders, folders the user picked) and their check-outs. There
// is no sandbox on Linux: access is always granted and no security data is needed, so the
// manager only keeps one bookmark per path and counts its uses.
//
// The process's instance is made on first use and never destroyed; a manager of its own (a
// test's) lets its bookmarks go at its end. Every operation may be called from any thread:
// mMutex guards the bookmarks and the entitled paths.
#pragma once

#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtBaseExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFData.h>

#include <QMap>
#include <QMutex>
#include <QSet>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRBookmarkManager {
 public:
  static ZRBookmarkManager* sharedInstance();

  ZRBookmarkManager() = default;
  ~ZRBookmarkManager();
  ZRBookmarkManager(const ZRBookmarkManager&) = delete;
  ZRBookmarkManager& operator=(const ZRBookmarkManager&) = delete;

  // Keeps a bookmark of the path (with its folder flag). An existing one stays unless
  // `replace` is set. 0, or create's failure.
  int32_t addBookmark(const ZRQtPath& path, bool replace);
  // The bookmark kept for the path, lent; null when none.
  ZRBookmark* bookmarkForPath(const ZRQtPath& path) const;
  // Starts a use of the path through its bookmark (made when there is none): the
  // bookmark's check-out result.
  int32_t checkOutPath(const ZRQtPath& path);
  // Ends a use of the path; 0 also when it has no bookmark.
  int32_t checkInPath(const ZRQtPath& path);
  // Whether the process may use the path: always. `data` (may be null) receives null: no
  // access data is needed.
  bool hasSandboxAccess(const ZRQtPath& path, CFDataRef* data) const;
  // Access data for a path the user chose: none are needed; 0 with `data` null.
  int32_t createSecurityToken(const ZRQtPath& path, CFDataRef& data);
  // Remembers a folder the user granted; isEntitledPath tells whether a path is one of
  // them or lies below one.
  void addEntitledPath(const ZRQtPath& path);
  bool isEntitledPath(const ZRQtPath& path) const;

 private:
  mutable QMutex mMutex;              // guards the two members below
  QMap<ZRQtPath, ZRBookmark*> mBookmarks;  // one reference each
  QSet<ZRQtPath> mEntitled;
};

// BRAlbumItem: one member of an album file: the bookmark of the photo file and the date it
// was added. The member's path is never stored apart from the bookmark; it is always read
// from it.
//
// Reference counted (CBaseCore); the album that holds it keeps one reference. The fields
// are written while the album is built or under its write lock and read under its read
// lock (BRAlbum); the bookmark guards itself.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <QDateTime>

class ZRBookmark;

class BRAlbumItem : public CBaseCore {
 public:
  BRAlbumItem() = default;

  // The member's file: empty without a bookmark, or when the bookmark holds no access yet
  // and checking it out fails (the file is not there). Its volume is determined.
  ZRQtPath path() const;
  // A new bookmark of the path in place of the old one; none when the path cannot be one.
  void setPath(const ZRQtPath& path);
  // Holds the bookmark (retained; null drops the old one).
  void setBookmark(ZRBookmark* bookmark);
  ZRBookmark* bookmark() const { return mBookmark; }

  const QDateTime& dateAdded() const { return mDateAdded; }
  void setDateAdded(const QDateTime& date) { mDateAdded = date; }

 protected:
  ~BRAlbumItem() override;

 private:
  ZRBookmark* mBookmark = nullptr;  // one reference, or null
  QDateTime mDateAdded;
};

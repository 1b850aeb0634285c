// BRAlbum: one album file in memory: its name, its published flag and its members in
// order (BRAlbumItem), with the reader and writer of the album file.
//
// The album file is a property list whose root is a dictionary:
//   "AlbumName"       string   the album's name
//   "AlbumPublished"  boolean  the published flag
//   "AlbumPhotoList"  array of dictionaries, the members in order:
//       "AlbumPhotoPathKey"  the member's bookmark bytes (ZRBookmark::save) as lower-case
//                            hexadecimal text, two digits per byte
//       "AlbumPhotoAddDate"  the date added, QDateTime in its Qt::TextDate form
// Written as XML; read in any property-list form. A missing name reads as empty, a missing
// flag as false, a missing list as no members, a missing or unreadable date as the invalid
// date.
//
// Album files come from outside: the reader takes files of at most kMaxFileBytes, and a
// member that is not a dictionary, whose key is not a string of an even number of
// hexadecimal digits, whose bytes are longer than a bookmark can be, or whose bookmark does
// not load (another version of the byte form, a bad flag) is skipped and counted; the
// other members are read. A root that is not a dictionary leaves the album as it was.
//
// Reference counted (CBaseCore). The member list is guarded by a read-write lock: paths()
// and getContents() read under it, set() and remove() change under it; get() and
// readFromDictionary() take no lock (an album being built or seen by one thread only).
#pragma once

#include "BRAlbumItem.h"

#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFDictionary.h>

#include <QDateTime>
#include <QList>
#include <QReadWriteLock>
#include <QString>

#include <stdint.h>

class ZRDictionary;

class BRAlbum : public CBaseCore {
 public:
  // The largest album file read (bytes): far above any real album's list.
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

  BRAlbum() = default;

  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  bool isPublished() const { return mPublished; }
  void setPublished(bool published) { mPublished = published; }

  // Appends a member of the path dated `date` unless one has the path already (its date
  // stays); an empty path adds nothing.
  void set(const ZRQtPath& path, const QDateTime& date);
  // The first member of the path, or null; the caller holds the lock.
  BRAlbumItem* getByPathNoLock(const ZRQtPath& path) const;
  // Takes out the first member of the path: true when there was one.
  bool remove(const ZRQtPath& path);
  // The members' paths in order (an empty path for a member whose path cannot be had).
  QList<ZRQtPath> paths() const;
  // The members, lent (no references added; the album must outlive the list). 0.
  int32_t get(QList<BRAlbumItem*>& members) const;
  int count() const;

  // The root dictionary of the album file: 0, or 1002 when the member list cannot be made.
  // A member without a bookmark is not written.
  int32_t getContents(ZRDictionary& contents) const;
  // Writes the album file at the path through a temporary file and a rename. 0; 1006
  // (logged) when the contents cannot be made into XML (a name with characters XML cannot
  // hold); the write's errno otherwise. The file at the path is unchanged on failure.
  int32_t write(const ZRQtPath& path) const;
  // Name, flag and members from a root dictionary (borrowed; null reads nothing). Always 0:
  // members that cannot be read are skipped (skippedMembers()).
  int32_t readFromDictionary(CFDictionaryRef root);
  // Reads the album file at the path. 0 (a file that is no property list with a dictionary
  // root is logged and leaves the album unchanged); 1039 (logged) for a file above
  // kMaxFileBytes; the read's errno or 1016 when there is no file.
  int32_t read(const ZRQtPath& path);
  // Members the last read skipped.
  int skippedMembers() const { return mSkipped; }

 protected:
  ~BRAlbum() override;

 private:
  QList<BRAlbumItem*> mMembers;  // one reference each; guarded by mLock
  mutable QReadWriteLock mLock;
  QString mName;
  bool mPublished = false;
  int mSkipped = 0;
};

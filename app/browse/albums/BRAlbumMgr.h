// BRAlbumMgr: the album files of the albums folder ("Albums" in the user application-data
// folder): finding them, naming them, copying one file's members into a catalogue album
// (the import of earlier albums) and writing a catalogue album back into its file. The
// albums of the application itself live in the catalogue; a file is read only for the
// import and written only by writeAlbum.
//
// File names: an album's file is its name followed by ".album". The name is used as it is
// unless it holds what a file name in that folder cannot: "%" becomes "%25", "/" "%2F",
// NUL "%00" and a leading "." "%2E" (so "." and ".." stay inside the folder, and no album
// file is hidden from the listing). Reading a name back undoes exactly these four
// sequences. A name whose file name would take more than 255 bytes has no file (1005).
//
// One manager per process (sharedInstance, safe from any thread). Its map of albums
// written in this run (by name) is guarded by mMutex, taken in getAlbumCopy and in the
// destructor only. readAlbum and writeAlbum run on the caller's thread (the import's
// worker thread) and may wait for the catalogue.
#pragma once

#include "BRAlbum.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFString.h>

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <atomic>
#include <stdint.h>

class ZRExploreAlbum;
class ZRExploreService;
class ZRExploreServiceSession;

class BRAlbumMgr : public CBaseCore {
 public:
  BRAlbumMgr() = default;

  // The longest file name the albums folder takes (bytes of UTF-8).
  static constexpr int kMaxFileNameBytes = 255;

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static BRAlbumMgr* sharedInstance();
  // +1: "__trash__", the mark of album files that were thrown away.
  static CFStringRef createTrashcanID();

  // +1: the album of that name written in this run; with `create` a new empty one is kept
  // under the name when there is none. Null otherwise.
  BRAlbum* getAlbumCopy(const QString& name, bool create);

  // The album name of a file: its file name less ".album" (exact case), decoded; empty for
  // any other path.
  static QString albumNameFromPath(const ZRQtPath& path);
  // The file name part of an album name (without ".album"), and back.
  static QString encodeFileName(const QString& name);
  static QString decodeFileName(const QString& fileName);
  // Whether a catalogue album in the list has exactly the name.
  static bool albumInList(const QString& name, const QList<ZRExploreAlbum*>& albums);

  // The albums folder: 0; -1 when there is no user application-data folder (the path is
  // then unchanged).
  static int32_t getAlbumsStoragePath(ZRQtPath& path);
  // The album's file in the albums folder: 0; the folder's failure; 1005 (logged) for a
  // name whose file name would be too long.
  static int32_t makeAlbumPath(const QString& name, ZRQtPath& path);
  // Appends the album files of the albums folder, by name ignoring case: 0 (nothing added
  // when the folder is not there) or the folder's failure.
  static int32_t loadAlbums(QList<ZRQtPath>& files);

  // Copies the members of the album file into the catalogue album (made and stored by the
  // caller): each member's photo is catalogued when the catalogue has none (its folder
  // too), gains the album, and the album gains them all. A member whose file is gone or is
  // not a photo is passed over. 0; the file's or the catalogue's failure, which ends the
  // copy where it happened (what was stored stays).
  int32_t readAlbum(ZRExploreAlbum* album, const ZRQtPath& file, ZRExploreService* service,
                    ZRExploreServiceSession* session);
  // Writes the catalogue album into its album file; members kept from an earlier write in
  // this run keep their dates. 0; 1031 without a catalogue session; 1030 when the key names
  // no album; the catalogue's or the write's failure.
  int32_t writeAlbum(const ZRExploreKey& album, ZRExploreService* service);

  // Members that the last readAlbum passed over.
  int passedOver() const { return mPassedOver.load(); }
  // Whether readAlbum and writeAlbum log their times (the setting "BrowseDebug", handed in
  // on the main thread).
  static void setTimingLog(bool on) { sTimingLog.store(on); }

 protected:
  ~BRAlbumMgr() override;

 private:

  QMap<QString, BRAlbum*> mAlbums;  // one reference each; guarded by mMutex
  QMutex mMutex;
  std::atomic<int> mPassedOver{0};
  static std::atomic<bool> sTimingLog;
};

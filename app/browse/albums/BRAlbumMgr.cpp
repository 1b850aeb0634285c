/*
 * Moves albums between the catalogue and their files. On the way in, loadAlbums lists the files,
 * albumNameFromPath turns a file back into a name, and readAlbum catalogues the file's members and
 * links them with an album the caller has already stored. On the way out, writeAlbum reads the
 * catalogue's album, brings the copy kept in memory under the same name into step with it and
 * writes that copy to the path from makeAlbumPath. The kept copies stay in the map until the
 * manager goes, and callers of getAlbumCopy get a reference of their own to release.
 */
#include "BRAlbumMgr.h"

#include "KLAppServiceProvider.h"

#include "KLUtils.h"

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <errno.h>

std::atomic<bool> BRAlbumMgr::sTimingLog{false};

namespace {

const QString kSuffix = QStringLiteral(".album");

// A cancelled run still returns its code to the caller, but it is the user's choice and leaves no
// entry in the log.
void logEvent(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRAlbumMgr", line);
}

double elapsedMs(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1000000.0; }

}  // namespace

BRAlbumMgr* BRAlbumMgr::sharedInstance() { return &KLAppServiceProvider::process("album files").albumMgr(); }

BRAlbumMgr::~BRAlbumMgr() {
  QMutexLocker lock(&mMutex);
  // The map gives up only its own reference; an album still held by a caller of getAlbumCopy lives
  // until that caller releases it.
  for (BRAlbum* album : mAlbums) album->Release();
  mAlbums.clear();
}

CFStringRef BRAlbumMgr::createTrashcanID() {
  return CFStringCreateWithCString(kCFAllocatorDefault, "__trash__", kCFStringEncodingUTF8);
}

BRAlbum* BRAlbumMgr::getAlbumCopy(const QString& name, bool create) {
  // Held over both the lookup and the insert, so two threads asking for the same new name get one
  // album, not two.
  QMutexLocker lock(&mMutex);
  BRAlbum* album = mAlbums.value(name, nullptr);
  if (album == nullptr) {
    if (!create) return nullptr;
    album = new BRAlbum();
    mAlbums.insert(name, album);
  }
  // The reference from `new` belongs to the map; this one is the caller's.
  album->AddRef();
  return album;
}

// Escaping "%" itself is what makes the encoding reversible: an album really named "a%2Fb" becomes
// "a%252Fb", while "a/b" becomes "a%2Fb". A dot is escaped only in first place, so ".x" gives
// "%2Ex" and "a.b" stays as it is.
QString BRAlbumMgr::encodeFileName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (int i = 0; i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (c == QLatin1Char('%'))
      out += QLatin1String("%25");
    else if (c == QLatin1Char('/'))
      out += QLatin1String("%2F");
    else if (c.unicode() == 0)
      out += QLatin1String("%00");
    else if (i == 0 && c == QLatin1Char('.'))
      out += QLatin1String("%2E");
    else
      out += c;
  }
  return out;
}

// Works in one pass from the left and never looks at its own output again: in "%252F" the "%25"
// gives "%", then "2F" is copied as plain text, so the result is "%2F" and not "/". Lower-case
// codes such as "%2f" are taken too.
QString BRAlbumMgr::decodeFileName(const QString& fileName) {
  QString out;
  out.reserve(fileName.size());
  for (int i = 0; i < fileName.size(); ++i) {
    if (fileName.at(i) == QLatin1Char('%') && i + 2 < fileName.size()) {
      const QString code = fileName.mid(i + 1, 2).toUpper();
      const QChar decoded = code == QLatin1String("25")   ? QLatin1Char('%')
                            : code == QLatin1String("2F") ? QLatin1Char('/')
                            : code == QLatin1String("00") ? QChar(0)
                            : code == QLatin1String("2E") ? QLatin1Char('.')
                                                          : QChar(0xFFFF);
      // U+FFFF is no character, so it can mark an unknown code. NUL could not, being a valid
      // result of "%00". An unknown code such as "%41" is kept as it stands.
      if (decoded.unicode() != 0xFFFF) {
        out += decoded;
        i += 2;
        continue;
      }
    }
    out += fileName.at(i);
  }
  return out;
}

QString BRAlbumMgr::albumNameFromPath(const ZRQtPath& path) {
  const QString file = path.filename();
  if (!file.endsWith(kSuffix, Qt::CaseSensitive)) return QString();
  return decodeFileName(file.left(file.size() - kSuffix.size()));
}

bool BRAlbumMgr::albumInList(const QString& name, const QList<ZRExploreAlbum*>& albums) {
  for (ZRExploreAlbum* album : albums)
    if (album != nullptr && album->name() == name) return true;
  return false;
}

int32_t BRAlbumMgr::getAlbumsStoragePath(ZRQtPath& path) {
  ZRQtPath folder = KLUtils::userAppDataPath();
  if (folder.isEmpty()) return -1;
  folder = ZRQtPath(folder.text(), true);
  if (!folder.append(QStringLiteral("Albums"), true)) return -1;
  // Handed out only once every step has worked, so a failure leaves the caller's path as it was.
  path = folder;
  return 0;
}

int32_t BRAlbumMgr::makeAlbumPath(const QString& name, ZRQtPath& path) {
  ZRQtPath folder;
  const int32_t result = getAlbumsStoragePath(folder);
  if (result != 0) return result;
  const QString fileName = encodeFileName(name) + kSuffix;
  // The limit counts bytes after encoding, with the 6 of ".album" included, so 249 are left for
  // the name. A name of 100 slashes fails although it is short: each becomes three bytes, 306 in
  // all.
  if (fileName.toUtf8().size() > kMaxFileNameBytes || !folder.append(fileName, false)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  path = folder;
  return 0;
}

int32_t BRAlbumMgr::loadAlbums(QList<ZRQtPath>& files) {
  ZRQtPath folder;
  const int32_t result = getAlbumsStoragePath(folder);
  if (result != 0) return result;
  QDir dir(folder.text());
  if (!dir.exists()) return 0;
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  const QStringList entries = dir.entryList();
  for (const QString& entry : entries) {
    if (entry == QLatin1String(".") || entry == QLatin1String("..")) continue;
    ZRQtPath path(folder.text(), true);
    if (!path.append(entry, false)) continue;
    if (path.text().contains(QLatin1String("__trash__"))) continue;
    // The second test drops a file whose name is nothing but the suffix, as it would give an album
    // without a name.
    if (entry.endsWith(kSuffix, Qt::CaseSensitive) && !albumNameFromPath(path).isEmpty()) files.append(path);
  }
  return 0;
}

int32_t BRAlbumMgr::readAlbum(ZRExploreAlbum* album, const ZRQtPath& file, ZRExploreService* service,
                              ZRExploreServiceSession* session) {
  if (album == nullptr || service == nullptr) return kZRBadArgumentErr;
  QElapsedTimer timer;
  timer.start();
  // Cleared before the file is read, so a read that fails does not leave the count of an earlier
  // run.
  mPassedOver.store(0);
  auto* source = new BRAlbum();
  int32_t result = source->read(file);
  QList<ZRExploreKey> added;
  if (result == 0) {
    QList<BRAlbumItem*> members;
    source->get(members);
    int passedOver = 0;
    for (BRAlbumItem* member : members) {
      const ZRQtPath path = member->path();
      if (path.isEmpty()) {
        ++passedOver;
        continue;
      }
      ZRExploreKey key;
      result = service->keyFromPath(path, key);
      if (result != 0) break;
      ZRExplorePhoto* photo = nullptr;
      result = service->readPhotoCopy(key, photo);
      // Taken into the holder before the result is looked at, so that every way out of this turn
      // of the loop releases the photo.
      ZRHeldCore<ZRExploreBaseItem> heldPhoto(photo);
      if (result != 0) break;
      // Success with a null photo means that the catalogue does not have it yet; a photo already
      // catalogued skips this block and keeps its name, path and parent.
      if (photo == nullptr) {
        ZRExploreBaseItem* made = nullptr;
        bool created = false;
        result = service->makePhoto(path, made, created, session);
        heldPhoto.reset(made);
        // A member that is no photo file (a folder) or whose file went meanwhile is one bad
        // member, not a bad album.
        if (result == kZRBadArgumentErr || result == kZRNotFoundErr) {
          result = 0;
          ++passedOver;
          continue;
        }
        if (result != 0) break;
        photo = dynamic_cast<ZRExplorePhoto*>(made);
        if (photo == nullptr) continue;
        photo->setName(path.filename());
        photo->setPath(path, false);
        const ZRQtPath folderPath = path.pathOnly();
        // The key made from the path serves for a folder the catalogue already has. A folder made
        // just now is named and stored first, and its own key then takes the place of this one.
        ZRExploreKey parent;
        result = service->keyFromPath(folderPath, parent);
        if (result != 0) break;
        ZRExploreBaseItem* folder = nullptr;
        bool folderMade = false;
        result = service->makeFolder(folderPath, folder, folderMade, true, session);
        ZRHeldCore<ZRExploreBaseItem> heldFolder(folder);
        if (result != 0) break;
        if (folder != nullptr && folderMade) {
          folder->setName(folderPath.filename());
          QString error;
          result = service->update(folder, kExploreUpdateItem, session, error);
          if (result != 0) break;
          parent = folder->key();
        }
        photo->setParent(parent);
        photo->setExists(true);
      }
      // The photo's side of the link, stored photo by photo; the album's side follows in one
      // update after the loop.
      photo->addAlbumMembership(album->key(), album->guid());
      QString error;
      result = service->update(photo, kExploreUpdateItem, session, error);
      if (result != 0) break;
      added.append(photo->key());
    }
    // Adds the members the file reader itself skipped to those passed over here, so the total
    // covers both stages.
    mPassedOver.store(passedOver + source->skippedMembers());
  }
  // The album is touched only when the loop ended without a failure, and not at all when no member
  // was added.
  if (result == 0 && !added.isEmpty()) {
    album->addItems(added);
    QString error;
    result = service->update(album, kExploreUpdateItem, session, error);
  }
  logEvent(result, __LINE__);
  source->Release();
  if (sTimingLog.load()) ZRLogUTF8("BRAlbumMgr::readAlbum[INFO]: time %.02f ms.\n", elapsedMs(timer));
  return result;
}

int32_t BRAlbumMgr::writeAlbum(const ZRExploreKey& key, ZRExploreService* service) {
  if (service == nullptr) return kZRBadArgumentErr;
  QElapsedTimer timer;
  timer.start();
  ZRExploreServiceSession* session = service->makeSession();
  if (session == nullptr) {
    ZR_LOG_EVENT(1031);
    return 1031;
  }
  ZRExploreAlbum* record = nullptr;
  BRAlbum* album = nullptr;
  int32_t result = service->readAlbumCopy(key, record, session);
  // The read can succeed and still find no album for the key; that case gets a code of its own.
  if (result == 0 && record == nullptr) result = 1030;
  ZRQtPath file;
  if (result == 0) result = makeAlbumPath(record->name(), file);
  if (result == 0) {
    album = getAlbumCopy(record->name(), true);
    album->setName(record->name());
    album->setPublished(record->isPublished());
    QList<ZRQtPath> current;
    if (record->count() > 0) {
      QList<ZRExploreKey> members;
      {
        // The lock is needed only while the member list is copied; the photos are read after it is
        // gone.
        ZRExploreItemLocker lock(record);
        result = record->getChildren(members);
      }
      QList<ZRExploreBaseItem*> items;
      if (result == 0) result = service->readCopy(members, kExploreReadDefault, items, session);
      // Taken once, so all members new in this write carry the same date.
      const QDateTime now = QDateTime::currentDateTime();
      // Items are released even after a failure, which is why the loop tests the result inside and
      // does not end early.
      for (ZRExploreBaseItem* item : items) {
        if (result == 0) {
          current.append(item->path());
          album->set(item->path(), now);
        }
        item->Release();
      }
    }
    // Drops members left over from an earlier write that the catalogue's album no longer has. For
    // an empty album `current` is empty, so all of them go.
    if (result == 0) {
      for (const ZRQtPath& path : album->paths())
        if (!current.contains(path)) album->remove(path);
      // The albums folder is made with the first file written into it.
      if (!QDir().mkpath(file.pathOnly().text())) result = EACCES;
      if (result == 0) result = album->write(file);
    }
  }
  logEvent(result, __LINE__);
  if (sTimingLog.load()) ZRLogUTF8("BRAlbumMgr::writeAlbum[INFO]: time %.02f ms.\n", elapsedMs(timer));
  if (album != nullptr) album->Release();
  if (record != nullptr) record->Release();
  session->Release();
  return result;
}

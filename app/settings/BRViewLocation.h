// BRViewLocation: where the browser stands — a folder, an album, a smart album or one of
// four overviews. The settings keep the last one across runs as an XML property list
// (setting "BrowseLastBrowsedPath"). Reference counted; main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <QByteArray>
#include <QString>

#include <stdint.h>

class BRViewLocation : public CBaseCore {
 public:
  enum : int32_t {
    kNone = 0,
    kFolder = 1,
    kAlbum = 2,
    kSmartAlbum = 3,
    kFavoritesOverview = 4,
    kAlbumsOverview = 5,
    kDrivesOverview = 6,
    kCloudSourcesOverview = 7,
  };

  BRViewLocation() = default;

  int32_t type() const { return mType; }
  const ZRExploreKey& key() const { return mKey; }
  const QString& smartAlbumName() const { return mSmartAlbumName; }
  const ZRQtPath& folderPath() const { return mFolderPath; }

  // Type 1 (2) with a valid key, else 0; the smart album name is dropped.
  void setFolder(const ZRExploreKey& key);
  void setAlbum(const ZRExploreKey& key);
  void setKey(const ZRExploreKey& key, int32_t type);
  // A smart album known by name (type 3); an empty name gives type 0.
  void setSmartAlbumName(const QString& name);
  void setFolderPath(const ZRQtPath& path) { mFolderPath = path; }

  // The stored form; empty (logged) when it cannot be made.
  QByteArray getData() const;
  // 0; 1002 for bytes that are not data; 1003 (logged) when they are not a property-list
  // dictionary. Fields whose keys are missing keep their values.
  int32_t setData(const QByteArray& bytes);

 protected:
  ~BRViewLocation() override = default;

 private:
  int32_t mType = kNone;
  ZRExploreKey mKey;
  QString mSmartAlbumName;
  ZRQtPath mFolderPath;
};

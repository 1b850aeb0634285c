// ZRExplorePhoto: a catalogued image file: the file's size and dates, its state, whether
// it can be read and is a camera raw file, its search text, when its preview was last
// made, and its metadata properties.
#pragma once

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <stdint.h>

class ZRQTEXPLORE_EXPORT ZRExplorePhoto : public ZRExploreBaseItem {
 public:
  // States.
  enum : int32_t {
    kStateAvailable = 0,
    kStateUnavailable = 1,  // the file is not there (its volume is offline or it was deleted)
  };
  // Corruption states.
  enum : int32_t {
    kCorruptNone = 0,
    kCorruptUnreadable = 3,  // reading the file failed
  };

  ZRExplorePhoto();
  // A copy shares nothing: its metadata properties are copied too.
  ZRExploreBaseItem* createCopy() const override;

  int64_t fileSize() const;
  void setFileSize(int64_t size);
  int32_t state() const;
  void setState(int32_t state);
  int32_t corrupt() const;
  void setCorrupt(int32_t state);
  bool isReadable() const;
  void setReadable(bool readable);
  bool isRaw() const;
  void setRaw(bool raw);
  QString searchText() const;
  void setSearchText(const QString& text);
  QDateTime lastDateProcessed() const;
  void setLastDateProcessed(const QDateTime& date);
  // Within 0 .. kMaxCount, as the item's other counts.
  int32_t processingErrors() const;
  void addProcessingError();
  void clearProcessingErrors();
  // For the catalogue as it reads a photo: the stored count in one step, held in range.
  void setProcessingErrors(int64_t count);

  // +1: the metadata properties (the same object the photo holds, retained for the
  // caller), or null when the photo has none.
  virtual ZRExploreMetadataProperties* getMetadataProperties() const;
  // Holds the properties (retained; null drops them).
  virtual void setMetadataProperties(ZRExploreMetadataProperties* properties);

  // ---- Albums ----------------------------------------------------------------------------
  // The albums that hold the photo: as read from the catalogue, with the changes made
  // since. A change is written with the photo (update): an album gains the photo at its
  // end unless it holds it, or loses it; albums the photo was not read with are left alone.
  QList<ZRExploreKey> albumMemberships() const;
  void addAlbumMembership(const ZRExploreKey& album, const QString& albumGuid);
  void removeAlbumMembership(const ZRExploreKey& album, const QString& albumGuid);
  // For the catalogue: the memberships as read (the changes are dropped), and the changes.
  void setAlbumMemberships(const QList<ZRExploreKey>& albums);
  QList<ZRExploreKey> addedAlbumMemberships() const;
  QList<ZRExploreKey> removedAlbumMemberships() const;

  QString describe(bool detailed) const override;

 protected:
  ~ZRExplorePhoto() override;

 private:
  int64_t mFileSize = 0;
  int32_t mState = kStateAvailable;
  int32_t mCorrupt = kCorruptNone;
  bool mReadable = true;
  bool mRaw = false;
  QString mSearchText;
  QDateTime mLastDateProcessed;
  int32_t mProcessingErrors = 0;
  ZRExploreMetadataProperties* mProperties = nullptr;  // owned reference
  QList<ZRExploreKey> mAlbums;         // as read
  QList<ZRExploreKey> mAlbumsAdded;    // changes since
  QList<ZRExploreKey> mAlbumsRemoved;
};

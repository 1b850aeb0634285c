// KLNDSidecarPathResolver: answers the settings service's questions about photos in
// catalogue terms: where a photo's settings sidecar lies, which catalogue guid a photo file
// has, and which file a guid names.
//
// Every sidecar question asks the catalogue again, so a photo the catalogue moved or renamed
// gets its new sidecar at once; the cache only remembers the last answer per guid to report
// whether it changed. The sidecar is named after the photo's base name (up to the last dot,
// the rule the file operations use), so IMG_1.CR2 and IMG_1.JPG share one.
//
// Called from the settings service's threads, several at a time: the cache is guarded by a
// read-write lock that is never held while the catalogue is asked.
#pragma once

#include <ZRQtNd/IZRNDSidecarPathResolver.h>

#include <QMap>
#include <QReadWriteLock>
#include <QString>

class ZRExplorePhoto;
class ZRExploreService;

class KLNDSidecarPathResolver : public IZRNDSidecarPathResolver {
 public:
  // Asks `catalogue`, taking over the one reference it comes with (null when the catalogue
  // is not running: every question then answers kZRObjectNotObtainedErr).
  explicit KLNDSidecarPathResolver(ZRExploreService* catalogue);

  int32_t getSidecarPath(const QString& photoID, ZRQtPath& sidecarPath, bool& changed) override;
  int32_t getPhotoGUID(const ZRQtPath& photoPath, QString& photoID) override;
  // One read of the photo's record by its path for both answers.
  int32_t getPhotoGUIDAndSidecarPath(const ZRQtPath& photoPath, QString& photoID, ZRQtPath& sidecarPath,
                                     bool& changed) override;
  int32_t getSidecarAndPhotoPath(const QString& photoID, ZRQtPath& sidecarPath, ZRQtPath& photoPath,
                                 bool& changed) override;
  int32_t getPhotoPath(const QString& photoID, ZRQtPath& photoPath) override;

  // The settings sidecar of a photo path: its folder, its base name and the sidecar
  // extension. Empty for an empty path.
  static ZRQtPath sidecarPathForPhoto(const ZRQtPath& photoPath);

 protected:
  ~KLNDSidecarPathResolver() override;

 private:
  // The catalogue's record of the photo with the guid, without its metadata; null when the
  // guid is not a catalogued photo. +1 in `photo`.
  int32_t readPhotoRecord(const QString& photoID, ZRExplorePhoto*& photo);
  int32_t readPhotoRecordAt(const ZRQtPath& photoPath, const char* where, ZRExplorePhoto*& photo);
  // The sidecar of the photo's record, remembered for the guid; whether it differs from
  // the one answered last.
  ZRQtPath answerSidecar(const QString& photoID, const ZRQtPath& photoPath, bool& changed);

  ZRExploreService* mCatalogue = nullptr;  // retained
  QMap<QString, ZRQtPath> mCache;
  QReadWriteLock mCacheLock;
};

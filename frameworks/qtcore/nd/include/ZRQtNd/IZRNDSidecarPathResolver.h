// IZRNDSidecarPathResolver: the application's answers to the settings service about
// photos and their settings sidecars, in catalogue terms. The service calls it whenever it
// reads or writes a sidecar, from the threads its callers use, several at a time, never
// while it holds its own lock.
//
// Results are 0 or a code. A photo the catalogue does not know is 0 with an empty answer.
// Reference counted (CBaseCore); the service holds one reference.
#pragma once

#include <ZRQtNd/ZRQtNdExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <QString>

#include <stdint.h>

class ZRQTND_EXPORT IZRNDSidecarPathResolver : public CBaseCore {
 public:
  // The settings sidecar of the photo; `changed` is true when the path differs from the
  // one this resolver last answered for the photo.
  virtual int32_t getSidecarPath(const QString& photoID, ZRQtPath& sidecarPath, bool& changed) = 0;
  // The catalogue guid of the photo file.
  virtual int32_t getPhotoGUID(const ZRQtPath& photoPath, QString& photoID) = 0;
  // The file of the catalogue photo.
  virtual int32_t getPhotoPath(const QString& photoID, ZRQtPath& photoPath) = 0;
  // The guid of the photo file and its settings sidecar at once, as getPhotoGUID and then
  // getSidecarPath of that guid answer them (which this does); a resolver that can answer
  // both from one read of the catalogue does so.
  virtual int32_t getPhotoGUIDAndSidecarPath(const ZRQtPath& photoPath, QString& photoID, ZRQtPath& sidecarPath,
                                             bool& changed);
  // The photo's settings sidecar and its file at once, as getSidecarPath and then
  // getPhotoPath answer them (which this does): a sidecar entry names the photo's file.
  virtual int32_t getSidecarAndPhotoPath(const QString& photoID, ZRQtPath& sidecarPath, ZRQtPath& photoPath,
                                         bool& changed);

 protected:
  ~IZRNDSidecarPathResolver() override;
};

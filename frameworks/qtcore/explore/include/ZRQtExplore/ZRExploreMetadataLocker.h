// ZRExploreMetadataLocker: holds the lock of a metadata properties object (may be null)
// for the locker's lifetime. Every read or write of shared properties holds one.
#pragma once

#include <ZRQtExplore/ZRExploreMetadataProperties.h>

class ZRExploreMetadataLocker {
 public:
  explicit ZRExploreMetadataLocker(const ZRExploreMetadataProperties* properties) : mProperties(properties) {
    if (mProperties) mProperties->mutex().lock();
  }
  ~ZRExploreMetadataLocker() {
    if (mProperties) mProperties->mutex().unlock();
  }
  ZRExploreMetadataLocker(const ZRExploreMetadataLocker&) = delete;
  ZRExploreMetadataLocker& operator=(const ZRExploreMetadataLocker&) = delete;

 private:
  const ZRExploreMetadataProperties* mProperties;
};

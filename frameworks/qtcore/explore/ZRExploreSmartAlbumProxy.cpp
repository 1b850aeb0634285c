/*
 * Presents a saved search as a catalogue item of the smart album type. The constructor takes name,
 * guid and key from the search parameters, and the parameters themselves go in and out as copies
 * made under the item's lock.
 */
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>

#include <ZRQtExplore/ZRExploreItemLocker.h>

ZRExploreSmartAlbumProxy::ZRExploreSmartAlbumProxy() : ZRExploreBaseItem(kExploreItemTypeSmartAlbum) {}

ZRExploreSmartAlbumProxy::ZRExploreSmartAlbumProxy(const ZRExploreSearchParams* params)
    : ZRExploreBaseItem(kExploreItemTypeSmartAlbum) {
  // Null parameters leave a plain smart album item with no name or key set here.
  if (!params) return;
  setParams(*params);
  setName(params->name());
  // Without an id the item gets neither guid nor key, yet is still marked as existing.
  if (!params->id().isEmpty()) {
    setGuid(params->id());
    setID(keyForGuid(params->id()));
  }
  setExists(true);
}

ZRExploreSmartAlbumProxy::~ZRExploreSmartAlbumProxy() = default;

ZRExploreBaseItem* ZRExploreSmartAlbumProxy::createCopy() const {
  auto* copy = new ZRExploreSmartAlbumProxy();
  ZRExploreItemLocker lock(this);
  copy->copyBaseFrom(*this);
  copy->mParams = mParams;
  return copy;
}

ZRExploreKey ZRExploreSmartAlbumProxy::keyForGuid(const QString& guid) {
  // The prefix sets these keys apart: guid "abc" gives "smart:abc", while an empty guid gives a
  // default key.
  return guid.isEmpty() ? ZRExploreKey() : ZRExploreKey(QStringLiteral("smart:") + guid);
}

ZRExploreSearchParams* ZRExploreSmartAlbumProxy::createParamsCopy() const {
  ZRExploreItemLocker lock(this);
  // The caller owns the new object, and changing it does not affect the album.
  return new ZRExploreSearchParams(mParams);
}

void ZRExploreSmartAlbumProxy::setParams(const ZRExploreSearchParams& params) {
  ZRExploreItemLocker lock(this);
  mParams = params;
}

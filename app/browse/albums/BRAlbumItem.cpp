/*
 * Owns one reference to a bookmark and derives the member's path from it on demand.
 */
#include "BRAlbumItem.h"

#include <ZRQtBase/ZRBookmark.h>

BRAlbumItem::~BRAlbumItem() {
  if (mBookmark != nullptr) mBookmark->Release();
}

ZRQtPath BRAlbumItem::path() const {
  if (mBookmark == nullptr) return ZRQtPath();
  if (mBookmark->checkoutCount() == 0 && !mBookmark->hasAccess() && mBookmark->checkout() != 0) return ZRQtPath();
  ZRQtPath path(mBookmark->path(), false);
  path.determineVolumeID();
  return path;
}

void BRAlbumItem::setPath(const ZRQtPath& path) {
  if (mBookmark != nullptr) mBookmark->Release();
  mBookmark = nullptr;
  ZRBookmark* made = nullptr;
  if (ZRBookmark::create(path.text(), path.isFolder(), made) == 0) mBookmark = made;
}

void BRAlbumItem::setBookmark(ZRBookmark* bookmark) {
  // The new reference is taken before the old one is dropped: setting the bookmark already held
  // would otherwise release it, perhaps for the last time, before retaining it.
  if (bookmark != nullptr) bookmark->AddRef();
  if (mBookmark != nullptr) mBookmark->Release();
  mBookmark = bookmark;
}

/*
 * Holds the state of one catalogued photo and hands it out under mMutex, so threads can share an
 * instance. Album membership is kept as a stored list plus pending additions and removals;
 * albumMemberships merges the three, and setAlbumMemberships replaces the stored list and forgets
 * what was pending. The metadata object is reference counted: the photo owns one reference, and
 * getMetadataProperties gives its caller another. createCopy produces a separate photo that
 * carries the pending album changes along.
 */
#include <ZRQtExplore/ZRExplorePhoto.h>

#include <ZRQtExplore/ZRExploreItemLocker.h>

#include <QMutexLocker>

#include <algorithm>

using Lock = QMutexLocker;

ZRExplorePhoto::ZRExplorePhoto() : ZRExploreBaseItem(kExploreItemTypePhoto) {}

ZRExplorePhoto::~ZRExplorePhoto() {
  // Gives back the single reference that setMetadataProperties or createCopy left in the member.
  if (mProperties) mProperties->Release();
}

ZRExploreBaseItem* ZRExplorePhoto::createCopy() const {
  // One lock spans all the reads below, so the copy cannot mix values from before and after a
  // change.
  ZRExploreItemLocker lock(this);
  auto* copy = new ZRExplorePhoto();
  copy->copyBaseFrom(*this);
  copy->mFileSize = mFileSize;
  copy->mState = mState;
  copy->mCorrupt = mCorrupt;
  copy->mReadable = mReadable;
  copy->mRaw = mRaw;
  copy->mSearchText = mSearchText;
  copy->mLastDateProcessed = mLastDateProcessed;
  copy->mProcessingErrors = mProcessingErrors;
  // The metadata is duplicated, not shared, so the two photos can be edited apart. The result goes
  // into the member without AddRef, because the copy takes over the reference that its destructor
  // later releases.
  if (mProperties) copy->mProperties = mProperties->createCopy();
  copy->mAlbums = mAlbums;
  copy->mAlbumsAdded = mAlbumsAdded;
  copy->mAlbumsRemoved = mAlbumsRemoved;
  return copy;
}

QList<ZRExploreKey> ZRExplorePhoto::albumMemberships() const {
  Lock lock(&mMutex);
  // Works on a local list and leaves the members alone: stored {A, B}, removed {B} and added {B,
  // C} cannot occur together, but stored {A, B}, removed {B} and added {A, C} gives {A, C}, with A
  // not doubled.
  QList<ZRExploreKey> albums = mAlbums;
  for (const ZRExploreKey& removed : mAlbumsRemoved) albums.removeAll(removed);
  for (const ZRExploreKey& added : mAlbumsAdded)
    if (!albums.contains(added)) albums.append(added);
  return albums;
}

void ZRExplorePhoto::addAlbumMembership(const ZRExploreKey& album, const QString&) {
  if (!album.isValid()) return;
  Lock lock(&mMutex);
  // An album is pending in at most one of the two lists, so the last call for it wins.
  mAlbumsRemoved.removeAll(album);
  if (!mAlbumsAdded.contains(album)) mAlbumsAdded.append(album);
}

void ZRExplorePhoto::removeAlbumMembership(const ZRExploreKey& album, const QString&) {
  if (!album.isValid()) return;
  Lock lock(&mMutex);
  mAlbumsAdded.removeAll(album);
  if (!mAlbumsRemoved.contains(album)) mAlbumsRemoved.append(album);
}

void ZRExplorePhoto::setAlbumMemberships(const QList<ZRExploreKey>& albums) {
  Lock lock(&mMutex);
  // The new list is the whole truth, so changes pending against the old one must not be applied to
  // it.
  mAlbums = albums;
  mAlbumsAdded.clear();
  mAlbumsRemoved.clear();
}

QList<ZRExploreKey> ZRExplorePhoto::addedAlbumMemberships() const {
  Lock lock(&mMutex);
  return mAlbumsAdded;
}

QList<ZRExploreKey> ZRExplorePhoto::removedAlbumMemberships() const {
  Lock lock(&mMutex);
  return mAlbumsRemoved;
}

int64_t ZRExplorePhoto::fileSize() const {
  Lock lock(&mMutex);
  return mFileSize;
}

void ZRExplorePhoto::setFileSize(int64_t size) {
  Lock lock(&mMutex);
  mFileSize = size;
}

int32_t ZRExplorePhoto::state() const {
  Lock lock(&mMutex);
  return mState;
}

void ZRExplorePhoto::setState(int32_t state) {
  Lock lock(&mMutex);
  mState = state;
}

int32_t ZRExplorePhoto::corrupt() const {
  Lock lock(&mMutex);
  return mCorrupt;
}

void ZRExplorePhoto::setCorrupt(int32_t state) {
  Lock lock(&mMutex);
  mCorrupt = state;
}

bool ZRExplorePhoto::isReadable() const {
  Lock lock(&mMutex);
  return mReadable;
}

void ZRExplorePhoto::setReadable(bool readable) {
  Lock lock(&mMutex);
  mReadable = readable;
}

bool ZRExplorePhoto::isRaw() const {
  Lock lock(&mMutex);
  return mRaw;
}

void ZRExplorePhoto::setRaw(bool raw) {
  Lock lock(&mMutex);
  mRaw = raw;
}

QString ZRExplorePhoto::searchText() const {
  Lock lock(&mMutex);
  return mSearchText;
}

void ZRExplorePhoto::setSearchText(const QString& text) {
  Lock lock(&mMutex);
  mSearchText = text;
}

QDateTime ZRExplorePhoto::lastDateProcessed() const {
  Lock lock(&mMutex);
  return mLastDateProcessed;
}

void ZRExplorePhoto::setLastDateProcessed(const QDateTime& date) {
  Lock lock(&mMutex);
  mLastDateProcessed = date;
}

int32_t ZRExplorePhoto::processingErrors() const {
  Lock lock(&mMutex);
  return mProcessingErrors;
}

void ZRExplorePhoto::addProcessingError() {
  Lock lock(&mMutex);
  // The count stops at kMaxCount instead of overflowing.
  if (mProcessingErrors < kMaxCount) ++mProcessingErrors;
}

void ZRExplorePhoto::setProcessingErrors(int64_t count) {
  Lock lock(&mMutex);
  // Clamped while still 64 bits wide: -5 becomes 0 and 5,000,000,000 becomes kMaxCount, where
  // casting first could wrap.
  mProcessingErrors = static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMaxCount));
}

void ZRExplorePhoto::clearProcessingErrors() {
  Lock lock(&mMutex);
  mProcessingErrors = 0;
}

ZRExploreMetadataProperties* ZRExplorePhoto::getMetadataProperties() const {
  Lock lock(&mMutex);
  // The reference is taken under the lock, before setMetadataProperties on another thread could
  // release the object. The caller must release a non-null result.
  if (mProperties) mProperties->AddRef();
  return mProperties;
}

void ZRExplorePhoto::setMetadataProperties(ZRExploreMetadataProperties* properties) {
  Lock lock(&mMutex);
  // Setting the same object again leaves its count untouched; null drops the current one.
  if (properties == mProperties) return;
  if (properties) properties->AddRef();
  if (mProperties) mProperties->Release();
  mProperties = properties;
}

QString ZRExplorePhoto::describe(bool detailed) const {
  Lock lock(&mMutex);
  QString text = ZRExploreBaseItem::describe(detailed);
  if (detailed)
    text += QStringLiteral(" size %1 state %2 corrupt %3 raw %4 metadata %5")
                .arg(mFileSize)
                .arg(mState)
                .arg(mCorrupt)
                .arg(mRaw)
                .arg(mProperties ? 1 : 0);
  return text;
}

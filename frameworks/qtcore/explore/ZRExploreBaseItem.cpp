/*
 * Holds the state that explore items share: identity, place in the tree, preview, counts, flags,
 * dates and the ordered list of child keys. Each access locks mMutex for that one call, so a read
 * followed by a set is not one atomic step; the increment and decrement methods exist as single
 * steps for the counts. Values go in and out as copies, and nothing here touches the database or
 * tells anyone of a change.
 */
#include <ZRQtExplore/ZRExploreBaseItem.h>

#include <ZRCore/ZRErrors.h>

#include <QMutexLocker>

#include <algorithm>

using Lock = QMutexLocker;

ZRExploreBaseItem::ZRExploreBaseItem(ExploreItemType type) : mType(type) {}

ZRExploreBaseItem::~ZRExploreBaseItem() = default;

// Locks only the item copied into; other is read without its lock, so the caller has to keep it
// still, as ZRExploreAlbum::createCopy() does with its locker. mType is not copied, since the
// constructor sets it. A new field has to be added here by hand, or copies lose it.
void ZRExploreBaseItem::copyBaseFrom(const ZRExploreBaseItem& other) {
  Lock lock(&mMutex);
  mKey = other.mKey;
  mParent = other.mParent;
  mName = other.mName;
  mPath = other.mPath;
  mGuid = other.mGuid;
  mExists = other.mExists;
  mPreviewType = other.mPreviewType;
  mPreviewKey = other.mPreviewKey;
  mPublished = other.mPublished;
  mFavoriteCount = other.mFavoriteCount;
  mWatchCount = other.mWatchCount;
  mFavoriteRoot = other.mFavoriteRoot;
  mWatchedRoot = other.mWatchedRoot;
  mVirtual = other.mVirtual;
  mDateCreated = other.mDateCreated;
  mDateModified = other.mDateModified;
  mChildren = other.mChildren;
}

ZRExploreKey ZRExploreBaseItem::key() const {
  Lock lock(&mMutex);
  // The value returned is made before the lock's destructor runs, so the copying itself is covered
  // too. The other getters rely on the same order.
  return mKey;
}

void ZRExploreBaseItem::setID(const ZRExploreKey& key) {
  Lock lock(&mMutex);
  mKey = key;
}

ZRExploreKey ZRExploreBaseItem::parent() const {
  Lock lock(&mMutex);
  return mParent;
}

void ZRExploreBaseItem::setParent(const ZRExploreKey& parent) {
  Lock lock(&mMutex);
  mParent = parent;
}

QString ZRExploreBaseItem::name() const {
  Lock lock(&mMutex);
  return mName;
}

void ZRExploreBaseItem::setName(const QString& name) {
  Lock lock(&mMutex);
  mName = name;
}

ZRQtPath ZRExploreBaseItem::path() const {
  Lock lock(&mMutex);
  return mPath;
}

void ZRExploreBaseItem::setPath(const ZRQtPath& path, bool isFolder) {
  Lock lock(&mMutex);
  // Rebuilt from the text alone, so isFolder decides, whatever kind the given path had.
  mPath = ZRQtPath(path.text(), isFolder);
}

// Overwrites url in every case: it is null, with kZRNoResultErr, when the path is empty or gives
// no URL.
int32_t ZRExploreBaseItem::makePath(CFURLRef& url) const {
  Lock lock(&mMutex);
  url = mPath.isEmpty() ? nullptr : mPath.makeCFUrl();
  return url ? 0 : kZRNoResultErr;
}

QString ZRExploreBaseItem::guid() const {
  Lock lock(&mMutex);
  return mGuid;
}

void ZRExploreBaseItem::setGuid(const QString& guid) {
  Lock lock(&mMutex);
  mGuid = guid;
}

bool ZRExploreBaseItem::exists() const {
  Lock lock(&mMutex);
  return mExists;
}

void ZRExploreBaseItem::setExists(bool exists) {
  Lock lock(&mMutex);
  mExists = exists;
}

ZRExplorePreviewType ZRExploreBaseItem::previewType() const {
  Lock lock(&mMutex);
  return mPreviewType;
}

void ZRExploreBaseItem::setPreviewType(ZRExplorePreviewType type) {
  Lock lock(&mMutex);
  mPreviewType = type;
}

ZRExploreKey ZRExploreBaseItem::previewKey() const {
  Lock lock(&mMutex);
  return mPreviewKey;
}

void ZRExploreBaseItem::setPreviewKey(const ZRExploreKey& key) {
  Lock lock(&mMutex);
  mPreviewKey = key;
}

bool ZRExploreBaseItem::isPublished() const {
  Lock lock(&mMutex);
  return mPublished;
}

void ZRExploreBaseItem::setPublished(bool published) {
  Lock lock(&mMutex);
  mPublished = published;
}

int32_t ZRExploreBaseItem::favoriteCount() const {
  Lock lock(&mMutex);
  return mFavoriteCount;
}

void ZRExploreBaseItem::incrementFavorite() {
  Lock lock(&mMutex);
  // Stays at kMaxCount instead of overflowing.
  if (mFavoriteCount < kMaxCount) ++mFavoriteCount;
}

void ZRExploreBaseItem::decrementFavorite() {
  Lock lock(&mMutex);
  // A decrement too many is ignored, so the count never goes below 0.
  if (mFavoriteCount > 0) --mFavoriteCount;
}

void ZRExploreBaseItem::setFavoriteCount(int64_t count) {
  Lock lock(&mMutex);
  // Clamped while still 64 bits wide: -5 becomes 0 and a count above kMaxCount becomes kMaxCount.
  // Narrowed first, 5000000000 would wrap to 705032704 and pass for a real count.
  mFavoriteCount = static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMaxCount));
}

int32_t ZRExploreBaseItem::watchCount() const {
  Lock lock(&mMutex);
  return mWatchCount;
}

void ZRExploreBaseItem::incrementWatchCount() {
  Lock lock(&mMutex);
  if (mWatchCount < kMaxCount) ++mWatchCount;
}

void ZRExploreBaseItem::decrementWatchCount() {
  Lock lock(&mMutex);
  if (mWatchCount > 0) --mWatchCount;
}

void ZRExploreBaseItem::setWatchCount(int64_t count) {
  Lock lock(&mMutex);
  // Same order as in setFavoriteCount(): clamp first, then narrow.
  mWatchCount = static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMaxCount));
}

bool ZRExploreBaseItem::isFavoriteRoot() const {
  Lock lock(&mMutex);
  return mFavoriteRoot;
}

void ZRExploreBaseItem::setFavoriteRoot(bool root) {
  Lock lock(&mMutex);
  mFavoriteRoot = root;
}

bool ZRExploreBaseItem::isWatchedRoot() const {
  Lock lock(&mMutex);
  return mWatchedRoot;
}

void ZRExploreBaseItem::setWatchedRoot(bool root) {
  Lock lock(&mMutex);
  mWatchedRoot = root;
}

bool ZRExploreBaseItem::isVirtual() const {
  Lock lock(&mMutex);
  return mVirtual;
}

void ZRExploreBaseItem::setVirtual(bool isVirtual) {
  Lock lock(&mMutex);
  mVirtual = isVirtual;
}

QDateTime ZRExploreBaseItem::dateCreated() const {
  Lock lock(&mMutex);
  return mDateCreated;
}

void ZRExploreBaseItem::setDateCreated(const QDateTime& date) {
  Lock lock(&mMutex);
  mDateCreated = date;
}

QDateTime ZRExploreBaseItem::dateModified() const {
  Lock lock(&mMutex);
  return mDateModified;
}

void ZRExploreBaseItem::setDateModified(const QDateTime& date) {
  Lock lock(&mMutex);
  mDateModified = date;
}

int32_t ZRExploreBaseItem::getChildren(QList<ZRExploreKey>& children) const {
  Lock lock(&mMutex);
  // A photo is refused and the caller's list left untouched, which tells it apart from a container
  // that is merely empty: that one gives 0 and an empty list.
  if (mType == kExploreItemTypePhoto) return kZRNotSupportedErr;
  children = mChildren;
  return 0;
}

int32_t ZRExploreBaseItem::childCount() const {
  Lock lock(&mMutex);
  // No type check here, unlike getChildren(): a photo without children simply counts 0.
  return mChildren.size();
}

bool ZRExploreBaseItem::addChild(const ZRExploreKey& child) {
  Lock lock(&mMutex);
  // Keeps the list free of invalid and repeated keys; the search is linear, so adding many
  // children one by one grows slower with the list.
  if (!child.isValid() || mChildren.contains(child)) return false;
  mChildren.append(child);
  return true;
}

bool ZRExploreBaseItem::removeChild(const ZRExploreKey& child) {
  Lock lock(&mMutex);
  // Removes every occurrence, as setChildren() may have stored repeats: taking A out of A, B, A
  // leaves B and returns true.
  return mChildren.removeAll(child) > 0;
}

void ZRExploreBaseItem::setChildren(const QList<ZRExploreKey>& children) {
  Lock lock(&mMutex);
  // Stored as given, order included, without the checks that addChild() makes.
  mChildren = children;
}

QString ZRExploreBaseItem::describe(bool detailed) const {
  Lock lock(&mMutex);
  // The four strings go in with one arg() call, which replaces their markers in a single pass.
  // Chained calls would take a name containing "%4" for a marker and put the path into it.
  QString text = QStringLiteral("type %1 key \"%2\" name \"%3\" path \"%4\" guid %5")
                     .arg(mType)
                     .arg(mKey.show(), mName, mPath.text(), mGuid);
  if (detailed) {
    // Filled in separately and then appended, so percent signs in the name or path above are not
    // taken for markers here.
    text += QStringLiteral(" parent \"%1\" exists %2 virtual %3 published %4 favourites %5 watches %6 children %7")
                .arg(mParent.show())
                .arg(mExists)
                .arg(mVirtual)
                .arg(mPublished)
                .arg(mFavoriteCount)
                .arg(mWatchCount)
                .arg(mChildren.size());
  }
  return text;
}

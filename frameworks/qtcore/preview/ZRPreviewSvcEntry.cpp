/*
 * Holds what the service knows of one file: preview pictures by variant, two thumbnails, state and
 * failure, clients, machine mementos and timings. Setters retain the pictures they store and
 * getters hand out further references, so a reader keeps its picture when the slot is later
 * replaced, turned or emptied. One mutex, mMutex, guards nearly all of it; the cache priority is
 * atomic and stands apart. Every stored picture takes a number from one rising counter, which is
 * how the most recent preview is found.
 */
#include <ZRQtPreview/ZRPreviewSvcEntry.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRImageMemory.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <CoreFoundation/CFString.h>

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

int64_t imageBytes(__ZRImage* image) { return ZRImageGetAllocatedBytes(image); }

// The copy is one more reference to the same image, not new pixels; whoever receives it must
// release it.
__ZRImage* copyOf(__ZRImage* image) { return image ? ZRImageRetain(image) : nullptr; }

// A quarter turn of the picture (+1), or null and the failure.
int32_t turned(__ZRImage* image, bool clockwise, __ZRImage*& out) {
  out = nullptr;
  const ZRImageDataSourceType source = ZRImageGetDataSourceType(image);
  return clockwise ? ZRImageRotate90CW(image, source, &out) : ZRImageRotate90CCW(image, source, &out);
}

}  // namespace

ZRPreviewSvcEntry::ZRPreviewSvcEntry(const ZRQtPath& path, const ZRExploreKey& key) : mPath(path), mKey(key) {}

// Gives up only the entry's own references. No lock is taken, as nobody may still be using the
// entry here.
ZRPreviewSvcEntry::~ZRPreviewSvcEntry() {
  for (Picture& picture : mPreviews)
    if (picture.image) ZRImageRelease(picture.image);
  if (mThumbnailLQ.image) ZRImageRelease(mThumbnailLQ.image);
  if (mThumbnailHQ.image) ZRImageRelease(mThumbnailHQ.image);
}

// Raw photos are accepted before the name is looked up in the format table; other files are judged
// by name alone, without being opened.
bool ZRPreviewSvcEntry::isFileSupported(const ZRQtPath& path) {
  if (path.isEmpty() || path.isFolder()) return false;
  if (path.isRawPhoto()) return true;
  CFStringRef name = path.makeCFString();
  const bool known = name && ZRImageFormatGetTypeFromName(name) != kZRImageFormatNone;
  if (name) CFRelease(name);
  return known;
}

bool ZRPreviewSvcEntry::isFileSupported(__ZRDoc* doc) {
  // Any one of the three pictures is enough, and the later ones are asked for only when the
  // earlier are absent.
  return doc && (ZRDocGetBestPreview(doc) || ZRDocGetCompositeOrFirstLayerImage(doc) || ZRDocGetThumbnail(doc));
}

ZRQtPath ZRPreviewSvcEntry::path() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPath;
}

void ZRPreviewSvcEntry::setPath(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  mPath = path;
}

ZRExploreKey ZRPreviewSvcEntry::key() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mKey;
}

void ZRPreviewSvcEntry::setKey(const ZRExploreKey& key) {
  std::lock_guard<std::mutex> lock(mMutex);
  mKey = key;
}

QString ZRPreviewSvcEntry::guid() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mGuid;
}

void ZRPreviewSvcEntry::setGuid(const QString& guid) {
  std::lock_guard<std::mutex> lock(mMutex);
  mGuid = guid;
}

int32_t ZRPreviewSvcEntry::state() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mState;
}

void ZRPreviewSvcEntry::setState(int32_t state) {
  std::lock_guard<std::mutex> lock(mMutex);
  mState = state;
}

int32_t ZRPreviewSvcEntry::error() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mError;
}

void ZRPreviewSvcEntry::setError(int32_t code) {
  std::lock_guard<std::mutex> lock(mMutex);
  mError = code;
}

void ZRPreviewSvcEntry::setFailedFile(int64_t size, int64_t modifiedMs) {
  std::lock_guard<std::mutex> lock(mMutex);
  mFailedFileKnown = true;
  mFailedSize = size;
  mFailedModified = modifiedMs;
}

// True only while the failure still describes the same file. With a failure recorded at size 1000
// and time 5000, a file of size 1000 and time 6000 answers false, and so does an entry whose state
// has since left failed.
bool ZRPreviewSvcEntry::failedWithFileAsIs(int64_t size, int64_t modifiedMs) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mState == kPreviewSvcStateFailed && mError != 0 && mFailedFileKnown && mFailedSize == size &&
         mFailedModified == modifiedMs;
}

// path() lets go of mMutex before the other overload takes it, since the mutex is not recursive,
// and the disk is read with no lock held. A missing file is compared as size -1, time 0, so it
// matches only a failure recorded with that same pair.
bool ZRPreviewSvcEntry::failedWithFileAsIs() const {
  const QFileInfo info(path().text());
  return info.exists() ? failedWithFileAsIs(info.size(), info.lastModified().toMSecsSinceEpoch())
                       : failedWithFileAsIs(-1, 0);
}

ZRSize ZRPreviewSvcEntry::documentSize() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDocumentSize;
}

void ZRPreviewSvcEntry::setDocumentSize(const ZRSize& size) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDocumentSize = size;
}

// Call with mMutex held. The new image is retained before the old one is released, so storing the
// image a slot already holds cannot free it. A null image empties the slot, yet still uses up an
// order number.
void ZRPreviewSvcEntry::storeLocked(Picture& slot, __ZRImage* image, int32_t serial, int32_t level) {
  if (image) ZRImageRetain(image);
  if (slot.image) ZRImageRelease(slot.image);
  slot.image = image;
  slot.serial = serial;
  slot.level = level;
  slot.order = ++mOrder;
}

void ZRPreviewSvcEntry::setPreview(__ZRImage* image, const QString& variant, int32_t serial, int32_t level) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The index creates the slot when the variant is new. After a null image the slot stays in the
  // map without a picture, so readers must test the image and not just the key.
  storeLocked(mPreviews[variant], image, serial, level);
}

// Answers 0 even when there is nothing to give; the caller has to look at the image, which is null
// for an unknown variant.
int32_t ZRPreviewSvcEntry::getPreviewCopy(__ZRImage*& image, const QString& variant, int32_t& serial) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto it = mPreviews.constFind(variant);
  image = it != mPreviews.constEnd() ? copyOf(it->image) : nullptr;
  serial = it != mPreviews.constEnd() ? it->serial : 0;
  return 0;
}

int32_t ZRPreviewSvcEntry::getPreviewCopyBySN(__ZRImage*& image, const QString& variant, int32_t serial) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto it = mPreviews.constFind(variant);
  // The serial is a minimum. A picture stored with serial 5 is given to a request for 4 or 5,
  // while a request for 6 gets null.
  image = (it != mPreviews.constEnd() && it->serial >= serial) ? copyOf(it->image) : nullptr;
  return 0;
}

int32_t ZRPreviewSvcEntry::getMostRecentPreviewCopy(__ZRImage*& image, QString& variant, int32_t& serial) const {
  std::lock_guard<std::mutex> lock(mMutex);
  image = nullptr;
  variant.clear();
  serial = 0;
  int64_t newest = -1;
  for (auto it = mPreviews.constBegin(); it != mPreviews.constEnd(); ++it) {
    // Serials come from the callers, so age is judged by the order number instead. Emptied slots
    // are skipped even when theirs is the highest, and a turned picture keeps the order it was
    // stored with.
    if (it->image && it->order > newest) {
      newest = it->order;
      variant = it.key();
      serial = it->serial;
    }
  }
  if (newest >= 0) image = copyOf(mPreviews.value(variant).image);
  return 0;
}

int32_t ZRPreviewSvcEntry::previewLevel(const QString& variant) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto it = mPreviews.constFind(variant);
  return it != mPreviews.constEnd() && it->image ? it->level : 0;
}

// The variant name is ignored: there is one slot per thumbnail quality, always at thumbnail level.
void ZRPreviewSvcEntry::setThumbnailLQ(__ZRImage* image, const QString&, int32_t serial) {
  std::lock_guard<std::mutex> lock(mMutex);
  storeLocked(mThumbnailLQ, image, serial, kPreviewSvcLevelThumbnail);
}

void ZRPreviewSvcEntry::setThumbnailHQ(__ZRImage* image, const QString&, int32_t serial) {
  std::lock_guard<std::mutex> lock(mMutex);
  storeLocked(mThumbnailHQ, image, serial, kPreviewSvcLevelThumbnail);
}

bool ZRPreviewSvcEntry::hasThumbnailHQ() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mThumbnailHQ.image != nullptr;
}

int32_t ZRPreviewSvcEntry::getThumbnailCopy(__ZRImage*& image) const {
  std::lock_guard<std::mutex> lock(mMutex);
  // The better thumbnail wins whenever there is one; null comes back only when both slots are
  // empty.
  image = copyOf(mThumbnailHQ.image ? mThumbnailHQ.image : mThumbnailLQ.image);
  return 0;
}

int32_t ZRPreviewSvcEntry::getThumbnailLQCopy(__ZRImage*& image, int32_t& serial) const {
  std::lock_guard<std::mutex> lock(mMutex);
  image = copyOf(mThumbnailLQ.image);
  serial = mThumbnailLQ.serial;
  return 0;
}

int32_t ZRPreviewSvcEntry::rotate90(bool clockwise, int32_t serial, bool& changed) {
  changed = false;
  std::lock_guard<std::mutex> lock(mMutex);
  // Gathers all slots so that previews and thumbnails are turned by one loop. The pointers lead
  // into mPreviews, so nothing may be added to or removed from the map until the loop ends.
  QList<Picture*> held;
  for (Picture& picture : mPreviews) held.append(&picture);
  held.append(&mThumbnailLQ);
  held.append(&mThumbnailHQ);
  for (Picture* slot : held) {
    if (!slot->image) continue;
    __ZRImage* out = nullptr;
    const int32_t result = turned(slot->image, clockwise, out);
    if (result != 0) {
      // A cancelled turn is reported to the caller but is not logged as an error.
      if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
      return result;
    }
    // Drops only the entry's reference; readers who took the picture earlier keep it unturned.
    ZRImageRelease(slot->image);
    slot->image = out;
    slot->serial = serial;
    changed = true;
  }
  // A quarter turn swaps the sides, so 6000 by 4000 becomes 4000 by 6000. Both old values are read
  // before the assignment.
  mDocumentSize = ZRSize{mDocumentSize.height, mDocumentSize.width};
  for (auto& memento : mMementos) memento.second->reset();
  return 0;
}

// Without all, the preview with the empty variant name and both thumbnails stay, and only the
// named variants go.
void ZRPreviewSvcEntry::invalidate(bool all) {
  std::lock_guard<std::mutex> lock(mMutex);
  for (auto it = mPreviews.begin(); it != mPreviews.end();) {
    if (all || !it.key().isEmpty()) {
      if (it->image) ZRImageRelease(it->image);
      it = mPreviews.erase(it);
    } else {
      ++it;
    }
  }
  if (all) {
    storeLocked(mThumbnailLQ, nullptr, 0, 0);
    storeLocked(mThumbnailHQ, nullptr, 0, 0);
  }
  for (auto& memento : mMementos) memento.second->reset();
  // A work in progress keeps its processing state; any other state, failed included, goes back to
  // new.
  if (mState != kPreviewSvcStateProcessing) mState = kPreviewSvcStateNew;
  // The file changed, or is said to have: a failure before says nothing of it now.
  mFailedFileKnown = false;
}

int64_t ZRPreviewSvcEntry::byteCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  int64_t bytes = imageBytes(mThumbnailLQ.image) + imageBytes(mThumbnailHQ.image);
  // Sums by slot, so an image held in two slots is counted twice.
  for (const Picture& picture : mPreviews) bytes += imageBytes(picture.image);
  return bytes;
}

// Frees the pictures alone. State, recorded failure, document size and mementos stay, unlike in
// invalidate.
void ZRPreviewSvcEntry::releasePictures() {
  std::lock_guard<std::mutex> lock(mMutex);
  for (Picture& picture : mPreviews)
    if (picture.image) ZRImageRelease(picture.image);
  mPreviews.clear();
  storeLocked(mThumbnailLQ, nullptr, 0, 0);
  storeLocked(mThumbnailHQ, nullptr, 0, 0);
}

void ZRPreviewSvcEntry::addWork(int32_t delta) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Never falls below zero: one removal too many leaves 0 and not -1, so the next added work still
  // counts as one.
  mWorks = std::max(0, mWorks + delta);
}

bool ZRPreviewSvcEntry::hasWork() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mWorks > 0;
}

namespace {
// Raising and lowering share this step, so a caller must pass the same visible flag to both for
// them to cancel out.
int32_t cachePriorityStep(bool visible) { return visible ? 2 : 1; }
}  // namespace

void ZRPreviewSvcEntry::incrementCachePriority(bool visible) { mCachePriority.fetch_add(cachePriorityStep(visible)); }

void ZRPreviewSvcEntry::decrementCachePriority(bool visible) {
  const int32_t step = cachePriorityStep(visible);
  int32_t now = mCachePriority.load();
  // A failed exchange reloads now, so the step is taken from the latest value and concurrent
  // changes are not lost. From 3, two visible decrements give 1 and then 0.
  while (now > 0 && !mCachePriority.compare_exchange_weak(now, std::max(0, now - step))) {
  }
}

void ZRPreviewSvcEntry::clearCachePriority() { mCachePriority.store(0); }

int32_t ZRPreviewSvcEntry::cachePriority() const { return mCachePriority.load(); }

void ZRPreviewSvcEntry::addClient(int32_t clientID) {
  std::lock_guard<std::mutex> lock(mMutex);
  mClients.insert(clientID);
}

bool ZRPreviewSvcEntry::removeClient(int32_t clientID) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Answers whether the client was registered, so a second removal gives false.
  return mClients.remove(clientID);
}

QSet<int32_t> ZRPreviewSvcEntry::clients() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Returned by value, so the caller can walk the set without the lock.
  return mClients;
}

ZRPreviewSvcFSMMemento* ZRPreviewSvcEntry::mementoForFSM(const ZRPreviewSvcFSM* machine) {
  if (!machine) return nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  // The memento is made on first request, keyed by the machine's address, and stays owned by the
  // entry. The resets in this class clear its contents and do not delete it, so a pointer handed
  // out survives them.
  std::unique_ptr<ZRPreviewSvcFSMMemento>& memento = mMementos[machine];
  if (!memento) memento.reset(new ZRPreviewSvcFSMMemento());
  return memento.get();
}

void ZRPreviewSvcEntry::resetStateMachines(const QString& mode) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Reads the mode through the stored machine pointer, so a machine must outlive its memento's
  // place in the map.
  for (auto& memento : mMementos)
    if (memento.first->mode() == mode) memento.second->reset();
}

int64_t ZRPreviewSvcEntry::timing(Timing which) const {
  // A value outside the enum's range reads as 0 here and is ignored by setTiming, which keeps the
  // array index in bounds.
  if (which < 0 || which >= kTimingCount) return 0;
  std::lock_guard<std::mutex> lock(mMutex);
  return mTimings[which];
}

void ZRPreviewSvcEntry::setTiming(Timing which, int64_t nanoseconds) {
  if (which < 0 || which >= kTimingCount) return;
  std::lock_guard<std::mutex> lock(mMutex);
  mTimings[which] = nanoseconds;
}

/*
 * Keeps a bounded cache of bit fields, one per photo key, beside a second map that orders the same
 * keys by age. A settings archive is read by a scratch stack controller into a summary, the
 * summary is reduced to bits, and the bits are stored under a new, highest sequence number. The
 * cache's public methods take mMutex and then call the private helpers, which must not lock it
 * again. Both maps have to change together. availablePhotoSettingsForKey() goes past the cache and
 * needs no lock.
 */
#include "KLPhotoSettingsLookup.h"

#include "KLAppServiceProvider.h"

#include "PCStackCtrlr.h"
#include "PCStackSettings.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QMutexLocker>
#include <QPair>
#include <QVector>

namespace {

int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}
// A macro, so that __LINE__ is the line of the call. The code passes through unchanged, which lets
// it wrap a return value or a call; success and user cancellation are not logged.
#define KL_LOGGED(code) logged((code), __LINE__)

}  // namespace

KLPhotoSettingsLookup* KLPhotoSettingsLookup::sharedInstance() { return &KLAppServiceProvider::process("photo settings lookup").photoSettingsLookup(); }

// Each flag adds its own bit: develop and crop alone give 1 | 4 = 5.
uint32_t KLPhotoSettingsLookup::stackSettingsToBitfield(const PCStackSettings& settings) {
  uint32_t bits = 0;
  if (settings.develop) bits |= kDevelop;
  if (settings.effects) bits |= kEffects;
  if (settings.crop) bits |= kCrop;
  if (settings.retouch) bits |= kRetouch;
  if (settings.hasLocalAdjustments) bits |= kLocalAdjustments;
  return bits;
}

// Stores the bits of a cached key and makes it the newest entry. The age map is ordered by
// sequence number, so the key's old entry is found by a scan, at most kCapacity steps. False tells
// the caller that the key is not cached.
bool KLPhotoSettingsLookup::replacePhotoSettings(const ZRExploreKey& key, uint32_t bits) {
  auto found = mCache.find(key);
  if (found == mCache.end()) return false;
  for (auto age = mAges.begin(); age != mAges.end(); ++age) {
    if (age.value() == key) {
      mAges.erase(age);
      // erase() has invalidated the iterator, so the loop must end here; a key has only one age
      // entry.
      break;
    }
  }
  found->bits = bits;
  mAges.insert(++mNextId, key);
  return true;
}

bool KLPhotoSettingsLookup::_addPhotoSettings(const ZRExploreKey& key, uint32_t bits) {
  // A zero field never creates an entry; it gets in only through _clearPhotoSettings(), for a key
  // already cached.
  if (bits == 0) return false;
  if (replacePhotoSettings(key, bits)) return true;
  while (mCache.size() >= kCapacity && !mAges.isEmpty()) {
    // The key is copied because the next line erases the entry it lives in. With 216 photos
    // cached, a new one pushes out the one with the lowest sequence number.
    const ZRExploreKey oldest = mAges.first();
    mAges.erase(mAges.begin());
    mCache.remove(oldest);
  }
  mCache.insert(key, SettingsInfo{bits});
  mAges.insert(++mNextId, key);
  return true;
}

bool KLPhotoSettingsLookup::_clearPhotoSettings(const ZRExploreKey& key) {
  if (!key.isValid() || !mCache.contains(key)) return false;
  return replacePhotoSettings(key, 0);
}

bool KLPhotoSettingsLookup::addPhotoSettings(const ZRExploreKey& key, ZRNDPresetWrapper* settings) {
  if (!key.isValid() || !settings) {
    KL_LOGGED(kZRBadArgumentErr);
    return false;
  }
  // The summary is built before the lock: loading an archive is the slow part.
  auto* stack = new PCStackCtrlr();
  auto* summary = new PCStackSettings();
  int32_t result = KL_LOGGED(stack->loadArchive(settings->data()));
  if (result == kZRNoErr) result = KL_LOGGED(stack->availableSettings(summary));
  bool written = false;
  if (result == kZRNoErr) {
    QMutexLocker lock(&mMutex);
    const uint32_t bits = stackSettingsToBitfield(*summary);
    // Settings that are all default must overwrite bits cached earlier, or the photo would keep
    // its old marks.
    written = bits != 0 ? _addPhotoSettings(key, bits) : _clearPhotoSettings(key);
  }
  summary->Release();
  stack->Release();
  return written;
}

bool KLPhotoSettingsLookup::clearPhotoSettings(const ZRExploreKey& key) {
  QMutexLocker lock(&mMutex);
  return _clearPhotoSettings(key);
}

uint32_t KLPhotoSettingsLookup::lookupPhotoSettings(const ZRExploreKey& key) {
  QMutexLocker lock(&mMutex);
  auto found = mCache.constFind(key);
  return found == mCache.constEnd() ? 0 : found->bits;
}

int32_t KLPhotoSettingsLookup::rekey(const QList<ZRExploreKey>& oldKeys, const QList<ZRExploreKey>& newKeys) {
  QMutexLocker lock(&mMutex);
  if (oldKeys.size() != newKeys.size()) return KL_LOGGED(kZRBadArgumentErr);
  // Every old field is read first: in a swap the second old key is the first new key,
  // whose field would be overwritten before it is moved.
  QVector<QPair<ZRExploreKey, uint32_t>> moves;
  for (int i = 0; i < oldKeys.size(); ++i) {
    auto found = mCache.constFind(oldKeys.at(i));
    if (found != mCache.constEnd()) moves.append({newKeys.at(i), found->bits});
  }
  // Old keys are zeroed before the moves are written, so that a key that is both old and new ends
  // with its new field. Swapping a = 5 and b = 2 reads (b, 5) and (a, 2), zeroes both, then writes
  // b = 5 and a = 2.
  for (const ZRExploreKey& old : oldKeys) _clearPhotoSettings(old);
  for (const auto& move : moves) _addPhotoSettings(move.first, move.second);
  return kZRNoErr;
}

int32_t KLPhotoSettingsLookup::availablePhotoSettingsForKey(const ZRExploreKey& key, PCStackSettings& settings) {
  ZRNDService* service = ZRNDService::sharedInstanceAddRef();
  if (!service) {
    // A stopped service is logged but answered like a photo without settings: kZRNoErr, with the
    // summary untouched.
    KL_LOGGED(kZRNotFoundErr);
    return kZRNoErr;
  }
  ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef();
  QString guid;
  int32_t result = catalogue ? catalogue->guidForKey(key, guid) : kZRNotFoundErr;
  if (catalogue) catalogue->Release();
  KL_LOGGED(result);
  ZRNDPresetWrapper* record = nullptr;
  if (result == kZRNoErr) {
    result = service->getSettingForPhotoCopy(guid, record, true);
    if (result != kZRNoErr) ZRLogEvent(kZRNotFoundErr, __FILE__, __LINE__);
  }
  if (result == kZRNoErr && record) {
    auto* stack = new PCStackCtrlr();
    result = KL_LOGGED(stack->loadArchive(record->data()));
    if (result == kZRNoErr) result = KL_LOGGED(stack->availableSettings(&settings));
    stack->Release();
  }
  // Outside the success branches, so a record handed out by a call that failed is released too.
  if (record) record->Release();
  service->Release();
  return result;
}

int32_t KLPhotoSettingsLookup::count() {
  QMutexLocker lock(&mMutex);
  return mCache.size();
}

void KLPhotoSettingsLookup::clear() {
  QMutexLocker lock(&mMutex);
  mCache.clear();
  mAges.clear();
}

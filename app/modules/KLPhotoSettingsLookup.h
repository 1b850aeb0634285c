// KLPhotoSettingsLookup: which groups of non-destructive settings each recently seen photo
// uses, so that the browser can mark thumbnails of photos with settings without loading
// the settings again. At most kCapacity photos are kept; adding one more forgets the photo
// that was stored or refreshed longest ago.
//
// One instance per process (sharedInstance, made on first use and kept until the program
// ends). mMutex (not recursive) guards the cache, the age index and the sequence counter;
// every public operation takes it itself, except that addPhotoSettings builds the summary
// (a scratch stack controller) before it takes the lock. Any thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QMap>
#include <QMutex>

#include <stdint.h>

class PCStackSettings;
class ZRNDPresetWrapper;

class KLPhotoSettingsLookup {
 public:
  KLPhotoSettingsLookup() = default;

  // Bits of the field of used settings groups.
  enum : uint32_t {
    kDevelop = 1,
    kEffects = 2,
    kCrop = 4,
    kRetouch = 8,
    kLocalAdjustments = 16,
  };
  static constexpr int32_t kCapacity = 216;

  struct SettingsInfo {
    uint32_t bits = 0;
  };

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLPhotoSettingsLookup* sharedInstance();

  // Computes the field from the photo's settings record (borrowed) and stores it; a record
  // whose settings are all default clears the photo instead. True when the call wrote an
  // entry for the key (a clear only writes one for a cached photo). False, with 1005
  // logged, for an invalid key or no record; false with the code logged when the record
  // cannot be read.
  bool addPhotoSettings(const ZRExploreKey& key, ZRNDPresetWrapper* settings);
  // The field of the five "used" flags of the summary (0 when none is set).
  static uint32_t stackSettingsToBitfield(const PCStackSettings& settings);
  // A cached photo keeps its entry with the field 0 and becomes the newest: true. False
  // for an invalid or uncached key.
  bool clearPhotoSettings(const ZRExploreKey& key);
  // The cached field, 0 for a photo that is not cached.
  uint32_t lookupPhotoSettings(const ZRExploreKey& key);
  // Entries of the old keys move to the new keys at the same index (a rename). All old
  // fields are read before any entry changes, so chains and swaps (a→b, b→a) keep every
  // field. 1005 (logged, nothing changed) when the lists differ in length; else 0.
  int32_t rekey(const QList<ZRExploreKey>& oldKeys, const QList<ZRExploreKey>& newKeys);
  // Fills the summary for a catalogue item straight from the settings service, without
  // the cache; a photo without settings leaves it untouched (0).
  static int32_t availablePhotoSettingsForKey(const ZRExploreKey& key, PCStackSettings& settings);

  // For tests and diagnostics: the number of cached photos.
  int32_t count();
  // Forgets everything (the sequence counter goes on).
  void clear();

 private:

  // With mMutex held.
  bool _addPhotoSettings(const ZRExploreKey& key, uint32_t bits);
  bool _clearPhotoSettings(const ZRExploreKey& key);
  bool replacePhotoSettings(const ZRExploreKey& key, uint32_t bits);

  QMutex mMutex;
  QMap<ZRExploreKey, SettingsInfo> mCache;
  // Sequence number → key; the smallest number is the oldest entry. One entry per cached
  // key.
  QMap<uint64_t, ZRExploreKey> mAges;
  uint64_t mNextId = 0;
};

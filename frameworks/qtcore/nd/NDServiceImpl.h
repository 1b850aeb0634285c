// The settings and preset service over its database (NDStore), the sidecar files beside
// the photos and the preset files it reads and writes.
//
// mMutex guards the database; mFileMutex every read-modify-write of a sidecar file (twins
// share one file, so two photos' writes must not interleave, and a later write must not be
// overtaken by an earlier one). mFileMutex is taken first, never while mMutex is held: a
// sidecar write holds it for the file's reading, composing and flushing and takes mMutex
// only to read the store before and record what it wrote after, so that the settings'
// questions do not wait for the disk. A photo's entry key (the one it took up from another
// catalogue's sidecar) changes only with both held, so that a write that read it before
// letting mMutex go still writes the entry it names. Neither is held while the resolver, the sidecar
// decision, the preset processor, the catalogue or a listener runs: each of them may wait
// for a thread that is itself waiting for this service.
#pragma once

#include "NDPresetFileFormat.h"
#include "NDRecords.h"
#include "NDSidecarFormat.h"
#include "NDStore.h"

#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/CBaseSafeFileReplace.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace nd {

class NDServiceImpl : public ZRNDService {
 public:
  // What tells a file apart from the same file changed or replaced.
  struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0;  // nanoseconds
    qint64 changed = 0;   // nanoseconds (any write or rename changes it)
    bool operator==(const FileStamp& other) const {
      return device == other.device && inode == other.inode && size == other.size && modified == other.modified &&
             changed == other.changed;
    }
  };

  using ZRNDService::applySync;
  using ZRNDService::deletePreset;
  using ZRNDService::getCategoryByUUIDCopy;
  using ZRNDService::getPresetCopy;
  using ZRNDService::presetsByCategoryCopy;

  // Opens the database in the folder (made 0700 when missing) and reads the factory
  // presets. +1 in `service`.
  static int32_t open(const ZRNDServiceInitParams& params, NDServiceImpl*& service);

  void setWriteSidecars(bool write) override { mWriteSidecars = write; }
  bool writeSidecars() const override { return mWriteSidecars; }
  void installPresetProcessor(IZRNDServicePresetProcessor* processor) override;
  ZRQtPath userPresetsFolder() const override { return mUserPresets; }

  int32_t getSettingTypesForPhoto(const QString& guid, QList<QString>& types) override;
  int32_t getSettingForPhotoCopy(const QString& guid, const QString& type, ZRNDPresetWrapper*& record) override;
  int32_t getSettingForPhotoCopy(const QString& guid, ZRNDPresetWrapper*& record, bool developSettings) override;
  int32_t getSettingForPhotoCopy(const ZRQtPath& photo, ZRNDPresetWrapper*& record, bool developSettings) override;
  int32_t getSettingForPhotoCopy(const ZRQtPath& photo, const QString& type, ZRNDPresetWrapper*& record) override;
  int32_t setSettingForPhoto(const QString& guid, const QString& type, ZRNDPresetWrapper* record, bool keepUUID,
                             const QString& context) override;
  int32_t removeSettingForPhoto(const QString& guid, const QString& type) override;
  int32_t deletePhoto(const QString& guid) override;
  int32_t updatePath(const QString& guid, const ZRQtPath& oldPath, const ZRQtPath& newPath) override;
  int32_t copySettingsForPhotos(const QString& fromGuid, const QString& toGuid) override;
  int32_t copySidecarMetadataForPhotos(const QString& fromGuid, const QString& toGuid) override;
  int32_t copySettingsForCopiedPhoto(const ZRQtPath& source, const QString& sourceGuid, const ZRQtPath& copy,
                                     const QString& copyGuid) override;

  int32_t updateSidecar(const QString& guid, bool force, bool checkSidecar) override;
  int32_t updateFromSidecarByPhotoPath(const ZRQtPath& photo, bool& changed) override;
  int32_t beginSidecarBatch() override;
  int32_t endSidecarBatch() override;
  int32_t writeSidecarBatchSoFar() override;

  int32_t applySync(ZRNDApplyParams* params, __ZRImage*& result) override;

  int32_t getCategoryCopy(int32_t usage, const QString& type, const QString& pluginID,
                          ZRNDPresetCategory*& category) override;
  int32_t categoriesByTypeCopy(const QString& type, QList<ZRNDPresetCategory*>& categories) override;
  int32_t categoriesByUsageCopy(int32_t usage, QList<ZRNDPresetCategory*>& categories) override;
  int32_t getCategoryByNameCopy(const QString& type, const QString& name, ZRNDPresetCategory*& category,
                                int32_t usage) override;
  int32_t getCategoryByUUIDCopy(const QString& uuid, ZRNDPresetCategory*& category) override;
  int32_t saveCategory(ZRNDPresetCategory* category) override;
  int32_t deleteCategory(const QString& uuid) override;

  int32_t presetsByCategoryCopy(const QString& categoryUUID, IZRNDServicePresetIterator*& iterator) override;
  int32_t getPresetCopy(const QString& idOrPath, ZRNDPresetWrapper*& preset) override;
  int32_t savePreset(ZRNDPresetWrapper* preset, bool notify) override;
  int32_t deletePreset(const QString& uuid, bool notify) override;
  int32_t writePreset(ZRNDPresetWrapper* preset, ZRNDPresetCategory* category, const ZRQtPath& file) override;
  int32_t ingestPreset(const ZRQtPath& file, const QString& categoryUUID, int32_t& count) override;
  int32_t ingestPresets(const ZRQtPath& folder, bool userPresets) override;

  void addListener(Listener* listener, int32_t priority) override { mBus.addListener(listener, priority); }
  void removeListener(Listener* listener) override { mBus.removeListener(listener); }

 protected:
  ~NDServiceImpl() override;

 private:
  typedef QList<ZRNDServiceMsg> Messages;

  explicit NDServiceImpl(const ZRNDServiceInitParams& params);

  // ---- Photo settings (with mMutex held) ----
  // Stores the record as the photo's setting of the type and queues kinds 9 and 4.
  // `known`: the record stored there now (none: nullopt) when the caller read it under this
  // hold of the lock; without it the store is asked.
  int32_t storeSettingLocked(const QString& guid, const QString& type, const RecordFields& record,
                             const QString& context, Messages& messages,
                             const std::optional<RecordFields>* known = nullptr);
  int32_t removeSettingLocked(const QString& guid, const QString& type, const QString& context, Messages& messages);
  // The photo's entry as the store holds it.
  int32_t localEntryLocked(const QString& guid, SidecarPhoto& entry);

  // ---- Sidecars ----
  // Writes the photo's stored entry into the sidecar the resolver names (no lock held).
  int32_t writeSidecar(const QString& guid);
  // Writes (or, in this thread's batch, holds) the photo's stored entry into the sidecar at
  // the path, under its key and with the kind of the photo's file name (empty: the kind the
  // entry had), the file's work done with mFileMutex alone (no lock held by the caller).
  int32_t writeSidecarFile(const QString& guid, const QString& sidecar, const QString& photoName);
  // A copy's target: whether the catalogue knows the photo and, with sidecars written, its
  // sidecar, from one read of the catalogue where the resolver answers (it answers only for
  // a photo the catalogue knows). No lock held.
  struct CopyTarget {
    ZRQtPath sidecar;      // empty: not named by the resolver
    QString photoName;     // the photo's file name, for its entry
    int32_t resolved = 0;  // the resolver's failure, reported once the settings are stored
  };
  int32_t copyTarget(const QString& guid, CopyTarget& target);
  // writeSidecar of the photo, with the sidecar the target names (no lock held).
  int32_t writeSidecarOf(const QString& guid, const CopyTarget& target);
  // The key the photo's entry stands under in its sidecar: its own guid, or the key of the
  // entry another catalogue wrote that it took up (with mMutex held).
  int32_t entryKeyLocked(const QString& guid, QString& key);
  // A photo whose key names no entry of its sidecar, and that has nothing stored here: the
  // key of the entry another catalogue wrote for it in that sidecar (the one of the photo's
  // base name), found by the photo's kind, else (an older sidecar naming no kind) the one
  // entry, with settings, of a sidecar that serves the photo alone; empty when none is
  // known to be its. Entries of photos this store knows are never taken. With mMutex held.
  int32_t matchForeignEntryLocked(const QString& guid, const QString& sidecar, const QString& photoName,
                                  const SidecarContents& contents, QString& key);
  // The files in the sidecar's folder that it serves (their sidecar is this one).
  static int servedPhotoCount(const QString& sidecar);
  // Writes the photo's stored entry into the sidecar at the path (with mFileMutex and mMutex
  // held), under
  // its key and with the kind of the photo's file name (empty: the kind the entry had); an
  // entry at another path last written is taken out of that sidecar.
  int32_t writeSidecarLocked(const QString& guid, const QString& sidecar, const QString& photoName);
  // Replaces (or, without an entry, removes) the photo's entry in the sidecar file.
  int32_t rewriteSidecarEntry(const QString& sidecar, const QString& guid, const std::optional<SidecarPhoto>& entry);
  // The same for several photos' entries of one file, read and written once.
  int32_t rewriteSidecarEntries(const QString& sidecar, const QMap<QString, std::optional<SidecarPhoto>>& entries);
  // What a sidecar file becomes with the entries: left as it is, removed (it would hold
  // nothing), or written with these bytes.
  struct SidecarRewrite {
    enum Kind { kNone, kRemove, kWrite } kind = kNone;
    QByteArray bytes;
  };
  // Touches nothing but the file and the entries (no member, no store): the end of a batch
  // composes several sidecars at once.
  static int32_t composeSidecar(const QString& sidecar, const QMap<QString, std::optional<SidecarPhoto>>& entries,
                                SidecarRewrite& rewrite);
  int32_t removeSidecarFile(const QString& sidecar);

  // ---- The sidecar batch (with mMutex held) ----
  bool batchedHereLocked() const;
  // Writes the photo's stored entry into the sidecar now, or holds the write when this
  // thread's batch is open.
  int32_t writeOrHoldLocked(const QString& guid, const QString& sidecar, const QString& photoName);
  // Writes what is held for the sidecar (nothing held: 0) before anyone reads or writes it.
  int32_t flushHeldLocked(const QString& sidecar);
  // Writes what is held for the sidecar the photo's held write goes to.
  int32_t flushHeldPhotoLocked(const QString& guid);
  // Writes every photo's stored entry into the one sidecar, then records what was written.
  int32_t writeHeldLocked(const QString& sidecar, const QStringList& guids, const QHash<QString, QString>& names);
  // Writes everything held, the files flushed together, with mFileMutex held and mMutex
  // held through `lock`, which is let go for the files' work.
  int32_t flushAllHeld(std::unique_lock<std::mutex>& lock);
  // One held sidecar on its way out: the photos' stored entries, where each was last
  // written, and the file's replacement.
  struct HeldSidecar {
    QString sidecar;
    QStringList guids;
    QHash<QString, QString> names;  // each photo's file name, by guid
    QHash<QString, QString> keys;   // each photo's entry key, by guid
    QMap<QString, std::optional<SidecarPhoto>> entries;  // by entry key
    QHash<QString, QString> lastPaths;
    QMap<QString, NDStore::StoredEntry> stored;  // each photo's, read for the helpers to parse
    SidecarRewrite rewrite;
    QHash<QString, QString> digests;  // of the entries written, worked out beside the file
    std::unique_ptr<CBaseSafeFileReplace> replace;
    int32_t result = 0;
  };
  int32_t collectHeldLocked(HeldSidecar& held);
  // The same for the end of a batch: what the store holds of each photo read as stored,
  // for prepareHeld to parse.
  int32_t collectStoredLocked(HeldSidecar& held);
  // The entries of a sidecar collected as stored, what the sidecar becomes with them, and
  // its written entries' digests. Reads nothing but the sidecar's file and writes nothing
  // but `held`: the end of a batch runs several at once.
  static void prepareHeld(HeldSidecar& held);
  // Takes each moved photo's record out of the sidecar of its old place, under its entry
  // key; touches the files alone (with mFileMutex held, what is held for those files
  // written before). A failure is logged: the records are written all the same.
  void removeMovedHeldEntries(const HeldSidecar& held);
  // Records what was written for each photo.
  int32_t recordHeldLocked(const HeldSidecar& held);
  // Takes the sidecar's entry into the store: every setting that is newer than the stored
  // one (`newerOnly`) or every setting, the other types removed (the user chose the
  // sidecar). Records the entry's digest as read.
  // Takes the photo's entry of the sidecar into the store as it is (no lock held).
  int32_t takeSidecar(const QString& guid, const QString& sidecar);
  // What updateFromSidecarByPhotoPath does once it knows the photo's guid and sidecar.
  // `photoName`: the photo's file name, by which an entry another catalogue wrote is found.
  int32_t takeNewerFromSidecarLocked(const QString& guid, const QString& sidecar, const QString& photoName,
                                     Messages& messages, bool& changed);
  // The second photo gets copies of the first one's settings in one transaction; `copied`
  // tells whether there were any.
  int32_t copySettingsLocked(const QString& fromGuid, const QString& toGuid, Messages& messages, bool& copied);
  // Stores copies of the records (by type) as the photo's settings.
  int32_t copyRecordsLocked(const QString& toGuid, const QMap<QString, RecordFields>& records, Messages& messages);
  // `knownDigest`: the entry's digest when the caller has it.
  int32_t takeSidecarEntryLocked(const QString& guid, const QString& sidecar, const SidecarPhoto& entry,
                                 bool newerOnly, Messages& messages, bool& changed,
                                 const QString& knownDigest = QString());

  // ---- Presets (with mMutex held) ----
  // Stores a preset the way every path into the store does: checks, uuid, dates.
  int32_t storePresetLocked(RecordFields& preset, bool allowFactory);
  // Files a preset read from a file into the category (see ingestPreset).
  int32_t ingestFileLocked(const PresetFileContents& file, const QString& categoryUUID, bool factory);
  // The category a preset file names, made when missing.
  int32_t categoryForFileLocked(const PresetFileContents& file, QString& categoryUUID);
  // Every preset of a file or package at the path, parsed.
  int32_t readPresetFiles(const QString& path, QList<PresetFileContents>& files);

  // ---- Sidecars read (with mMutex held) ----
  // A sidecar's parsed contents, kept while the file is as it was when read, with the
  // digests of the entries asked for so far: the twins of a photo share one sidecar, and
  // every copy of a photo reads its source's.
  struct ParsedSidecar {
    FileStamp stamp;
    SidecarContents contents;
    QHash<QString, QString> digests;
  };
  static constexpr int kParsedSidecarsKept = 1024;
  // The sidecar's contents, parsed now or kept from before (valid until the next call).
  // The codes of readWholeFile and parseSidecar.
  int32_t readSidecarLocked(const QString& sidecar, ParsedSidecar*& parsed);

  void post(const Messages& messages);

  std::mutex mFileMutex;  // the sidecar files; taken before mMutex
  std::mutex mMutex;      // guards mStore and the batch below
  // The sidecar batch: its owner (none: the default id), its open begins, and the photos
  // whose sidecar writes it holds, by sidecar (each photo under one sidecar).
  std::thread::id mBatchOwner;
  int mBatchDepth = 0;
  QMap<QString, QStringList> mHeld;
  QHash<QString, QString> mHeldSidecarOf;
  QHash<QString, QString> mHeldNameOf;  // the held photos' file names, for their kinds
  int32_t mBatchFailure = 0;  // the first held write that failed
  QHash<QString, ParsedSidecar> mParsed;  // by sidecar path
  std::unique_ptr<NDStore> mStore;
  std::atomic<bool> mWriteSidecars{false};
  std::mutex mProcessorMutex;  // guards mProcessor (the pointer, not its calls)
  std::shared_ptr<IZRNDServicePresetProcessor> mProcessor;
  IZRNDSidecarPathResolver* mResolver = nullptr;  // retained; fixed after open
  ZRNDServiceInitParams::SidecarDecision mDecision;
  ZRQtPath mUserPresets;
  ZRQtPath mSystemPresets;
  ZRMessageBus<ZRNDServiceMsg> mBus;
};

}  // namespace nd

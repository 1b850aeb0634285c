// FakeNDService: an in-memory settings and preset service for tests of the code that uses
// one. It keeps photo settings by guid and type, categories and presets in memory (never
// touching the disk), hands out copies, posts the messages the real service posts (kinds
// 9 and 4 after a photo's setting changes, 5 after a preset is saved or deleted with
// notification) at once on the calling thread, and records the calls that have effects
// beyond its memory: sidecars, paths, ingestion, preset files.
//
// Photos: when a catalogue service is installed (FakeCatalogue), storing for a guid it
// does not hold as a photo answers 1016 as the real service does; without one every guid
// is taken. applySync hands the request to the installed processor (1026 without one).
// ingestPreset and ingestPresets answer what setIngestResult scripted.
//
// Install it with ZRNDService::setSharedInstance. Thread-safe: one mutex guards the
// records; messages are posted outside it.
#pragma once

#include <ZRQtNd/ZRNDService.h>

#include <QMap>
#include <QStringList>

#include <memory>
#include <mutex>

class FakeNDService : public ZRNDService {
 public:
  using ZRNDService::applySync;
  using ZRNDService::deletePreset;
  using ZRNDService::getCategoryByUUIDCopy;
  using ZRNDService::getPresetCopy;
  using ZRNDService::presetsByCategoryCopy;

  FakeNDService();

  // ---- What the test sets and reads -------------------------------------------------------
  // Every call with an effect outside memory, in order: "updateSidecar:<guid>:<force>:<check>",
  // "updateFromSidecar:<path>", "updatePath:<guid>:<old>:<new>", "writePreset:<uuid>:<path>",
  // "ingestPreset:<path>:<category>", "ingestPresets:<folder>:<user>".
  QStringList calls() const;
  // What ingestPreset answers (result and count) and ingestPresets answers (result).
  void setIngestResult(int32_t result, int32_t count);
  // What updateFromSidecarByPhotoPath reports as changed.
  void setSidecarChanged(bool changed);
  int32_t listenerCount() const { return mBus.listenerCount(); }

  // ---- The service ------------------------------------------------------------------------
  void setWriteSidecars(bool write) override;
  bool writeSidecars() const override;
  void installPresetProcessor(IZRNDServicePresetProcessor* processor) override;
  ZRQtPath userPresetsFolder() const override { return ZRQtPath(); }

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

  int32_t updateSidecar(const QString& guid, bool force, bool checkSidecar) override;
  int32_t updateFromSidecarByPhotoPath(const ZRQtPath& photo, bool& changed) override;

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
  ~FakeNDService() override;

 private:
  // With mMutex held: stores a copy (the record is retained by the map).
  void storeLocked(const QString& guid, const QString& type, ZRNDPresetWrapper* record, const QString& context,
                   QList<ZRNDServiceMsg>& messages);
  void removeLocked(const QString& guid, const QString& type, QList<ZRNDServiceMsg>& messages);
  void record(const QString& call);

  mutable std::mutex mMutex;  // guards everything below but the bus and the processor
  QMap<QString, QMap<QString, ZRNDPresetWrapper*>> mSettings;  // one reference each
  QMap<QString, ZRNDPresetCategory*> mCategories;              // by uuid; one reference each
  QMap<QString, ZRNDPresetWrapper*> mPresets;                  // by uuid; one reference each
  QStringList mCalls;
  bool mWriteSidecars = false;
  bool mSidecarChanged = false;
  int32_t mIngestResult = 0;
  int32_t mIngestCount = 0;
  std::mutex mProcessorMutex;
  std::shared_ptr<IZRNDServicePresetProcessor> mProcessor;
  ZRMessageBus<ZRNDServiceMsg> mBus;
};

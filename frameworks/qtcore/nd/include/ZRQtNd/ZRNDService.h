// ZRNDService: the non-destructive settings and preset service. It keeps each photo's
// settings records by catalogue guid and setting type (the module identifier;
// kZRHBXPluginIDProcess for the editing module's develop and effects settings) in an
// SQLite database, writes them beside the photos as ".corvane" sidecars while sidecar
// writing is on and reads them back, keeps preset categories and presets (user presets in
// its database, factory presets from the system presets folder), reads and writes preset
// files and packages, builds the modules' Settings menu, and hands renders to the
// installed preset processor.
//
// The shared service: startService opens the database and makes the service that
// sharedInstance lends (sharedInstanceAddRef gives a reference to release); before that
// and after shutdownService both answer null. Tests put a stand-in in place (FakeNDService
// of the test kit) with setSharedInstance.
//
// Photos: settings are stored only for photos the catalogue service knows (1016 for any
// other guid, 1063 without a catalogue service). Photos that share a folder and a base
// name share one sidecar; their records stay apart in it, by guid.
//
// Results are 0 or a code: 1005 for a bad argument (an empty guid or type, a name that is
// not one path component), 1016 for a photo, preset or category that is not there, 1025
// for what the service refuses (a factory preset changed, a file of a newer version),
// 1026 for a missing object (no preset processor, no sidecar resolver, the service shut
// down), 1006 for damaged data, the platform's error number for file failures. Copies
// handed out are +1 for the caller (null and 0 when there is nothing).
//
// Messages (ZRNDServiceMsg, see ZRNDTypes.h): after a photo's setting of a type is stored
// or removed, kind 9 with the former record (when there was one), then kind 4 with the new
// record (null after a removal); after a preset is saved or deleted with notification,
// kind 5. They are delivered on the thread that made the change, outside the service's
// lock, so a listener may call the service.
//
// Threads: every operation may be called from any thread; one lock guards the database
// and the sidecar files. The resolver, the sidecar decision and the preset processor are
// called outside it. applySync runs on the caller's thread.
#pragma once

#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtNd/IZRNDServicePresetProcessor.h>
#include <ZRQtBase/ZRMessageBus.h>
#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDServiceInitParams.h>
#include <ZRQtNd/ZRNDServiceMsg.h>
#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtNd/ZRQtNdExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFURL.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <stdint.h>
#include <string>

class ZRQTND_EXPORT ZRNDService : public CBaseCore {
 public:
  typedef IZRMessageBusListener<ZRNDServiceMsg> Listener;

  // ".corvane": the settings sidecar's extension, dot included.
  static const QString kSidecarExtension;
  // ".zrp": the extension of a preset file, dot included.
  static const QString kRawPresetExtension;
  // "NDService.db": the database's file name in the data-store folder.
  static const QString kDatabaseFileName;

  // ---- The shared service ----------------------------------------------------------------
  static ZRNDService* sharedInstance();
  static ZRNDService* sharedInstanceAddRef();
  // Opens (or creates) the database and makes it the shared service; reads the factory
  // presets of the system folder. A database that cannot be read is kept beside under a
  // new name and a new one is made. 0; 1005 without a data-store folder; 1025 when a
  // service runs already or the database was written by a newer version. The preset
  // processor of the parameters is the service's either way (deleted when the start
  // fails).
  static int32_t startService(const ZRNDServiceInitParams& params);
  // Drops the shared service; the last reference closes the database.
  static void shutdownService();
  // Puts `service` (retained; may be null) in place of the shared service, for tests.
  static void setSharedInstance(ZRNDService* service);

  // The settings sidecar of an image: its folder, its base name (to the last dot) and
  // kSidecarExtension. 0 and `sidecar` (+1); 1005 for a null or path-less URL.
  static int32_t createSidecarPathForImage(CFURLRef image, CFURLRef& sidecar);
  static ZRQtPath sidecarPathForImage(const ZRQtPath& image);

  // ---- Configuration ---------------------------------------------------------------------
  virtual void setWriteSidecars(bool write) = 0;
  virtual bool writeSidecars() const = 0;
  // Takes the processor over (deleting the one it replaces); null removes it.
  virtual void installPresetProcessor(IZRNDServicePresetProcessor* processor) = 0;
  virtual ZRQtPath userPresetsFolder() const = 0;

  // ---- Photo settings --------------------------------------------------------------------
  // The setting types the photo has (the list is replaced), in type order.
  virtual int32_t getSettingTypesForPhoto(const QString& guid, QList<QString>& types) = 0;
  // The photo's setting of the type; null (and 0) when it has none.
  virtual int32_t getSettingForPhotoCopy(const QString& guid, const QString& type, ZRNDPresetWrapper*& record) = 0;
  // The photo's develop and effects settings (type kZRHBXPluginIDProcess) when
  // `developSettings` is true, else its most recently stored setting of any type.
  virtual int32_t getSettingForPhotoCopy(const QString& guid, ZRNDPresetWrapper*& record, bool developSettings) = 0;
  // The same for the photo at a path (its guid from the catalogue; none: null and 0).
  virtual int32_t getSettingForPhotoCopy(const ZRQtPath& photo, ZRNDPresetWrapper*& record, bool developSettings) = 0;
  virtual int32_t getSettingForPhotoCopy(const ZRQtPath& photo, const QString& type, ZRNDPresetWrapper*& record) = 0;
  // Stores a copy of the record as the photo's setting of the type (usage 1 when it has
  // none). The stored copy gets a new uuid unless `keepUUID` is set and the record has one
  // (a rotation keeps its previews' variant), new dates and checksum. The record itself is
  // not changed. `context` tags the messages. Writes the sidecar when sidecars are on; a
  // sidecar that cannot be written gives its code, and the settings stay stored.
  virtual int32_t setSettingForPhoto(const QString& guid, const QString& type, ZRNDPresetWrapper* record, bool keepUUID,
                                     const QString& context) = 0;
  // Removes the photo's setting of the type (0 when it had none).
  virtual int32_t removeSettingForPhoto(const QString& guid, const QString& type) = 0;
  // Removes every setting of the photo and its record in its sidecar.
  virtual int32_t deletePhoto(const QString& guid) = 0;
  // The photo moved or was renamed: its record leaves the old sidecar and, while sidecars
  // are on, is written into the sidecar at the new place.
  virtual int32_t updatePath(const QString& guid, const ZRQtPath& oldPath, const ZRQtPath& newPath) = 0;
  // The second photo gets copies of the first photo's settings (new uuids; each copy's
  // original is the source record's uuid) or of its sidecar metadata.
  virtual int32_t copySettingsForPhotos(const QString& fromGuid, const QString& toGuid) = 0;
  virtual int32_t copySidecarMetadataForPhotos(const QString& fromGuid, const QString& toGuid) = 0;
  // All a copied photo needs, for a file operation that made the copy's record itself: the
  // source (the photo file `source`, catalogued as `sourceGuid`) first takes in what its
  // sidecar holds that is newer, then the copy (`copy`, catalogued as `copyGuid`) gets the
  // source's sidecar metadata and settings, and its sidecar is written (or held by the
  // calling thread's batch). The photos are as the caller says: neither is looked up in the
  // catalogue. The default asks updateFromSidecarByPhotoPath, copySidecarMetadataForPhotos
  // and copySettingsForPhotos.
  virtual int32_t copySettingsForCopiedPhoto(const ZRQtPath& source, const QString& sourceGuid, const ZRQtPath& copy,
                                             const QString& copyGuid);

  // ---- Sidecars --------------------------------------------------------------------------
  // Brings the photo's sidecar up to date. `force` writes the stored settings over the
  // sidecar whatever it holds. Otherwise, with `checkSidecar`, a sidecar that changed on
  // disk since the service last wrote or read it is settled first (the sidecar decision):
  // its records replace the stored ones, or the stored ones are written over it. Nothing
  // is written while sidecars are off. 0 for a photo the resolver does not know.
  virtual int32_t updateSidecar(const QString& guid, bool force, bool checkSidecar) = 0;
  // Takes the records of the photo's sidecar that differ from the stored ones into the
  // store; `changed` tells whether any did.
  virtual int32_t updateFromSidecarByPhotoPath(const ZRQtPath& photo, bool& changed) = 0;
  // A sidecar batch of the calling thread, for work that changes the settings of many
  // photos one after another (a file operation): from begin to end the sidecar writes its
  // calls ask for are held, and at the end each sidecar file is written once with
  // everything held for it (twins share one). Whatever reads or writes a held sidecar
  // meanwhile, on any thread, has it written first, so no one sees it older than it would
  // have been. One thread holds the batch at a time: a begin on another thread meanwhile
  // answers 0 and leaves that thread's writes as they are. Counted: the last end writes
  // what is held: 0, or the first failure of those writes (the others are still written).
  // Stand-ins hold nothing and answer 0.
  virtual int32_t beginSidecarBatch();
  virtual int32_t endSidecarBatch();
  // Writes what the calling thread's batch holds so far and keeps the batch open, its
  // store's transaction too: work that has finished with a group of sidecars (a folder
  // copied) has them written while it goes on. A failure of those writes is the batch's,
  // answered by its end as well. 0 on a thread that holds no batch.
  virtual int32_t writeSidecarBatchSoFar();

  // ---- Rendering -------------------------------------------------------------------------
  // Hands the request to the preset processor: its image +1 in `result`. 1026 without a
  // processor, 1005 for a request without a preset that carries an archive.
  virtual int32_t applySync(ZRNDApplyParams* params, __ZRImage*& result) = 0;
  int32_t applySync(ZRNDApplyParams* params, __ZRImage** result);

  // ---- Categories ------------------------------------------------------------------------
  // The category of the usage and type that serves the module (its plug-in identifiers
  // hold it; an empty pluginID matches any); null when there is none.
  virtual int32_t getCategoryCopy(int32_t usage, const QString& type, const QString& pluginID,
                                  ZRNDPresetCategory*& category) = 0;
  // The categories of a type, or of a usage (0: every category), by name (each +1; the
  // list is appended to).
  virtual int32_t categoriesByTypeCopy(const QString& type, QList<ZRNDPresetCategory*>& categories) = 0;
  virtual int32_t categoriesByUsageCopy(int32_t usage, QList<ZRNDPresetCategory*>& categories) = 0;
  // The category of the type with exactly that name (usage 0: any usage).
  virtual int32_t getCategoryByNameCopy(const QString& type, const QString& name, ZRNDPresetCategory*& category,
                                        int32_t usage) = 0;
  virtual int32_t getCategoryByUUIDCopy(const QString& uuid, ZRNDPresetCategory*& category) = 0;
  int32_t getCategoryByUUIDCopy(const std::string& uuid, ZRNDPresetCategory*& category);
  // Stores the category: a new one (no uuid, or one the service does not hold) gets a
  // uuid, written into the record; a renamed one keeps its presets. The name must be one
  // path component of at most 255 bytes, and no other category of its type may have it.
  virtual int32_t saveCategory(ZRNDPresetCategory* category) = 0;
  // Removes the category; its presets that belong to no other category go with it.
  virtual int32_t deleteCategory(const QString& uuid) = 0;

  // ---- Presets ---------------------------------------------------------------------------
  // The presets of the category, by name (+1 in `iterator`). 1016 for an unknown category.
  virtual int32_t presetsByCategoryCopy(const QString& categoryUUID, IZRNDServicePresetIterator*& iterator) = 0;
  int32_t presetsByCategoryCopy(ZRNDPresetCategory* category, IZRNDServicePresetIterator*& iterator);
  // Presets by category and preset name, as an export's preset steps name them: the
  // categories of the given types (a module's, then "User"), names compared ignoring case.
  // The category names, each once (its first spelling), in the types' order, then by name.
  QStringList categoryNamesOfTypes(const QStringList& types);
  // The names of the presets that hold settings in every category of those names.
  QStringList presetNamesInCategory(const QStringList& types, const QString& category);
  // +1 in `data`: the settings of the first such preset of that name; 1016 when there is none.
  int32_t presetDataByName(const QStringList& types, const QString& category, const QString& name, CFDataRef& data);
  // A preset by uuid, or by the path "type:category:name"; null when there is none.
  virtual int32_t getPresetCopy(const QString& idOrPath, ZRNDPresetWrapper*& preset) = 0;
  int32_t getPresetCopy(const std::string& idOrPath, ZRNDPresetWrapper*& preset);
  // Stores the preset (a preset with a uuid the service holds is replaced; a new one gets a
  // uuid, written into the record). Its categories must exist and its name be one path
  // component of at most 255 bytes. Factory presets cannot be replaced (1025). `notify`
  // posts kind 5.
  virtual int32_t savePreset(ZRNDPresetWrapper* preset, bool notify) = 0;
  // 1016 for an unknown preset; 1025 for a factory preset.
  virtual int32_t deletePreset(const QString& uuid, bool notify) = 0;
  int32_t deletePreset(const std::string& uuid, bool notify);
  // Writes a preset file: the preset and the category it is exported with, through a
  // temporary file and a rename.
  virtual int32_t writePreset(ZRNDPresetWrapper* preset, ZRNDPresetCategory* category, const ZRQtPath& file) = 0;
  // Takes the presets of a preset file or a preset package into the category (the file's
  // own category is not used); `count` says how many. A package whose entries name
  // anything outside it is refused whole (1005); its presets are extracted into a private
  // temporary folder.
  virtual int32_t ingestPreset(const ZRQtPath& file, const QString& categoryUUID, int32_t& count) = 0;
  // Takes every preset file and package of the folder, each preset into the category its
  // file names (made when missing), as user presets (`userPresets`) or factory presets.
  // 0, or the first failure (the other files are taken all the same).
  virtual int32_t ingestPresets(const ZRQtPath& folder, bool userPresets) = 0;

  // ---- Menus and messages ----------------------------------------------------------------
  // The builder of the modules' Settings menu (lent; lives as long as the process).
  static IZRNDMenuProvider* menuProvider();
  // Listeners are borrowed; higher priorities are called first.
  virtual void addListener(Listener* listener, int32_t priority = 0) = 0;
  virtual void removeListener(Listener* listener) = 0;

 protected:
  ZRNDService();
  ~ZRNDService() override;
};

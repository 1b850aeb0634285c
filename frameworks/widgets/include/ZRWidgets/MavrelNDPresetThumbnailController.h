// MavrelNDPresetThumbnailController: draws the settings service's presets (a
// MavrelNDPresetsModel's) on the photo the editing module prepared (setPreviewParams):
// each preset is rendered through the service's preset processor (ZRNDService::applySync)
// over the parameters' map pixels and raw data, on a task queue of its own, and
// thumbnailReady follows on the controller's thread when a drawing is there.
//
// What is drawn stays until it is out of date: new parameters make every drawing out of
// date, new photo settings those the predicate names. An out-of-date drawing is still
// shown while its successor is made; a render asked for before the drawing went out of
// date is dropped when it arrives. A photo given by path only (the browse module's) is not
// drawn on: the drawings and parameters of the previous photo are forgotten.
//
// Threads: every operation on the controller's thread; the renders on the queue's. The
// destructor waits for the renders under way.
#pragma once

#include <ZRWidgets/MavrelPresetThumbnailController.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <QHash>
#include <QImage>

#include <memory>
#include <stdint.h>

class CBaseTaskQueue;
class MavrelBrowserPreviewParams;
class ZRNDService;
class ZRNDPresetWrapper;

class ZRWIDGETS_EXPORT MavrelNDPresetThumbnailController : public MavrelPresetThumbnailController {
  Q_OBJECT

 public:
  // `service` (retained; null: the shared service at each render) renders the presets.
  explicit MavrelNDPresetThumbnailController(ZRNDService* service = nullptr, QObject* parent = nullptr);
  ~MavrelNDPresetThumbnailController() override;

  QImage thumbnail(const ZRExploreKey& key, const QString& presetId, const QSize& size) override;
  void setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings, bool clearCache) override;
  void setPreviewParams(MavrelBrowserPreviewParams* params, bool clearCache) override;
  void setPhotoSettings(ZRNDPresetWrapper* settings,
                        std::function<bool(ZRNDPresetWrapper*, ZRNDPresetWrapper*)> predicate) override;
  void invalidate() override;

  // The parameters drawn on (lent); null when there are none.
  MavrelBrowserPreviewParams* previewParams() const { return mParams; }
  // Renders asked for whose result has not arrived yet.
  int32_t pendingRenders() const;

 private:
  class RenderTask;
  friend class RenderTask;
  struct Entry {
    QImage image;                           // the latest drawing; null until one arrives
    ZRNDPresetWrapper* preset = nullptr;    // retained: the preset as last drawn
    ZRNDPresetWrapper* drawnWith = nullptr; // retained: the photo's settings then
    uint64_t requested = 0;                 // the render awaited, 0 for none
    bool outdated = false;
    bool failed = false;                    // not asked again until something changes
  };
  struct Result {
    ZRExploreKey key;
    uint64_t serial = 0;
    QImage image;
    std::shared_ptr<ZRNDPresetWrapper> preset;  // the record drawn (released with the last copy)
    int32_t code = 0;
  };
  void requestRender(const ZRExploreKey& key, Entry& entry, const QString& presetId);
  void takeResult(const Result& result);
  void outdate(Entry& entry);
  static void releaseEntry(Entry& entry);
  void clearEntries();

  ZRNDService* mService = nullptr;             // retained; null: the shared one
  CBaseTaskQueue* mQueue = nullptr;            // retained; stopped in the destructor
  MavrelBrowserPreviewParams* mParams = nullptr;  // retained
  ZRNDPresetWrapper* mSettings = nullptr;      // retained: the photo's current settings
  uint64_t mNextSerial = 1;
  QHash<ZRExploreKey, Entry> mEntries;
};

// MavrelNDPresetThumbnailController: draws the settings service's presets (a
// MavrelNDPresetsModel's) on the photo the editing module prepared (setPreviewParams):
// each preset is rendered through the service's preset processor (ZRNDService::applySync)
// over the parameters' map pixels and raw data, on a task queue of its own, and
// thumbnailReady follows on the controller's thread when a drawing is there.
//
// What is drawn stays until it is out of date: new parameters make every drawing out of
// date, new photo settings those the predicate names. An out-of-date drawing is still
// shown while its successor is made; a render asked for before the drawing went out of
// date is dropped when it arrives.
//
// A photo given by path (the browse module's) is drawn on a small picture of it that the
// preview service makes (upright, without the photo's settings); each preset is drawn on
// it over the photo's settings record given with the path. A new path, an empty one or a
// new orientation drops what was asked for the previous picture. Prepared parameters win
// over a path while they are set; an empty path forgets both.
//
// Threads: every operation on the controller's thread; the renders on the queue's; the
// photo's picture arrives on a preview-service thread and is handed over to the
// controller's. The destructor waits for the renders under way and cancels the picture.
#pragma once

#include <ZRWidgets/MavrelPresetThumbnailController.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRQtBase/ZRQtPath.h>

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
  void setPreviewOrientation(int32_t orientation) override;
  void setPhotoSettings(ZRNDPresetWrapper* settings,
                        std::function<bool(ZRNDPresetWrapper*, ZRNDPresetWrapper*)> predicate) override;
  void invalidate() override;

  // The parameters drawn on (lent); null when there are none.
  MavrelBrowserPreviewParams* previewParams() const { return mParams; }
  // Renders asked for whose result has not arrived yet.
  int32_t pendingRenders() const;
  // The photo given by path, and whether its picture is there to draw on.
  const ZRQtPath& previewPath() const { return mPhotoPath; }
  bool hasPhotoPicture() const { return mPhotoPicture != nullptr; }
  // The orientation the photo's picture was asked for in (0: the file's own).
  int32_t previewOrientation() const { return mPhotoOrientation; }
  // Whether the photo's picture is asked for and has not arrived.
  bool pictureUnderWay() const { return mPictureSerial != 0; }

 private:
  class RenderTask;
  friend class RenderTask;
  class PictureReceiver;
  struct Entry {
    QImage image;                           // the latest drawing; null until one arrives
    ZRNDPresetWrapper* preset = nullptr;    // retained: the preset as last drawn
    ZRNDPresetWrapper* drawnWith = nullptr; // retained: the photo's settings then
    uint64_t requested = 0;                 // the render awaited, 0 for none
    bool outdated = false;
    bool failed = false;                    // not asked again until something changes
    QString presetId;                       // as last asked for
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
  void forgetPhoto();
  void requestPicture();
  void takePicture(uint64_t serial, __ZRImage* picture, __ZRColorProfile* profile, int32_t code);
  bool canDraw() const { return mParams != nullptr || mPhotoPicture != nullptr; }

  ZRNDService* mService = nullptr;             // retained; null: the shared one
  CBaseTaskQueue* mQueue = nullptr;            // retained; stopped in the destructor
  MavrelBrowserPreviewParams* mParams = nullptr;  // retained
  ZRNDPresetWrapper* mSettings = nullptr;      // retained: the photo's current settings
  uint64_t mNextSerial = 1;
  // The photo given by path: its picture (retained) and colour profile (retained) once the
  // preview service delivered them; the serial of the picture awaited, 0 for none.
  ZRQtPath mPhotoPath;
  __ZRImage* mPhotoPicture = nullptr;
  __ZRColorProfile* mPhotoProfile = nullptr;
  int32_t mPhotoOrientation = 0;
  uint64_t mPictureSerial = 0;
  int32_t mPictureJob = 0;
  std::shared_ptr<PictureReceiver> mReceiver;
  QHash<ZRExploreKey, Entry> mEntries;
};

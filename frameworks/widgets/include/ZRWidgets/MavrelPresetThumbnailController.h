// MavrelPresetThumbnailController: draws the thumbnails of a preset model's presets on the
// photo the preset browser shows. The module that owns the presets derives from it (only
// the module knows how to apply its presets); the base draws nothing, and the browser then
// shows each preset's own preview picture. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <stdint.h>

class MavrelBrowserPreviewParams;
class ZRNDPresetWrapper;

class ZRWIDGETS_EXPORT MavrelPresetThumbnailController : public QObject {
  Q_OBJECT

 public:
  explicit MavrelPresetThumbnailController(QObject* parent = nullptr);
  ~MavrelPresetThumbnailController() override;

  // The preset's thumbnail on the current photo at the size; null when there is none (yet:
  // thumbnailReady follows when one is drawn later).
  virtual QImage thumbnail(const ZRExploreKey& key, const QString& presetId, const QSize& size);
  // The photo changed: a path and settings, or prepared parameters (lent for the call).
  virtual void setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings, bool clearCache);
  virtual void setPreviewParams(MavrelBrowserPreviewParams* params, bool clearCache);
  // The photo's orientation (EXIF code 1 to 8) changed: a photo given by path is to be
  // drawn turned to it.
  virtual void setPreviewOrientation(int32_t orientation);
  // The photo's settings changed; the predicate says per preset whether its thumbnail is
  // to be drawn again (the preset's settings and those it was last drawn with).
  virtual void setPhotoSettings(ZRNDPresetWrapper* settings,
                                std::function<bool(ZRNDPresetWrapper*, ZRNDPresetWrapper*)> predicate);
  // Forgets every thumbnail drawn.
  virtual void invalidate();

 signals:
  void thumbnailReady(const ZRExploreKey& key);
};

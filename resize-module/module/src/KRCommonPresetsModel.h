// KRCommonPresetsModel: the resize module's model of the preset browser, over the
// favourites store or over the factory and user stores. The module draws no preset
// thumbnails, so every item shows the browser's own picture. Toggling a favourite copies
// the preset's file into the favourites folder as "category - name", or removes that copy.
// Main thread.
#pragma once

#include <ZRWidgets/MavrelCommonPresetsModel.h>
#include <ZRWidgets/MavrelPresetThumbnailController.h>

class KRCommonPresetsModel : public MavrelCommonPresetsModel {
  Q_OBJECT

 public:
  explicit KRCommonPresetsModel(QObject* parent = nullptr);

  QImage imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass) override;
  void clearThumbnailProcessing() override {}
  void clearThumbnailCache() override {}
  // Adds the preset to the favourites or takes it out; KREmitter tells of the change. A
  // favourite's name that cannot be one file name of the favourites folder adds nothing
  // (logged, 1005).
  void toggleFavorite(const ZRExploreKey& key) override;
};

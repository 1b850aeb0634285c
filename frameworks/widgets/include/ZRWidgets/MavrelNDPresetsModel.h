// MavrelNDPresetsModel: a preset browser's model over the settings service's presets
// (ZRNDService): its root lists the visible categories of one usage (the editing
// module's looks, or the filters' styles), each category its visible presets, by name.
// Keys are "ndcategory:<category uuid>" and "ndpreset:<category uuid>/<preset uuid>" (a
// preset that is a member of two categories is listed in both, under two keys); what
// listeners are told a picked preset is: its uuid, which the service finds it by.
//
// The model reads the service again when a preset is saved or deleted (the service's
// message arrives on the thread that made the change; the reading runs on the model's
// thread) and then signals listChanged. A preset whose settings changed meanwhile (an
// update with the photo's settings) makes the thumbnail controller forget its drawings. A preset's picture is its thumbnail controller's
// drawing; the service's presets keep no preview file, so without a drawing there is none.
// Main thread, but for the service's messages.
#pragma once

#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtNd/ZRNDService.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <string>

class MavrelPresetThumbnailController;

class ZRWIDGETS_EXPORT MavrelNDPresetsModel : public MavrelCommonObjectModel, private ZRNDService::Listener {
  Q_OBJECT

 public:
  // `thumbnails` (lent, may be null) draws the presets' thumbnails; `usage` is the
  // ZRNDUsage of the categories listed (kZRNDUsagePreset or kZRNDUsageFilterPreset).
  MavrelNDPresetsModel(MavrelPresetThumbnailController* thumbnails, int32_t usage, QObject* parent = nullptr);
  ~MavrelNDPresetsModel() override;

  // Reads the categories and presets from the service (retained; its maker hands the one
  // it was handed) and follows its preset messages from now on. 0, or the service's
  // failure (the list is then empty); 1026 without a service.
  int32_t setService(ZRNDService* service);
  // Reads the service again; signals listChanged.
  int32_t reload();

  int32_t usage() const { return mUsage; }
  MavrelPresetThumbnailController* thumbnailController() const;
  // What listeners are told a picked preset is: its uuid; empty for a key that is no preset.
  std::string presetIDForKey(const ZRExploreKey& key) const;
  // The preset's path as the service also finds it ("type:category:name"); empty for a
  // key that is no preset.
  QString presetPath(const ZRExploreKey& key) const;
  // The category whose name or type is the text (the filters' categories are asked for by
  // their filter's category type); invalid when none.
  ZRExploreKey categoryKey(const QString& nameOrType) const;

  // ---- The model ----------------------------------------------------------------------
  ZRExploreKey rootKey() override;
  int32_t getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) override;
  bool isContainer(const ZRExploreKey& key) override;
  ExploreItemType getTypeByID(const ZRExploreKey& key) override;
  ZRExploreKey parent(const ZRExploreKey& key) override;
  QString labelForItem(const ZRExploreKey& key) override;
  ZRQtPath getObjectPathByID(const ZRExploreKey& key) override;
  QString getTooltipByID(const ZRExploreKey& key) override;
  QImage imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass) override;
  bool isFactoryPresetModel() override { return true; }
  bool isUserPresetModel() override { return true; }
  void clearThumbnailCache() override;

 signals:
  // The categories or presets listed changed.
  void listChanged();

 private:
  struct Item {
    QString name;
    QString type;          // a category's type; a preset's category's type
    QString categoryName;  // a preset's category
    QString presetUUID;    // empty for a category
    uint settings = 0;     // a preset's settings archive, hashed
  };
  void message(const QList<ZRNDServiceMsg>& messages) override;
  void stopListening();

  QPointer<MavrelPresetThumbnailController> mThumbnails;
  const int32_t mUsage;
  ZRNDService* mService = nullptr;  // retained; its messages arrive while it is set
  std::atomic<bool> mReloadQueued{false};  // a reading is queued on the model's thread
  const ZRExploreKey mRoot;
  QHash<ZRExploreKey, Item> mItems;
  QHash<ZRExploreKey, QList<ZRExploreKey>> mChildren;  // the root and each category, in order
  QHash<ZRExploreKey, ZRExploreKey> mParents;
};

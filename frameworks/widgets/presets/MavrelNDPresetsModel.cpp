/*
 * Presents a service's presets as a tree of explore keys: a root, the categories under it, and the
 * presets under those. reload() rebuilds the items, children and parents maps from the service,
 * and the lookup methods answer from those maps without asking it again. setService() attaches the
 * model as a listener, and a preset message then queues a reload() on the model's own thread. A
 * reload ends with listChanged, sent after the thumbnails have been invalidated if a preset's
 * settings differ from before.
 */
#include <ZRWidgets/MavrelNDPresetsModel.h>

#include <ZRWidgets/MavrelPresetPath.h>
#include <ZRWidgets/MavrelPresetThumbnailController.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <QByteArray>
#include <QMetaObject>

#include <algorithm>

namespace {

// Categories and presets share one item map, so the prefixes keep a category key and a preset key
// apart even if their uuids were equal.
const QString kCategoryPrefix = QStringLiteral("ndcategory:");
const QString kPresetPrefix = QStringLiteral("ndpreset:");

bool Shown(bool visible, bool hidden) { return visible && !hidden; }

// Reduces the settings to a number, so that reload() can compare old and new without keeping the
// bytes. Missing data counts as 0, and equal numbers are taken as unchanged settings.
uint SettingsHash(const ZRNDPresetWrapper* preset) {
  CFDataRef data = preset->data();
  if (!data) return 0;
  // fromRawData() neither copies nor owns the bytes, which is enough because the array is gone
  // once qHash() returns.
  return qHash(QByteArray::fromRawData(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                       static_cast<int>(CFDataGetLength(data))));
}

}  // namespace

MavrelNDPresetsModel::MavrelNDPresetsModel(MavrelPresetThumbnailController* thumbnails, int32_t usage,
                                           QObject* parent)
    : MavrelCommonObjectModel(parent),
      mThumbnails(thumbnails),
      mUsage(usage),
      mRoot(QStringLiteral("ndpresets:%1").arg(getID())) {
  // With the root entered from the start, getChildren() gives an empty list before the first
  // reload() instead of kZRNotFoundErr.
  mChildren.insert(mRoot, {});
}

MavrelNDPresetsModel::~MavrelNDPresetsModel() { stopListening(); }

void MavrelNDPresetsModel::stopListening() {
  if (!mService) return;
  // Once removed, no message is under way to this model on any thread.
  mService->removeListener(this);
  // Gives back the reference setService() took, and comes last because removeListener() still
  // needs the service.
  mService->Release();
  mService = nullptr;
}

// Setting the service already in use just reads the list again. Null detaches the old service,
// empties the list and returns kZRObjectNotObtainedErr through reload().
int32_t MavrelNDPresetsModel::setService(ZRNDService* service) {
  if (service != mService) {
    stopListening();
    if (service) {
      service->AddRef();
      mService = service;
      mService->addListener(this);
    }
  }
  return reload();
}

void MavrelNDPresetsModel::message(const QList<ZRNDServiceMsg>& messages) {
  const bool presets = std::any_of(messages.cbegin(), messages.cend(),
                                   [](const ZRNDServiceMsg& m) { return m.kind() == kZRNDMsgPresetChanged; });
  if (!presets) return;
  // Any thread: the list is read again on the model's own, once for a burst of messages;
  // a model that goes first takes the queued call with it.
  if (mReloadQueued.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag falls before the list is read, so a message that arrives during reload() queues
        // another call instead of being lost.
        mReloadQueued = false;
        reload();
      },
      Qt::QueuedConnection);
}

int32_t MavrelNDPresetsModel::reload() {
  // Kept for the settings comparison at the end. Qt containers share their data, so this copies no
  // items; clear() then leaves the old ones to this variable.
  const QHash<ZRExploreKey, Item> before = mItems;
  mItems.clear();
  mChildren.clear();
  mParents.clear();
  mChildren.insert(mRoot, {});
  int32_t result = kZRNoErr;
  if (!mService) {
    result = kZRObjectNotObtainedErr;
  } else {
    QList<ZRNDPresetCategory*> categories;
    result = mService->categoriesByUsageCopy(mUsage, categories);
    for (ZRNDPresetCategory* category : categories) {
      // The result is tested inside the loop, so that categories handed over together with an
      // error are still released.
      if (result == kZRNoErr && Shown(category->visibleToUser(), category->userHidden())) {
        const ZRExploreKey categoryKey(kCategoryPrefix + category->uuid());
        IZRNDServicePresetIterator* presets = nullptr;
        const int32_t read = mService->presetsByCategoryCopy(category->uuid(), presets);
        if (read == kZRNoErr && presets) {
          // This entry makes the category a folder even when it has no presets to show, since
          // isContainer() goes by the map. The reference is used only until the root's list is
          // touched below.
          QList<ZRExploreKey>& members = mChildren[categoryKey];
          while (ZRNDPresetWrapper* preset = presets->next()) {
            if (preset->usage() != mUsage || !Shown(preset->visibleToUser(), preset->userHidden())) continue;
            // The category is part of the key, so a preset P listed in categories A and B gives
            // two items, ndpreset:A/P and ndpreset:B/P, each with its own parent.
            const ZRExploreKey key(kPresetPrefix + category->uuid() + QLatin1Char('/') + preset->uuid());
            mItems.insert(key,
                          Item{preset->name(), category->type(), category->name(), preset->uuid(), SettingsHash(preset)});
            mParents.insert(key, categoryKey);
            members.append(key);
          }
          // The empty preset uuid marks the item as a category; presetPath() and imageForItem()
          // rely on it.
          mItems.insert(categoryKey, Item{category->name(), category->type(), QString(), QString()});
          mParents.insert(categoryKey, mRoot);
          mChildren[mRoot].append(categoryKey);
        } else if (read != kZRNoErr) {
          // One category that cannot be read leaves the others listed.
          ZRLogUTF8("MavrelNDPresetsModel: the presets of a category cannot be read (%d)\n", read);
        }
        if (presets) presets->Release();
      }
      category->Release();
    }
    if (result != kZRNoErr) ZRLogUTF8("MavrelNDPresetsModel: the categories cannot be read (%d)\n", result);
  }
  // A drawing of a preset whose settings changed would show the settings it had.
  bool changed = false;
  // Only keys present both before and after are compared, so adding or removing a preset does not
  // count as a change. One difference is enough, as invalidate() takes no key.
  for (auto it = mItems.cbegin(); it != mItems.cend() && !changed; ++it) {
    auto old = before.constFind(it.key());
    changed = old != before.constEnd() && old->settings != it->settings;
  }
  if (changed && mThumbnails) mThumbnails->invalidate();
  emit listChanged();
  return result;
}

MavrelPresetThumbnailController* MavrelNDPresetsModel::thumbnailController() const { return mThumbnails.data(); }

std::string MavrelNDPresetsModel::presetIDForKey(const ZRExploreKey& key) const {
  return mItems.value(key).presetUUID.toStdString();
}

// For type T, category C and name N the result is T:C:N. Unknown keys, categories and parts that
// makePresetPath() refuses give an empty string.
QString MavrelNDPresetsModel::presetPath(const ZRExploreKey& key) const {
  auto found = mItems.constFind(key);
  if (found == mItems.constEnd() || found->presetUUID.isEmpty()) return QString();
  return MavrelPresetPath::makePresetPath(found->type, found->categoryName, found->name);
}

ZRExploreKey MavrelNDPresetsModel::categoryKey(const QString& nameOrType) const {
  if (nameOrType.isEmpty()) return ZRExploreKey();
  for (const ZRExploreKey& key : mChildren.value(mRoot)) {
    // In a const method QHash's operator[] returns by value; the reference keeps that temporary
    // alive to the end of the loop body.
    const Item& item = mItems[key];
    if (item.name == nameOrType || item.type == nameOrType) return key;
  }
  return ZRExploreKey();
}

ZRExploreKey MavrelNDPresetsModel::rootKey() { return mRoot; }

// An invalid container stands for the root. For a preset or a key that is gone, the call fails and
// leaves the caller's list as it was.
int32_t MavrelNDPresetsModel::getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) {
  auto found = mChildren.constFind(container.isValid() ? container : mRoot);
  if (found == mChildren.constEnd()) return kZRNotFoundErr;
  children = found.value();
  return kZRNoErr;
}

bool MavrelNDPresetsModel::isContainer(const ZRExploreKey& key) { return mChildren.contains(key); }

ExploreItemType MavrelNDPresetsModel::getTypeByID(const ZRExploreKey& key) {
  // A category is in both maps, so the children map has to be asked first; the root is in that map
  // alone.
  if (mChildren.contains(key)) return kExploreItemTypeFolder;
  return mItems.contains(key) ? kExploreItemTypeFile : kExploreItemTypeUnknown;
}

ZRExploreKey MavrelNDPresetsModel::parent(const ZRExploreKey& key) { return mParents.value(key); }

QString MavrelNDPresetsModel::labelForItem(const ZRExploreKey& key) {
  if (key == mRoot) return getIDString();
  return mItems.value(key).name;
}

ZRQtPath MavrelNDPresetsModel::getObjectPathByID(const ZRExploreKey&) {
  // The service's presets are records of its database, not files.
  return ZRQtPath();
}

QString MavrelNDPresetsModel::getTooltipByID(const ZRExploreKey& key) { return labelForItem(key); }

QImage MavrelNDPresetsModel::imageForItem(const ZRExploreKey& key, const QSize& size, bool) {
  auto found = mItems.constFind(key);
  if (found == mItems.constEnd() || found->presetUUID.isEmpty() || size.isEmpty() || !mThumbnails) return QImage();
  const QImage image = mThumbnails->thumbnail(key, found->presetUUID, size);
  // Compares the image with the largest size of its own shape that fits. For a 200x100 cell, a
  // 50x50 image is scaled to 100x100, while one that is already 100x100 is returned as it is.
  if (image.isNull() || image.size() == image.size().scaled(size, Qt::KeepAspectRatio)) return image;
  return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void MavrelNDPresetsModel::clearThumbnailCache() {
  if (mThumbnails) mThumbnails->invalidate();
}

#include "KLCOBPreviewListener.h"

#include "KLLayersBrowserModel.h"

#include <ZRCore/ZRImage.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>

#include <QMetaObject>

#include <memory>

KLCOBPreviewListener::KLCOBPreviewListener(MavrelBrowserCache* cache, MavrelBrowserController* controller)
    : mCache(cache), mController(controller) {
  if (mCache != nullptr) mCache->AddRef();
}

KLCOBPreviewListener::~KLCOBPreviewListener() {
  if (mCache != nullptr) mCache->Release();
}

void KLCOBPreviewListener::previewReady(const ZRPreviewSvcInfo& info) {
  ZRPreviewSvcEntry* entry = info.entry();
  if (entry == nullptr || !info.key().isValid()) return;
  // The picture made with the photo's settings, when the request carried them.
  ZRPreviewSvcParams* params = info.params();
  const QString uuid = params != nullptr ? params->presetUUID() : QString();
  __ZRImage* image = nullptr;
  int32_t serial = 0;
  if (entry->getPreviewCopy(image, uuid, serial) != 0 || image == nullptr) {
    if (image != nullptr) ZRImageRelease(image);
    return;
  }
  const ZRExploreKey key = info.key();
  // The copy travels to the main thread; it is released there, or with the call when the
  // listener has gone before the call could run.
  const std::shared_ptr<__ZRImage> picture(image, [](__ZRImage* held) { ZRImageRelease(held); });
  QMetaObject::invokeMethod(
      this,
      [this, key, picture, serial] {
        auto* model = mController != nullptr ? qobject_cast<KLLayersBrowserModel*>(mController->model()) : nullptr;
        if (model == nullptr || mCache == nullptr) return;
        const QSize size = model->thumbnailSize().isEmpty() ? mController->cellSize() : model->thumbnailSize();
        if (!size.isEmpty()) mCache->queuePreviewForResize(key, picture.get(), size, serial);
      },
      Qt::QueuedConnection);
}

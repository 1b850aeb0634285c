#include "KLDocTab.h"

#include "KLDoc.h"
#include "KLImageDataProvider.h"
#include "KLLayer.h"

#include <ZRQtCore/ZRCoreView.h>
#include <ZRQtCore/ZRCoreViewController.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QVBoxLayout>

KLDocTab::KLDocTab(KLDoc* doc, QWidget* parent) : QWidget(parent), mDoc(doc) {
  mDoc->AddRef();
  setObjectName(QStringLiteral("KLDocTab"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The tab shows the document's picture in a core view. A document of the core view
  // drives that view; one of the old previewer leaves it as the tab's own picture until the
  // layers module puts its preview widget there.
  mView = new ZRCoreView(this);
  mController = new ZRCoreViewController();
  mProvider = new KLImageDataProvider();
  mController->setView(mView);
  layout->addWidget(mView);
  if (doc->previewType() == kHBXPreviewerCoreView) {
    doc->init(mView);
    doc->setViewController(mController);
  }
  refreshPicture();
}

KLDocTab::~KLDocTab() {
  if (mController != nullptr) {
    if (mDoc->viewController() == mController) mDoc->setViewController(nullptr);
    mController->setDataProvider(nullptr, true);
    mController->setView(nullptr);
    mController->Release();
  }
  if (mProvider != nullptr) mProvider->Release();
  mDoc->Release();
}

void KLDocTab::refreshPicture() {
  if (mProvider == nullptr) return;
  __ZRDoc* native = mDoc->nativeDoc();
  __ZRImage* picture = native != nullptr ? ZRDocGetCompositeImage(native) : nullptr;
  if (picture == nullptr && mDoc->layerCount() > 0) picture = ZRLayerGetImage(mDoc->layerArray().first()->GetLayerRef());
  mProvider->setImage(picture, native != nullptr ? ZRDocGetColorProfile(native) : nullptr);
  const ZRRect bounds = native != nullptr ? ZRDocGetBounds(native) : ZRRect{0, 0, 0, 0};
  mProvider->setOriginalRect(ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
  mController->setDataProvider(mProvider, true);
}

/*
 * Binds one document to the previewer its preview type asks for and feeds that previewer the
 * document's picture. The constructor makes the first view; usePreviewer makes the other one when
 * it is first needed, moves the document's binding over, then hides one widget and shows the
 * other, so both can exist at once. The document, the controller and the provider are reference
 * counted, and the destructor unbinds them from each other before it releases them.
 */
#include "KLDocTab.h"

#include "KLDoc.h"
#include "KLDrawMsg.h"
#include "KLEmitter.h"
#include "KLImageDataProvider.h"
#include "KLLayer.h"
#include "KLPhotoBuilder.h"
#include "KLPreviewWidget.h"
#include "KLSettings.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRLog.h>

#include <QVBoxLayout>

KLDocTab::KLDocTab(KLDoc* doc, QWidget* parent) : QWidget(parent), mDoc(doc) {
  mDoc->AddRef();
  setObjectName(QStringLiteral("KLDocTab"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (doc->previewType() == kHBXPreviewerOld) {
    initLegacyPreviewer();
    return;
  }
  // The tab shows the document's picture in a core view; a document of the core view
  // drives that view.
  initCoreView();
  if (doc->previewType() == kHBXPreviewerCoreView) {
    doc->init(mView);
    doc->setViewController(mController);
  }
  refreshPicture();
}

void KLDocTab::initCoreView() {
  mView = new ZRCoreView(this);
  mController = new ZRCoreViewController();
  mProvider = new KLImageDataProvider();
  mController->setView(mView);
  // The document's view stands on the background the user chose for every preview.
  mDoc->services().emitter().followPreviewBackground(mDoc->services().settings().previewBackgroundColor(), this, [this](const QColor& color) {
    // The destructor sets mController to null after releasing it, so a colour that arrives later
    // is ignored.
    if (mController != nullptr) mController->setBackgroundColor(color);
  });
  layout()->addWidget(mView);
}

void KLDocTab::usePreviewer(HBXPreviewer kind) {
  if (kind == kHBXPreviewerCoreView) {
    if (mView == nullptr) initCoreView();
    // A document already on this view is not bound a second time when the same previewer is asked
    // for again.
    if (mDoc->previewWidget2() != mView) {
      mDoc->init(mView);
      mDoc->setViewController(mController);
    }
    if (mPreview != nullptr) mPreview->hide();
    mView->show();
    refreshPicture();
  } else if (kind == kHBXPreviewerOld) {
    // Read before the core view is unbound, because the answer is needed again below to decide
    // whether an existing preview widget must be bound anew.
    const bool wasCoreView = mDoc->previewWidget2() != nullptr;
    if (wasCoreView) {
      // Only the tab's own controller is taken off the document; one set by other code stays.
      if (mDoc->viewController() == mController) mDoc->setViewController(nullptr);
      // The cast makes the null a core view pointer, so the overload called is the one that binds
      // mView.
      mDoc->init(static_cast<ZRCoreView*>(nullptr));
    }
    // A new preview widget is bound inside initLegacyPreviewer, so only one that existed before
    // needs the init call below.
    if (mPreview == nullptr) {
      initLegacyPreviewer();
    } else if (wasCoreView || mDoc->previewWidget() != mPreview) {
      // The tool manager made for the core view follows the preview widget again.
      const int32_t result = mDoc->init(mPreview, nullptr, kHBXPreviewerOld);
      if (result != 0) ZRLogUTF8("KLDocTab::usePreviewer() %d\n", result);
    }
    if (mView != nullptr) mView->hide();
    mPreview->show();
  }
  mDoc->setPreviewType(kind);
}

void KLDocTab::initLegacyPreviewer() {
  const KLDocServices& services = mDoc->services();
  mPreview = new KLPreviewWidget(services.emitter(), services.docMgr(), services.drawMgr(), this);
  mPreview->setFocusPolicy(Qt::StrongFocus);  // Space-pan and the tools' keys arrive here
  layout()->addWidget(mPreview);
  const int32_t result = mDoc->init(mPreview, nullptr, kHBXPreviewerOld);
  if (result != 0) ZRLogUTF8("KLDocTab::initLegacyPreviewer() %d\n", result);
  // The document's modules hear when the preview starts and finishes drawing.
  const auto tell = [this](int32_t type, const MavrelDrawParams& pass) {
    mDoc->sendDrawMsg(KLDrawMsg(type, pass.invalidRect, pass.facet, pass.mipLevel));
  };
  // Type 0 announces the start of a pass and 1 its end. The lambdas copy tell because the local is
  // gone when a signal arrives, and the tab as context ends both connections with it.
  connect(mPreview, &KLPreviewWidget::drawingPassStarted, this, [tell](const MavrelDrawParams& pass) { tell(0, pass); });
  connect(mPreview, &KLPreviewWidget::drawingPassFinished, this, [tell](const MavrelDrawParams& pass) { tell(1, pass); });
}

KLDocTab::~KLDocTab() {
  if (mPreview != nullptr && mDoc->previewWidget() == mPreview) mDoc->clearLegacyPreview();
  if (mController != nullptr) {
    if (mDoc->viewController() == mController) mDoc->setViewController(nullptr);
    mController->setDataProvider(nullptr, true);
    // The view is a child and is destroyed only after this body, by the base destructor, while the
    // controller may live on if someone else holds a reference; so the two are parted here.
    mController->setView(nullptr);
    mController->Release();
    mController = nullptr;
  }
  if (mProvider != nullptr) mProvider->Release();
  // Last, because the steps above still call the document.
  mDoc->Release();
}

void KLDocTab::refreshPicture() {
  if (mPreview != nullptr) {
    mPreview->refreshAndNotifyImagingSceneChanged();
    return;
  }
  if (mProvider == nullptr) return;
  __ZRDoc* native = mDoc->nativeDoc();
  __ZRImage* picture = native != nullptr ? ZRDocGetCompositeImage(native) : nullptr;
  __ZRImage* merged = nullptr;
  if (picture == nullptr && native != nullptr) {
    // A layered document without a stored composite shows its visible layers merged.
    KLPhotoBuilder builder;
    if (builder.mergeLayers(native, nullptr, merged) == 0) picture = merged;
  }
  mProvider->setImage(picture, native != nullptr ? ZRDocGetColorProfile(native) : nullptr);
  // Only an image merged here is released, and only after the provider was given it, since picture
  // may be the same pointer.
  if (merged != nullptr) ZRImageRelease(merged);
  // Only the size is used and the origin is dropped: bounds of 800 by 600 at (40, 30) give the
  // rectangle (0, 0, 800, 600). No native document gives an empty one.
  const ZRRect bounds = native != nullptr ? ZRDocGetBounds(native) : ZRRect{0, 0, 0, 0};
  mProvider->setOriginalRect(ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
  // Handed over again on every refresh, once the provider holds both the new image and the new
  // rectangle.
  mController->setDataProvider(mProvider, true);
}

// KLMainWindow: the navigator pane at the top of the right panel. Its header's tabs go to
// the navigator, which keeps one navigator-and-loupe widget per document tab and fronts
// the target document's.
#include "KLMainWindow.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocTab.h"
#include "KLEmitter.h"
#include "KLInfoNavigator.h"
#include "KLNavigator.h"
#include "KLSettings.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>
#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelNavigatorLoupePane.h>
#include <ZRWidgets/MavrelPane.h>

#include <QFileInfo>
#include <QTabWidget>
#include <QVBoxLayout>

void KLMainWindow::createNavigatorPane() {
  mRightPanel = new QWidget();
  mRightPanel->setObjectName(QStringLiteral("RightPanel"));
  auto* layout = new QVBoxLayout(mRightPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mNavigatorPane = new MavrelNavigatorLoupePane(mRightPanel);
  mNavigatorPane->setObjectName(QStringLiteral("NavigatorPane"));
  mNavigator = new KLNavigator(KLServiceAsk{mContext, &KLAppContext::settings});
  mNavigator->setObjectName(QStringLiteral("Navigator"));
  mNavigator->setHeader(mNavigatorPane->header());
  mNavigatorPane->setContent(mNavigator);
  mNavigatorPane->setExpanded(mContext.settings().isNavigatorPaneExpanded());
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::navigatorSelected, mNavigator, &KLNavigator::onNavigatorSelected);
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::loupeSelected, mNavigator, &KLNavigator::onLoupeSelected);
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::histogramSelected, mNavigator, &KLNavigator::onHistogramSelected);
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::infoSelected, mNavigator, &KLNavigator::onInfoSelected);
  // The pane that folds is the one with the tabs; the navigator keeps its state.
  connect(mNavigatorPane, &MavrelPaneControlsWidget::expandedChanged, mNavigator, &KLNavigator::onExpandedChanged);
  connect(KLEmitter::getSharedInstance(), &KLEmitter::targetDocumentChanged, mNavigator,
          [this](void* doc) { mNavigator->setCurrentDoc(static_cast<KLDoc*>(doc)); });
  // A crop or a new canvas size changes what the document's info pane says of its size.
  connect(KLEmitter::getSharedInstance(), &KLEmitter::canvasSizeChanged, this,
          [this](int docID) {
            if (KLDoc* doc = mContext.docMgr().docWithID(docID)) reloadNavigatorInfo(doc);
          });
  // The pane's frame puts the tabs in a header row of their own above the navigator stack;
  // without it the tabs lie over the top of the stack's page (the info pane's first row).
  auto* frame = new MavrelPane(mRightPanel);
  frame->setObjectName(QStringLiteral("NavigatorPaneFrame"));
  frame->setBorderStyle(MavrelPane::kNoBorder);
  frame->setControlsWidget(mNavigatorPane);
  // The tabs take the width the panel has rather than widening the panel (and the window
  // past the screen) to their own.
  mNavigatorPane->header()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(frame);
  layout->addWidget(mRightTabs, 1);
}

MavrelNavigatorLoupeControlsWidget* KLMainWindow::navigatorWidget(const KLDoc* doc) const {
  return doc != nullptr ? mNavigatorWidgets.value(doc->docID()).data() : nullptr;
}

void KLMainWindow::addNavigatorWidget(KLDoc* doc) {
  if (mNavigator == nullptr || doc == nullptr || navigatorWidget(doc) != nullptr) return;
  auto* widget = new MavrelNavigatorLoupeControlsWidget();
  widget->setRefCon(doc->docID());
  mNavigator->addWidget(widget);
  mNavigator->setCurrentToLastSavedWidget();
  mNavigatorWidgets.insert(doc->docID(), widget);
  reloadNavigatorInfo(doc);
  // The target document may have been announced before its widget existed; the navigator
  // then shows another module's page (Browse keeps one in the stack), not this document's.
  if (static_cast<HBXDoc*>(doc) == mHost.targetDoc()) mNavigator->setCurrentDoc(doc);
}

void KLMainWindow::reloadNavigatorInfo(KLDoc* doc) {
  MavrelNavigatorLoupeControlsWidget* widget = navigatorWidget(doc);
  MavrelInfoNavigator* pane = widget != nullptr ? widget->infoNavigator() : nullptr;
  if (pane == nullptr) return;
  KLInfoNavigator::loadInfoNavigator(mContext, doc->docPath(), doc->nativeDoc(), pane, false);
  // A document edited as a copy is not on disk until it is saved: the size shown is the
  // original file's.
  if (doc->docPath() != doc->originalPath())
    pane->setFileSize(KLInfoNavigator::formatFileSize(QFileInfo(doc->originalPath()).size()));
}

void KLMainWindowHost::updateTargetDocNavInfo() {
  KLDoc* doc = mContext.docMgr().current();
  MavrelNavigatorLoupeControlsWidget* widget = mWindow.navigatorWidget(doc);
  MavrelInfoNavigator* pane = widget != nullptr ? widget->infoNavigator() : nullptr;
  if (pane == nullptr) return;
  mWindow.reloadNavigatorInfo(doc);
  // A photo turned in a module keeps its file untouched: its turned size is the one the
  // catalogue records, not the one in the file's metadata.
  ZRExploreService* catalogue = mContext.explore();
  ZRExplorePhoto* photo = nullptr;
  if (catalogue == nullptr || catalogue->readPhotoCopy(doc->docPath(), photo, nullptr) != 0 || photo == nullptr)
    return;
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    const int width = properties->width(), height = properties->height();
    properties->Release();
    if (width > 0 && height > 0 && width <= KLInfoNavigator::kMaxPixelSide && height <= KLInfoNavigator::kMaxPixelSide) {
      __ZRMetaData* meta = doc->nativeDoc() != nullptr ? ZRDocGetMetaData(doc->nativeDoc()) : nullptr;
      const int ppi = meta != nullptr ? static_cast<int>(KLInfoNavigator::ppiOf(meta)) : -1;
      pane->setDimensions(KLInfoNavigator::makePixelsAndResolution(width, height, ppi));
    }
  }
  photo->Release();
}

void KLMainWindow::removeNavigatorWidget(KLDoc* doc) {
  if (doc == nullptr) return;
  MavrelNavigatorLoupeControlsWidget* widget = mNavigatorWidgets.take(doc->docID()).data();
  if (widget == nullptr || mNavigator == nullptr) return;
  mNavigator->removeWidget(widget);
  delete widget;
}

void KLMainWindow::setupPreviewer(KLDoc* doc, HBXPreviewer kind) {
  if (doc == nullptr || (kind != kHBXPreviewerOld && kind != kHBXPreviewerCoreView)) return;
  if (KLDocTab* tab = getDocTab(tabIndexOfDoc(doc))) tab->usePreviewer(kind);
  else doc->setPreviewType(kind);
  const bool coreView = doc->previewType() == kHBXPreviewerCoreView;
  if (MavrelNavigatorLoupeControlsWidget* widget = navigatorWidget(doc)) widget->setComingSoonEnabled(coreView);
  if (mNavigatorPane == nullptr) return;
  mNavigatorPane->header()->hideLoupePaneButton(coreView);
  const int mode = mContext.settings().navigatorModeType();
  if (mode > 0) mNavigatorPane->header()->selectTab(mode);
}

void KLMainWindowHost::toggleNavigatorPane() {
  if (mWindow.mNavigatorPane != nullptr) mWindow.mNavigatorPane->setExpanded(!mWindow.mNavigatorPane->isExpanded());
}

void KLMainWindowHost::setNavigatorZoomButtonsEnabled(bool enabled) {
  if (mWindow.mNavigator != nullptr) mWindow.mNavigator->setZoomButtonsEnabled(enabled);
}

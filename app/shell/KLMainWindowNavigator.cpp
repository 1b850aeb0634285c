// KLMainWindow: the navigator pane at the top of the right panel. Its header's tabs go to
// the navigator, which keeps one navigator-and-loupe widget per document tab and fronts
// the target document's.
#include "KLMainWindow.h"

#include "KLDoc.h"
#include "KLDocTab.h"
#include "KLEmitter.h"
#include "KLInfoNavigator.h"
#include "KLNavigator.h"
#include "KLSettings.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>
#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelNavigatorLoupePane.h>

#include <QFileInfo>
#include <QTabWidget>
#include <QVBoxLayout>

// Needs mRightTabs to exist already, as the tabs are placed below the pane in the same layout.
void KLMainWindow::createNavigatorPane() {
  mRightPanel = new QWidget();
  mRightPanel->setObjectName(QStringLiteral("RightPanel"));
  auto* layout = new QVBoxLayout(mRightPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mNavigatorPane = new MavrelNavigatorLoupePane(mRightPanel);
  mNavigatorPane->setObjectName(QStringLiteral("NavigatorPane"));
  mNavigator = new KLNavigator();
  mNavigator->setObjectName(QStringLiteral("Navigator"));
  mNavigator->setHeader(mNavigatorPane->header());
  mNavigatorPane->setContent(mNavigator);
  // The saved state is applied before expandedChanged is connected below, so restoring it does not
  // reach the navigator as a change.
  mNavigatorPane->setExpanded(KLSettings::sharedInstance()->isNavigatorPaneExpanded());
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::navigatorSelected, mNavigator, &KLNavigator::onNavigatorSelected);
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::loupeSelected, mNavigator, &KLNavigator::onLoupeSelected);
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::histogramSelected, mNavigator, &KLNavigator::onHistogramSelected);
  connect(mNavigatorPane, &MavrelNavigatorLoupePane::infoSelected, mNavigator, &KLNavigator::onInfoSelected);
  // The pane that folds is the one with the tabs; the navigator keeps its state.
  connect(mNavigatorPane, &MavrelPaneControlsWidget::expandedChanged, mNavigator, &KLNavigator::onExpandedChanged);
  // The signal carries a void pointer, and the cast back adjusts nothing: the sender must pass
  // exactly a KLDoc pointer, not one to a base class. With the navigator as context object, the
  // connection ends when the navigator is destroyed.
  connect(KLEmitter::getSharedInstance(), &KLEmitter::targetDocumentChanged, mNavigator,
          [this](void* doc) { mNavigator->setCurrentDoc(static_cast<KLDoc*>(doc)); });
  layout->addWidget(mNavigatorPane);
  // The stretch of 1 gives the tabs the spare height, so they grow when the pane above them folds.
  layout->addWidget(mRightTabs, 1);
}

// Null for a null document and for one without a widget; addNavigatorWidget uses this to avoid
// making a second one.
MavrelNavigatorLoupeControlsWidget* KLMainWindow::navigatorWidget(const KLDoc* doc) const {
  return doc != nullptr ? mNavigatorWidgets.value(doc->docID()).data() : nullptr;
}

void KLMainWindow::addNavigatorWidget(KLDoc* doc) {
  if (mNavigator == nullptr || doc == nullptr || navigatorWidget(doc) != nullptr) return;
  auto* widget = new MavrelNavigatorLoupeControlsWidget();
  widget->setRefCon(doc->docID());
  mNavigator->addWidget(widget);
  mNavigator->setCurrentToLastSavedWidget();
  // Must come before reloadNavigatorInfo, which finds the widget through this map and would
  // otherwise return without filling it.
  mNavigatorWidgets.insert(doc->docID(), widget);
  reloadNavigatorInfo(doc);
}

void KLMainWindow::reloadNavigatorInfo(KLDoc* doc) {
  MavrelNavigatorLoupeControlsWidget* widget = navigatorWidget(doc);
  MavrelInfoNavigator* pane = widget != nullptr ? widget->infoNavigator() : nullptr;
  if (pane == nullptr) return;
  KLInfoNavigator::loadInfoNavigator(doc->docPath(), doc->nativeDoc(), pane, false);
  // A document edited as a copy is not on disk until it is saved: the size shown is the
  // original file's.
  if (doc->docPath() != doc->originalPath())
    pane->setFileSize(KLInfoNavigator::formatFileSize(QFileInfo(doc->originalPath()).size()));
}

void KLMainWindow::removeNavigatorWidget(KLDoc* doc) {
  if (doc == nullptr) return;
  // Taken out of the map first, so navigatorWidget no longer hands out the widget while it is
  // removed and deleted.
  MavrelNavigatorLoupeControlsWidget* widget = mNavigatorWidgets.take(doc->docID()).data();
  if (widget == nullptr || mNavigator == nullptr) return;
  // The navigator lets go of the widget before it is deleted. RemoveTab calls this method while
  // the tab still exists, since it gets the document from the tab.
  mNavigator->removeWidget(widget);
  delete widget;
}

void KLMainWindow::setupPreviewer(KLDoc* doc, HBXPreviewer kind) {
  if (doc == nullptr || (kind != kHBXPreviewerOld && kind != kHBXPreviewerCoreView)) return;
  // A document without a tab has index -1, for which getDocTab returns null; the kind is then only
  // recorded on the document.
  if (KLDocTab* tab = getDocTab(tabIndexOfDoc(doc))) tab->usePreviewer(kind);
  else doc->setPreviewType(kind);
  // Read back from the document instead of taken from kind, so the widget and header follow the
  // type the document really has now.
  const bool coreView = doc->previewType() == kHBXPreviewerCoreView;
  if (MavrelNavigatorLoupeControlsWidget* widget = navigatorWidget(doc)) widget->setComingSoonEnabled(coreView);
  if (mNavigatorPane == nullptr) return;
  mNavigatorPane->header()->hideLoupePaneButton(coreView);
  const int mode = KLSettings::sharedInstance()->navigatorModeType();
  // Selected only after the loupe button has been hidden or shown; a stored mode of 0 or less
  // leaves the current tab alone.
  if (mode > 0) mNavigatorPane->header()->selectTab(mode);
}

void KLMainWindow::toggleNavigatorPane() {
  if (mNavigatorPane != nullptr) mNavigatorPane->setExpanded(!mNavigatorPane->isExpanded());
}

void KLMainWindow::setNavigatorZoomButtonsEnabled(bool enabled) {
  // Without a navigator the request is dropped, not kept for later.
  if (mNavigator != nullptr) mNavigator->setZoomButtonsEnabled(enabled);
}

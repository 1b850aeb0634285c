// BRDetailViewController: what the user sees and touches. Zoom goes through the photo
// document's pan-zoom tool; the title shows the magnification; keys and clicks of the core
// view; the clipping display; the rating, like and colour-label controls of the photo
// shown; turning the photo shown; the logging switch.
#include "BRDetailViewController.h"

#include "BRController.h"
#include "BRDetailViewIterator.h"
#include "BRUtils.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLImageDataProvider.h"
#include "KLPanZoomToolCtrlr.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewControllerNav.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>

#include <cmath>

namespace {

// Passes the code through, so a caller can log and return in one statement. Success and the user's
// own cancel are not logged.
int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// ---- The pan-zoom tool and zoom ------------------------------------------------------------------

void BRDetailViewController::attachPanZoomTool(KLPanZoomToolCtrlr* tool) {
  if (tool == nullptr) return;
  // Another tool still attached is cut off first, so that the old document's tool can no longer
  // drive onZoomChanged. Attaching the same tool twice skips this, and the unique connection below
  // keeps its signal from arriving twice.
  if (mPanZoomTool != nullptr && mPanZoomTool != tool) detachPanZoomTool(mPanZoomTool);
  mPanZoomTool = tool;
  connect(tool, &KLPanZoomToolCtrlr::didZoomToMagSignal, this, &BRDetailViewController::onZoomChanged,
          Qt::UniqueConnection);
  // Levels 1 (thumbnail) and 3 (whole photo at 100 %) put the tool in its 100 % state, levels 0
  // and 2 in its fit state.
  tool->setZoomPanState(mLoadLevel == 1 || mLoadLevel == 3 ? KLPanZoomToolCtrlr::kAt100 : KLPanZoomToolCtrlr::kAtFit);
  tool->SetEnabled(true);
}

// Disables the tool and cuts its zoom signal. attachPanZoomTool calls this for the tool being
// replaced before it stores the new one.
void BRDetailViewController::detachPanZoomTool(KLPanZoomToolCtrlr* tool) {
  if (tool == nullptr) return;
  tool->SetEnabled(false);
  disconnect(tool, &KLPanZoomToolCtrlr::didZoomToMagSignal, this, &BRDetailViewController::onZoomChanged);
}

// The zoom methods only drive the tool. Title and slider follow when its didZoomToMagSignal
// reaches onZoomChanged. With no tool attached they do nothing.
void BRDetailViewController::zoomInAtCenter() {
  if (mPanZoomTool != nullptr) mPanZoomTool->ZoomIn();
}

void BRDetailViewController::zoomOutAtCenter() {
  if (mPanZoomTool != nullptr) mPanZoomTool->ZoomOut();
}

void BRDetailViewController::zoomFit() {
  // Magnification 0 stands for fit: onZoomChanged turns it into level 2 and titleString replaces
  // it with the calculated fit magnification.
  if (mPanZoomTool != nullptr) mPanZoomTool->ZoomToMag(0.0f);
}

void BRDetailViewController::zoomMag(float mag) {
  if (mPanZoomTool != nullptr) mPanZoomTool->ZoomToMag(mag);
}

void BRDetailViewController::zoomActualPixels() {
  if (mPanZoomTool == nullptr) return;
  // Level 3 means the whole photo is already loaded, so moving the view is enough. At other levels
  // the photo must be asked for first, and loadCachedEntryIntoPreviewer does the zoom when it
  // arrives.
  if (mLoadLevel == 3) {
    mPanZoomTool->ZoomToMag(1.0f);
    return;
  }
  // The view zooms once the whole photo is shown.
  log(QStringLiteral("BRDetailViewController::zoomActualPixels() Need to load actual pixels."));
  loadActualPixels(currentKey(), true);
}

void BRDetailViewController::onZoomChanged(float mag) {
  if (mag == 0.0f) mLoadLevel = 2;
  if (mag == 1.0f && !mFullResShown) {
    log(QStringLiteral("BRDetailViewController:onZoomChanged()"));
    loadActualPixels(currentKey());
  }
  // Comes after the level is set, because titleString reads mLoadLevel.
  emit titleChanged(titleString());
  if (mController != nullptr) mController->updateZoomSliderByMag(mag);
}

// The rectangle is not used. The magnification is read back from the view and sent through
// onZoomChanged, so reaching 1.0 this way also asks for the whole photo.
void BRDetailViewController::onROIChangedRI(ZRRectF) {
  if (!mActive.load()) return;
  if (ZRCoreViewController* view = viewController()) onZoomChanged(view->magnification());
}

QString BRDetailViewController::titleString() const {
  const ZRSize bounds = docBounds();
  const bool previewShown = mLoadLevel != 0 && !mStandInShown && bounds.width > 0 && bounds.height > 0;
  if (!mFullResShown && !previewShown) return QString();
  ZRCoreViewController* view = viewController();
  if (view == nullptr) return QString();
  float mag = view->magnification();
  if (mag == 0.0f) mag = view->calcFitMag();
  return tr("@") + QString::number(double(mag) * 100.0, 'f', 0) + tr("%");
}

// ---- Keys and clicks -----------------------------------------------------------------------------

void BRDetailViewController::onKeyPress(QKeyEvent* event) {
  if (event == nullptr) return;
  // Asks the platform for the keys held now instead of taking the modifiers stored in the event.
  const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
  switch (event->key()) {
    case Qt::Key_J:
      // A held J repeats its press event. Only the first one turns the clipping display on, and
      // onKeyRelease turns it off.
      if (!event->isAutoRepeat() && modifiers == Qt::NoModifier) enableClippingMask(true);
      break;
    case Qt::Key_Left:
      log(QStringLiteral("BRDetailViewController::onKeyPress(left)"));
      // The read-ahead learns the direction before the browse views act on the arrow key.
      mPreflight->hintPrevious();
      if (mController != nullptr) mController->views()->handleLeftArrow();
      break;
    case Qt::Key_Right:
      log(QStringLiteral("BRDetailViewController::onKeyPress(right)"));
      mPreflight->hintNext();
      if (mController != nullptr) mController->views()->handleRightArrow();
      break;
    case Qt::Key_Up:
      if ((modifiers & Qt::ControlModifier) != 0 && mController != nullptr) mController->jumpToParentDir();
      break;
    default:
      break;
  }
}

void BRDetailViewController::onKeyRelease(QKeyEvent* event) {
  // Releases marked as auto-repeat are skipped, so the clipping display does not flicker while J
  // is held down.
  if (event == nullptr || event->key() != Qt::Key_J || event->isAutoRepeat()) return;
  if (QGuiApplication::queryKeyboardModifiers() == Qt::NoModifier) enableClippingMask(false);
}

void BRDetailViewController::onMousePress(QMouseEvent* event) {
  if (event == nullptr || event->button() != Qt::RightButton) return;
  // The point is relative to the widget that got the click, rounded to whole pixels. A receiver
  // that opens a menu has to map it to the screen itself.
  emit rightClick(event->localPos().toPoint());
}

void BRDetailViewController::enableClippingMask(bool on) {
  if (mDoc == nullptr || mHost == nullptr) return;
  KLDocMgr* documents = &mServices.docMgr();
  KLDoc* previous = documents->current();
  // The host call names no document, so the shown photo's document is made current just for it.
  // The one that was current before is put back afterwards.
  documents->setCurrent(mDoc, false);
  mHost->enableClippingMask(on);
  documents->setCurrent(previous, false);
}

// ---- Rating, like and colour label ---------------------------------------------------------------

void BRDetailViewController::onRatingChanged(int rating) {
  const ZRExploreKey key = currentKey();
  if (!key.isValid() || mController == nullptr) return;
  // Metadata is read again only after a successful save, so a failed one leaves mMetadata and the
  // colour button as they were.
  if (mController->saveRating(QList<ZRExploreKey>{key}, rating)) updateMetadata();
}

void BRDetailViewController::onLikeDislikeStateChanged(int state) {
  const ZRExploreKey key = currentKey();
  if (!key.isValid() || mController == nullptr) return;
  // The control's number is cast straight to the flag type, so its states and the
  // BrowserItemUserFlag values must stay the same.
  if (mController->saveUserFlag(QList<ZRExploreKey>{key}, static_cast<BrowserItemUserFlag>(state))) updateMetadata();
}

void BRDetailViewController::onColorButtonPressed() {
  QMenu* menu = ZRWidgetsCreateStyledMenu(mColorButton);
  menu->setTitle(tr("Color"));
  BRUtils::populateColorMenu(menu, nullptr, nullptr, mMetadata, true, true);
  connect(menu, &QMenu::triggered, this,
          [this](QAction* action) { saveColorLabel(action->property(BRUtils::kLabelPropertyName).toString()); });
  menu->adjustSize();
  // exec() runs its own event loop until the menu closes, and the chosen action reaches
  // saveColorLabel from there. deleteLater() then leaves the menu alive until control is back in
  // the event loop.
  menu->exec(QCursor::pos());
  menu->deleteLater();
}

void BRDetailViewController::onColorChanged() {
  // Works only as a slot connected to a QAction's signal. Called directly, sender() is null and
  // nothing is saved.
  if (auto* action = qobject_cast<QAction*>(sender())) saveColorLabel(action->property(BRUtils::kLabelPropertyName).toString());
}

void BRDetailViewController::saveColorLabel(const QString& label) {
  const ZRExploreKey key = currentKey();
  if (!key.isValid() || mController == nullptr) return;
  // Saving comes first, so the button never shows a label that was refused.
  if (!mController->saveLabel(QList<ZRExploreKey>{key}, label)) return;
  updateColorButton(label);
  updateMetadata();
}

void BRDetailViewController::updateColorButton(const QString& label) {
  auto* button = qobject_cast<MavrelColorButton*>(mColorButton.data());
  if (button == nullptr) return;
  // Signals are blocked so that a colour set from code is not taken for the user's choice. The
  // earlier blocking state is restored, not simply switched off.
  const bool blocked = button->blockSignals(true);
  // An empty label and "None" both give an invalid QColor, which stands for no colour.
  button->setColor(label.isEmpty() || label == QLatin1String("None") ? QColor() : BRUtils::getMetadataColorFromLabel(label));
  button->update();
  button->blockSignals(blocked);
}

// ---- Metadata -------------------------------------------------------------------------------------

int32_t BRDetailViewController::loadMetadata(const ZRExploreKey& key) {
  // The old properties go before the read, so after a failure mMetadata is null and does not
  // describe another photo. On success the member takes over the reference handed out.
  if (mMetadata != nullptr) mMetadata->Release();
  mMetadata = nullptr;
  ZRExploreMetadataProperties* properties = nullptr;
  const int32_t result = loadMetadata(key, properties);
  if (result != 0) return logged(result);
  mMetadata = properties;
  // Having no metadata is not an error: the button loses its colour and the document bounds stay
  // as they are.
  if (mMetadata == nullptr) {
    updateColorButton(QString());
    return 0;
  }
  ZRExploreMetadataLocker lock(mMetadata);
  // Negative sides become 0. A width of -1 with a height of 400 gives 0x400, which the load road
  // treats as unknown and may fill in from the document.
  const ZRSize bounds{std::max(mMetadata->width(), 0), std::max(mMetadata->height(), 0)};
  setDocBounds(bounds);
  log(QStringLiteral("BRDetailViewController: Set mDocBounds from ES for %1  %2x%3")
          .arg(key.show()).arg(bounds.width).arg(bounds.height));
  updateColorButton(mMetadata->label());
  return 0;
}

void BRDetailViewController::updateMetadata() {
  const ZRExploreKey key = currentKey();
  if (key.isValid()) loadMetadata(key);
}

// ---- Orientation ------------------------------------------------------------------------------------

int32_t BRDetailViewController::updateOrientation(const ZRExploreKey& key, int32_t from, int32_t to) {
  // A photo that is not shown only loses its cache entry, so it is made anew when next needed.
  if (!isCurrent(key)) {
    removeCacheEntry(key);
    return 0;
  }
  // Metadata is read before turning, because it refreshes the document bounds that are written
  // into the cached document below.
  int32_t result = loadMetadata(key);
  if (result != 0) return result;
  __ZRDoc* doc = nullptr;
  PCStackCtrlr* stack = nullptr;
  bool burned = false, fullSize = false;
  mCache->get(key, doc, burned, stack, fullSize);
  // The cached stack is preferred. The shown one is used only when the cache holds no document
  // either. A document without a stack is a plain picture and takes the other branch.
  PCStackCtrlr* turned = stack != nullptr ? stack : (doc == nullptr ? mStackCtrlr : nullptr);
  // The model is first set to the starting orientation if it differs, so that the rotation goes
  // from the photo's real state to the new one.
  if (turned != nullptr) {
    // The stack turns the photo with all its settings.
    if (from != turned->orientation()) turned->model()->setOrientation(from);
    result = turned->rotate(to, false, false);
    if (result == 0) {
      // The cached document's metadata follows the stack, so that both report the same orientation
      // and size.
      if (doc != nullptr) {
        if (__ZRMetaData* meta = ZRDocGetMetaData(doc)) {
          const ZRSize bounds = docBounds();
          ZRMetaDataSetOrientation(meta, static_cast<ZRMetaDataOrientation>(to));
          ZRMetaDataSetDimensions(meta, &bounds);
        }
      }
      updatePreviews();
    } else {
      logged(result);
    }
  } else {
    // A plain picture is asked for again: the preview service makes it upright in the
    // new orientation; the one shown stays until it comes.
    mCache->remove(key);
    mSettingsBurned = false;
    // The new picture is asked for at the level now shown: the whole photo at level 3, the fit
    // preview at the others.
    result = mLoadLevel == 3 ? loadActualPixels(key) : loadFit(key, !isFastPreviewMode());
  }
  if (doc != nullptr) ZRDocRelease(doc);
  // The cache read handed out a reference. It is given up through the release list, which is
  // emptied on the main thread.
  if (stack != nullptr) {
    QMutexLocker lock(&mReleaseMutex);
    mReleaseList.append(stack);
  }
  return result;
}

int32_t BRDetailViewController::updatePreviews() {
  auto* info = new ZRCoreViewUpdateInfo();
  if (ZRCoreViewController* view = viewController()) {
    view->update(info);
    view->setViewROI(view->viewROI());
    view->setNeedsDisplay(true);
    if (ZRCoreViewController* nav = viewControllerNav()) {
      // The navigator is fitted to the whole photo first and only then told which region the main
      // view shows.
      nav->zoomToFit();
      nav->update(info);
      if (auto* navigator = qobject_cast<ZRCoreViewControllerNav*>(nav)) navigator->onROIChangedRI(view->viewROIRI());
      nav->setNeedsDisplay(true);
    }
  }
  info->Release();
  return 0;
}

// ---- Configuration and clearing ------------------------------------------------------------------

void BRDetailViewController::loadConfig(ZRConfig* config) {
  bool on = false;
  // A missing configuration or a failed read leaves logging off, whatever the read may have put
  // into the variable.
  if (config != nullptr && config->valueBool(QStringLiteral("browse"), QStringLiteral("detail_view_logging"), on) != 0)
    on = false;
  mLog.level = on ? 1 : 0;
  mLog.mode = ZRQtLog::kModeLog;
  mLog.header = QStringLiteral("DetailView");
  if (mLoader != nullptr) mLoader->setLogParams(mLog);
}

// Only asks both views to redraw. The document, the provider and the cache are left alone.
int32_t BRDetailViewController::clear() {
  if (ZRCoreViewController* view = viewController()) view->setNeedsDisplay(true);
  if (ZRCoreViewController* nav = viewControllerNav()) nav->setNeedsDisplay(true);
  return 0;
}

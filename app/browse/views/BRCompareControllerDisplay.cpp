// BRCompareController: the title, the zoom commands, the keys and clicks the view passes
// on, the cursors, and the label controls of the most selected photo.
#include "BRCompareController.h"

#include "BRCompareViewController.h"
#include "BRController.h"
#include "BRUtils.h"
#include "KLCursorChanger.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>

#include <mutex>

#include <cmath>
#include <vector>

// ---- Title and zoom -------------------------------------------------------------------------------

QString BRCompareController::titleString() const {
  // The title follows the most selected layer alone, and without a view controller or such a layer
  // it is empty. The magnification is shown as a percentage without decimals, so 0.5 gives "@50%"
  // and 0.333 gives "@33%".
  ZRCoreViewLayer* most = mViewController != nullptr ? mViewController->mostSelectedLayer() : nullptr;
  if (most == nullptr) return QString();
  return tr("@") + QString::number(double(mViewController->screenMagForLayer(most)) * 100.0, 'f', 0) + tr("%");
}

void BRCompareController::onZoomChanged(float mag) {
  // The slider takes the magnification passed in, while the title reads its own from the most
  // selected layer.
  if (mController != nullptr) mController->updateZoomSliderByMag(mag);
  emit titleChanged(titleString());
}

void BRCompareController::zoomWasUpdated() { emit titleChanged(titleString()); }

void BRCompareController::zoomInAtCenter() {
  if (mViewController == nullptr) return;
  // Zooms first and reads the magnification back afterwards, because the step is chosen by the
  // view controller and the slider has to show where the layer ended up. zoomOutAtCenter and
  // zoomFit keep the same order.
  mViewController->zoomInSelectedLayer();
  if (ZRCoreViewLayer* most = mViewController->mostSelectedLayer())
    if (mController != nullptr) mController->updateZoomSliderByMag(mViewController->screenMagForLayer(most));
}

void BRCompareController::zoomOutAtCenter() {
  if (mViewController == nullptr) return;
  mViewController->zoomOutSelectedLayer();
  if (ZRCoreViewLayer* most = mViewController->mostSelectedLayer())
    if (mController != nullptr) mController->updateZoomSliderByMag(mViewController->screenMagForLayer(most));
}

void BRCompareController::zoomFit() {
  if (mViewController == nullptr) return;
  mViewController->zoomToFitSelectedLayer();
  if (ZRCoreViewLayer* most = mViewController->mostSelectedLayer())
    if (mController != nullptr) mController->updateZoomSliderByMag(mViewController->screenMagForLayer(most));
}

// Here the target is known beforehand, so the slider gets the requested value without a read back.
// With no selected layer the slider stays where it is.
void BRCompareController::zoomMag(float mag) {
  if (mViewController == nullptr || mViewController->mostSelectedLayer() == nullptr) return;
  mViewController->zoomToMagSelectedLayer(mag);
  if (mController != nullptr) mController->updateZoomSliderByMag(mag);
}

void BRCompareController::zoomActualPixels() { zoomMag(1.0f); }

// ---- Keys and clicks -----------------------------------------------------------------------------

void BRCompareController::onKeyPress(QKeyEvent* event) {
  if (event == nullptr || !mActive.load()) return;
  if (event->key() != Qt::Key_Up) return;
  // Up acts once per stroke, on the press; the release of the same stroke does nothing.
  if (event->isAutoRepeat()) return;
  // Asks for the modifiers held at this moment instead of taking those stored in the event.
  // Control+Up leaves for the parent directory, and Up without Control is a step of the iterator.
  const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
  if ((modifiers & Qt::ControlModifier) != 0) {
    if (mController != nullptr) mController->jumpToParentDir();
  } else if (mIterator) {
    mIterator->up();
  }
}

// Down, Left and Right act on release, and the releases that auto-repeat generates are dropped, so
// holding an arrow key moves one step when it is let go.
void BRCompareController::onKeyRelease(QKeyEvent* event) {
  if (event == nullptr || !mActive.load() || event->isAutoRepeat()) return;
  const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr;
  switch (event->key()) {
    case Qt::Key_Down:
      if (mIterator) mIterator->down();
      break;
    case Qt::Key_Left:
      log(QStringLiteral("BRCompareController::onKeyRelease(left)"));
      // Shift hands the arrow to the filmstrip. Without Shift, or when the host has no filmstrip,
      // the iterator moves within the compared photos.
      if (shift && filmstrip != nullptr)
        filmstrip->handleLeftArrow();
      else if (mIterator)
        mIterator->prev();
      break;
    case Qt::Key_Right:
      log(QStringLiteral("BRCompareController::onKeyRelease(right)"));
      if (shift && filmstrip != nullptr)
        filmstrip->handleRightArrow();
      else if (mIterator)
        mIterator->next();
      break;
    default:
      break;
  }
}

void BRCompareController::onMousePress(QMouseEvent*) {}

void BRCompareController::onMouseRelease(QMouseEvent* event) {
  // Held to the end because the sorted list contains bare item pointers, which must stay valid
  // until the key has been used.
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  if (event == nullptr || !mActive.load() || mViewController == nullptr || !mIterator) return;
  const QPoint at = event->localPos().toPoint();
  // Qt reports the click in device-independent pixels, while the layers are looked up in device
  // pixels. At a ratio of 2 a click at (100, 40) is looked up at (200, 80).
  const qreal ratio = mCoreView != nullptr ? mCoreView->pixelRatio() : 1.0;
  const int index = mViewController->indexForPoint(ZRPointF{float(at.x() * ratio), float(at.y() * ratio)});
  std::vector<BRCompareViewItem*> sorted;
  mItems->itemsSortedByIndex(sorted);
  // The view's index counts in the same order as the sorted items. A negative index, or one past
  // the end of the list, selects nothing.
  if (index < 0 || index >= static_cast<int>(sorted.size())) return;
  if (mIterator->select(sorted.at(static_cast<size_t>(index))->key)) selectionChange();
}

void BRCompareController::onMouseDoubleClick(QMouseEvent*) {
  if (mController != nullptr) mController->views()->pushActiveView(1);
}

// ---- Cursors ---------------------------------------------------------------------------------------

void BRCompareController::setZoomCursor() {
  KLCursorChanger changer;
  if (changer.init(mCoreView) == 0) changer.setZoomInCursor();
}

void BRCompareController::setPanCursor() {
  KLCursorChanger changer;
  if (changer.init(mCoreView) == 0) changer.setPanCursor();
}

void BRCompareController::setArrowCursor() {
  KLCursorChanger changer;
  if (changer.init(mCoreView) == 0) changer.setArrowCursor();
}

// ---- Metadata and the label controls --------------------------------------------------------------

int32_t BRCompareController::loadMetadataItem(BRCompareViewItem* item) {
  if (item == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  // Old metadata goes before the read, so an item whose read fails does not keep values from an
  // earlier one.
  item->setMetaData(nullptr);
  if (mCatalogue == nullptr) return 0;
  ZRExploreBaseItem* read = nullptr;
  const int32_t result = mCatalogue->readCopy(item->key, kExploreReadMetadataFromFile, read);
  if (result != 0) {
    // A cancelled read is an ordinary outcome and is not logged. Every path returns 0, so callers
    // cannot tell a failed read from a good one.
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return 0;  // the item goes on without metadata
  }
  // An entry that is not a photo leaves the loadable flag, the bounds and the colour button as
  // they were.
  if (auto* photo = dynamic_cast<ZRExplorePhoto*>(read)) {
    item->loadable = photo->isReadable();
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    item->setMetaData(properties);
    if (properties != nullptr) {
      QString label;
      {
        // Size and label are read under one lock. The label is copied out so that the button is
        // updated after the properties are unlocked.
        ZRExploreMetadataLocker locker(properties);
        // Without a usable width and height the bounds the item already has are kept.
        if (properties->width() > 0 && properties->height() > 0)
          item->docBounds = ZRSize{properties->width(), properties->height()};
        label = properties->label();
      }
      // The one colour button stands for the most selected photo, so loading another item must not
      // touch it. This reaches a widget and therefore belongs on the main thread.
      if (item->mostSelected) updateColorButton(label);
      properties->Release();
    } else if (item->mostSelected) {
      updateColorButton(QString());
    }
  }
  if (read != nullptr) read->Release();
  return 0;
}

void BRCompareController::updateMetadata() {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  // loadMetadataItem takes the main lock again, which works only because the mutex is recursive.
  if (BRCompareViewItem* most = mItems != nullptr ? mItems->mostSelectedItem() : nullptr) loadMetadataItem(most);
}

void BRCompareController::updateColorButton(const QString& label) {
  // The cast also yields null when the button has already been destroyed, since the pointer is a
  // QPointer.
  auto* button = qobject_cast<MavrelColorButton*>(mColorButton.data());
  if (button == nullptr) return;
  // Signals are blocked so that showing a label is not reported as a change made by the user. The
  // earlier blocking state is restored afterwards, not simply switched off.
  const bool blocked = button->blockSignals(true);
  // An empty label and "None" both give an invalid QColor, which stands for no colour.
  button->setColor(label.isEmpty() || label == QLatin1String("None") ? QColor() : BRUtils::getMetadataColorFromLabel(label));
  button->update();
  button->blockSignals(blocked);
}

void BRCompareController::onRatingChanged(int rating) {
  const ZRExploreKey key = currentPhoto();
  // The list holds just the current photo, so the other compared photos keep their rating.
  // Metadata is read again only after a successful save.
  if (key.isValid() && mController != nullptr && mController->saveRating(QList<ZRExploreKey>{key}, rating))
    updateMetadata();
}

void BRCompareController::onLikeDislikeStateChanged(int state) {
  const ZRExploreKey key = currentPhoto();
  if (key.isValid() && mController != nullptr &&
      mController->saveUserFlag(QList<ZRExploreKey>{key}, static_cast<BrowserItemUserFlag>(state)))
    updateMetadata();
}

void BRCompareController::onColorButtonPressed() {
  ZRExploreMetadataProperties* metadata = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(mMainLock);
    BRCompareViewItem* most = mItems != nullptr ? mItems->mostSelectedItem() : nullptr;
    if (most == nullptr) return;
    metadata = most->metadata;
    // The extra reference keeps the properties alive once the lock is gone, even if a load
    // replaces the item's metadata meanwhile. The lock must end before the menu opens, as exec()
    // waits for the user and would hold up every load step.
    if (metadata != nullptr) metadata->AddRef();
  }
  QMenu* menu = ZRWidgetsCreateStyledMenu(mColorButton);
  menu->setTitle(tr("Color"));
  BRUtils::populateColorMenu(menu, nullptr, nullptr, metadata, true, true);
  if (metadata != nullptr) metadata->Release();
  // The label comes from a property of the action, not from its visible text.
  connect(menu, &QMenu::triggered, this,
          [this](QAction* action) { saveColorLabel(action->property(BRUtils::kLabelPropertyName).toString()); });
  menu->exec(QCursor::pos());
  // Deletion waits for the event loop, so the menu is not destroyed while one of its signals is
  // still being handled.
  menu->deleteLater();
}

void BRCompareController::saveColorLabel(const QString& label) {
  const ZRExploreKey key = currentPhoto();
  if (!key.isValid() || mController == nullptr) return;
  if (!mController->saveLabel(QList<ZRExploreKey>{key}, label)) return;
  // The button shows the saved label at once. The read that follows sets it again from the stored
  // metadata, and if that read fails the label set here stays.
  updateColorButton(label);
  updateMetadata();
}

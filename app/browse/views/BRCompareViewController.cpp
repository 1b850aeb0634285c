/*
 * Draws the compared photos side by side, a layer in a grid cell for each, and turns mouse, key
 * and wheel input into zooms and pans. setCompareItems sorts the items, updateLayerState matches
 * them with layers and frames, and refreshVisibleLayers sets magnification and region before
 * setNeedsImage renders the pixels. Between these steps the layer's model holds the state: key,
 * position, center as a share of the photo, and a magnification where 0 stands for fit. Input acts
 * on the most selected photo and is carried to the other visible ones when shouldApplyToAllLayers
 * says so.
 */
#include "BRCompareViewController.h"

#include "BRCompareController.h"
#include "BRViewNotice.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtView/ZRCoreImageBuilder.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRCoreViewRender.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>
#include <ZRQtView/ZRCoreViewZoomStopMgr.h>
#include <ZRWidgets/ZRTheme.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString kCompareLayerName = QStringLiteral("CompareLayer");

// Halves away from zero, as the layout rounds.
int roundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// Both connections have this object as their context, so they end with it. mLock starts from the
// check box here, and activate later replaces it with the stored setting.
BRCompareViewController::BRCompareViewController(const BRServices& services, BRCompareController* controller,
                                                 QObject* parent)
    : QObject(parent), mServices(services), mController(controller) {
  HBXHost* host = controller != nullptr ? controller->host() : nullptr;
  if (host != nullptr) {
    if (QAbstractButton* sync = host->compareViewSyncButton())
      connect(sync, &QAbstractButton::clicked, this, [this] { onSyncButton(); });
    if (QAbstractButton* lock = host->compareViewLockPanZoomCheckBox()) {
      connect(lock, &QAbstractButton::clicked, this, &BRCompareViewController::onLockPanZoomCheckBox);
      mLock = lock->isChecked();
    }
  }
}

// The view must not keep a destroyed object as its delegate, and the layers have to leave the view
// before their references are given back.
BRCompareViewController::~BRCompareViewController() {
  if (mView != nullptr && mView->delegate() == this) mView->setDelegate(nullptr);
  clearViewContents();
  if (mItems != nullptr) mItems->Release();
}

void BRCompareViewController::setView(ZRCoreView* view) {
  if (view == mView.data()) return;
  // The layers move with the photos' view.
  if (mView != nullptr)
    for (ZRCoreViewLayer* layer : mLayers) mView->removeLayer(layer);
  mView = view;
  if (mView != nullptr) {
    mView->setBackgroundColor(mBackground);
    for (ZRCoreViewLayer* layer : mLayers) mView->addLayer(layer);
  }
}

void BRCompareViewController::setBackgroundColor(QColor color) {
  mBackground = color;
  if (mView != nullptr) mView->setBackgroundColor(color);
}

void BRCompareViewController::setViewSize(QSize pixels, qreal ratio) {
  mViewSize = pixels;
  mViewRatio = ratio > 0 ? ratio : 1.0;
}

QSize BRCompareViewController::viewPixels() const { return mView != nullptr ? mView->sizeInPixels() : mViewSize; }

qreal BRCompareViewController::pixelRatio() const { return mView != nullptr ? mView->pixelRatio() : mViewRatio; }

void BRCompareViewController::activate() {
  mLock = mServices.settings().browseCompareViewLockPanZoom();
  HBXHost* host = mController != nullptr ? mController->host() : nullptr;
  if (QAbstractButton* lock = host != nullptr ? host->compareViewLockPanZoomCheckBox() : nullptr) lock->setChecked(mLock);
  updateLayerState();
  if (mView != nullptr) {
    // The delegate sees the view's size: this object takes the view over.
    if (mView->delegate() != this) {
      ZRCoreView* view = mView.data();
      view->setDelegate(this);
      mView = view;
      for (ZRCoreViewLayer* layer : mLayers)
        if (!view->layerCount() || std::find(mLayers.begin(), mLayers.end(), layer) != mLayers.end()) view->addLayer(layer);
    }
    mView->setBackgroundColor(mBackground);
  }
  // updateLayerState has placed the notices already, but none is shown until this object is the
  // view's delegate, so they are placed again here.
  placeNotices();
  refreshVisibleLayers();
  setNeedsDisplay(true);
}

void BRCompareViewController::deactivate() {
  for (ZRCoreViewLayer* layer : mLayers) {
    layer->setVisible(false);
    layer->setEnabled(false);
  }
  if (mView != nullptr && mView->delegate() == this) mView->setDelegate(nullptr);
  // With the delegate given back, placeNotices counts no line as used and hides them. Called
  // before that, it could still show a line over the view.
  placeNotices();
}

void BRCompareViewController::onLockPanZoomCheckBox(bool checked) {
  mLock = checked;
  mServices.settings().setBrowseCompareViewLockPanZoom(checked);
}

// Shift turns the lock round while it is held: locked, it limits the action to one photo;
// unlocked, it extends it to the others. mShift, when set, answers in place of the keyboard.
bool BRCompareViewController::shouldApplyToAllLayers() const {
  const bool shift = mShift ? mShift() : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  return shift ? !mLock : mLock;
}

// Brings the other visible photos to the most selected one's magnification and center, whatever
// the lock says. If that one is at fit, the copied magnification is 0, and each photo is fitted to
// its own frame.
void BRCompareViewController::onSyncButton() {
  ZRCoreViewLayer* most = mostSelectedLayer();
  BRCompareViewLayerModel* model = layerModel(most);
  if (model == nullptr) return;
  for (ZRCoreViewLayer* layer : mLayers) {
    if (layer == most || !layer->isVisible()) continue;
    BRCompareViewLayerModel* other = layerModel(layer);
    if (other == nullptr) continue;
    other->mag = model->mag;
    // Copied before zoomToMag, which takes the region from it. The center is a share of the photo,
    // so 0.25, 0.5 is the same relative place in a 6000 x 4000 photo and in a 3000 x 2000 one.
    other->center = model->center;
    other->zoomState = model->zoomState;
    zoomToMag(layer, model->mag);
  }
}

// ---- Items and layers --------------------------------------------------------------------------

void BRCompareViewController::setCompareItems(BRCompareViewItems* items) {
  // The new list is referenced before the old one is released: if both are the same list, the
  // other order could free it while it is still needed.
  if (items != nullptr) items->AddRef();
  if (mItems != nullptr) mItems->Release();
  mItems = items;
  mSorted.clear();
  if (mItems == nullptr) {
    updateLayerState();
    return;
  }
  mItems->itemsSortedByIndex(mSorted);
  updateLayerState();
  refreshVisibleLayers();
  setNeedsDisplay(true);
}

void BRCompareViewController::refreshVisibleLayers() {
  for (ZRCoreViewLayer* layer : mLayers) {
    // A layer whose stack has not arrived yet has nothing to render and is passed over until the
    // next refresh.
    if (!layer->isVisible() || dataProviderForLayer(layer) == nullptr) continue;
    layer->setMag(screenMagForLayer(layer));
    // A photo at fit is centered whatever center its model holds, while a zoomed one keeps its
    // own.
    layer->setROI(modelMag(layer) == 0.0f ? fitROIForLayer(layer) : layerROI(layer));
    setNeedsImage(layer);
  }
  // A photo at fit takes its magnification from its frame: when the view's size or the
  // photos change it, the title says the magnification now drawn.
  ZRCoreViewLayer* most = mostSelectedLayer();
  const float mag = most != nullptr ? most->mag() : 0.0f;
  // The controller is told when the drawn magnification differs from the last one told, so
  // repeated refreshes at one size cause no title updates.
  if (mag == mTitleMag) return;
  mTitleMag = mag;
  if (mController != nullptr) mController->zoomWasUpdated();
}

void BRCompareViewController::clearViewContents() {
  for (ZRCoreViewLayer* layer : mLayers) {
    if (mView != nullptr) mView->removeLayer(layer);
    layer->Release();
  }
  mLayers.clear();
  mLayersByPosition.clear();
}

bool BRCompareViewController::isCompareLayer(ZRCoreViewLayer* layer) {
  return layer != nullptr && layer->name().contains(QLatin1String("Compare"));
}

// The result is null when the layer is null, has no user data or carries data of another type, so
// callers test the model and need not test the layer.
BRCompareViewLayerModel* BRCompareViewController::layerModel(ZRCoreViewLayer* layer) {
  return layer != nullptr ? dynamic_cast<BRCompareViewLayerModel*>(layer->userData()) : nullptr;
}

int BRCompareViewController::compareLayerCount() const { return mLayers.size(); }

QList<ZRCoreViewLayer*> BRCompareViewController::compareLayers() const { return mLayers; }

BRCompareViewItem* BRCompareViewController::itemAt(int position) const {
  for (BRCompareViewItem* item : mSorted)
    if (item->positionIndex == position) return item;
  return nullptr;
}

ZRCoreViewLayer* BRCompareViewController::layerForExploreKey(const ZRExploreKey& key) const {
  for (ZRCoreViewLayer* layer : mLayers) {
    BRCompareViewLayerModel* model = layerModel(layer);
    if (model != nullptr && model->key == key) return layer;
  }
  return nullptr;
}

// Goes from the layer's model by position to the item and its stack. Null is an ordinary answer,
// since the stack is built elsewhere and comes later, and callers take it as nothing to draw.
ZRCoreViewDataProvider* BRCompareViewController::dataProviderForLayer(ZRCoreViewLayer* layer) const {
  BRCompareViewLayerModel* model = layerModel(layer);
  BRCompareViewItem* item = model != nullptr ? itemAt(model->positionIndex) : nullptr;
  return item != nullptr ? item->stackCtrlr : nullptr;
}

bool BRCompareViewController::isMostSelected(ZRCoreViewLayer* layer) const {
  BRCompareViewLayerModel* model = layerModel(layer);
  BRCompareViewItem* item = model != nullptr ? itemAt(model->positionIndex) : nullptr;
  return item != nullptr && item->mostSelected;
}

ZRCoreViewLayer* BRCompareViewController::mostSelectedLayer() const {
  for (BRCompareViewItem* item : mSorted)
    if (item->mostSelected) return mLayersByPosition.value(item->positionIndex, nullptr);
  return nullptr;
}

// Takes device pixels, as the frames are. Right and bottom edges count as outside, so a point on a
// shared edge belongs to one frame, and a point in the gap between frames gives null.
ZRCoreViewLayer* BRCompareViewController::hitLayer(ZRPointF pix) const {
  for (ZRCoreViewLayer* layer : mLayers) {
    if (!layer->isVisible()) continue;
    const ZRRectF frame = layer->frame();
    if (pix.x >= frame.x && pix.y >= frame.y && pix.x < frame.x + frame.width && pix.y < frame.y + frame.height)
      return layer;
  }
  return nullptr;
}

// A result of 0 means fit, and is also the answer for a layer without a model. screenMagForLayer
// gives the magnification actually drawn.
float BRCompareViewController::modelMag(ZRCoreViewLayer* layer) const {
  BRCompareViewLayerModel* model = layerModel(layer);
  return model != nullptr ? model->mag : 0.0f;
}

void BRCompareViewController::setModelMag(ZRCoreViewLayer* layer, float mag) {
  if (BRCompareViewLayerModel* model = layerModel(layer)) model->mag = mag;
}

ZRPointF BRCompareViewController::layerCenterRI(ZRCoreViewLayer* layer) const {
  BRCompareViewLayerModel* model = layerModel(layer);
  return model != nullptr ? model->center : ZRPointF{0.5f, 0.5f};
}

void BRCompareViewController::setLayerCenterRI(ZRCoreViewLayer* layer, ZRPointF center) {
  // Clamped to the photo, so a pan beyond it stops with the center on the photo's edge: 1.03
  // becomes 1.
  if (BRCompareViewLayerModel* model = layerModel(layer))
    model->center = ZRPointF{std::clamp(center.x, 0.0f, 1.0f), std::clamp(center.y, 0.0f, 1.0f)};
}

// ---- Layout ----------------------------------------------------------------------------------------

ZRRectF BRCompareViewController::frameForPositionIndex(int index, int count) {
  const QSize size = viewPixels();
  const double w = size.width(), h = size.height();
  // An empty view or no photos clears the grid, and indexForPoint then answers -1.
  if (count < 1 || w <= 0 || h <= 0) {
    mRows = mColumns = 0;
    return ZRRectF{0, 0, 0, 0};
  }
  // This is the side of a square cell if the view were shared out evenly. For 1200 x 800 and 4
  // photos it is about 490, so h / s is 1.63 and w / s is 2.45, and 2 rows with 2 columns come
  // out.
  const double s = std::sqrt(w * h / count);
  // A view so narrow (or so flat) that the rounding gives no column (row) still has one.
  if (h / s > w / s) {
    mColumns = std::max(1, roundHalfAway(w / s));
    // Rounded up so that the last photos have a row too: 3 photos in an 800 x 1200 view give s of
    // about 566, hence 1 column and 3 rows.
    mRows = (count + mColumns - 1) / mColumns;
  } else {
    mRows = std::max(1, roundHalfAway(h / s));
    mColumns = (count + mRows - 1) / mRows;
  }
  const int row = index / mColumns;
  const int column = index - mColumns * row;
  const double cellWidth = w / mColumns, cellHeight = h / mRows;
  // The inset follows the pixel ratio: at ratio 2 it is 10 pixels on each side, so a cell of 600 x
  // 400 holds a frame of 580 x 380.
  const double inset = 5.0 * pixelRatio();
  return ZRRectF{static_cast<float>(column * cellWidth + inset), static_cast<float>(row * cellHeight + inset),
                 static_cast<float>(cellWidth - 2 * inset), static_cast<float>(cellHeight - 2 * inset)};
}

// Uses the grid left by the last frameForPositionIndex, so the layout has to come first. The cell
// found may hold no photo: in a 2 x 2 grid over 1200 x 800, the point 700, 500 gives 3 even with
// three photos.
int BRCompareViewController::indexForPoint(ZRPointF point) const {
  const QSize size = viewPixels();
  if (mColumns < 1 || mRows < 1 || size.isEmpty() || point.x <= 0 || point.y <= 0) return -1;
  const double cellWidth = double(size.width()) / mColumns, cellHeight = double(size.height()) / mRows;
  return static_cast<int>(std::floor(point.x / cellWidth)) + mColumns * static_cast<int>(std::floor(point.y / cellHeight));
}

// Matches layers to items by key, so a photo that stays in the comparison keeps its layer,
// magnification and center when its position changes. Layers of photos that left lose their model,
// which marks them as free to be handed out again or removed at the end.
void BRCompareViewController::updateLayerState() {
  mLayersByPosition.clear();
  QList<ZRExploreKey> keys;
  for (BRCompareViewItem* item : mSorted) keys.append(item->key);
  for (ZRCoreViewLayer* layer : mLayers) {
    layer->setVisible(false);
    layer->setEnabled(false);
    BRCompareViewLayerModel* model = layerModel(layer);
    if (model == nullptr || !keys.contains(model->key)) {
      layer->setUserData(nullptr);
      layer->clearImage();
    }
  }
  const int count = static_cast<int>(mSorted.size());
  if (count == 0) {
    mRows = mColumns = 0;
  }
  while (mLayers.size() < count) {
    auto* layer = new ZRCoreViewLayer(kCompareLayerName);
    mLayers.append(layer);
    if (mView != nullptr) mView->addLayer(layer);
  }
  for (BRCompareViewItem* item : mSorted) {
    const int position = item->positionIndex;
    ZRCoreViewLayer* layer = layerForExploreKey(item->key);
    if (layer == nullptr) {
      for (ZRCoreViewLayer* free : mLayers) {
        if (free->userData() == nullptr) {
          layer = free;
          break;
        }
      }
    }
    if (layer == nullptr) continue;
    BRCompareViewLayerModel* model = layerModel(layer);
    if (model == nullptr) {
      model = new BRCompareViewLayerModel();
      layer->setUserData(model);
      // The layer holds the model from here on. The local reference goes, and the code below uses
      // the model through the layer's.
      model->Release();
    }
    model->key = item->key;
    model->positionIndex = position;
    mLayersByPosition.insert(position, layer);
    layer->setName(QStringLiteral("CompareLayer.%1").arg(position));
    layer->setVisible(true);
    layer->setEnabled(true);
    layer->setFrame(frameForPositionIndex(position, count));
    // Position and frame must be set before this: calcFitMagForLayer finds the stack through the
    // model's position and measures the layer's frame.
    layer->setMag(model->mag != 0.0f ? model->mag : calcFitMagForLayer(layer));
    layer->clearImage();
  }
  // Layers no photo uses leave the view.
  for (int i = mLayers.size() - 1; i >= 0; --i) {
    ZRCoreViewLayer* layer = mLayers.at(i);
    if (layer->userData() != nullptr) continue;
    if (mView != nullptr) mView->removeLayer(layer);
    mLayers.removeAt(i);
    layer->Release();
  }
  placeNotices();
}

void BRCompareViewController::placeNotices() {
  // The notice widgets are reused from the front of mNotices. This counts those filled in this
  // pass, and the ones beyond it are hidden at the end.
  int used = 0;
  // Only while this view is the one shown: the Photo view draws on the same view.
  if (mView != nullptr && mView->delegate() == this) {
    const qreal ratio = pixelRatio();
    for (BRCompareViewItem* item : mSorted) {
      ZRCoreViewLayer* layer = item->notice.isEmpty() ? nullptr : mLayersByPosition.value(item->positionIndex, nullptr);
      if (layer == nullptr || !layer->isVisible()) continue;
      if (used == mNotices.size()) mNotices.append(nullptr);
      // A line made over a view the layers have since left goes with it.
      if (mNotices[used] != nullptr && mNotices[used]->parentWidget() != mView.data()) mNotices[used]->deleteLater();
      if (mNotices[used] == nullptr || mNotices[used]->parentWidget() != mView.data())
        mNotices[used] = BRViewNotice::create(mView.data(), QStringLiteral("CompareViewNotice"));
      const ZRRectF frame = layer->frame();
      // Frames are in device pixels and widgets in logical ones, so the values are divided by the
      // ratio: a frame 580 wide at ratio 2 gives a cell 290 wide.
      const QRect cell(int(std::lround(frame.x / ratio)), int(std::lround(frame.y / ratio)),
                       int(std::lround(frame.width / ratio)), int(std::lround(frame.height / ratio)));
      BRViewNotice::show(mNotices[used], item->notice, cell);
      ++used;
    }
  }
  for (int i = used; i < mNotices.size(); ++i)
    if (mNotices[i] != nullptr) mNotices[i]->hide();
}

// ---- Magnification and regions ------------------------------------------------------------------

ZRRectF BRCompareViewController::filteredImageRectAt100(ZRCoreViewLayer* layer) const {
  ZRCoreViewDataProvider* provider = dataProviderForLayer(layer);
  return provider != nullptr ? provider->filteredImageRectAt100() : ZRRectF{0, 0, 0, 0};
}

float BRCompareViewController::calcFitMagForLayer(ZRCoreViewLayer* layer) const {
  if (dataProviderForLayer(layer) == nullptr) return 0.0f;
  const ZRRectF rect = filteredImageRectAt100(layer);
  // A stack without a picture rectangle has no fit.
  if (rect.width <= 0 || rect.height <= 0) return 0.0f;
  const ZRRectF frame = layer->frame();
  // The smaller ratio lets the whole photo show: 6000 x 4000 in a 580 x 380 frame gives 0.0967 and
  // 0.095, so 0.095. With mFitClamp a 300 x 200 photo stays at 1 and is not enlarged to 1.9.
  float fit = std::min(std::round(frame.width) / rect.width, std::round(frame.height) / rect.height);
  if (mFitClamp) fit = std::min(fit, 1.0f);
  return std::max(fit, 0.0f);
}

float BRCompareViewController::calcFitMagForMostSelectedLayer() const {
  ZRCoreViewLayer* most = mostSelectedLayer();
  return most != nullptr ? calcFitMagForLayer(most) : 0.0f;
}

// Turns the model's 0 into the fit for the layer's frame. The result can still be 0 when there is
// no stack or no picture rectangle, and callers take that as nothing to draw.
float BRCompareViewController::screenMagForLayer(ZRCoreViewLayer* layer) const {
  const float mag = modelMag(layer);
  return mag != 0.0f ? mag : calcFitMagForLayer(layer);
}

// Gives the region in pixels of the rendered picture, which is at most at 100 %. Up to 100 % the
// region is as large as the frame; above, it shrinks and the drawing enlarges it. For a centered
// 6000 x 4000 photo with its origin at 0, 0 in a 600 x 400 frame, 0.5 gives 1200, 800, 600, 400
// and 2.0 gives 2850, 1900, 300, 200.
ZRRectF BRCompareViewController::layerROIAtMagAndCenter(ZRCoreViewLayer* layer, float mag, ZRPointF center) const {
  if (mItems == nullptr || layer == nullptr) return ZRRectF{0, 0, 0, 0};
  const ZRRectF full = filteredImageRectAt100(layer);
  const float scale = std::min(mag, 1.0f);
  const ZRRectF rect{full.x * scale, full.y * scale, full.width * scale, full.height * scale};
  const float enlarge = std::max(mag, 1.0f);
  const ZRRectF frame = layer->frame();
  const float width = frame.width / enlarge, height = frame.height / enlarge;
  const float cx = rect.x + rect.width * center.x, cy = rect.y + rect.height * center.y;
  return ZRRectF{cx - width / 2, cy - height / 2, width, height};
}

ZRRectF BRCompareViewController::layerROI(ZRCoreViewLayer* layer) const {
  return layerROIAtMagAndCenter(layer, screenMagForLayer(layer), layerCenterRI(layer));
}

ZRRectF BRCompareViewController::fitROIForLayer(ZRCoreViewLayer* layer) const {
  return layerROIAtMagAndCenter(layer, calcFitMagForLayer(layer), ZRPointF{0.5f, 0.5f});
}

QSize BRCompareViewController::calcMaxViewSizeForLayer(ZRCoreViewLayer* layer) const {
  if (layer == nullptr) return QSize();
  const ZRRectF frame = layer->frame();
  return QSize(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
}

QSize BRCompareViewController::calcMaxViewSize() const { return viewPixels(); }

// Turns a point in the picture at mag into a share of the photo, with 0 and 1 at its edges; a
// point beside the picture falls outside that range. An empty picture gives the middle. riToWorld
// goes the other way.
ZRPointF BRCompareViewController::worldToRI(ZRCoreViewLayer* layer, ZRPointF point, float mag) const {
  const ZRRectF rect = filteredImageRectAt100(layer);
  const float width = rect.width * mag, height = rect.height * mag;
  if (width <= 0 || height <= 0) return ZRPointF{0.5f, 0.5f};
  return ZRPointF{(point.x - rect.x * mag) / width, (point.y - rect.y * mag) / height};
}

ZRPointF BRCompareViewController::riToWorld(ZRCoreViewLayer* layer, ZRPointF point, float mag) const {
  const ZRRectF rect = filteredImageRectAt100(layer);
  return ZRPointF{rect.x * mag + point.x * rect.width * mag, rect.y * mag + point.y * rect.height * mag};
}

// The distance from the center to the fixed point shrinks by the zoom ratio, which keeps that
// point where it is on the screen. With center 0.5 and fixed point 0.8, going from 0.1 to 0.5 is a
// ratio of 5, and the center becomes 0.8 - 0.3 / 5 = 0.74.
ZRPointF BRCompareViewController::calcZoomCenterRIFromFixedPointRI(ZRCoreViewLayer* layer, ZRPointF fixed, float fromMag,
                                                                   float toMag) const {
  const ZRPointF c = layerCenterRI(layer);
  if (fromMag <= 0 || toMag <= 0) return c;
  const float ratio = toMag / fromMag;
  return ZRPointF{(c.x - fixed.x) / ratio + fixed.x, (c.y - fixed.y) / ratio + fixed.y};
}

void BRCompareViewController::updateCursorForMag(float mag) {
  if (mController == nullptr) return;
  // A photo at fit passes 0 here and so gets the zoom cursor, whatever magnification it is drawn
  // at.
  if (mag < kClickMag)
    mController->setZoomCursor();
  else
    mController->setPanCursor();
}

void BRCompareViewController::updateCursorForLayer(ZRCoreViewLayer* layer) {
  if (mController == nullptr) return;
  if (layer == nullptr) {
    mController->setArrowCursor();
    return;
  }
  if (BRCompareViewLayerModel* model = layerModel(layer)) updateCursorForMag(model->mag);
}

// Brings layer, model and cursor to a new magnification together. The model's center has to be
// right before the call, since the region is taken from it; a mag of 0 puts the center back in the
// middle.
void BRCompareViewController::zoomToMag(ZRCoreViewLayer* layer, float mag) {
  BRCompareViewLayerModel* model = layerModel(layer);
  if (model == nullptr) return;
  const float fit = calcFitMagForLayer(layer);
  if (mag != 0.0f) {
    layer->setMag(mag);
    layer->setROI(layerROIAtMagAndCenter(layer, mag, model->center));
  } else {
    layer->setMag(fit);
    model->center = ZRPointF{0.5f, 0.5f};
    layer->setROI(fitROIForLayer(layer));
  }
  model->mag = mag;
  // kClickMag is tested first, so it counts as zoomed even where it lies below fit, as with a
  // photo smaller than its frame. A mag of 0 is not above fit and gives kFit, and so does a wheel
  // zoom that ends below fit.
  model->zoomState = mag == kClickMag ? BRCompareViewLayerModel::kZoomed
                     : mag > fit      ? BRCompareViewLayerModel::kZoomedAndPanned
                                      : BRCompareViewLayerModel::kFit;
  setNeedsImage(layer);
  setNeedsDisplay(true);
  if (mController != nullptr) mController->onZoomChanged(mag);
  updateCursorForMag(mag);
}

void BRCompareViewController::zoomToFit(ZRCoreViewLayer* layer) {
  setLayerCenterRI(layer, ZRPointF{0.5f, 0.5f});
  zoomToMag(layer, 0.0f);
}

void BRCompareViewController::zoomIn(ZRCoreViewLayer* layer) {
  if (layer == nullptr) return;
  // Steps from the magnification drawn, because the 0 that the model holds at fit says nothing
  // about where the photo stands among the zoom stops.
  const float mag = mServices.zoomStops().nextZoomInMag(screenMagForLayer(layer));
  setModelMag(layer, mag);
  zoomToMag(layer, mag);
}

void BRCompareViewController::zoomOut(ZRCoreViewLayer* layer) {
  if (layer == nullptr) return;
  const float mag = mServices.zoomStops().nextZoomOutMag(screenMagForLayer(layer));
  setModelMag(layer, mag);
  zoomToMag(layer, mag);
}

void BRCompareViewController::zoomInSelectedLayer() {
  ZRCoreViewLayer* most = mostSelectedLayer();
  if (most == nullptr) return;
  // Each photo steps from its own magnification, so photos that start apart may end at different
  // stops.
  zoomIn(most);
  for (ZRCoreViewLayer* layer : mLayers)
    if (layer != most && layer->isVisible() && shouldApplyToAllLayers()) zoomIn(layer);
}

void BRCompareViewController::zoomOutSelectedLayer() {
  ZRCoreViewLayer* most = mostSelectedLayer();
  if (most == nullptr) return;
  zoomOut(most);
  for (ZRCoreViewLayer* layer : mLayers)
    if (layer != most && layer->isVisible() && shouldApplyToAllLayers()) zoomOut(layer);
}

void BRCompareViewController::zoomToFitSelectedLayer() {
  ZRCoreViewLayer* most = mostSelectedLayer();
  if (most == nullptr) return;
  zoomToFit(most);
  for (ZRCoreViewLayer* layer : mLayers)
    if (layer != most && layer->isVisible() && shouldApplyToAllLayers()) zoomToFit(layer);
}

void BRCompareViewController::zoomToMagSelectedLayer(float mag) {
  ZRCoreViewLayer* most = mostSelectedLayer();
  if (most == nullptr) return;
  zoomToMag(most, mag);
  for (ZRCoreViewLayer* layer : mLayers)
    if (layer != most && layer->isVisible() && shouldApplyToAllLayers()) zoomToMag(layer, mag);
}

void BRCompareViewController::panBy(ZRCoreViewLayer* layer, float dx, float dy) {
  BRCompareViewLayerModel* model = layerModel(layer);
  if (model == nullptr) return;
  const ZRRectF rect = filteredImageRectAt100(layer);
  if (rect.width <= 0 || rect.height <= 0) return;
  // The offset in view pixels, as a share of the photo at the shown magnification.
  const float mag = screenMagForLayer(layer);
  const float enlarge = std::max(1.0f, mag);
  const float scale = std::min(mag, 1.0f);
  if (scale <= 0) return;
  // The minus sign makes the photo follow the pointer: dragged right, its center moves left. At
  // 0.5 a photo 6000 wide is drawn 3000 wide, so 60 pixels move the center by 0.02; at 2.0 they
  // move it by 60 / 2 / 6000 = 0.005.
  setLayerCenterRI(layer, ZRPointF{model->center.x - dx / enlarge / (rect.width * scale),
                                   model->center.y - dy / enlarge / (rect.height * scale)});
  layer->setROI(layerROI(layer));
  setNeedsImage(layer);
  setNeedsDisplay(true);
}

// ---- Pixels -------------------------------------------------------------------------------------------

int32_t BRCompareViewController::setNeedsImage(ZRCoreViewLayer* layer, ZRCoreViewUpdateInfo* info) {
  ZRCoreViewDataProvider* provider = dataProviderForLayer(layer);
  if (provider == nullptr || mItems == nullptr) return 0;
  // Taken anew at fit, because the stack may have arrived or changed since the layer's
  // magnification was set.
  if (modelMag(layer) == 0.0f) layer->setMag(calcFitMagForLayer(layer));
  const float mag = layer->mag();
  // The stack renders at no more than 100 %, and what lies above is done by enlarging the target:
  // at 2.0 the scale is 1 and the pixels are drawn twice as large.
  const float scale = mag > 0 ? std::min(mag, 1.0f) : 0.0f;
  if (scale <= 0) return 0;
  ZRCoreStackCreateImageParams params;
  params.magnification = scale;
  params.name = layer->name();
  params.imageType = QStringLiteral("full_stack");
  ZRCoreImage* image = nullptr;
  int32_t result = provider->createImage(params, image);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  const ZRRectF full = provider->filteredImageRectAt100();
  const ZRRectF picture{0, 0, full.width * scale, full.height * scale};
  ZRRectF roi = layer->roi();
  if (roi.width <= 0 || roi.height <= 0) {
    // The magnification is put back and the region taken again.
    layer->setMag(screenMagForLayer(layer));
    roi = layerROI(layer);
    layer->setROI(roi);
  }
  // Just the overlap of picture and region is rendered. A 6000 x 4000 photo at 0.095 is 570 wide
  // in a region 580 wide that starts at -5, so left is 0 and 5 pixels stay empty on either side.
  const float left = std::max(picture.x, roi.x), top = std::max(picture.y, roi.y);
  const float right = std::min(picture.x + picture.width, roi.x + roi.width);
  const float bottom = std::min(picture.y + picture.height, roi.y + roi.height);
  // The picture lies wholly outside the region. The old pixels are cleared so they do not linger,
  // and this is no error.
  if (right <= left || bottom <= top) {
    image->Release();
    layer->clearImage();
    return 0;
  }
  // Rounded outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes 10 with a width
  // of 11. The target is reckoned from the rounded start, so the picture does not shift.
  const ZRRect shown{static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                     static_cast<int32_t>(std::ceil(right) - std::floor(left)),
                     static_cast<int32_t>(std::ceil(bottom) - std::floor(top))};
  if (isMostSelected(layer)) {
    const int32_t width = std::max(1, static_cast<int32_t>(std::lround(6 * pixelRatio())));
    ZRCoreImage* framed = nullptr;
    const ZRRect edge{0, 0, static_cast<int32_t>(std::lround(picture.width)), static_cast<int32_t>(std::lround(picture.height))};
    // If the frame cannot be drawn, the plain image goes on without it. Otherwise the framed image
    // takes its place, and the single release further down serves both cases.
    if (ZRCoreImageBuilder::frameRect(image, edge, QColor(ZRTheme::ACCENT_COLOR), width, framed) == 0 && framed != nullptr) {
      image->Release();
      image = framed;
    }
  }
  const bool quick = info != nullptr && info->quickRender();
  (void)quick;  // every render here is the final one: the pixels come at once
  __ZRImage* pixels = nullptr;
  result = ZRCoreContext::createZRImageFromRect(
      image, ZRRectF{float(shown.x), float(shown.y), float(shown.width), float(shown.height)}, 1, 0, nullptr, pixels);
  image->Release();
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  QImage display;
  result = ZRCoreViewRender::convertToDisplay(pixels, display);
  ZRImageRelease(pixels);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  // The region fills the layer's frame; above 100 % the pixels are enlarged.
  const float enlarge = std::max(mag, 1.0f);
  const ZRRectF frame = layer->frame();
  const ZRRectF target{frame.x + (shown.x - roi.x) * enlarge, frame.y + (shown.y - roi.y) * enlarge,
                       shown.width * enlarge, shown.height * enlarge};
  layer->setImage(display, target);
  return 0;
}

void BRCompareViewController::setNeedsDisplay(bool needed) {
  if (mView != nullptr) mView->setNeedsDisplay(needed);
}

// ---- Size changes ----------------------------------------------------------------------------------

void BRCompareViewController::viewWillResize(int width, int height) {
  // The frames are stretched with the view until viewDidResize lays them out anew. This needs the
  // size from before the change: going from 1200 to 1800 wide gives a factor of 1.5.
  const QSize old = viewPixels();
  if (old.width() <= 0 || old.height() <= 0) return;
  const float sx = float(width) / old.width(), sy = float(height) / old.height();
  for (ZRCoreViewLayer* layer : mLayers) {
    const ZRRectF frame = layer->frame();
    layer->setFrame(ZRRectF{frame.x * sx, frame.y * sy, frame.width * sx, frame.height * sy});
  }
}

void BRCompareViewController::viewDidResize(int width, int height) {
  if (mView == nullptr) setViewSize(QSize(width, height), mViewRatio);
  if (mItems == nullptr) return;
  // The whole layout is done again, because the new shape of the view may call for other numbers
  // of rows and columns.
  updateLayerState();
  refreshVisibleLayers();
  setNeedsDisplay(true);
}

void BRCompareViewController::enterEvent(QEvent* event) { emit enterEventSignal(event); }

void BRCompareViewController::leaveEvent(QEvent* event) { emit leaveEventSignal(event); }

// ---- Input -------------------------------------------------------------------------------------------

void BRCompareViewController::mousePressEvent(QMouseEvent* event) {
  if (event == nullptr) return;
  mMouseDown = true;
  mDragged = false;
  mPressPoint = mLastPoint = event->localPos();
  const ZRPointF pix{float(mPressPoint.x() * pixelRatio()), float(mPressPoint.y() * pixelRatio())};
  ZRCoreViewLayer* hit = hitLayer(pix);
  // Settled before the controller hears of the press. If the selection changes in answer to it,
  // this press still does not count as a click on the newly selected photo.
  mPressOnMostSelected = hit != nullptr && hit == mostSelectedLayer();
  if (mController != nullptr) mController->onMousePress(event);
}

void BRCompareViewController::mouseMoveEvent(QMouseEvent* event) {
  if (event == nullptr) return;
  const QPointF point = event->localPos();
  const qreal ratio = pixelRatio();
  ZRCoreViewLayer* most = mostSelectedLayer();
  if (!mMouseDown) {
    ZRCoreViewLayer* over = hitLayer(ZRPointF{float(point.x() * ratio), float(point.y() * ratio)});
    updateCursorForLayer(over == most ? over : nullptr);
    return;
  }
  if (!mPressOnMostSelected || most == nullptr) return;
  // mLastPoint stays at the press until the drag begins, so small moves add up to the start
  // distance, and the first pan includes the way already gone.
  if (!mDragged && (point - mLastPoint).manhattanLength() < QApplication::startDragDistance()) return;
  mDragged = true;
  const float dx = float((point.x() - mLastPoint.x()) * ratio), dy = float((point.y() - mLastPoint.y()) * ratio);
  mLastPoint = point;
  if (dx == 0 && dy == 0) {
    setNeedsDisplay(true);
    return;
  }
  BRCompareViewLayerModel* model = layerModel(most);
  // A photo at fit is not panned by the drag; the release then zooms it in at the last pointer
  // position.
  if (model != nullptr && model->zoomState != BRCompareViewLayerModel::kFit) {
    model->zoomState = BRCompareViewLayerModel::kZoomedAndPanned;
    panBy(most, dx, dy);
  }
  for (ZRCoreViewLayer* layer : mLayers) {
    if (layer == most || !layer->isVisible() || !shouldApplyToAllLayers()) continue;
    BRCompareViewLayerModel* other = layerModel(layer);
    if (other == nullptr || model == nullptr) continue;
    other->zoomState = model->zoomState;
    if (other->mag != model->mag) zoomToMag(layer, model->mag);
    panBy(layer, dx, dy);
  }
}

void BRCompareViewController::applyToOthers(ZRCoreViewLayer* most, bool keepCenters) {
  BRCompareViewLayerModel* model = layerModel(most);
  if (model == nullptr) return;
  for (ZRCoreViewLayer* layer : mLayers) {
    if (layer == most || !layer->isVisible() || !shouldApplyToAllLayers()) continue;
    BRCompareViewLayerModel* other = layerModel(layer);
    if (other == nullptr) continue;
    other->mag = model->mag;
    other->zoomState = model->zoomState;
    // After a drag each photo keeps the center the drag left it with. Otherwise it takes the most
    // selected photo's center, so the same relative part shows in both.
    if (!keepCenters) other->center = model->center;
    zoomToMag(layer, model->mag);
  }
}

void BRCompareViewController::mouseReleaseEvent(QMouseEvent* event) {
  if (event == nullptr) return;
  ZRCoreViewLayer* most = mostSelectedLayer();
  BRCompareViewLayerModel* model = layerModel(most);
  if (mMouseDown && mPressOnMostSelected && model != nullptr) {
    // The state before the release decides: at fit the photo is zoomed in, zoomed and not dragged
    // it goes back to fit, and after a drag it keeps its magnification.
    const int32_t before = model->zoomState;
    bool keepCenters = false;
    if (before == BRCompareViewLayerModel::kFit) {
      // Zoom to 50 % with the photo's point under the pointer staying there.
      const qreal ratio = pixelRatio();
      const ZRPointF pix{float(mLastPoint.x() * ratio), float(mLastPoint.y() * ratio)};
      const float from = screenMagForLayer(most);
      const ZRRectF roi = most->roi();
      const ZRRectF frame = most->frame();
      const float enlarge = std::max(from, 1.0f);
      // Takes the pointer from the view into the picture: its offset in the frame, divided by the
      // enlargement, is added to the region's corner. With the region starting at -5, a pointer
      // 105 pixels into the frame is at 100 in the picture.
      const ZRPointF world{roi.x + (pix.x - frame.x) / enlarge, roi.y + (pix.y - frame.y) / enlarge};
      const ZRPointF fixed = worldToRI(most, world, std::min(from, 1.0f));
      setLayerCenterRI(most, calcZoomCenterRIFromFixedPointRI(most, fixed, from, kClickMag));
      zoomToMag(most, kClickMag);
      model->zoomState = BRCompareViewLayerModel::kZoomed;
    } else if (before == BRCompareViewLayerModel::kZoomed && !mDragged) {
      setLayerCenterRI(most, ZRPointF{0.5f, 0.5f});
      zoomToMag(most, 0.0f);
      model->zoomState = BRCompareViewLayerModel::kFit;
    } else {
      // A drag ended: no zoom.
      model->zoomState = BRCompareViewLayerModel::kZoomed;
      keepCenters = true;
    }
    applyToOthers(most, keepCenters);
    mMouseDown = mDragged = false;
    if (mController != nullptr) mController->zoomWasUpdated();
    return;
  }
  mMouseDown = mDragged = false;
  const qreal ratio = pixelRatio();
  updateCursorForLayer(hitLayer(ZRPointF{float(mPressPoint.x() * ratio), float(mPressPoint.y() * ratio)}));
  if (mController != nullptr) mController->onMouseRelease(event);
}

void BRCompareViewController::mouseDoubleClickEvent(QMouseEvent* event) {
  if (mController != nullptr) mController->onMouseDoubleClick(event);
}

void BRCompareViewController::toggleSpaceZoom(ZRCoreViewLayer* layer) {
  BRCompareViewLayerModel* model = layerModel(layer);
  if (model == nullptr) return;
  // The toggle goes around the middle of the photo and not around an earlier center, since a key
  // press brings no point to zoom at.
  model->center = ZRPointF{0.5f, 0.5f};
  if (model->zoomState == BRCompareViewLayerModel::kFit) {
    zoomToMag(layer, kClickMag);
    model->zoomState = BRCompareViewLayerModel::kZoomed;
  } else {
    zoomToMag(layer, 0.0f);
    model->zoomState = BRCompareViewLayerModel::kFit;
  }
}

void BRCompareViewController::keyPressEvent(QKeyEvent* event) {
  if (event == nullptr) return;
  if (event->key() == Qt::Key_Space) {
    ZRCoreViewLayer* most = mostSelectedLayer();
    if (!mMouseDown && most != nullptr) {
      // The first press toggles. The repeats that follow just note that the key is held, and
      // keyReleaseEvent then toggles back. A short tap brings no repeat, so its zoom stays.
      if (event->isAutoRepeat()) {
        mSpaceHeld = true;
      } else {
        toggleSpaceZoom(most);
        mSpaceDown = true;
        if (mView != nullptr) mView->update();
      }
    }
    return;  // the space bar is never passed on
  }
  if (mController != nullptr) mController->onKeyPress(event);
}

void BRCompareViewController::keyReleaseEvent(QKeyEvent* event) {
  if (event == nullptr) return;
  if (event->key() == Qt::Key_Space) {
    // Held down (auto-repeated), the release toggles back.
    if (!mMouseDown && mSpaceHeld && !event->isAutoRepeat()) {
      if (ZRCoreViewLayer* most = mostSelectedLayer()) toggleSpaceZoom(most);
      mSpaceHeld = false;
    }
    if (!event->isAutoRepeat()) mSpaceDown = false;
    return;
  }
  if (mController != nullptr) mController->onKeyRelease(event);
}

void BRCompareViewController::wheelEvent(QWheelEvent* event) {
  if (event == nullptr || mServices.settings().scrollingControlsOption() != 1) return;
  if (event->angleDelta().y() == 0 || !ZRCoreViewController::isWheelStep(event)) return;
  const int delta = event->angleDelta().y();
  // The direction counts and not the amount: a delta of 120 or 240 gives one step up, -120 one
  // step down, and 1 gives none.
  const float step = delta > 1 ? kWheelStep : delta == 1 ? 0.0f : -kWheelStep;
  if (step == 0.0f) return;
  ZRCoreViewLayer* most = mostSelectedLayer();
  if (most == nullptr) return;
  auto wheel = [this, step](ZRCoreViewLayer* layer) {
    const float fit = calcFitMagForLayer(layer);
    // The lower of the two is the limit. A large photo whose fit lies under kMinWheelMag can be
    // wheeled down to fit, and a small one can go below its fit to kMinWheelMag.
    const float floor = std::min(fit, kMinWheelMag);
    // Starts from the magnification drawn, since the model's 0 at fit would be the wrong base.
    // Once wheeled, the photo holds a magnification of its own and no longer follows its frame's
    // size.
    const float mag = std::max(std::min(layer->mag() + step, kMaxWheelMag), floor);
    zoomToMag(layer, mag);
  };
  wheel(most);
  for (ZRCoreViewLayer* layer : mLayers)
    if (layer != most && layer->isVisible() && shouldApplyToAllLayers()) wheel(layer);
}

// BRCompareViewController: the compare view's delegate of the browse core view. It owns
// one layer per compared photo, lays the layers out as a grid of equal cells, keeps each
// photo's magnification and centre in the layer's model (BRCompareViewLayerModel), draws
// each photo's visible region through its stack and frames the most selected one in the
// accent colour, and turns wheel, drag, click and Space into zoom and pan. With lock
// pan/zoom on (or Shift held while it is off) a zoom or pan of the most selected photo
// goes to every visible photo.
//
// Layout: W x H the view in pixels; s = sqrt(W * H / count); a view taller than wide (in
// units of s) takes round(W / s) columns and as many rows as needed, else round(H / s)
// rows and as many columns as needed; never fewer than one of either. Each cell is inset
// by 5 times the device pixel ratio.
//
// Magnifications are relative to the photo at 100 %; 0 means fit. The pixels of a layer
// are rendered at min(magnification, 1) and enlarged on screen above 100 %.
//
// Main thread only. The items it holds are the compare controller's copy.
#pragma once

#include "BRCompareViewItems.h"
#include "BRServices.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewDelegate.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>

#include <vector>

class BRCompareController;
class QLabel;
class ZRCoreViewDataProvider;
class ZRCoreViewLayer;
class ZRCoreViewUpdateInfo;

// The model of one compare layer: its photo, its place and how it is zoomed.
class BRCompareViewLayerModel : public CBaseCore {
 public:
  enum ZoomState : int32_t { kFit = 0, kZoomed = 1, kZoomedAndPanned = 2 };
  ZRExploreKey key;
  int32_t positionIndex = 0;
  float mag = 0.0f;                // 0: fit
  ZRPointF center{0.5f, 0.5f};     // relative image coordinates
  int32_t zoomState = kFit;
};

class BRCompareViewController : public QObject, public ZRCoreViewDelegate, public CBaseCore {
  Q_OBJECT

 public:
  static constexpr float kMaxWheelMag = 4.0f;
  static constexpr float kMinWheelMag = 0.25f;
  static constexpr float kWheelStep = 0.05f;
  static constexpr float kClickMag = 0.5f;

  BRCompareViewController(const BRServices& services, BRCompareController* controller, QObject* parent = nullptr);

  void setView(ZRCoreView* view) override;
  ZRCoreView* view() const { return mView.data(); }
  void activate() override;
  void deactivate() override;
  // Takes one reference (null empties the view's photos).
  void setCompareItems(BRCompareViewItems* items);
  void clearViewContents();
  void setLockPanZoom(bool lock) { mLock = lock; }
  bool lockPanZoom() const { return mLock; }
  bool shouldApplyToAllLayers() const;
  // Tests: what Shift counts as (null: the keyboard).
  void setShiftProvider(std::function<bool()> provider) { mShift = std::move(provider); }
  // Tests and headless use: the view size in pixels and its device pixel ratio.
  void setViewSize(QSize pixels, qreal ratio = 1.0);

  // ---- Layout -------------------------------------------------------------------------------------
  ZRRectF frameForPositionIndex(int index, int count);
  int indexForPoint(ZRPointF point) const;
  int rows() const { return mRows; }
  int columns() const { return mColumns; }
  void updateLayerState();

  // ---- Layers ------------------------------------------------------------------------------------------
  static bool isCompareLayer(ZRCoreViewLayer* layer);
  static BRCompareViewLayerModel* layerModel(ZRCoreViewLayer* layer);
  int compareLayerCount() const;
  QList<ZRCoreViewLayer*> compareLayers() const;
  ZRCoreViewLayer* layerForExploreKey(const ZRExploreKey& key) const;
  ZRCoreViewDataProvider* dataProviderForLayer(ZRCoreViewLayer* layer) const;
  bool isMostSelected(ZRCoreViewLayer* layer) const;
  ZRCoreViewLayer* mostSelectedLayer() const;
  ZRCoreViewLayer* hitLayer(ZRPointF pix) const;
  float modelMag(ZRCoreViewLayer* layer) const;
  void setModelMag(ZRCoreViewLayer* layer, float mag);
  ZRPointF layerCenterRI(ZRCoreViewLayer* layer) const;
  void setLayerCenterRI(ZRCoreViewLayer* layer, ZRPointF center);

  // ---- Zoom and pan ------------------------------------------------------------------------------
  float calcFitMagForLayer(ZRCoreViewLayer* layer) const;
  float calcFitMagForMostSelectedLayer() const;
  void enableFitMagClamp(bool on) { mFitClamp = on; }
  float screenMagForLayer(ZRCoreViewLayer* layer) const;
  ZRRectF layerROIAtMagAndCenter(ZRCoreViewLayer* layer, float mag, ZRPointF center) const;
  ZRRectF layerROI(ZRCoreViewLayer* layer) const;
  ZRRectF fitROIForLayer(ZRCoreViewLayer* layer) const;
  QSize calcMaxViewSizeForLayer(ZRCoreViewLayer* layer) const;
  QSize calcMaxViewSize() const;
  ZRPointF worldToRI(ZRCoreViewLayer* layer, ZRPointF point, float mag) const;
  ZRPointF riToWorld(ZRCoreViewLayer* layer, ZRPointF point, float mag) const;
  ZRPointF calcZoomCenterRIFromFixedPointRI(ZRCoreViewLayer* layer, ZRPointF fixed, float fromMag, float toMag) const;
  void zoomToMag(ZRCoreViewLayer* layer, float mag);
  void zoomToFit(ZRCoreViewLayer* layer);
  void zoomIn(ZRCoreViewLayer* layer);
  void zoomOut(ZRCoreViewLayer* layer);
  void zoomInSelectedLayer();
  void zoomOutSelectedLayer();
  void zoomToFitSelectedLayer();
  void zoomToMagSelectedLayer(float mag);
  void panBy(ZRCoreViewLayer* layer, float dx, float dy);
  ZRRectF filteredImageRectAt100(ZRCoreViewLayer* layer) const;
  int32_t setNeedsImage(ZRCoreViewLayer* layer, ZRCoreViewUpdateInfo* info = nullptr);
  void setNeedsDisplay(bool needed);

  // ---- The view's delegate ---------------------------------------------------------------------------
  void viewWillResize(int width, int height) override;
  void viewDidResize(int width, int height) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 public slots:
  void setBackgroundColor(QColor color);
  void onLockPanZoomCheckBox(bool checked);
  void onSyncButton();

 signals:
  void enterEventSignal(QEvent* event);
  void leaveEventSignal(QEvent* event);

 protected:
  ~BRCompareViewController() override;

 private:
  BRCompareViewItem* itemAt(int position) const;
  QSize viewPixels() const;
  qreal pixelRatio() const;
  void updateCursorForMag(float mag);
  void updateCursorForLayer(ZRCoreViewLayer* layer);
  void refreshVisibleLayers();
  void toggleSpaceZoom(ZRCoreViewLayer* layer);
  void applyToOthers(ZRCoreViewLayer* most, bool keepCenters);
  // The line under each photo that cannot be drawn, in its cell, while the view is shown.
  void placeNotices();

  const BRServices mServices;
  BRCompareController* mController;      // not owned; may be null
  float mTitleMag = 0.0f;  // the framed photo's magnification the title was last told
  BRCompareViewItems* mItems = nullptr;  // one reference
  std::vector<BRCompareViewItem*> mSorted;
  QPointer<ZRCoreView> mView;
  bool mFitClamp = true;
  QColor mBackground = Qt::black;
  QMap<int, ZRCoreViewLayer*> mLayersByPosition;  // lent; the view holds the layers
  QList<ZRCoreViewLayer*> mLayers;                // one reference each: every compare layer
  bool mMouseDown = false;
  bool mDragged = false;
  bool mPressOnMostSelected = false;
  QPointF mLastPoint;
  QPointF mPressPoint;
  bool mSpaceHeld = false;
  bool mSpaceDown = false;
  int mRows = 0;
  int mColumns = 0;
  bool mLock = false;
  QSize mViewSize;            // without a view
  qreal mViewRatio = 1.0;     // without a view
  std::function<bool()> mShift;
  QList<QPointer<QLabel>> mNotices;  // over the view, made when first needed
};

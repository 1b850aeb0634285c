// ZRCoreViewController: drives a core view over a data provider. It keeps the
// magnification (1 is 100 %; 0 means fit, whatever the view's size), the view's centre in
// relative image coordinates (0 .. 1 across the provider's filteredImageRectAt100), the
// display mode (one picture, or before and after), the content mode (the picture or its
// mask) and the background colour, and it turns them into pictures:
//
//  - for each picture part of the display mode it asks the provider, on the main thread,
//    for a lazy image at the render magnification (the magnification, at most 1: above
//    100 % the view enlarges the full-size pixels) and renders the visible region of it
//    on the render pool (ZRCoreViewRender); results come back to the main thread queued;
//  - a low-resolution stand-in of the same region is asked first and shows at once, then
//    the refined picture replaces it;
//  - every change of what is to be shown (magnification, centre, size, modes, provider,
//    update) starts a new generation: a result of an older generation is dropped, never
//    drawn over a newer one, and its render is cancelled if it has not finished; a
//    stand-in that arrives after the refined picture of its generation is dropped too.
//
// Coordinates: view pixels are device pixels of the view (its size, setViewSize); world
// coordinates at 100 % are pixels of the full-size picture (filteredImageRectAt100);
// relative image coordinates (RI) run 0 .. 1 across that rectangle. The picture is
// placed on whole view pixels, so at 100 % view pixels and picture pixels coincide.
//
// Panning keeps the picture over the view: along a side where the picture at the current
// magnification is larger than its part of the view, the centre stays where no background
// shows; along a side where it is smaller, the picture is centred.
//
// Input from the view: the controller sends its signals for key, mouse, wheel, enter and
// leave events, then offers mouse, key and tablet events to its tool layers from the top
// down; the layer that takes a press gets the moves and the release that follow.
//
// Main thread only; works without a view (setViewSize) for tests and headless use.
// Reference counted (CBaseCore) and a QObject; release it, never delete it.
#pragma once

#include <ZRQtView/ZRCoreViewDelegate.h>
#include <ZRQtView/ZRCoreViewTypes.h>
#include <ZRQtView/ZRQtViewExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVector>

#include <memory>
#include <stdint.h>

class ZRCoreView;
class ZRCoreViewDataProvider;
class ZRCoreViewLayer;
class ZRCoreViewUpdateInfo;
class ZRCoreImage;
namespace zrview {
struct RenderChannel;
struct RenderResult;
}  // namespace zrview

class ZRQTVIEW_EXPORT ZRCoreViewController : public QObject, public CBaseCore, public ZRCoreViewDelegate {
  Q_OBJECT

 public:
  // The picture parts: the after part is the whole view in the single mode.
  static constexpr int kAfterPart = 0;
  static constexpr int kBeforePart = 1;

  explicit ZRCoreViewController(QObject* parent = nullptr);

  // Wheel events that carry a step: an ordinary mouse wheel (no scroll phase), and the
  // updates (and momentum) of a touch pad's scroll; the begin and end of a touch pad's
  // scroll carry none.
  static bool isWheelStep(const QWheelEvent* event);

  // ---- The view and the provider -------------------------------------------------------
  ZRCoreView* view() const;
  // Binds the controller to the view (through the view's setDelegate; null unbinds):
  // the view's size becomes the controller's, and its pictures and tool layers move there.
  void setView(ZRCoreView* view) override;
  ZRCoreViewDataProvider* dataProvider() const { return mProvider; }
  // Retains the provider (null clears). With `reset` the magnification becomes fit and
  // the centre the picture's centre; without, both stay (a new photo of the same size).
  void setDataProvider(ZRCoreViewDataProvider* provider, bool reset);
  // The view's size in view pixels (set by the view; tests and headless users set it).
  QSize viewSize() const { return mViewSize; }
  void setViewSize(QSize pixels);

  // ---- Magnification -------------------------------------------------------------------
  // The magnification as set: 0 means fit.
  float magnification() const { return mMag; }
  // Keeps the centre. Values other than 0 are held to the zoom-stop manager's range.
  void setMagnification(float mag);
  // The magnification shown: the set one, or the fit magnification.
  float screenMag() const;
  // The largest magnification at which the whole picture fits the after part's share of
  // the view, at most 1 (a small picture is shown at 100 %, not enlarged); 1 without a
  // picture or a view.
  float calcFitMag() const;
  // The smallest magnification at which the picture covers the after part's whole share of
  // the view (the rest of it is cut off), within the zoom limits; 1 without a picture or a
  // view.
  float calcFillMag() const;
  // The size in view pixels the picture covers in the after part at the shown
  // magnification (at most that part's size).
  QSize calcMaxViewSize() const;
  // The next zoom stop up or down from the shown magnification, about the view's centre.
  // Zooming out stops at fit: a stop at or below the fit magnification gives fit.
  void zoomIn();
  void zoomOut();
  // Fit, with the picture centred.
  void zoomToFit();
  // Zooms to `mag` (0 fit) keeping the picture's point under `fixedPointPix` (view
  // pixels) where it is, as far as panning allows.
  void zoomToMag(float mag, ZRPointF fixedPointPix);
  // The centre that keeps the point `fixedRI` where it is on the view when the
  // magnification goes from `fromMag` to `toMag` (both shown magnifications, above 0),
  // before panning limits.
  ZRPointF calcZoomCenterRIFromFixedPointRI(ZRPointF fixedRI, float fromMag, float toMag) const;

  // ---- Centre and region ---------------------------------------------------------------
  ZRPointF viewCenterRI() const { return mCenterRI; }
  void setViewCenterRI(ZRPointF centerRI);
  // Moves the picture by (dx, dy) view pixels, as a drag does.
  void panBy(float dx, float dy);
  // The region of the picture the after part shows, in world coordinates at 100 % (it
  // may reach past the picture where background shows).
  ZRRectF viewROI() const;
  // Centres the view on the region's centre; the magnification stays.
  void setViewROI(ZRRectF roi);
  // The region shown at fit.
  ZRRectF fitViewROI() const;
  // The view's region in relative image coordinates (what roiChangedRI sends).
  ZRRectF viewROIRI() const;
  // A point in world coordinates at magnification `scale` (1 is 100 %) to relative image
  // coordinates.
  ZRPointF worldToRI(ZRPointF world, float scale) const;
  // View pixels to world coordinates at 100 % and back, through the picture part that
  // holds the point (the after part for points outside both).
  ZRPointF localToWorld(ZRPointF pix) const;
  ZRPointF worldToLocal(ZRPointF world) const;
  // Whether the view pixel lies on the picture.
  bool pointInPhotoRect(ZRPointF pix) const;
  // Where the picture lies in the after part, in view pixels.
  ZRRectF photoRectInView() const;

  // ---- Modes ---------------------------------------------------------------------------
  ZRCoreViewDisplayMode displayMode() const { return mDisplayMode; }
  // Unknown modes are refused (1005, logged); 0 otherwise.
  int32_t setDisplayMode(ZRCoreViewDisplayMode mode);
  ZRCoreViewContentMode contentMode() const { return mContentMode; }
  int32_t setContentMode(ZRCoreViewContentMode mode);
  QColor backgroundColor() const { return mBackground; }
  void setBackgroundColor(const QColor& colour);

  // ---- Refresh -------------------------------------------------------------------------
  // The provider's pixels changed: renders again as the record says (null: everything,
  // stand-in first).
  void update(ZRCoreViewUpdateInfo* info = nullptr);
  // Asks the view to draw again.
  void setNeedsDisplay(bool needed);
  // The picture layer of a part (lent; the after part always exists, the before part
  // only in the before-and-after modes, null otherwise).
  ZRCoreViewLayer* pictureLayer(int part) const;
  // What a part shows: the render magnification of its picture (0 when none), and
  // whether it is the stand-in.
  float shownMagnification(int part) const;
  bool shownIsStandIn(int part) const;
  // The generation a part is at (each change of what it is to show adds one).
  uint64_t generation(int part = kAfterPart) const { return mPartGeneration[part == kBeforePart ? 1 : 0]; }
  // Renders asked that have not come back yet.
  int pendingRenderCount() const { return mPending; }
  // Results dropped as stale since the controller was made.
  int droppedResultCount() const { return mDropped; }

  // ---- Tool layers and input -----------------------------------------------------------
  // Retains the layer and draws it above the pictures and the earlier tool layers.
  void addToolLayer(ZRCoreViewLayer* layer);
  void removeToolLayer(ZRCoreViewLayer* layer);
  const QVector<ZRCoreViewLayer*>& toolLayers() const { return mToolLayers; }
  bool tabletEventsEnabled() const { return mTabletEvents; }
  void setTabletEventsEnabled(bool enabled);

  // Delegate operations (called by the view).
  void activate() override;
  void deactivate() override;
  void viewDidResize(int width, int height) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void tabletPressEvent(QTabletEvent* event) override;
  void tabletMoveEvent(QTabletEvent* event) override;
  void tabletReleaseEvent(QTabletEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 signals:
  void keyPressEventSignal(QKeyEvent* event);
  void keyReleaseEventSignal(QKeyEvent* event);
  void mousePressEventSignal(QMouseEvent* event);
  void mouseReleaseEventSignal(QMouseEvent* event);
  void mouseMoveEventSignal(QMouseEvent* event);
  void wheelEventSignal(QWheelEvent* event);
  void enterEventSignal(QEvent* event);
  void leaveEventSignal(QEvent* event);
  // The view's region changed (relative image coordinates).
  void roiChangedRI(ZRRectF roiRI);
  // A picture part shows a new picture.
  void pictureChanged(int part);

 protected:
  ~ZRCoreViewController() override;

  // One picture part of the display mode: where it is drawn, the rectangle whose centre
  // the picture's centre is placed at, and what it shows.
  struct Part {
    QRect viewport;
    QRect mapping;
    bool before = false;
  };
  QVector<Part> parts() const;
  // The view pixel where world (0, 0) at 100 % lands in a part, on whole pixels.
  ZRPointF originInPart(const Part& part) const;
  // Sends the region after a change of magnification, centre or size, places the shown
  // pictures anew and renders again.
  void geometryChanged();

 private:
  struct Shown {
    uint64_t generation = 0;
    float mag = 0.0f;        // render magnification of the picture; 0 when none
    bool standIn = false;
    ZRRectF world = {0, 0, 0, 0};  // what the picture covers, world coordinates at 100 %
  };
  int partIndexAt(ZRPointF pix) const;
  bool hasPicture() const;
  ZRRectF pictureRect() const;
  ZRPointF clampedCenter(ZRPointF centerRI) const;
  // Why a part renders again: what it shows moved or scaled, the provider's pixels
  // changed, or a refresh of everything was asked.
  enum class Reason { Geometry, NewContent, Refresh };
  // A new generation for the parts (-1 both) and their pictures asked at once.
  void render(int part, Reason reason, bool quick, int standInLevels);
  void requestPart(int part, Reason reason, bool quick, int standInLevels);
  void deliver(const zrview::RenderResult& result);
  void layoutPictureLayers();
  void clearPictures();
  void syncPictureLayers();
  void dispatchMouse(QMouseEvent* event, int kind);
  friend struct zrview::RenderChannel;

  QPointer<ZRCoreView> mView;
  ZRCoreViewDataProvider* mProvider = nullptr;  // retained
  QSize mViewSize;
  float mMag = 0.0f;
  ZRPointF mCenterRI = {0.5f, 0.5f};
  ZRCoreViewDisplayMode mDisplayMode = kZRCoreViewDisplaySingle;
  ZRCoreViewContentMode mContentMode = kZRCoreViewContentImage;
  QColor mBackground = QColor(20, 20, 20);
  bool mTabletEvents = true;
  bool mActive = true;

  ZRCoreViewLayer* mPictureLayers[2] = {nullptr, nullptr};  // retained
  Shown mShown[2];
  QVector<ZRCoreViewLayer*> mToolLayers;  // retained
  ZRCoreViewLayer* mGrabbingLayer = nullptr;  // lent: the layer that took the press

  std::shared_ptr<zrview::RenderChannel> mChannel;
  uint64_t mPartGeneration[2] = {0, 0};
  int mPending = 0;
  int mDropped = 0;
};

Q_DECLARE_METATYPE(ZRRectF)
Q_DECLARE_METATYPE(ZRPointF)

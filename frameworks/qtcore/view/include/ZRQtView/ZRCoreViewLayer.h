// ZRCoreViewLayer: one layer of a core view. A layer has a frame in view pixels and may
// carry a picture (display-ready pixels and the view rectangle they fill), which the view
// draws as textures, and drawing of its own (tool overlays: brush outlines, crop frames),
// which the view paints on top of every picture. Layers that a tool adds take the view's
// mouse, key and tablet input through handlers.
//
// Positions: view points are what Qt's events carry; view pixels are device pixels
// (points times the device pixel ratio), which frames and pictures use. World
// coordinates at 100 % are the pixels of the full-size picture (its
// filteredImageRectAt100), which a layer maps through the controller it was added to.
//
// Main thread only. Reference counted (CBaseCore): the view and the controller each hold
// one reference to the layers they keep.
#pragma once

#include <ZRQtView/ZRQtViewExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QTabletEvent;
class ZRCoreView;
class ZRCoreViewController;

class ZRQTVIEW_EXPORT ZRCoreViewLayer : public CBaseCore {
 public:
  using MouseHandler = std::function<void(QMouseEvent*)>;
  using KeyHandler = std::function<void(QKeyEvent*)>;
  using TabletHandler = std::function<void(QTabletEvent*)>;

  explicit ZRCoreViewLayer(const QString& name = QString());

  const QString& name() const { return mName; }
  void setName(const QString& name) { mName = name; }
  bool isVisible() const { return mVisible; }
  void setVisible(bool visible);
  // A disabled layer is drawn but gets no input.
  bool isEnabled() const { return mEnabled; }
  void setEnabled(bool enabled) { mEnabled = enabled; }
  // The layer's rectangle in view pixels; input outside it does not reach the layer.
  ZRRectF frame() const { return mFrame; }
  void setFrame(ZRRectF frame);
  // What a delegate shows in the layer: its magnification and region (world
  // coordinates at 100 %), kept for the delegate.
  float mag() const { return mMag; }
  void setMag(float mag) { mMag = mag; }
  ZRRectF roi() const { return mROI; }
  void setROI(ZRRectF roi) { mROI = roi; }
  // The delegate's own data (retained; null clears).
  CBaseCore* userData() const { return mUserData; }
  void setUserData(CBaseCore* data);

  // The picture: pixels ready for the display and the rectangle of view pixels they fill
  // (clipped to the frame). A null image shows nothing.
  const QImage& image() const { return mImage; }
  ZRRectF imageTarget() const { return mImageTarget; }
  void setImage(const QImage& image, ZRRectF target);
  void clearImage();

  // Draws the layer's own marks in view pixels, after every picture; nothing here.
  virtual void draw(QPainter& painter);

  void setMouseHandler(MouseHandler handler) { mMouseHandler = std::move(handler); }
  void setKeyHandler(KeyHandler handler) { mKeyHandler = std::move(handler); }
  void setTabletHandler(TabletHandler handler) { mTabletHandler = std::move(handler); }
  // Hands the event to the handler; false without one.
  virtual bool mouseEvent(QMouseEvent* event);
  virtual bool keyEvent(QKeyEvent* event);
  virtual bool tabletEvent(QTabletEvent* event);

  // The view and controller the layer was added to (null before).
  ZRCoreView* view() const;
  ZRCoreViewController* controller() const;
  void attach(ZRCoreView* view, ZRCoreViewController* controller);
  // View points to view pixels (the device pixel ratio; 1 without a view).
  ZRPointF pointToPix(QPointF point) const;
  // View pixels to world coordinates at 100 % and back (unchanged without a controller).
  ZRPointF localToWorld100(ZRPointF pix) const;
  ZRPointF worldToLocal100(ZRPointF world) const;
  // Asks the view to draw again.
  void setNeedsDisplay();

 protected:
  ~ZRCoreViewLayer() override;

 private:
  QString mName;
  bool mVisible = true;
  bool mEnabled = true;
  ZRRectF mFrame = {0, 0, 0, 0};
  float mMag = 0.0f;
  ZRRectF mROI = {0, 0, 0, 0};
  CBaseCore* mUserData = nullptr;  // retained
  QImage mImage;
  ZRRectF mImageTarget = {0, 0, 0, 0};
  MouseHandler mMouseHandler;
  KeyHandler mKeyHandler;
  TabletHandler mTabletHandler;
  QPointer<ZRCoreView> mView;
  QPointer<ZRCoreViewController> mController;
};

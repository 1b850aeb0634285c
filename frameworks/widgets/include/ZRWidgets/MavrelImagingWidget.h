// MavrelImagingWidget: the widget that shows a preview model through an imaging view
// (ZRImaging): it sizes the view to itself, paints the view's composite and the overlays
// on top, and turns its mouse and key events into the overlays' input messages (' mdn',
// 'mdrg', ' mup', 'mmve', ' kdn', ' kup').
//
// Every drawing pass of a widget showing a model goes through three hooks, in this order:
// drawingStarted with what the pass covers, drawingHint once for each facet shown with the
// layer tiles that facet reads, then (after the composite and the overlays are painted)
// drawingFinished. The widget itself composites every tile when it draws, so its own hooks
// do nothing; a subclass uses them to load or render tiles ahead of the drawing. Their
// answers do not stop the drawing.
//
// Threads: a widget lives on the main thread. refresh, the notifications, simulateMouseMove
// and invalidateCanvasRect may be called from any thread: off the main thread they are
// queued to it (and dropped if the widget is gone by then).
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRImaging/ZRPreviewView.h>

#include <QColor>
#include <QPoint>
#include <QWidget>

class BaseTileColumnSet;

// What one drawing pass covers.
struct MavrelDrawParams {
  // Flag bits; the widget's own passes set none.
  enum : uint8_t {
    kImmediate = 1,  // every pixel of the pass must be drawn now; nothing may be left for later
  };
  uint8_t flags = 0;
  ZRRect invalidRect{0, 0, 0, 0};  // the canvas part drawn (pixels at magnification 1)
  ZRPreviewDisplayModeFacet facet = kZRPreviewFacetSingle;  // the facets shown, together
  int32_t mipLevel = 0;            // the level the composite is made from
};

class ZRWIDGETS_EXPORT MavrelImagingWidget : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelImagingWidget(QWidget* parent = nullptr);
  ~MavrelImagingWidget() override;

  // The imaging view, lent for the widget's life, sized to the widget.
  __ZRPreviewView* imagingViewRef() const;
  // The model shown, lent; setting retains the new one (null shows nothing).
  __ZRPreviewModel* imagingModel() const;
  void setImagingModel(__ZRPreviewModel* model);

  // Draws again.
  void refresh();
  void notifyImagingSceneChanged();
  void notifyImagingCenterPositionChanged();
  void refreshAndNotifyImagingSceneChanged();
  // A canvas rectangle changed: its composite is made again and drawn.
  void invalidateCanvasRect(const ZRRect& rect);
  // A move of the pointer where it last was (the tools update their cursors and brushes).
  void simulateMouseMove();
  // A point of the widget (local pixels) on the canvas.
  ZRPointF localToCanvasPoint(ZRPointF local) const;
  ZRPointF localToCanvasPoint(const ZRPoint& local) const;
  // Device pixels of the composite per canvas pixel, horizontally and vertically.
  void getCompositeMag(float* magX, float* magY) const;

  // The drawing hooks (above). drawingStarted answers -1 for null parameters, else 0;
  // the others answer 0.
  virtual int32_t drawingStarted(MavrelDrawParams* params);
  virtual int32_t drawingHint(BaseTileColumnSet* tiles, ZRPreviewDisplayModeFacet facet);
  virtual int32_t drawingFinished();
  // What the next pass would cover.
  MavrelDrawParams drawParams() const;
  // The next pass carries the immediate flag: it must show every pixel when it draws.
  void drawNextPassImmediately() { mNextPassImmediate = true; }

 public slots:
  // The colour behind the canvas and behind its transparent parts.
  void setBackgroundColor(const QColor& color);

 signals:
  void imagingSceneChanged();
  void imagingCenterPositionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // The view's viewport follows the widget's size also while the widget is hidden (a hidden
  // widget gets its resize event only when shown).
  void syncViewport() const;
  void sendMouse(uint32_t code, QPoint point, Qt::KeyboardModifiers modifiers);
  void sendKey(uint32_t code, QKeyEvent* event);
  // Ends a press whose release went to a window that opened meanwhile.
  void releaseIfLost(QMouseEvent* event);
  // Runs `call` on the widget's thread: now when already there, else queued.
  template <class Call>
  void onOwnThread(Call call);

  __ZRPreviewView* mView = nullptr;  // owned
  QPoint mLastPointer{0, 0};
  bool mButtonDown = false;
  bool mNextPassImmediate = false;
};

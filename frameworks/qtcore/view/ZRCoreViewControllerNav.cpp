/*
 * Remembers the region that the main view reports, in fractions of the photo, and has a tool layer
 * outline it over the picture. A new region is only stored and a redraw requested; the layer asks
 * the controller for the rectangle in view coordinates each time it draws, so the outline follows
 * the photo's current placement. The layer holds a plain pointer back to its controller, which the
 * destructor must clear.
 */
#include <ZRQtView/ZRCoreViewControllerNav.h>

#include <ZRQtStack/ZRCoreViewDataProvider.h>
#include <ZRQtView/ZRCoreViewLayer.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

// Draws the main view's region over the navigator's picture.
class ZRCoreViewControllerNav::Marker : public ZRCoreViewLayer {
 public:
  explicit Marker(ZRCoreViewControllerNav* nav) : ZRCoreViewLayer(QStringLiteral("navigator region")), mNav(nav) {}
  void forget() { mNav = nullptr; }
  void draw(QPainter& painter) override {
    if (!mNav) return;
    const ZRRectF r = mNav->markedRectInView();
    if (r.width <= 0 || r.height <= 0) return;
    painter.setBrush(Qt::NoBrush);
    // A wide dark stroke under a thin white one keeps the outline visible on light and dark
    // pictures.
    painter.setPen(QPen(QColor(0, 0, 0, 160), 3.0));
    painter.drawRect(QRectF(r.x, r.y, r.width, r.height));
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawRect(QRectF(r.x, r.y, r.width, r.height));
  }

 private:
  ZRCoreViewControllerNav* mNav;
};

ZRCoreViewControllerNav::ZRCoreViewControllerNav(QObject* parent)
    : ZRCoreViewController(parent), mMarker(new Marker(this)) {
  addToolLayer(mMarker);
}

ZRCoreViewControllerNav::~ZRCoreViewControllerNav() {
  // Comes first, so that a later draw of the layer returns early instead of calling a destroyed
  // controller.
  mMarker->forget();
  removeToolLayer(mMarker);
  mMarker->Release();
}

void ZRCoreViewControllerNav::onROIChangedRI(ZRRectF roiRI) {
  if (!std::isfinite(roiRI.x) || !std::isfinite(roiRI.y) || !std::isfinite(roiRI.width) || !std::isfinite(roiRI.height))
    return;
  mMarkedRI = roiRI;
  setNeedsDisplay(true);
}

ZRRectF ZRCoreViewControllerNav::markedRectInView() const {
  const ZRRectF photo = photoRectInView();
  if (photo.width <= 0 || photo.height <= 0) return ZRRectF{0, 0, 0, 0};
  // Cut to the picture: the main view may show background around it.
  const float left = std::clamp(mMarkedRI.x, 0.0f, 1.0f), top = std::clamp(mMarkedRI.y, 0.0f, 1.0f);
  // Edges are clamped, not the width: x -0.2 with width 0.7 gives 0 to 0.5, or 200 pixels of a 400
  // pixel photo. A region wholly outside collapses to zero size and isn't drawn.
  const float right = std::clamp(mMarkedRI.x + mMarkedRI.width, 0.0f, 1.0f);
  const float bottom = std::clamp(mMarkedRI.y + mMarkedRI.height, 0.0f, 1.0f);
  return ZRRectF{photo.x + left * photo.width, photo.y + top * photo.height, (right - left) * photo.width,
                 (bottom - top) * photo.height};
}

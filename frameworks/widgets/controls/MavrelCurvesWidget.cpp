/*
 * Lets the user edit colour curves, one per channel, by moving control points in a drawing area
 * below a channel list. The outer widget owns the curves; the area keeps no points of its own but
 * asks its owner for the working curve, reads the points, changes them, writes them back,
 * recalculates and repaints. An edit then goes out through emitCurve as a separate copy: as
 * curveChanging while a drag is under way, and as curveChanged when a gesture that altered the
 * curve ends. Slots may be empty, so points are tested with isValidControlPoint before they are
 * drawn, grabbed or used as neighbours.
 */
#include <ZRWidgets/MavrelCurvesWidget.h>

#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/ZRTheme.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The smallest gap kept between neighbouring control points, as a fraction of the width:
// filled slots must keep strictly increasing x for the curve to be drawn through them.
constexpr float kMinGap = 0.01f;
// How near (in pixels of the area) a press must come to a point to take it.
constexpr double kGrabDistance = 8.0;

// The composite curve has no case of its own and takes the text colour through the default.
QColor channelColor(ZRBezierCurveType type) {
  switch (type) {
    case kZRBezierCurveRed: return QColor(220, 70, 60);
    case kZRBezierCurveGreen: return QColor(80, 190, 80);
    case kZRBezierCurveBlue: return QColor(80, 130, 230);
    default: return QColor(ZRTheme::TEXT_COLOR);
  }
}

// A type is also the index into mCurves, so the public setters and the getter test it here before
// they touch the array.
bool validType(ZRBezierCurveType type) { return type >= kZRBezierCurveComposite && type <= kZRBezierCurveBlue; }

}  // namespace

// The square drawing area. Points are kept in the curve's own form (0 .. 1, y down).
class MavrelCurvesArea : public QWidget {
 public:
  explicit MavrelCurvesArea(MavrelCurvesWidget* owner) : QWidget(owner), mOwner(owner) {
    setObjectName(QStringLiteral("curvesArea"));
    setMinimumSize(160, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(false);
  }

  QSize sizeHint() const override { return QSize(210, 210); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = frame();
    p.fillRect(rect(), QColor(ZRTheme::BACKGROUND_COLOR).darker(125));
    p.setPen(QPen(QColor(ZRTheme::BORDER_COLOR), 1));
    p.drawRect(box);
    for (int i = 1; i < 4; ++i) {
      const qreal x = box.left() + box.width() * i / 4.0;
      const qreal y = box.top() + box.height() * i / 4.0;
      p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
      p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
    // The diagonal on which height equals distance from the left, as a reference to judge the
    // curve against.
    p.drawLine(box.bottomLeft(), box.topRight());
    const ZRBezierCurve* curve = mOwner->working();
    if (!curve) return;
    std::vector<float> samples;
    curve->getSamples(samples);
    QPainterPath path;
    const size_t n = samples.size();
    for (size_t i = 0; i < n; ++i) {
      // Samples are spread evenly over the width: of 5 samples, index 2 lands at x = 0.5. A lone
      // sample goes to x = 0, which avoids dividing by zero.
      const QPointF point = toArea(n > 1 ? float(i) / float(n - 1) : 0.0f, samples[i]);
      if (i == 0)
        path.moveTo(point);
      else
        path.lineTo(point);
    }
    p.setPen(QPen(channelColor(mOwner->curveType()), 1.5));
    p.drawPath(path);
    std::vector<ZRPointF> points;
    curve->getControlPoints(points);
    for (size_t i = 0; i < points.size(); ++i) {
      if (!ZRBezierCurve::isValidControlPoint(points[i])) continue;
      const QPointF centre = toArea(points[i].x, points[i].y);
      const bool selected = int(i) == curve->selectedControlPoint();
      p.setPen(QPen(QColor(ZRTheme::TEXT_COLOR), 1));
      p.setBrush(selected ? QBrush(QColor(ZRTheme::ACCENT_COLOR)) : QBrush(QColor(ZRTheme::BACKGROUND_COLOR)));
      p.drawRect(QRectF(centre.x() - 3, centre.y() - 3, 6, 6));
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    ZRBezierCurve* curve = mOwner->working();
    if (!curve) return;
    std::vector<ZRPointF> points;
    curve->getControlPoints(points);
    const ZRPointF at = fromArea(event->localPos());
    // Existing points come first: only a press out of reach of all of them may add a new one.
    mSlot = nearestPoint(points, event->localPos());
    if (mSlot < 0) {
      // A new point goes into the slot of its column when that slot is free and lies
      // between filled neighbours.
      const int slot = curve->pointIndex(at.x);
      // The end slots are not filled from here, and a filled slot is left alone, so a press in its
      // column but out of reach does not make its point jump.
      if (slot <= 0 || slot >= int(points.size()) - 1 || ZRBezierCurve::isValidControlPoint(points[slot])) return;
      points[slot] = clampToNeighbours(points, slot, at);
      curve->setControlPoints(points);
      curve->setSelectedControlPoint(slot);
      curve->calculateCurve();
      mSlot = slot;
      // Adding a point already changed the curve, so the release must send the final signal even
      // if no drag follows.
      mMoved = true;
      update();
      mOwner->emitCurve(false);
      return;
    }
    curve->setSelectedControlPoint(mSlot);
    // A press that only selects a point has changed nothing yet; without a move, the release stays
    // silent.
    mMoved = false;
    update();
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    ZRBezierCurve* curve = mOwner->working();
    if (!curve || mSlot < 0 || !(event->buttons() & Qt::LeftButton)) return;
    std::vector<ZRPointF> points;
    curve->getControlPoints(points);
    // The points are read anew on each move and the list may have become shorter since the press,
    // so the slot is checked before it is used.
    if (mSlot >= int(points.size())) return;
    const ZRPointF moved = clampToNeighbours(points, mSlot, fromArea(event->localPos()));
    // A pointer that moves beyond the limits keeps giving the same clamped point; stopping here
    // saves a recalculation and a repeated signal.
    if (moved.x == points[mSlot].x && moved.y == points[mSlot].y) return;
    points[mSlot] = moved;
    curve->setControlPoints(points);
    curve->calculateCurve();
    mMoved = true;
    update();
    mOwner->emitCurve(false);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Both fields are reset before the signal goes out, so a receiver that calls back into the
    // widget finds the drag already over.
    const bool moved = mMoved;
    mSlot = -1;
    mMoved = false;
    if (moved) mOwner->emitCurve(true);
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    ZRBezierCurve* curve = mOwner->working();
    if (!curve || event->button() != Qt::LeftButton) return;
    std::vector<ZRPointF> points;
    curve->getControlPoints(points);
    const int slot = nearestPoint(points, event->localPos());
    // Covers a miss (-1) as well as the two end points, which cannot be removed.
    if (slot <= 0 || slot >= int(points.size()) - 1) return;
    curve->clearControlPoint(slot);
    curve->setSelectedControlPoint(0);
    curve->calculateCurve();
    // Qt sends one more release after a double click; with mMoved cleared it does not report the
    // removal a second time.
    mSlot = -1;
    mMoved = false;
    update();
    mOwner->emitCurve(true);
  }

 private:
  // The margin of 4 pixels leaves room for the handles, which reach 3 pixels beyond their centre.
  QRectF frame() const { return QRectF(4, 4, width() - 8, height() - 8); }
  // In an area of 208 x 208 the frame is 200 x 200, so the point (0.25, 0.75) lands at pixel (54,
  // 154).
  QPointF toArea(float x, float y) const {
    const QRectF box = frame();
    return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
  }
  // Inverse of toArea, limited to 0 .. 1: a drag that leaves the frame sticks to its edge instead
  // of giving a point outside the curve.
  ZRPointF fromArea(const QPointF& position) const {
    const QRectF box = frame();
    const auto unit = [](double v) { return float(std::min(1.0, std::max(0.0, v))); };
    return ZRPointF{unit((position.x() - box.left()) / box.width()), unit((position.y() - box.top()) / box.height())};
  }
  // Returns the slot of the nearest filled point within kGrabDistance, or -1. The limit shrinks
  // with each hit; at equal distance the later slot wins.
  int nearestPoint(const std::vector<ZRPointF>& points, const QPointF& position) const {
    int best = -1;
    double bestDistance = kGrabDistance;
    for (size_t i = 0; i < points.size(); ++i) {
      if (!ZRBezierCurve::isValidControlPoint(points[i])) continue;
      const QPointF centre = toArea(points[i].x, points[i].y);
      const double distance = std::hypot(centre.x() - position.x(), centre.y() - position.y());
      if (distance <= bestDistance) {
        bestDistance = distance;
        best = int(i);
      }
    }
    return best;
  }
  // The end points keep their x; a middle point stays strictly between its filled
  // neighbours, so the slots keep increasing x.
  static ZRPointF clampToNeighbours(const std::vector<ZRPointF>& points, int slot, ZRPointF at) {
    ZRPointF result = at;
    if (slot == 0 || slot == int(points.size()) - 1) {
      result.x = points[slot].x;
      return result;
    }
    // Used when no filled slot is found on that side. Empty slots are skipped, so the limits come
    // from the nearest filled points.
    float low = 0.0f, high = 1.0f;
    for (int i = slot - 1; i >= 0; --i) {
      if (ZRBezierCurve::isValidControlPoint(points[i])) {
        low = points[i].x;
        break;
      }
    }
    for (int i = slot + 1; i < int(points.size()); ++i) {
      if (ZRBezierCurve::isValidControlPoint(points[i])) {
        high = points[i].x;
        break;
      }
    }
    // With filled neighbours at x = 0.25 and 0.5, a point dragged to 0.6 stops at 0.49 and one
    // dragged to 0.2 stops at 0.26.
    result.x = std::min(high - kMinGap, std::max(low + kMinGap, at.x));
    return result;
  }

  MavrelCurvesWidget* mOwner;
  // Slot being dragged, or -1 when no drag is under way.
  int mSlot = -1;
  // True once the current gesture has altered the curve, which means the release still owes a
  // curveChanged.
  bool mMoved = false;
};

MavrelCurvesWidget::MavrelCurvesWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  mChannels = new MavrelComboBox(this);
  mChannels->setObjectName(QStringLiteral("curvesChannelComboBox"));
  // The row number is used directly as the curve type, so the order of these items must follow the
  // type values.
  mChannels->addItem(tr("RGB"));
  mChannels->addItem(tr("Red"));
  mChannels->addItem(tr("Green"));
  mChannels->addItem(tr("Blue"));
  mChannels->setMinimumHeight(22);
  layout->addWidget(mChannels);
  mArea = new MavrelCurvesArea(this);
  layout->addWidget(mArea);
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
    mCurves[type] = new ZRBezierCurve(type, kSampleCount, kControlPointCount);
  // The signal activated comes only from a choice by the user, so setting the row from code does
  // not get here.
  connect(mChannels, QOverload<int>::of(&QComboBox::activated), this, &MavrelCurvesWidget::onChannelChosen);
}

MavrelCurvesWidget::~MavrelCurvesWidget() {
  // Taken by reference, so that the null is written into the array itself.
  for (ZRBezierCurve*& curve : mCurves) {
    if (curve) curve->Release();
    curve = nullptr;
  }
}

QWidget* MavrelCurvesWidget::curveArea() const { return mArea; }

// Stores a copy, or a fresh curve when given null, and sends no signal. The copy is made before
// the old curve is released, so passing in the pointer that curve() returned for the same type
// works.
void MavrelCurvesWidget::setCurve(ZRBezierCurveType type, const ZRBezierCurve* curve) {
  if (!validType(type)) return;
  ZRBezierCurve* copy = curve ? new ZRBezierCurve(*curve) : new ZRBezierCurve(type, kSampleCount, kControlPointCount);
  if (mCurves[type]) mCurves[type]->Release();
  mCurves[type] = copy;
  if (type == mType) mArea->update();
}

// Switches the channel from code: the list follows with its signals blocked and curveTypeChanged
// is not sent, unlike in onChannelChosen.
void MavrelCurvesWidget::setCurveType(ZRBezierCurveType type) {
  if (!validType(type)) return;
  mType = type;
  mChannels->setCurrentIndexAndBlockSignals(type);
  mArea->update();
}

// The widget keeps ownership; the next setCurve for this type releases the curve returned here.
const ZRBezierCurve* MavrelCurvesWidget::curve(ZRBezierCurveType type) const {
  return validType(type) ? mCurves[type] : nullptr;
}

void MavrelCurvesWidget::onChannelChosen(int index) {
  // The list also reports a second choice of the current row, which is no change.
  if (!validType(index) || index == mType) return;
  mType = index;
  mArea->update();
  emit curveTypeChanged(mType);
}

void MavrelCurvesWidget::emitCurve(bool finished) {
  ZRBezierCurve* working = mCurves[mType];
  if (!working) return;
  // Receivers get an object separate from the one the area goes on editing.
  auto* sent = new ZRBezierCurve(*working);
  if (finished)
    emit curveChanged(mType, sent);
  else
    emit curveChanging(mType, sent);
  // The widget gives up the copy as soon as the emit returns, so a receiver can count on the
  // pointer only during the signal.
  sent->Release();
}

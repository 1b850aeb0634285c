/*
 * Draws the mask bugs of a target bundle over the picture, finds which part of a bug lies under a
 * point, and edits the bug as that part is dragged. Bug positions and sizes are fractions of the
 * picture rect, so each of these paths scales by that rect first. hitTest returns a record that
 * the caller hands to drag, which changes the model and then has the bug's bundle update its
 * shape. hitBug and draw place the same handles, one in world units and the other in view pixels,
 * so their formulas must change together.
 */
#include <ZRQtView/ZRCoreViewOverlayMaskBug.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtStack/ZRCoreViewDataProvider.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// A point in a bug's own frame: centred on the bug and turned back by its rotation.
struct Local {
  float x, y;
};

// With a rotation of 90 degrees, a point 10 below the centre (dx 0, dy 10) becomes (10, 0): it
// lies on the bug's own x axis.
Local toBug(ZRPointF world, ZRPointF centre, float radians) {
  const float dx = world.x - centre.x, dy = world.y - centre.y;
  const float c = std::cos(radians), s = std::sin(radians);
  // Clockwise on the picture (y down): turning back is the other way.
  return Local{dx * c + dy * s, -dx * s + dy * c};
}

// The reach is a square box, not a circle, and a point exactly on its edge counts as near.
bool near(Local a, float x, float y, float reach) { return std::fabs(a.x - x) <= reach && std::fabs(a.y - y) <= reach; }

// A bug's rotation as whole degrees 0 .. 359.
int32_t wholeDegrees(float radians) {
  // The remainder is taken after rounding, so 359.6 degrees gives 0 and not 360. A negative angle
  // keeps its sign through % and is lifted below: -90 becomes 270.
  const long degrees = std::lround(double(radians) * 180.0 / M_PI) % 360;
  return int32_t(degrees < 0 ? degrees + 360 : degrees);
}

}  // namespace

void ZRCoreViewOverlayMaskBug::setMaximumMaskBugsAllowed(int32_t count) { ZRCoreStackBundle::setMaximumBugs(count); }

int32_t ZRCoreViewOverlayMaskBug::maximumMaskBugsAllowed() { return ZRCoreStackBundle::maximumBugs(); }

ZRCoreViewOverlayMaskBug::ZRCoreViewOverlayMaskBug() : ZRCoreViewLayer(QStringLiteral("mask bugs")) {}

ZRCoreViewOverlayMaskBug::~ZRCoreViewOverlayMaskBug() {
  if (mTarget) mTarget->Release();
}

void ZRCoreViewOverlayMaskBug::setTargetBundle(ZRCoreStackBundle* bundle) {
  // Taking the new reference first keeps the bundle alive when the same one is set again.
  if (bundle) bundle->AddRef();
  if (mTarget) mTarget->Release();
  mTarget = bundle;
  setNeedsDisplay();
}

ZRRectF ZRCoreViewOverlayMaskBug::pictureRect() const {
  ZRCoreViewController* owner = controller();
  if (owner && owner->dataProvider()) return owner->dataProvider()->filteredImageRectAt100();
  // An empty rect stands for having no picture; hitTest, drag and draw check for it before they
  // use the size, which drag also divides by.
  return ZRRectF{0, 0, 0, 0};
}

float ZRCoreViewOverlayMaskBug::mag() const {
  ZRCoreViewController* owner = controller();
  const float mag = owner ? owner->screenMag() : 1.0f;
  // Callers divide by this, so zero, negative and NaN values all become 1.
  return mag > 0 ? mag : 1.0f;
}

// The reach stays the same on screen at any zoom: at a magnification of 0.5 it covers twice as
// many world units as at 1.
float ZRCoreViewOverlayMaskBug::reachInWorld() const { return kHandleReach / mag(); }

// Tests one bug, with world and reach in world units. The order of the tests settles overlaps, and
// the rotation and feather handles count just for the selected bug, as draw shows them for no
// other. A miss is reported by a null bugModel in the result.
ZRBugHitRec ZRCoreViewOverlayMaskBug::hitBug(__ZRPreviewBugModel* model, ZRPointF world, float reach,
                                             bool selected) const {
  const ZRRectF picture = pictureRect();
  const ZRPointF centreRI = ZRPreviewBugModelGetBugCenterRI(model);
  const ZRPointF centre{picture.x + centreRI.x * picture.width, picture.y + centreRI.y * picture.height};
  const Local p = toBug(world, centre, ZRPreviewBugModelGetRotationAngle(model));
  const bool linear = ZRPreviewBugModelGetBugShape(model) == kZRPreviewBugShapeLinear;
  ZRBugHitRec hit;
  hit.bugModel = model;
  // The centre mark goes first, so a bug so small that its grips crowd the centre can still be
  // moved.
  if (near(p, 0, 0, reach)) {
    hit.part = kZRPreviewBugPartCenterMark;
    return hit;
  }
  if (selected) {
    const float a = ZRPreviewBugModelGetHorzRadiusPercent(model) * picture.width;
    const float b = ZRPreviewBugModelGetVertExtentPercent(model) * picture.height;
    // Both handle offsets are in view pixels. The radius is therefore scaled up before
    // roundRotationHandle and the result scaled back down to world units.
    const float turn = linear ? kRotationHandleAlongLine / mag() : roundRotationHandle(a * mag()) / mag();
    if (near(p, turn, 0, reach)) {
      hit.part = kZRPreviewBugPartRotationHandle;
      return hit;
    }
    // The feather handle stands on the feather's ring, up and to the right of the centre.
    const float inner = 1.0f - ZRPreviewBugModelGetFeatherAmountPercent(model);
    // The factor puts the handle at 45 degrees on the feather's ellipse. With a 100, b 50 and a
    // feather of 0.2, inner is 0.8 and the handle stands at about (56.6, -28.3).
    if (!linear && near(p, a * inner * float(M_SQRT1_2), -b * inner * float(M_SQRT1_2), reach)) {
      hit.part = kZRPreviewBugPartFeatherHandle;
      return hit;
    }
  }
  if (linear) {
    const float top = ZRPreviewBugModelGetVertTopExtentPercent(model) * picture.height;
    const float bottom = ZRPreviewBugModelGetVertBotExtentPercent(model) * picture.height;
    // Only the distance across the line counts, so the bars and the line can be taken anywhere
    // along their length. The bars come before the body, so a bar pulled in close to the line can
    // still be grabbed. The space between a bar and the line is a miss.
    if (std::fabs(p.y + top) <= reach) hit.part = kZRPreviewBugPartSizeBarTop;
    else if (std::fabs(p.y - bottom) <= reach) hit.part = kZRPreviewBugPartSizeBarBottom;
    else if (std::fabs(p.y) <= reach) hit.part = kZRPreviewBugPartBody;
    else hit.bugModel = nullptr;
    // A bar lies along the bug's line: its direction is the bug's rotation.
    if (hit.part == kZRPreviewBugPartSizeBarTop || hit.part == kZRPreviewBugPartSizeBarBottom)
      hit.angle = wholeDegrees(ZRPreviewBugModelGetRotationAngle(model));
    return hit;
  }
  const float a = ZRPreviewBugModelGetHorzRadiusPercent(model) * picture.width;
  const float b = ZRPreviewBugModelGetVertExtentPercent(model) * picture.height;
  if (near(p, a, 0, reach)) hit.part = kZRPreviewBugPartGripRight;
  else if (near(p, -a, 0, reach)) hit.part = kZRPreviewBugPartGripLeft;
  else if (near(p, 0, -b, reach)) hit.part = kZRPreviewBugPartGripTop;
  else if (near(p, 0, b, reach)) hit.part = kZRPreviewBugPartGripBottom;
  else {
    // How far out on the ellipse the point lies (1 on it), and that distance in world units.
    const float r = (a > 0 && b > 0) ? std::hypot(p.x / a, p.y / b) : INFINITY;
    // The distance from the ring is measured with the shorter half axis: with a 100 and b 50, the
    // point (0, 55) has r 1.1 and lies 5 out. An ellipse with a zero axis has r infinite and so
    // has neither ring nor body.
    if (std::isfinite(r) && std::fabs(r - 1.0f) * std::min(a, b) <= reach) hit.part = kZRPreviewBugPartRing;
    else if (r < 1.0f) hit.part = kZRPreviewBugPartBody;
    else hit.bugModel = nullptr;
  }
  return hit;
}

ZRBugHitRec ZRCoreViewOverlayMaskBug::hitTest(ZRPointF world100) const {
  const ZRRectF picture = pictureRect();
  if (picture.width <= 0 || picture.height <= 0) return ZRBugHitRec();
  if (!mTarget) return ZRBugHitRec();
  const float reach = reachInWorld();
  __ZRPreviewBugModel* selected = mTarget->selectedBug();
  // The selected bug is tried before the others, even where another is drawn over it, so its
  // handles stay within reach.
  if (selected) {
    const ZRBugHitRec hit = hitBug(selected, world100, reach, true);
    if (hit.hit()) return hit;
  }
  // This runs backwards because draw paints from index 0 up: the bug painted last is on top and is
  // found first.
  for (int32_t i = mTarget->bugCount() - 1; i >= 0; --i) {
    __ZRPreviewBugModel* model = mTarget->bugModelAtIndex(i);
    if (!model || model == selected) continue;
    const ZRBugHitRec hit = hitBug(model, world100, reach, false);
    if (hit.hit()) return hit;
  }
  return ZRBugHitRec();
}

// Applies one pointer step to the part named in hit. Moving the bug uses the difference from
// lastPoint; the other parts are set from newPoint alone. newPoint is also an output: it is pulled
// back when a size bar stops on the line.
int32_t ZRCoreViewOverlayMaskBug::drag(ZRPointF& newPoint, ZRPointF lastPoint, const ZRBugHitRec& hit) {
  const ZRRectF picture = pictureRect();
  // The hit record may be older than the bundle's mask (an undo in between): only a bug
  // the target still holds is dragged.
  ZRCoreStackMaskBundleBug* bug = mTarget ? mTarget->bugBundleForModel(hit.bugModel) : nullptr;
  if (!bug || picture.width <= 0 || picture.height <= 0 || !std::isfinite(newPoint.x) ||
      !std::isfinite(newPoint.y)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  __ZRPreviewBugModel* model = hit.bugModel;
  const float angle = ZRPreviewBugModelGetRotationAngle(model);
  const ZRPointF centreRI = ZRPreviewBugModelGetBugCenterRI(model);
  const ZRPointF centre{picture.x + centreRI.x * picture.width, picture.y + centreRI.y * picture.height};
  const Local p = toBug(newPoint, centre, angle);
  // The inverse of toBug: turns by the bug's rotation, then adds the centre.
  auto backToWorld = [&](float x, float y) {
    const float c = std::cos(angle), s = std::sin(angle);
    return ZRPointF{centre.x + x * c - y * s, centre.y + x * s + y * c};
  };
  switch (hit.part) {
    case kZRPreviewBugPartBody:
    case kZRPreviewBugPartCenterMark:
      // Moving by the difference keeps the bug from jumping to the pointer when it was grabbed off
      // centre. In a picture 400 wide, a step of 20 adds 0.05 to the centre's x.
      ZRPreviewBugModelSetBugCenterRI(model, ZRPointF{centreRI.x + (newPoint.x - lastPoint.x) / picture.width,
                                                      centreRI.y + (newPoint.y - lastPoint.y) / picture.height});
      break;
    case kZRPreviewBugPartGripLeft:
    case kZRPreviewBugPartGripRight:
      // The absolute value lets either grip cross the centre without a negative radius: p.x of -80
      // in a picture 400 wide gives 0.2.
      ZRPreviewBugModelSetHorzRadiusPercent(model, std::fabs(p.x) / picture.width);
      break;
    case kZRPreviewBugPartGripTop:
    case kZRPreviewBugPartGripBottom:
      ZRPreviewBugModelSetVertExtentPercent(model, std::fabs(p.y) / picture.height);
      break;
    case kZRPreviewBugPartRing: {
      // Both axes scale with the distance out on the ellipse.
      const float a = ZRPreviewBugModelGetHorzRadiusPercent(model), b = ZRPreviewBugModelGetVertExtentPercent(model);
      // With half axes of 100 and 50 in world units and the pointer at (0, 75), r is 1.5 and both
      // axes grow by half, which keeps their proportion. If either radius is zero there is no
      // ratio to take, and r of 1 leaves both as they are.
      const float r = (a > 0 && b > 0) ? std::hypot(p.x / (a * picture.width), p.y / (b * picture.height)) : 1.0f;
      ZRPreviewBugModelSetHorzRadiusPercent(model, a * r);
      ZRPreviewBugModelSetVertExtentPercent(model, b * r);
      break;
    }
    case kZRPreviewBugPartRotationHandle: {
      // The bug turns about its centre until its own x axis, on which the handle stands,
      // points at the pointer.
      const float dx = newPoint.x - centre.x, dy = newPoint.y - centre.y;
      // On the centre itself the pointer gives no direction, so the old angle stays. Straight
      // below the centre gives 90 degrees, since y runs down.
      if (dx != 0.0f || dy != 0.0f) ZRPreviewBugModelSetRotationAngle(model, std::atan2(dy, dx));
      break;
    }
    case kZRPreviewBugPartFeatherHandle: {
      // The feather reaches in from the ring to where the pointer lies on the bug: all the
      // way to the centre is a feather of 1, on the ring or beyond it none.
      const float a = ZRPreviewBugModelGetHorzRadiusPercent(model) * picture.width;
      const float b = ZRPreviewBugModelGetVertExtentPercent(model) * picture.height;
      // With a 100 and the pointer at (30, 0), the feather becomes 0.7. An ellipse without area
      // keeps its feather, as the division has no meaning there.
      if (a > 0 && b > 0)
        ZRPreviewBugModelSetFeatherAmountPercent(model, std::clamp(1.0f - std::hypot(p.x / a, p.y / b), 0.0f, 1.0f));
      break;
    }
    case kZRPreviewBugPartSizeBarTop:
      // A bar dragged past the line stops on it.
      ZRPreviewBugModelSetVertTopExtentPercent(model, std::max(-p.y, 0.0f) / picture.height);
      if (p.y > 0) newPoint = backToWorld(p.x, 0);
      break;
    case kZRPreviewBugPartSizeBarBottom:
      ZRPreviewBugModelSetVertBotExtentPercent(model, std::max(p.y, 0.0f) / picture.height);
      if (p.y < 0) newPoint = backToWorld(p.x, 0);
      break;
    default:
      break;
  }
  // The cases above change just the model; this carries the change on to the bug's shape, and its
  // result code is what the caller gets.
  const int32_t result = bug->updateShapeFromModel();
  setNeedsDisplay();
  return result;
}

void ZRCoreViewOverlayMaskBug::draw(QPainter& painter) {
  const ZRRectF picture = pictureRect();
  ZRCoreViewController* owner = controller();
  if (!owner || picture.width <= 0 || picture.height <= 0) return;
  if (!mTarget) return;
  const float mag = owner->screenMag();
  __ZRPreviewBugModel* selectedModel = mTarget->selectedBug();
  for (int32_t i = 0; i < mTarget->bugCount(); ++i) {
    __ZRPreviewBugModel* model = mTarget->bugModelAtIndex(i);
    if (!model) continue;
    const ZRPointF centreRI = ZRPreviewBugModelGetBugCenterRI(model);
    // The centre goes through the controller's conversion to view pixels, while the sizes below
    // are multiplied by mag. After the translate and rotate, drawing is in the bug's own frame
    // with the centre at (0, 0).
    const ZRPointF centre =
        worldToLocal100(ZRPointF{picture.x + centreRI.x * picture.width, picture.y + centreRI.y * picture.height});
    painter.save();
    painter.translate(centre.x, centre.y);
    painter.rotate(double(ZRPreviewBugModelGetRotationAngle(model)) * 180.0 / M_PI);
    const bool selected = model == selectedModel;
    const QColor line = selected ? QColor(255, 255, 255) : QColor(255, 255, 255, 150);
    painter.setBrush(Qt::NoBrush);
    // A handle of the selected bug: a small white disc.
    auto handle = [&painter](QPointF at) {
      painter.setPen(QPen(Qt::black, 1.0));
      painter.setBrush(Qt::white);
      painter.drawEllipse(at, 4.5, 4.5);
      // The brush is cleared again so that outlines drawn after a handle are not filled.
      painter.setBrush(Qt::NoBrush);
    };
    if (ZRPreviewBugModelGetBugShape(model) == kZRPreviewBugShapeLinear) {
      const qreal top = ZRPreviewBugModelGetVertTopExtentPercent(model) * picture.height * mag;
      const qreal bottom = ZRPreviewBugModelGetVertBotExtentPercent(model) * picture.height * mag;
      // The frame's diagonal, used on both sides, carries the lines across the whole layer at any
      // rotation while the centre is inside it: a frame of 800 by 600 gives 1000.
      const qreal across = std::hypot(frame().width, frame().height);
      painter.setPen(QPen(line, 1.5));
      painter.drawLine(QPointF(-across, 0), QPointF(across, 0));
      painter.setPen(QPen(line, 1.0, Qt::DashLine));
      painter.drawLine(QPointF(-across, -top), QPointF(across, -top));
      painter.drawLine(QPointF(-across, bottom), QPointF(across, bottom));
      // This offset is already in view pixels, so it takes no mag; hitBug divides it by the
      // magnification instead.
      if (selected) handle(QPointF(kRotationHandleAlongLine, 0));
    } else {
      const qreal a = ZRPreviewBugModelGetHorzRadiusPercent(model) * picture.width * mag;
      const qreal b = ZRPreviewBugModelGetVertExtentPercent(model) * picture.height * mag;
      painter.setPen(QPen(line, 1.5));
      painter.drawEllipse(QPointF(0, 0), a, b);
      const qreal feather = 1.0 - ZRPreviewBugModelGetFeatherAmountPercent(model);
      painter.setPen(QPen(line, 1.0, Qt::DashLine));
      painter.drawEllipse(QPointF(0, 0), a * feather, b * feather);
      if (selected) {
        painter.setPen(QPen(Qt::black, 1.0));
        painter.setBrush(Qt::white);
        for (const QPointF& grip : {QPointF(a, 0), QPointF(-a, 0), QPointF(0, -b), QPointF(0, b)})
          painter.drawRect(QRectF(grip.x() - 3, grip.y() - 3, 6, 6));
        // The rotation handle on a stalk in from the right grip, the feather handle on the
        // feather's ring.
        const qreal turn = roundRotationHandle(float(a));
        painter.setPen(QPen(line, 1.0));
        // The stalk runs from the edge of the disc, radius 4.5, to the inner edge of the grip,
        // half of whose 6 pixels is 3.
        painter.drawLine(QPointF(turn + 4.5, 0), QPointF(a - 3, 0));
        handle(QPointF(turn, 0));
        handle(QPointF(a * feather * M_SQRT1_2, -b * feather * M_SQRT1_2));
      }
    }
    // The centre mark.
    painter.setPen(QPen(Qt::black, 1.0));
    // Painted last, the mark lies over the bug's other parts, in keeping with hitBug testing it
    // first.
    painter.setBrush(selected ? QColor(255, 255, 255) : QColor(180, 180, 180));
    painter.drawEllipse(QPointF(0, 0), 5.0, 5.0);
    painter.restore();
  }
}

// Preview overlays: owners and views, handler dispatch, and what each type answers, draws
// and reports of the pointer.
#include "PreviewOverlay.h"

#include "PreviewView.h"

#include "ZRImaging/ZRImagingBugModelSelector.h"
#include "ZRImaging/ZRPreviewLayer.h"
#include "ZRImaging/ZRPreviewMask.h"
#include "ZRImaging/ZRPreviewModel.h"
#include "ZRImaging/ZRPreviewUtils.h"

#include <ZRCore/ZRAffineTransform.h>

#include <algorithm>
#include <cmath>

using zrimaging::CoreRef;

namespace {

// How near (local pixels) a point must be to a handle, a corner or a bug's mark.
constexpr float kHandleReach = 6.0f;
// Qt's key code of the Alt (Option) key: held while the clone source is picked.
constexpr int32_t kAltKey = 0x01000023;
// Qt's keyboard modifiers that pick the clone source with a click: Alt, or Control, which
// Linux window managers leave to the program where many take Alt-click for themselves.
constexpr uint32_t kAltModifier = 0x08000000u, kControlModifier = 0x04000000u;

// Every hit test compares this straight-line distance with kHandleReach, so the reach is a circle
// of 6 pixels. A point 4 across and 5 down is about 6.4 away and misses.
float Distance(ZRPointF a, ZRPointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The record is zeroed before the library fills it. The constructor and the 'rset' message both
// start from this value, so a reset tool has the same orientation as a new one.
ZROrientation IdentityOrientation() {
  ZROrientation o{};
  ZRPreviewIdentityOrientation(&o);
  return o;
}

ZRPreviewScene IdentityScene() {
  ZRPreviewScene scene{};
  ZRPreviewSceneIdentity(&scene);
  return scene;
}

// The pointer record of an input message (null when absent).
ZRMouse* MouseOf(ZRMessageParams* params) {
  // The result of ParamObject is ignored, so the pointer must start as null. Input relies on null
  // to tell that a message has no pointer position.
  ZRMouse* mouse = nullptr;
  params->ParamObject(0, &mouse);
  return mouse;
}

// Zoom and clone input ask for this record first and treat the message as a pointer event only
// when it is null.
ZRPreviewKeyEvent* KeyOf(ZRMessageParams* params) {
  ZRPreviewKeyEvent* key = nullptr;
  params->ParamObject(0, &key);
  return key;
}

// Reads parameter `index` of `kind` into *out; false (nothing read) otherwise.
bool Read(ZRMessageParams* params, int32_t index, ZRMessageParams::Kind kind, ZRVariant** out) {
  // ParamAs answers 0 on success. On false the caller must not use *out, which is why the handlers
  // below return before touching it.
  return params->ParamAs(index, kind, out) == 0;
}

// The record that an object parameter points to. The protocol fixes the object's class (a
// pointer container), so it is taken as one without a run-time check.
template <class T>
T* PointedRecord(ZRMessageParams* params) {
  // The record belongs to the sender and is written in place, so the answer travels back through
  // the pointer and not through SetResult. A parameter that is not an object or holds a null
  // object gives null, which callers report as a bad argument.
  ZRVariant* value = nullptr;
  if (params->ParamAs(0, ZRMessageParams::kObject, &value) != 0 || !value->objectPtrValue()) return nullptr;
  return static_cast<T*>(static_cast<ZRVariantPointerContainer*>(value->objectPtrValue())->value());
}

}  // namespace

ZRPreviewOverlayDrawer::~ZRPreviewOverlayDrawer() = default;

CPreviewOverlay::CPreviewOverlay(ZRPreviewOverlayType type) : mType(type) {
  mScene = IdentityScene();
  mOrientation = IdentityOrientation();
}

// Two things are owned here: the copied id, and a bug that is still held because its drag never
// saw the button go up.
CPreviewOverlay::~CPreviewOverlay() {
  if (mID) CFRelease(mID);
  if (mDraggedBug) ZRPreviewBugModelRelease(mDraggedBug);
}

// Owners are counted apart from references. The temporary CoreRef holds in Dispatch, Input and
// Draw raise only the reference count, so they keep the object alive without delaying the cut-off
// in ReleaseOwner.
void CPreviewOverlay::RetainOwner() { ++mOwners; }

void CPreviewOverlay::ReleaseOwner() {
  // While another owner remains, the handler and the views stay as they are. The rest runs for the
  // last owner, even if other references still keep the object alive.
  if (--mOwners > 0) return;
  // The owner is gone: nothing may reach it again, and no view keeps drawing for it.
  mHandler = nullptr;
  mUser = nullptr;
  // The loop walks a copy because DetachedFrom erases from mViews. Should a view call it while
  // unregistering, iterators into the member itself would become invalid.
  const std::vector<CPreviewView*> views = mViews;
  for (CPreviewView* view : views) view->Unregister(this);
}

// A null handler silences the overlay, since Dispatch and SendToHandler return early without one.
// The id is copied and owned, while the user pointer is kept as given and handed back with each
// message.
void CPreviewOverlay::SetHandler(CFStringRef id, ZRPreviewOverlayMessageHandler handler, void* user) {
  if (mID) CFRelease(mID);
  mID = id ? CFStringCreateCopy(nullptr, id) : nullptr;
  mHandler = handler;
  mUser = user;
}

// A view is listed once however often it attaches, so ReleaseOwner unregisters from it once.
void CPreviewOverlay::AttachedTo(CPreviewView* view) {
  if (std::find(mViews.begin(), mViews.end(), view) == mViews.end()) mViews.push_back(view);
}

void CPreviewOverlay::DetachedFrom(CPreviewView* view) {
  mViews.erase(std::remove(mViews.begin(), mViews.end(), view), mViews.end());
  // mLastView is a plain pointer that holds no reference. Clearing it here keeps BugHit, DragBug
  // and BugDirection, which test it for null, from using a view this overlay has left.
  if (mLastView == view) mLastView = nullptr;
}

void CPreviewOverlay::Dispatch(ZRMessageParams* params) {
  // Kept alive for the call: a handler may release its tool, and the tool this overlay.
  const CoreRef<CPreviewOverlay> alive = CoreRef<CPreviewOverlay>::Retain(this);
  const ZRPreviewOverlayMessageHandler handler = mHandler;
  if (!handler) return;
  // The handler receives nothing but the message, so the user pointer has to be stored in it
  // before the call.
  params->SetHandlerData(mUser);
  handler(params);
}

// The order of the values is the protocol: the handler reads them by index. Without a handler no
// message is built at all.
void CPreviewOverlay::SendToHandler(uint32_t code, const std::vector<ZRVariant>& values) {
  if (!mHandler) return;
  const CoreRef<ZRMessageParams> message = CoreRef<ZRMessageParams>::Adopt(new ZRMessageParams(code));
  for (const ZRVariant& value : values) message->AddParam(value);
  Dispatch(message.get());
}

// ---- Messages from the owner -------------------------------------------------------------------

int32_t CPreviewOverlay::Message(ZRMessageParams* params) {
  // Each type understands its own codes alone, so 'gcrp' sent to a transform overlay is a bad
  // argument. Pan and custom overlays have no messages here and take the default branch.
  switch (mType) {
    case kZRPreviewOverlayZoom: return ZoomMessage(params);
    case kZRPreviewOverlayCrop: return CropMessage(params);
    case kZRPreviewOverlayTransform: return TransformMessage(params);
    case kZRPreviewOverlayBug: return BugMessage(params);
    case kZRPreviewOverlayPolygon: return PolygonMessage(params);
    case kZRPreviewOverlayCloneBrush: return CloneMessage(params);
    default: return kZRBadArgumentErr;
  }
}

int32_t CPreviewOverlay::ZoomMessage(ZRMessageParams* params) {
  ZRVariant* value = nullptr;
  if (params->GetCode() == ZRFourCharCode("zmMU")) {
    if (!Read(params, 0, ZRMessageParams::kBool, &value)) return kZRBadArgumentErr;
    // When set, ZoomOnRelease ignores a plain click and zooms on a real marquee only.
    mIgnoreEmptyMarquee = value->boolValue();
    return 0;
  }
  return kZRBadArgumentErr;
}

int32_t CPreviewOverlay::CropMessage(ZRMessageParams* params) {
  ZRVariant* value = nullptr;
  // The codes that read a value answer through SetResult. Those that set one check the kind of
  // parameter 0 first, so a wrong kind returns an error and leaves the state unchanged.
  switch (params->GetCode()) {
    case ZRFourCharCode("gcrp"):
      params->SetResult(ZRVariant(mScene));
      return 0;
    case ZRFourCharCode("scrp"):
      if (!Read(params, 0, ZRMessageParams::kScene, &value)) return kZRBadArgumentErr;
      mScene = value->zrPreviewSceneValue();
      return 0;
    case ZRFourCharCode("sSts"):
    case ZRFourCharCode("sSte"): {
      // Both ends of the straighten line share this path. A float point is tried first, then an
      // integer point, which is widened. The points are canvas coordinates, because
      // DrawRectangleTool converts them to local pixels.
      ZRPointF point{0.0f, 0.0f};
      if (Read(params, 0, ZRMessageParams::kPointF, &value)) {
        point = value->zrPointFValue();
      } else if (Read(params, 0, ZRMessageParams::kPoint, &value)) {
        point = ZRPointF{static_cast<float>(value->zrPointValue().x), static_cast<float>(value->zrPointValue().y)};
      } else {
        return kZRBadArgumentErr;
      }
      (params->GetCode() == ZRFourCharCode("sSts") ? mStraightenStart : mStraightenEnd) = point;
      return 0;
    }
    case ZRFourCharCode("dSst"):
      if (!Read(params, 0, ZRMessageParams::kBool, &value)) return kZRBadArgumentErr;
      // This switches only the drawing of the line. The two end points are kept while it is
      // hidden.
      mLevelShown = value->boolValue();
      return 0;
    case ZRFourCharCode("dGst"):
      params->SetResult(ZRVariant(mLevelShown));
      return 0;
    case ZRFourCharCode("sodg"):
      if (!Read(params, 0, ZRMessageParams::kBool, &value)) return kZRBadArgumentErr;
      mDetailedGrid = value->boolValue();
      return 0;
    case ZRFourCharCode("godg"):
      params->SetResult(ZRVariant(mDetailedGrid));
      return 0;
    default:
      return kZRBadArgumentErr;
  }
}

int32_t CPreviewOverlay::TransformMessage(ZRMessageParams* params) {
  ZRVariant* value = nullptr;
  const uint32_t code = params->GetCode();
  // The box in mScene and the pair of mSize and mOrientation are two separate descriptions. The
  // first serves the trim box that EditBox changes, the second the turned box that TransformBox
  // computes.
  switch (code) {
    case ZRFourCharCode("gtrp"):
      params->SetResult(ZRVariant(mScene));
      return 0;
    case ZRFourCharCode("strp"):
      if (!Read(params, 0, ZRMessageParams::kScene, &value)) return kZRBadArgumentErr;
      mScene = value->zrPreviewSceneValue();
      return 0;
    case ZRFourCharCode("Gtrs"):
      params->SetResult(ZRVariant(mSize));
      return 0;
    case ZRFourCharCode("Strs"):
      if (!Read(params, 0, ZRMessageParams::kSizeF, &value)) return kZRBadArgumentErr;
      // Any size is accepted here, but TransformBox gives no box until both sides are greater than
      // zero.
      mSize = value->zrSizeFValue();
      return 0;
    case ZRFourCharCode("Gori"):
      params->SetResult(ZRVariant(mOrientation));
      return 0;
    case ZRFourCharCode("Sori"):
      if (!Read(params, 0, ZRMessageParams::kOrientation, &value)) return kZRBadArgumentErr;
      mOrientation = value->zrOrientationValue();
      return 0;
    case ZRFourCharCode("Egto"):
    case ZRFourCharCode("Epot"):
    case ZRFourCharCode("EGCh"):
    case ZRFourCharCode("ETRm"):
    case ZRFourCharCode("Ctrp"):
    case ZRFourCharCode("ERot"):
      if (!Read(params, 0, ZRMessageParams::kBool, &value)) return kZRBadArgumentErr;
      // Each switch is stored under its own message code. 'ETRm' is the one that TransformBox and
      // Input look up, and a code that was never sent counts as off.
      mOptions[code] = value->boolValue();
      return 0;
    case ZRFourCharCode("CFst"): {
      // Both parameters are read before anything is stored, so a message with a good flag and a
      // bad point changes neither.
      ZRVariant* point = nullptr;
      if (!Read(params, 0, ZRMessageParams::kBool, &value)) return kZRBadArgumentErr;
      if (Read(params, 1, ZRMessageParams::kPointF, &point)) {
        mFirstDragPoint = point->zrPointFValue();
      } else if (Read(params, 1, ZRMessageParams::kPoint, &point)) {
        mFirstDragPoint =
            ZRPointF{static_cast<float>(point->zrPointValue().x), static_cast<float>(point->zrPointValue().y)};
      } else {
        return kZRBadArgumentErr;
      }
      mOptions[code] = value->boolValue();
      return 0;
    }
    case ZRFourCharCode("rset"):
      // The switches in mOptions survive a reset. With the size back at zero TransformBox yields
      // nothing until 'Strs' arrives, and with the gripper back at none the next hover over a
      // handle is reported again.
      mScene = IdentityScene();
      mOrientation = IdentityOrientation();
      mSize = ZRSizeF{0.0f, 0.0f};
      mGripper = kZRGripperNone;
      return 0;
    default:
      return kZRBadArgumentErr;
  }
}

int32_t CPreviewOverlay::BugMessage(ZRMessageParams* params) {
  ZRVariant* value = nullptr;
  switch (params->GetCode()) {
    case ZRFourCharCode("glbh"): {
      // The hit is tested at the last pointer position that Input recorded, not at a point in the
      // message. A miss still returns 0, so the sender has to look at the record to learn whether
      // a bug was found.
      auto* record = PointedRecord<ZRPreviewBugHitRecord>(params);
      if (!record) return kZRBadArgumentErr;
      if (!BugHit(*record)) *record = ZRPreviewBugHitRecord{};  // nothing under the pointer
      return 0;
    }
    case ZRFourCharCode("m2bc"): {
      // The sender fills in the bug and a canvas point, and the direction is written back. When
      // none can be computed the direction is a zero vector and the result is still 0.
      auto* record = PointedRecord<ZRPreviewBugDirectionRecord>(params);
      if (!record) return kZRBadArgumentErr;
      if (!BugDirection(*record)) record->direction = ZRVec2F{0.0f, 0.0f};
      return 0;
    }
    case ZRFourCharCode("sopa"):
      if (!Read(params, 0, ZRMessageParams::kFloat, &value)) return kZRBadArgumentErr;
      // Values outside the range are pulled to its ends, so 1.5 becomes 1. DrawBugs uses the
      // result as the alpha of the bug marks.
      mBugOpacity = std::clamp(value->floatValue(), 0.0f, 1.0f);
      return 0;
    case ZRFourCharCode("gopa"):
      params->SetResult(ZRVariant(mBugOpacity));
      return 0;
    default:
      return kZRBadArgumentErr;
  }
}

int32_t CPreviewOverlay::PolygonMessage(ZRMessageParams* params) {
  ZRVariant* value = nullptr;
  switch (params->GetCode()) {
    case ZRFourCharCode("addp"):
      if (!Read(params, 0, ZRMessageParams::kPointF, &value)) return kZRBadArgumentErr;
      // A corner added to a closed polygon starts a new one: the old corners go first, so the new
      // point becomes corner one.
      if (mClosed) {
        mCorners.clear();
        mClosed = false;
      }
      mCorners.push_back(value->zrPointFValue());
      return 0;
    case ZRFourCharCode("rmlp"):
      // Taking a corner away also reopens a closed polygon, so the next 'addp' extends it and does
      // not start afresh. On an empty list this does nothing harmful.
      if (!mCorners.empty()) mCorners.pop_back();
      mClosed = false;
      return 0;
    case ZRFourCharCode("clsp"): {
      // Corner count, 2, then that many points: the count must match the list.
      ZRVariant* count = nullptr;
      ZRVariant* two = nullptr;
      if (!Read(params, 0, ZRMessageParams::kInt32, &count) || !Read(params, 1, ZRMessageParams::kInt32, &two))
        return kZRBadArgumentErr;
      const int32_t n = count->int32Value();
      // A triangle must arrive as five parameters: 3, 2 and three points. A negative count is
      // refused before the cast to size_t below, where it would turn into a huge reservation.
      if (n < 0 || two->int32Value() != 2 || params->GetParamCount() != n + 2) return kZRBadArgumentErr;
      // The corners are gathered in a local list and moved over at the end, so a wrong parameter
      // halfway leaves the present polygon untouched.
      std::vector<ZRPointF> corners;
      corners.reserve(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        if (!Read(params, i + 2, ZRMessageParams::kPointF, &value)) return kZRBadArgumentErr;
        corners.push_back(value->zrPointFValue());
      }
      mCorners = std::move(corners);
      mClosed = true;
      return 0;
    }
    case ZRFourCharCode("clrp"):
      mCorners.clear();
      mClosed = false;
      // The close-ready flag is dropped without a message to the handler. The next pointer move
      // starts comparing from false.
      mCloseReady = false;
      return 0;
    case ZRFourCharCode("gpol"): {
      auto* corners = PointedRecord<std::vector<ZRPointF>>(params);
      if (!corners) return kZRBadArgumentErr;
      *corners = mCorners;
      return 0;
    }
    default:
      return kZRBadArgumentErr;
  }
}

int32_t CPreviewOverlay::CloneMessage(ZRMessageParams* params) {
  ZRVariant* value = nullptr;
  switch (params->GetCode()) {
    case ZRFourCharCode("sTLA"):
      if (!Read(params, 0, ZRMessageParams::kInt32, &value)) return kZRBadArgumentErr;
      mTargetLayer = value->int32Value();
      return 0;
    case ZRFourCharCode("rAST"):
      // State 0 means no source, 1 a source picked and waiting for a stroke, 3 an offset fixed by
      // that stroke. The old source point is not erased, but Draw leaves it out while the state is
      // 0.
      mAnchorState = 0;
      mAnchorVector = ZRPoint{0, 0};
      return 0;
    case ZRFourCharCode("gAST"):
      params->SetResult(ZRVariant(static_cast<int>(mAnchorState)));
      return 0;
    case ZRFourCharCode("gAVC"):
      params->SetResult(ZRVariant(mAnchorVector));
      return 0;
    case ZRFourCharCode("sOPA"):
      if (!Read(params, 0, ZRMessageParams::kFloat, &value)) return kZRBadArgumentErr;
      mCloneOpacity = std::clamp(value->floatValue(), 0.0f, 1.0f);
      return 0;
    case ZRFourCharCode("sSIZ"):
      if (!Read(params, 0, ZRMessageParams::kInt32, &value)) return kZRBadArgumentErr;
      // The size is kept within 1 to 500, so 0 becomes 1 and 900 becomes 500.
      mBrushSize = std::clamp(value->int32Value(), 1, 500);
      return 0;
    default:
      return kZRBadArgumentErr;
  }
}

// ---- Input -----------------------------------------------------------------------------------------

bool CPreviewOverlay::TransformBox(ZRPointF corners[4]) const {
  // The lookup uses find because this method is const and the index operator would insert a
  // missing entry.
  const auto option = mOptions.find(ZRFourCharCode("ETRm"));
  if (mType != kZRPreviewOverlayTransform || option == mOptions.end() || !option->second) return false;
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!(mSize.width > 0.0f) || !(mSize.height > 0.0f)) return false;
  const ZROrientation& o = mOrientation;
  const ZRAffineTransform t =
      ZRAffineTransformMake(o.angle, o.scaleX, o.scaleY, o.centerX, o.centerY, o.offsetX, o.offsetY);
  // The corners run round the box: top left, top right, bottom right, bottom left. HitTransformBox
  // and DrawTransformBox depend on this order, since both take corner i and corner i + 1 as an
  // edge.
  const ZRPointF layer[4] = {{0.0f, 0.0f}, {mSize.width, 0.0f}, {mSize.width, mSize.height}, {0.0f, mSize.height}};
  for (int i = 0; i < 4; ++i) {
    corners[i] = ZRAffineTransformTransformPointF(layer[i], t);
    // One corner that overflows or is NaN discards the whole box. The output may be partly filled
    // by then, so callers must use it only when the result is true.
    if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return false;
  }
  return true;
}

// The corners are converted to local pixels before testing, so the reach of a handle is the same
// on screen at any zoom.
ZRCropOverlayGripper CPreviewOverlay::HitTransformBox(CPreviewView* view, ZRPointF local) const {
  ZRPointF canvas[4];
  if (!TransformBox(canvas)) return kZRGripperNone;
  ZRPointF c[4];  // top left, top right, bottom right, bottom left, in local pixels
  for (int i = 0; i < 4; ++i) ZRPreviewViewCanvasToLocalPoint(view, canvas[i], &c[i]);
  const auto middle = [](ZRPointF a, ZRPointF b) { return ZRPointF{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f}; };
  const struct {
    ZRPointF at;
    ZRCropOverlayGripper code;
  } handles[] = {{c[0], kZRGripperTopLeft},           {c[1], kZRGripperTopRight},
                 {c[3], kZRGripperBottomLeft},        {c[2], kZRGripperBottomRight},
                 {middle(c[0], c[1]), kZRGripperTopCenter}, {middle(c[3], c[2]), kZRGripperBottomCenter},
                 {middle(c[0], c[3]), kZRGripperCenterLeft}, {middle(c[1], c[2]), kZRGripperCenterRight}};
  // Handles are tested before the inside, because their reach extends into the box. On a tiny box
  // where several are within reach the table order decides, and corners come before edge middles.
  for (const auto& handle : handles)
    if (Distance(handle.at, local) <= kHandleReach) return handle.code;
  // Inside the (possibly turned) box: the same side of each of its edges, taken in order.
  bool inside = true;
  float sign = 0.0f;
  for (int i = 0; i < 4 && inside; ++i) {
    const ZRPointF a = c[i], b = c[(i + 1) % 4];
    // The sign tells on which side of the edge the point lies. For a box from (0,0) to (10,10),
    // the point (5,5) gives 50 on the first two edges, while (15,5) gives 50 and then -50 and is
    // therefore outside.
    const float cross = (b.x - a.x) * (local.y - a.y) - (b.y - a.y) * (local.x - a.x);
    // Zero means the point is exactly on the line through this edge, which decides nothing, so the
    // other edges settle it.
    if (cross == 0.0f) continue;
    // The first nonzero sign becomes the reference, with no fixed direction expected. A mirrored
    // layer reverses the order of its corners, and this still finds its inside.
    if (sign == 0.0f) sign = cross;
    else if ((cross > 0.0f) != (sign > 0.0f)) inside = false;
  }
  // Outside the box the pointer turns the layer: the rotation area, code 0.
  return inside ? kZRGripperDragBody : static_cast<ZRCropOverlayGripper>(0);
}

void CPreviewOverlay::DrawTransformBox(CPreviewView* view, ZRPreviewOverlayDrawer* drawer) const {
  ZRPointF canvas[4];
  if (!TransformBox(canvas)) return;
  ZRPointF c[4];
  for (int i = 0; i < 4; ++i) ZRPreviewViewCanvasToLocalPoint(view, canvas[i], &c[i]);
  drawer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawer->setLineWidth(1.0f);
  drawer->strokePolygon(c, 4, true);
  const float s = kHandleReach;
  // Each pass draws one corner and the middle of the edge that follows it, so four passes give all
  // eight handles. A square reaches 3 pixels from its centre, less than the 6 within which
  // HitTransformBox accepts a press.
  for (int i = 0; i < 4; ++i) {
    const ZRPointF a = c[i], b = c[(i + 1) % 4];
    const ZRPointF middle{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    drawer->fillRect(ZRRectF{a.x - s / 2, a.y - s / 2, s, s});
    drawer->fillRect(ZRRectF{middle.x - s / 2, middle.y - s / 2, s, s});
  }
}

ZRCropOverlayGripper CPreviewOverlay::HitGripper(CPreviewView* view, ZRPointF local) const {
  ZRPointF box[4];
  // When the transform box is switched on and valid it takes precedence, and the box in mScene is
  // not tested. The corners obtained here serve only as that check, as HitTransformBox computes
  // its own.
  if (TransformBox(box)) return HitTransformBox(view, local);
  const ZRRectF r = mScene.rect;
  if (r.width <= 0.0f || r.height <= 0.0f) return kZRGripperNone;
  ZRPointF tl{0.0f, 0.0f}, br{0.0f, 0.0f};
  // Two opposite corners are enough, because this box is not turned. The other handles are
  // combinations of their coordinates and midpoints.
  ZRPreviewViewCanvasToLocalPoint(view, ZRPointF{r.x, r.y}, &tl);
  ZRPreviewViewCanvasToLocalPoint(view, ZRPointF{r.x + r.width, r.y + r.height}, &br);
  const float mx = (tl.x + br.x) / 2.0f, my = (tl.y + br.y) / 2.0f;
  const struct {
    ZRPointF at;
    ZRCropOverlayGripper code;
  } handles[] = {{{tl.x, tl.y}, kZRGripperTopLeft},    {{br.x, tl.y}, kZRGripperTopRight},
                 {{tl.x, br.y}, kZRGripperBottomLeft}, {{br.x, br.y}, kZRGripperBottomRight},
                 {{mx, tl.y}, kZRGripperTopCenter},    {{mx, br.y}, kZRGripperBottomCenter},
                 {{tl.x, my}, kZRGripperCenterLeft},   {{br.x, my}, kZRGripperCenterRight}};
  for (const auto& handle : handles)
    if (Distance(handle.at, local) <= kHandleReach) return handle.code;
  if (local.x > tl.x && local.x < br.x && local.y > tl.y && local.y < br.y) return kZRGripperDragBody;
  // Away from the box the crop tool offers rotation, while the transform tool reports no gripper.
  // EditBox treats the latter as the start of a new box.
  return mType == kZRPreviewOverlayCrop ? kZRGripperRotate : kZRGripperNone;
}

// The trim box: a press outside it (or with no box yet) starts a new box at the point; a
// press on a handle moves that corner or edge, inside it moves the whole box. The box stays
// on the canvas.
void CPreviewOverlay::EditBox(CPreviewView* view, uint32_t code) {
  ZRPreviewScene canvas{};
  ZRPreviewViewGetCanvasScene(view, &canvas);
  const float width = canvas.rect.width, height = canvas.rect.height;
  const auto clampX = [width](float x) { return std::clamp(x, 0.0f, width); };
  const auto clampY = [height](float y) { return std::clamp(y, 0.0f, height); };
  // The pointer may leave the canvas during a drag, so its position is limited first. Each edge or
  // corner taken from it below is then on the canvas too.
  const ZRPointF at{clampX(mLastCanvas.x), clampY(mLastCanvas.y)};
  if (code == kZRMessageMouseDown) {
    // A press only records the grip, the starting box and the point. mScene is left alone until
    // the first drag, so a plain click outside does not destroy the existing box.
    const bool hasBox = mScene.rect.width > 0 && mScene.rect.height > 0;
    mBoxGrip = hasBox ? HitGripper(view, mLastLocal) : kZRGripperNone;
    mBoxStart = hasBox ? mScene.rect : ZRRectF{at.x, at.y, 0.0f, 0.0f};
    mBoxPress = at;
    return;
  }
  if (code != kZRMessageMouseDrag || !mPointerDown) return;
  // Each drag is worked out afresh from the box at the press and not from the last result. Errors
  // do not add up, and moving the pointer back restores the earlier box.
  float left = mBoxStart.x, top = mBoxStart.y, right = mBoxStart.x + mBoxStart.width,
        bottom = mBoxStart.y + mBoxStart.height;
  switch (mBoxGrip) {
    case kZRGripperDragBody: {
      // The shift is limited so that the box stops at the canvas edge with its size intact. On a
      // canvas 100 wide, a box from 20 to 60 dragged by 60 may move only 40 and ends at 60 to 100.
      const float dx = std::clamp(at.x - mBoxPress.x, -left, width - right);
      const float dy = std::clamp(at.y - mBoxPress.y, -top, height - bottom);
      left += dx, right += dx, top += dy, bottom += dy;
      break;
    }
    case kZRGripperTopLeft: left = at.x, top = at.y; break;
    case kZRGripperTopRight: right = at.x, top = at.y; break;
    case kZRGripperBottomLeft: left = at.x, bottom = at.y; break;
    case kZRGripperBottomRight: right = at.x, bottom = at.y; break;
    case kZRGripperTopCenter: top = at.y; break;
    case kZRGripperBottomCenter: bottom = at.y; break;
    case kZRGripperCenterLeft: left = at.x; break;
    case kZRGripperCenterRight: right = at.x; break;
    default:  // a new box from the press to the pointer
      left = mBoxPress.x, top = mBoxPress.y, right = at.x, bottom = at.y;
      break;
  }
  // A handle may be pulled across the opposite side, so the edges are put in order again. A left
  // edge dragged to 80 with the right edge at 60 gives x 60 and width 20, never a negative width.
  mScene.rect = ZRRectF{std::min(left, right), std::min(top, bottom), std::fabs(right - left), std::fabs(bottom - top)};
  mScene.magX = mScene.magY = 1.0f;
}

// A click zooms in one step about the clicked point (out with Alt held), unless empty
// marquees are to be ignored; a marquee shows the canvas part it framed as large as the
// view allows.
void CPreviewOverlay::ZoomOnRelease(CPreviewView* view) {
  const float width = std::fabs(mLastLocal.x - mMarqueeStart.x), height = std::fabs(mLastLocal.y - mMarqueeStart.y);
  // Both sides must be under 6 pixels to count as a click. A thin marquee of 40 by 2 is still a
  // marquee.
  if (width < kHandleReach && height < kHandleReach) {
    if (mIgnoreEmptyMarquee) return;
    const int32_t x = static_cast<int32_t>(std::lround(mLastLocal.x)), y = static_cast<int32_t>(std::lround(mLastLocal.y));
    if (mAltHeld) ZRPreviewViewZoomOut(view, x, y);
    else ZRPreviewViewZoomIn(view, x, y);
    return;
  }
  ZRPointF a{0.0f, 0.0f}, b{0.0f, 0.0f};
  ZRPreviewViewLocalToCanvasPoint(view, mMarqueeStart, &a);
  ZRPreviewViewLocalToCanvasPoint(view, mLastLocal, &b);
  // The marquee can be drawn in any direction, hence the minimum and maximum. Rounding outwards
  // keeps every canvas pixel it touched: 10.2 to 19.1 becomes 10 to 20, a width of 10.
  const int32_t left = static_cast<int32_t>(std::floor(std::min(a.x, b.x)));
  const int32_t top = static_cast<int32_t>(std::floor(std::min(a.y, b.y)));
  const int32_t right = static_cast<int32_t>(std::ceil(std::max(a.x, b.x)));
  const int32_t bottom = static_cast<int32_t>(std::ceil(std::max(a.y, b.y)));
  ZRPreviewViewZoomToRect(view, left, top, right - left, bottom - top, ZRPreviewViewGetScreenMag(view));
}

void CPreviewOverlay::Input(CPreviewView* view, ZRMessageParams* params) {
  // The messages sent from the cases below can already make the handler release this overlay,
  // before Dispatch at the end takes its own hold. Members are still used after them.
  const CoreRef<CPreviewOverlay> alive = CoreRef<CPreviewOverlay>::Retain(this);
  const uint32_t code = params->GetCode();
  ZRMouse* mouse = MouseOf(params);
  if (mouse) {
    // The view, the position and the button state are recorded before the switch, because EditBox,
    // ZoomOnRelease, DragBug and later bug messages all read them from the members.
    mLastView = view;
    mLastLocal = ZRPointF{static_cast<float>(mouse->point.x), static_cast<float>(mouse->point.y)};
    ZRPreviewViewLocalToCanvasPoint(view, mLastLocal, &mLastCanvas);
    if (code == kZRMessageMouseDown) mPointerDown = true;
    if (code == kZRMessageMouseUp) mPointerDown = false;
  }
  switch (mType) {
    case kZRPreviewOverlayPan:
      // The image follows the pointer: the view's centre moves against the drag.
      if (mouse && code == kZRMessageMouseDown) {
        mDragLast = mLastLocal;
      } else if (mouse && code == kZRMessageMouseDrag && mPointerDown) {
        const int32_t dx = static_cast<int32_t>(std::lround(mLastLocal.x - mDragLast.x));
        const int32_t dy = static_cast<int32_t>(std::lround(mLastLocal.y - mDragLast.y));
        if (dx != 0 || dy != 0) {
          ZRPreviewViewPan(view, -dx, -dy);
          // The reference point advances by the whole pixels that were panned, not to the pointer
          // itself. A drag of 2.6 pans 3 and leaves the reference 0.4 ahead, which the next drag
          // makes up for, so rounding does not build up.
          mDragLast = ZRPointF{mDragLast.x + dx, mDragLast.y + dy};
        }
      }
      break;
    case kZRPreviewOverlayZoom:
      if (ZRPreviewKeyEvent* key = KeyOf(params)) {
        // The Alt state is remembered between messages, as ZoomOnRelease runs on a later pointer
        // event. Any message for this key other than key down clears it.
        if (key->key == kAltKey) mAltHeld = code == kZRMessageKeyDown;
      } else if (mouse && code == kZRMessageMouseDown) {
        mMarqueeStart = mLastLocal;
      } else if (mouse && code == kZRMessageMouseUp) {
        ZoomOnRelease(view);
      }
      break;
    case kZRPreviewOverlayCrop:
    case kZRPreviewOverlayTransform:
      // The gripper is found on moves and presses but not during a drag, so it stays the same
      // until the drag ends. The press is included because it may come without a move before it.
      if (mouse && (code == kZRMessageMouseMove || code == kZRMessageMouseDown)) {
        const ZRCropOverlayGripper gripper = HitGripper(view, mLastLocal);
        // The handler hears of a change only, not of each move over the same handle.
        if (gripper != mGripper) {
          mGripper = gripper;
          // The crop tool reads the code first; the transform and trim tools second.
          if (mType == kZRPreviewOverlayCrop) {
            SendToHandler(kZRMessageGripperChanged, {ZRVariant(static_cast<int>(gripper))});
          } else {
            SendToHandler(kZRMessageGripperChanged, {ZRVariant(mouse->point), ZRVariant(static_cast<int>(gripper))});
          }
        }
      }
      // The transform tool works its box out itself ('ETRm'); for the trim tools the box
      // follows the pointer here.
      if (mouse && mType == kZRPreviewOverlayTransform && !mOptions[ZRFourCharCode("ETRm")]) EditBox(view, code);
      break;
    case kZRPreviewOverlayBug:
      if (mouse) DragBug(code);
      break;
    case kZRPreviewOverlayPolygon:
      if (mouse && code == kZRMessageMouseMove && !mClosed) {
        bool ready = false;
        // Closing needs three corners, and the pointer has to be within 6 local pixels of the
        // first one, whatever the zoom. Moving away again sends the message once more with false.
        if (mCorners.size() >= 3) {
          ZRPointF first{0.0f, 0.0f};
          ZRPreviewViewCanvasToLocalPoint(view, mCorners.front(), &first);
          ready = Distance(first, mLastLocal) <= kHandleReach;
        }
        if (ready != mCloseReady) {
          mCloseReady = ready;
          SendToHandler(kZRMessagePolygonCloseReady, {ZRVariant(ready)});
        }
      }
      break;
    case kZRPreviewOverlayCloneBrush:
      if (ZRPreviewKeyEvent* key = KeyOf(params)) {
        if (key->key == kAltKey) mAltHeld = code == kZRMessageKeyDown;
      } else if (mouse && code == kZRMessageMouseDown) {
        // Alt counts either through its key message or through the modifiers of the click itself.
        // A new pick is allowed in any state and returns it to 1, so the following stroke sets a
        // new offset.
        if (mAltHeld || (mouse->modifiers & (kAltModifier | kControlModifier)) != 0) {
          // The source is picked; the first stroke after it fixes the offset.
          mAnchorPoint = mLastCanvas;
          mAnchorState = 1;
        } else if (mAnchorState == 1) {
          // The vector leads from the stroke to its source. A source at (100,50) and a stroke
          // begun at (130,60) give (-30,-10). State 3 then keeps later strokes from changing it,
          // so they all share this offset.
          mAnchorVector = ZRPoint{static_cast<int32_t>(std::lround(mAnchorPoint.x - mLastCanvas.x)),
                                  static_cast<int32_t>(std::lround(mAnchorPoint.y - mLastCanvas.y))};
          mAnchorState = 3;
        }
      }
      break;
    default:
      break;
  }
  // The message itself goes to the handler for every type and comes last, so a handler that asks
  // for the anchor state or the box sees the values this event has just produced.
  Dispatch(params);
}

// ---- Bugs ------------------------------------------------------------------------------------------

namespace {

// The selector of the selected layer's selected mask, the layer's image size and the
// layer (lent by the model, which the view holds).
struct BugTarget {
  __ZRImagingBugModelSelector* selector = nullptr;
  __ZRPreviewLayer* layer = nullptr;
  ZRSize size{0, 0};
};

// On false the target may be partly filled and must not be used. On true both sides of the size
// are positive, which DragBug relies on when it divides by them.
bool FindBugTarget(CPreviewView* view, BugTarget& target) {
  __ZRPreviewModel* model = ZRPreviewViewGetModel(view);
  target.layer = ZRPreviewModelGetSelectedLayer(model);
  __ZRPreviewMask* mask = ZRPreviewLayerGetSelectedMask(target.layer);
  target.selector = ZRPreviewMaskGetBugModelSelector(mask);
  target.size = ZRPreviewLayerGetSize(target.layer);
  return target.selector && target.size.width > 0 && target.size.height > 0;
}

// Every bug of the selector, in order.
std::vector<__ZRPreviewBugModel*> BugsOf(__ZRImagingBugModelSelector* selector) {
  // The list holds plain pointers and retains nothing, so it is meant for immediate use. DragBug
  // retains the one bug it keeps between events.
  std::vector<__ZRPreviewBugModel*> bugs;
  __ZRImagingBugModelIterator* it = ZRImagingBugModelSelectorCreateBeginIterator(selector);
  // The iterator steps in place (the next one is the same handle), so it is released once,
  // after the walk.
  for (; it && !ZRImagingBugModelSelectorIsEndIterator(selector, it);
       ZRImagingBugModelSelectorGetNextIterator(selector, it))
    bugs.push_back(ZRImagingBugModelSelectorGetModelFromIterator(selector, it));
  if (it) ZRImagingBugModelIteratorRelease(it);
  return bugs;
}

}  // namespace

bool CPreviewOverlay::BugHit(ZRPreviewBugHitRecord& record) const {
  BugTarget target;
  if (!mLastView || !FindBugTarget(mLastView, target)) return false;
  ZRPointF p{0.0f, 0.0f};
  if (ZRPreviewLayerCanvasToImagePoint(target.layer, mLastCanvas, &p) != 0) return false;
  // The reach is converted from screen pixels to image pixels: at a magnification of 0.5 it
  // becomes 12. The lower limit keeps a zero magnification from dividing by zero.
  const float reach = kHandleReach / std::max(1e-6f, ZRPreviewViewGetScreenMag(mLastView));
  const std::vector<__ZRPreviewBugModel*> bugs = BugsOf(target.selector);
  // The last bug lies on top.
  for (auto it = bugs.rbegin(); it != bugs.rend(); ++it) {
    __ZRPreviewBugModel* bug = *it;
    const ZRPointF c = ZRPreviewBugModelGetBugCenterRI(bug);
    // The centre is stored as a fraction of the image size. A centre of (0.5, 0.25) in an image of
    // 400 by 200 lies at (200, 50).
    const ZRPointF center{c.x * target.size.width, c.y * target.size.height};
    const float angle = ZRPreviewBugModelGetRotationAngle(bug);
    const float dx = p.x - center.x, dy = p.y - center.y;
    // The point in the bug's own frame (turned back by its rotation).
    const float u = dx * std::cos(angle) + dy * std::sin(angle);
    const float v = -dx * std::sin(angle) + dy * std::cos(angle);
    // The centre mark is tested first, so even a bug smaller than the reach can be taken by its
    // centre. All parts of an upper bug are tried before any part of a lower one.
    if (std::hypot(dx, dy) <= reach) {
      record = ZRPreviewBugHitRecord{bug, kZRPreviewBugPartCenterMark};
      return true;
    }
    if (ZRPreviewBugModelGetBugShape(bug) == kZRPreviewBugShapeLinear) {
      // For a linear bug only the distance across its line counts. The position along it, u, is
      // not limited, so the band runs through the whole image.
      if (std::fabs(v) <= reach) {
        record = ZRPreviewBugHitRecord{bug, kZRPreviewBugPartBody};
        return true;
      }
      continue;
    }
    const float rx = ZRPreviewBugModelGetHorzRadiusPercent(bug) * target.size.width;
    const float ry = ZRPreviewBugModelGetVertExtentPercent(bug) * target.size.height;
    // Without two positive radii there is no ring or body, and the divisions below would fail.
    // Such a bug can be hit at its centre mark only.
    if (rx <= 0.0f || ry <= 0.0f) continue;
    // In these units the ring lies at exactly 1. Scaling the difference by the smaller radius
    // gives an approximate pixel distance: with radii 100 and 50, a point 104 along the long axis
    // has r 1.04 and counts as 2 pixels away.
    const float r = std::hypot(u / rx, v / ry);
    if (std::fabs(r - 1.0f) * std::min(rx, ry) <= reach) {
      record = ZRPreviewBugHitRecord{bug, kZRPreviewBugPartRing};
      return true;
    }
    if (r < 1.0f) {
      record = ZRPreviewBugHitRecord{bug, kZRPreviewBugPartBody};
      return true;
    }
  }
  return false;
}

// A bug taken by its centre mark or its body follows the pointer: its centre moves by the
// pointer's way since the press, in the layer's image.
void CPreviewOverlay::DragBug(uint32_t code) {
  BugTarget target;
  ZRPointF p{0.0f, 0.0f};
  // Pressing and dragging need a valid position in the image. Releasing the button does not, so a
  // held bug is let go even when the view or the selection has gone.
  const bool placed = mLastView && FindBugTarget(mLastView, target) &&
                      ZRPreviewLayerCanvasToImagePoint(target.layer, mLastCanvas, &p) == 0;
  if (code == kZRMessageMouseDown) {
    // A bug left from a drag whose button release never arrived is given up before a new press is
    // examined.
    if (mDraggedBug) ZRPreviewBugModelRelease(mDraggedBug);
    mDraggedBug = nullptr;
    ZRPreviewBugHitRecord hit{};
    if (!placed || !BugHit(hit) ||
        (hit.part != kZRPreviewBugPartCenterMark && hit.part != kZRPreviewBugPartBody))
      return;
    // The bug is retained because it must outlive this event, and the selector could drop it
    // before the next one.
    mDraggedBug = ZRPreviewBugModelRetain(hit.bugModel);
    mDraggedCentre = ZRPreviewBugModelGetBugCenterRI(hit.bugModel);
    mDragPress = p;
  } else if (code == kZRMessageMouseDrag && mPointerDown && mDraggedBug && placed) {
    // The way since the press is turned into a fraction of the image and added to the starting
    // centre. In an image 400 wide, 40 pixels add 0.1. The result is not limited to 0 to 1, so a
    // centre may leave the image.
    const ZRPointF centre{mDraggedCentre.x + (p.x - mDragPress.x) / static_cast<float>(target.size.width),
                          mDraggedCentre.y + (p.y - mDragPress.y) / static_cast<float>(target.size.height)};
    if (std::isfinite(centre.x) && std::isfinite(centre.y)) ZRPreviewBugModelSetBugCenterRI(mDraggedBug, centre);
  } else if (code == kZRMessageMouseUp && mDraggedBug) {
    ZRPreviewBugModelRelease(mDraggedBug);
    mDraggedBug = nullptr;
  }
}

bool CPreviewOverlay::BugDirection(ZRPreviewBugDirectionRecord& record) const {
  BugTarget target;
  if (!record.bugModel || !mLastView || !FindBugTarget(mLastView, target)) return false;
  ZRPointF p{0.0f, 0.0f};
  // The point in the record is in canvas coordinates and the direction comes out in image pixels,
  // pointing from the centre to the point. An offset of (30,40) has length 50 and gives (0.6,
  // 0.8).
  if (ZRPreviewLayerCanvasToImagePoint(target.layer, record.point, &p) != 0) return false;
  const ZRPointF c = ZRPreviewBugModelGetBugCenterRI(record.bugModel);
  const float dx = p.x - c.x * target.size.width, dy = p.y - c.y * target.size.height;
  const float length = std::hypot(dx, dy);
  // A point exactly on the centre has no direction, and dividing by its length would give NaN.
  if (length <= 0.0f) return false;
  record.direction = ZRVec2F{dx / length, dy / length};
  return true;
}

// ---- Drawing -----------------------------------------------------------------------------------

void CPreviewOverlay::DrawRectangleTool(CPreviewView* view, ZRPreviewOverlayDrawer* drawer) const {
  const ZRRectF r = mScene.rect;
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  ZRPointF tl{0.0f, 0.0f}, br{0.0f, 0.0f};
  ZRPreviewViewCanvasToLocalPoint(view, ZRPointF{r.x, r.y}, &tl);
  ZRPreviewViewCanvasToLocalPoint(view, ZRPointF{r.x + r.width, r.y + r.height}, &br);
  const ZRRectF box{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
  if (mType == kZRPreviewOverlayCrop) {
    // What the crop removes is dimmed.
    const ZRSize viewport = ZRPreviewViewGetViewportSize(view);
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    drawer->setColor(0.0f, 0.0f, 0.0f, 0.5f);
    // The upper and lower bands take the full width, the side bands only the height of the box.
    // They do not overlap, so no area is dimmed twice, and the maximum with 0 handles a box that
    // reaches past the viewport.
    drawer->fillRect(ZRRectF{0.0f, 0.0f, w, std::max(0.0f, box.y)});
    drawer->fillRect(ZRRectF{0.0f, box.y + box.height, w, std::max(0.0f, h - box.y - box.height)});
    drawer->fillRect(ZRRectF{0.0f, box.y, std::max(0.0f, box.x), box.height});
    drawer->fillRect(ZRRectF{box.x + box.width, box.y, std::max(0.0f, w - box.x - box.width), box.height});
  }
  drawer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawer->setLineWidth(1.0f);
  drawer->strokeRect(box);
  // Thirds, or a finer grid when asked.
  const int parts = mDetailedGrid ? 9 : 3;
  drawer->setColor(1.0f, 1.0f, 1.0f, 0.5f);
  for (int i = 1; i < parts; ++i) {
    // The multiplication comes first and is done in floating point. Computing i / parts on its own
    // would be an integer division and give 0 for every line. Three parts make two lines each way,
    // nine make eight.
    const float x = box.x + box.width * i / parts, y = box.y + box.height * i / parts;
    drawer->drawLine(ZRPointF{x, box.y}, ZRPointF{x, box.y + box.height});
    drawer->drawLine(ZRPointF{box.x, y}, ZRPointF{box.x + box.width, y});
  }
  drawer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
  const float s = kHandleReach;
  const float mx = box.x + box.width / 2.0f, my = box.y + box.height / 2.0f;
  // These are the same eight points that HitGripper tests, so a change to one place needs the
  // other to follow.
  const ZRPointF handles[] = {{box.x, box.y}, {mx, box.y}, {box.x + box.width, box.y}, {box.x, my},
                              {box.x + box.width, my}, {box.x, box.y + box.height}, {mx, box.y + box.height},
                              {box.x + box.width, box.y + box.height}};
  for (const ZRPointF& h : handles) drawer->fillRect(ZRRectF{h.x - s / 2, h.y - s / 2, s, s});
  if (mType == kZRPreviewOverlayCrop && mLevelShown) {
    ZRPointF a{0.0f, 0.0f}, b{0.0f, 0.0f};
    ZRPreviewViewCanvasToLocalPoint(view, mStraightenStart, &a);
    ZRPreviewViewCanvasToLocalPoint(view, mStraightenEnd, &b);
    drawer->setColor(1.0f, 1.0f, 0.0f, 1.0f);
    drawer->drawLine(a, b);
  }
}

void CPreviewOverlay::DrawBugs(CPreviewView* view, ZRPreviewOverlayDrawer* drawer) const {
  BugTarget target;
  // The target is looked up in the view being drawn, not in mLastView, so bugs appear in a view
  // the pointer has not entered.
  if (!FindBugTarget(view, target)) return;
  const float mag = ZRPreviewViewGetScreenMag(view);
  drawer->setLineWidth(1.0f);
  for (__ZRPreviewBugModel* bug : BugsOf(target.selector)) {
    const ZRPointF c = ZRPreviewBugModelGetBugCenterRI(bug);
    ZRPointF canvas{0.0f, 0.0f}, local{0.0f, 0.0f};
    ZRPreviewLayerImageToCanvasPoint(target.layer, ZRPointF{c.x * target.size.width, c.y * target.size.height},
                                     &canvas);
    ZRPreviewViewCanvasToLocalPoint(view, canvas, &local);
    drawer->setColor(1.0f, 1.0f, 1.0f, mBugOpacity);
    drawer->strokeRect(ZRRectF{local.x - 3.0f, local.y - 3.0f, 6.0f, 6.0f});
    if (ZRPreviewBugModelGetBugShape(bug) == kZRPreviewBugShapeLinear) {
      const float angle = ZRPreviewBugModelGetRotationAngle(bug);
      // The line has no length of its own, so it extends half the image width, scaled to the
      // screen, to each side of the centre.
      const float reach = 0.5f * target.size.width * mag;
      drawer->drawLine(ZRPointF{local.x - reach * std::cos(angle), local.y - reach * std::sin(angle)},
                       ZRPointF{local.x + reach * std::cos(angle), local.y + reach * std::sin(angle)});
    } else {
      // The radii are fractions of the image size scaled to the screen: 0.1 of a width of 400 at
      // magnification 2 is 80 pixels. The ellipse is passed as its bounding rectangle, hence the
      // doubled values.
      const float rx = ZRPreviewBugModelGetHorzRadiusPercent(bug) * target.size.width * mag;
      const float ry = ZRPreviewBugModelGetVertExtentPercent(bug) * target.size.height * mag;
      drawer->strokeEllipse(ZRRectF{local.x - rx, local.y - ry, 2 * rx, 2 * ry});
    }
  }
}

void CPreviewOverlay::Draw(CPreviewView* view, ZRPreviewOverlayDrawer* drawer) {
  const CoreRef<CPreviewOverlay> alive = CoreRef<CPreviewOverlay>::Retain(this);
  switch (mType) {
    case kZRPreviewOverlayZoom:
      // The marquee belongs to the view that had the last pointer event. Without this test it
      // would also appear in other views that share the overlay.
      if (mPointerDown && mLastView == view) {
        drawer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        drawer->setLineWidth(1.0f);
        drawer->strokeRect(ZRRectF{std::min(mMarqueeStart.x, mLastLocal.x), std::min(mMarqueeStart.y, mLastLocal.y),
                                   std::fabs(mLastLocal.x - mMarqueeStart.x), std::fabs(mLastLocal.y - mMarqueeStart.y)});
      }
      break;
    case kZRPreviewOverlayCrop:
    case kZRPreviewOverlayTransform:
      // Both are called, and each draws nothing when its own box is absent: the first without a
      // positive rectangle in mScene, the second unless 'ETRm' is on with a valid size.
      DrawRectangleTool(view, drawer);
      DrawTransformBox(view, drawer);
      break;
    case kZRPreviewOverlayBug:
      DrawBugs(view, drawer);
      break;
    case kZRPreviewOverlayPolygon:
      if (!mCorners.empty()) {
        std::vector<ZRPointF> local(mCorners.size());
        for (size_t i = 0; i < mCorners.size(); ++i) ZRPreviewViewCanvasToLocalPoint(view, mCorners[i], &local[i]);
        drawer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        drawer->setLineWidth(1.0f);
        drawer->strokePolygon(local.data(), static_cast<int32_t>(local.size()), mClosed);
      }
      break;
    case kZRPreviewOverlayCloneBrush:
      // The cross marks the source from the moment it is picked until 'rAST', and so stays visible
      // during the strokes.
      if (mAnchorState != 0) {
        ZRPointF a{0.0f, 0.0f};
        ZRPreviewViewCanvasToLocalPoint(view, mAnchorPoint, &a);
        drawer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
        drawer->setLineWidth(1.0f);
        drawer->drawLine(ZRPointF{a.x - 5.0f, a.y}, ZRPointF{a.x + 5.0f, a.y});
        drawer->drawLine(ZRPointF{a.x, a.y - 5.0f}, ZRPointF{a.x, a.y + 5.0f});
      }
      break;
    default:
      break;
  }
  // The overlay's own marks are drawn first, so whatever the handler draws lies on top of them.
  // Without a handler the context and message are not built.
  if (!mHandler) return;
  const CoreRef<ZRPreviewOverlayDrawContext> context =
      CoreRef<ZRPreviewOverlayDrawContext>::Adopt(new ZRPreviewOverlayDrawContext(drawer, view));
  const CoreRef<ZRMessageParams> message = CoreRef<ZRMessageParams>::Adopt(new ZRMessageParams(kZRMessageDraw));
  message->AddParam(ZRVariant(static_cast<CBaseCore*>(context.get())));
  Dispatch(message.get());
}

// ---- Flat interface ------------------------------------------------------------------------------

__ZRPreviewOverlay* ZRPreviewOverlayCreateWithType(ZRPreviewOverlayType type) try {
  // Only known types are created, since Message, Input and Draw choose their behaviour by this
  // value. Any other number is logged and gives null, which callers have to check for.
  switch (type) {
    case kZRPreviewOverlayPan:
    case kZRPreviewOverlayZoom:
    case kZRPreviewOverlayCustom:
    case kZRPreviewOverlayCrop:
    case kZRPreviewOverlayTransform:
    case kZRPreviewOverlayBug:
    case kZRPreviewOverlayPolygon:
    case kZRPreviewOverlayCloneBrush:
      return new CPreviewOverlay(type);
    default:
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return nullptr;
  }
}
ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewOverlay* ZRPreviewOverlayRetain(__ZRPreviewOverlay* overlay) {
  // Both counts go up together, and ZRPreviewOverlayRelease lowers both. Calling AddRef alone
  // would keep the object alive but not its handler.
  if (!overlay) return nullptr;
  overlay->AddRef();
  overlay->RetainOwner();
  return overlay;
}

void ZRPreviewOverlayRelease(__ZRPreviewOverlay* overlay) {
  if (!overlay) return;
  // The owner count goes first, while this reference still keeps the object alive. In the other
  // order Release could destroy it before ReleaseOwner detaches the views.
  overlay->ReleaseOwner();
  overlay->Release();
}

ZRPreviewOverlayType ZRPreviewOverlayGetType(__ZRPreviewOverlay* overlay) { return overlay ? overlay->Type() : 0; }

int32_t ZRPreviewOverlayInit(__ZRPreviewOverlay* overlay, CFStringRef id, __ZRPreviewView* view,
                             ZRPreviewOverlayMessageHandler handler, void* user) try {
  ZR_IMAGING_REQUIRE(overlay, kZRBadArgumentErr);
  // The handler is set before the view learns of the overlay, so a message sent during
  // registration already reaches it. Without a view only the handler is set and the result is 0.
  overlay->SetHandler(id, handler, user);
  return view ? view->Register(overlay) : 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewOverlaySetMessageHandler(__ZRPreviewOverlay* overlay, CFStringRef id,
                                          ZRPreviewOverlayMessageHandler handler, void* user) try {
  ZR_IMAGING_REQUIRE(overlay, kZRBadArgumentErr);
  // The views stay registered, so the handler can be replaced while the overlay is in use.
  overlay->SetHandler(id, handler, user);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewOverlaySendMessage(__ZRPreviewOverlay* overlay, ZRMessageParams* params) try {
  ZR_IMAGING_REQUIRE(overlay, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(params, kZRBadArgumentErr);
  // The hold lasts until Message has returned, since its code goes on using the members and writes
  // its answer at the end.
  const CoreRef<CPreviewOverlay> alive = CoreRef<CPreviewOverlay>::Retain(overlay);
  return overlay->Message(params);
}
ZR_IMAGING_CATCH_RESULT

bool ZRPreviewOverlayIsEnabled(__ZRPreviewOverlay* overlay) { return overlay && overlay->enabled; }
// A null overlay counts as not visible, so callers need no check of their own.
bool ZRPreviewOverlayIsVisible(__ZRPreviewOverlay* overlay) { return overlay && overlay->visible; }

int32_t ZRPreviewOverlaySetEnabled(__ZRPreviewOverlay* overlay, bool enabled) {
  ZR_IMAGING_REQUIRE(overlay, kZRBadArgumentErr);
  // Only the flag is stored. Input does not look at it, so any filtering has to happen before
  // Input is called.
  overlay->enabled = enabled;
  return 0;
}

int32_t ZRPreviewOverlaySetVisible(__ZRPreviewOverlay* overlay, bool visible) {
  ZR_IMAGING_REQUIRE(overlay, kZRBadArgumentErr);
  // Draw does not test this flag either, and setting it asks no view to redraw.
  overlay->visible = visible;
  return 0;
}

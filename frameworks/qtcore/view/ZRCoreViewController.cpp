/*
 * Turns a picture provider, a magnification and a centre into the pictures a view shows. Changes
 * of size, zoom, centre or display mode meet in geometryChanged(), which clamps the centre, moves
 * the pictures already there and asks for new ones. Requests carry a generation number for their
 * part, and deliver() drops a result whose number is no longer current, so a slow render cannot
 * replace a newer one. Coordinates come as view pixels, as world (picture pixels at 100 %) and as
 * RI, where 0 to 1 spans the picture. Mouse, key and tablet events are offered to the tool layers
 * from the top one down.
 */
#include <ZRQtView/ZRCoreViewController.h>

#include "ZRCoreViewRenderJob.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtStack/ZRCoreViewDataProvider.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRCoreViewRender.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>
#include <ZRQtView/ZRCoreViewZoomStopMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The stand-in is this many halvings of the render magnification below it (1/64 of the
// pixels), unless that leaves fewer than kMinStandInPixels across the region.
constexpr int kStandInLevels = 3;
constexpr double kMinStandInPixels = 48.0;

enum MouseKind { kPress, kMove, kRelease };

// The whole pixels at `mag` that cover a region; edges within a thousandth of a pixel of
// a whole one count as on it (float products such as 2000 x 0.2 land just past it).
ZRRect pixelRectAt(ZRRectF world, ZRRectF picture, float mag) {
  // Without the slack, a right edge of 2000 at 0.2 comes out as about 400.000006 and ceil would
  // give 401, a column the image does not have. The result counts from the picture's top left
  // corner.
  constexpr double kSlack = 1e-3;
  const double left = std::floor((double(world.x) - picture.x) * mag + kSlack);
  const double top = std::floor((double(world.y) - picture.y) * mag + kSlack);
  const double right = std::ceil((double(world.x) + world.width - picture.x) * mag - kSlack);
  const double bottom = std::ceil((double(world.y) + world.height - picture.y) * mag - kSlack);
  return ZRRect{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

ZRRectF intersect(ZRRectF a, ZRRectF b) {
  const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const float right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  // Areas that do not overlap, or only touch, give an all-zero rectangle, so callers need to test
  // only width and height.
  if (right <= left || bottom <= top) return ZRRectF{0, 0, 0, 0};
  return ZRRectF{left, top, right - left, bottom - top};
}

ZRRect intersect(ZRRect a, ZRRect b) {
  const int64_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  // The sums are 64-bit, since x + width may pass the int32 limit.
  const int64_t right = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (right <= left || bottom <= top) return ZRRect{0, 0, 0, 0};
  return ZRRect{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

// Guards setDisplayMode(): parts() would take an unknown value for the single view.
bool isKnownDisplayMode(ZRCoreViewDisplayMode mode) {
  return mode == kZRCoreViewDisplaySingle || mode == kZRCoreViewDisplaySideBySideH ||
         mode == kZRCoreViewDisplaySplitH || mode == kZRCoreViewDisplaySideBySideV ||
         mode == kZRCoreViewDisplaySplitV;
}

}  // namespace

ZRCoreViewController::ZRCoreViewController(QObject* parent)
    : QObject(parent), mChannel(std::make_shared<zrview::RenderChannel>()) {
  qRegisterMetaType<ZRRectF>("ZRRectF");
  qRegisterMetaType<ZRPointF>("ZRPointF");
  // The input signals may be connected queued, or watched.
  qRegisterMetaType<QEvent*>("QEvent*");
  qRegisterMetaType<QMouseEvent*>("QMouseEvent*");
  qRegisterMetaType<QKeyEvent*>("QKeyEvent*");
  qRegisterMetaType<QWheelEvent*>("QWheelEvent*");
  // The requests share the channel, so its counters stay valid for one that outlives the
  // controller.
  mChannel->controller = this;
  // This layer lasts as long as the controller; the one for the before part exists only while the
  // display mode has two parts.
  mPictureLayers[kAfterPart] = new ZRCoreViewLayer(QStringLiteral("picture"));
}

ZRCoreViewController::~ZRCoreViewController() {
  // Requests still running find no controller and end quietly.
  mChannel->generation[0].fetch_add(1);
  mChannel->generation[1].fetch_add(1);
  // Ending the link calls setView(nullptr), which takes the layers out of the view. That needs
  // this object's references, so it comes before the releases.
  if (mView && mView->delegate() == this) mView->setDelegate(nullptr);
  for (ZRCoreViewLayer* layer : mPictureLayers)
    if (layer) layer->Release();
  for (ZRCoreViewLayer* layer : mToolLayers) layer->Release();
  if (mProvider) mProvider->Release();
}

bool ZRCoreViewController::isWheelStep(const QWheelEvent* event) {
  if (!event) return false;
  switch (event->phase()) {
    case Qt::NoScrollPhase:
    case Qt::ScrollUpdate:
    case Qt::ScrollMomentum:
      return true;
    // The begin and end of a touch pad gesture only frame its updates and are not steps
    // themselves.
    default:
      return false;
  }
}

// ---- The view and the provider ------------------------------------------------------------

ZRCoreView* ZRCoreViewController::view() const { return mView.data(); }

// Also called by the view from setDelegate(), so the link can be made or ended from either side.
// Null detaches the present view.
void ZRCoreViewController::setView(ZRCoreView* view) {
  if (view == mView.data()) return;
  if (ZRCoreView* old = mView.data()) {
    for (ZRCoreViewLayer* layer : mPictureLayers)
      if (layer) old->removeLayer(layer);
    for (ZRCoreViewLayer* layer : mToolLayers) old->removeLayer(layer);
    mView = nullptr;
    // The old view's delegate goes last, so it calls back with null into a controller
    // that no longer holds it.
    if (old->delegate() == this) old->setDelegate(nullptr);
  }
  if (!view) return;
  // Stored before setDelegate(), so that the nested call finds the same view and ends at the first
  // check.
  mView = view;
  if (view->delegate() != this) {
    view->setDelegate(this);  // calls setView(view) again, which returns above
  }
  view->setBackgroundColor(mBackground);
  syncPictureLayers();
  // Tool layers are added after the pictures and in list order, so the last one lies on top.
  for (ZRCoreViewLayer* layer : mToolLayers) {
    layer->attach(view, this);
    view->addLayer(layer);
  }
  // Comes last because a new size starts layout and rendering, which need the layers in place.
  setViewSize(view->sizeInPixels());
}

void ZRCoreViewController::setDataProvider(ZRCoreViewDataProvider* provider, bool reset) {
  // The new provider is referenced before the old one is released, so that passing the present one
  // again cannot destroy it in between.
  if (provider) provider->AddRef();
  if (mProvider) mProvider->Release();
  mProvider = provider;
  if (reset) {
    // Magnification 0 stands for fit: screenMag() then works out the factor at each call, so it
    // follows the size of the view and the picture.
    mMag = 0.0f;
    mCenterRI = ZRPointF{0.5f, 0.5f};
  }
  // The pictures on show came from the old provider; they must not stay until the new render
  // arrives.
  clearPictures();
  geometryChanged();
}

void ZRCoreViewController::setViewSize(QSize pixels) {
  if (pixels == mViewSize) return;
  mViewSize = pixels;
  geometryChanged();
}

// Besides telling whether there is something to show, this guards the divisions by the picture's
// width and height in the conversions below.
bool ZRCoreViewController::hasPicture() const {
  const ZRRectF rect = pictureRect();
  return mProvider && mProvider->imageLoaded() && rect.width > 0 && rect.height > 0;
}

ZRRectF ZRCoreViewController::pictureRect() const {
  return mProvider ? mProvider->filteredImageRectAt100() : ZRRectF{0, 0, 0, 0};
}

// ---- Parts of the view ---------------------------------------------------------------------

QVector<ZRCoreViewController::Part> ZRCoreViewController::parts() const {
  // The viewport is the area a part is clipped to, the mapping the area its picture is centred in.
  // Side by side uses one half for both, so the two halves show the same region. Split maps both
  // parts to the whole view, so the halves join into one picture. The position in the returned
  // list is the part number, so the order matters.
  const int w = std::max(mViewSize.width(), 0), h = std::max(mViewSize.height(), 0);
  const QRect whole(0, 0, w, h);
  // With an odd width the spare pixel goes to the right half: 801 splits into 400 and 401.
  const QRect left(0, 0, w / 2, h), right(w / 2, 0, w - w / 2, h);
  const QRect top(0, 0, w, h / 2), bottom(0, h / 2, w, h - h / 2);
  switch (mDisplayMode) {
    case kZRCoreViewDisplaySideBySideH:
      return {Part{right, right, false}, Part{left, left, true}};
    case kZRCoreViewDisplaySideBySideV:
      return {Part{bottom, bottom, false}, Part{top, top, true}};
    case kZRCoreViewDisplaySplitH:
      return {Part{right, whole, false}, Part{left, whole, true}};
    case kZRCoreViewDisplaySplitV:
      return {Part{bottom, whole, false}, Part{top, whole, true}};
    default:
      return {Part{whole, whole, false}};
  }
}

int ZRCoreViewController::partIndexAt(ZRPointF pix) const {
  const QVector<Part> all = parts();
  for (int i = 0; i < all.size(); ++i) {
    const QRect& r = all[i].viewport;
    if (pix.x >= r.x() && pix.y >= r.y() && pix.x < r.x() + r.width() && pix.y < r.y() + r.height()) return i;
  }
  // A point outside the view, as in a drag that has left it, counts as in the after part, so the
  // result is a valid index into parts().
  return kAfterPart;
}

// Gives the view pixel on which world point (0, 0) falls. With a mapping 800 wide, a picture 2000
// wide at x 0, centre 0.5 and magnification 0.2, that is 400 - 1000 * 0.2 = 200.
ZRPointF ZRCoreViewController::originInPart(const Part& part) const {
  const ZRRectF picture = pictureRect();
  const double mag = screenMag();
  const double centerX = double(picture.x) + double(picture.width) * mCenterRI.x;
  const double centerY = double(picture.y) + double(picture.height) * mCenterRI.y;
  // Whole pixels, so that at 100 % a picture pixel is a view pixel.
  return ZRPointF{float(std::floor(part.mapping.x() + part.mapping.width() / 2.0 - centerX * mag + 0.5)),
                  float(std::floor(part.mapping.y() + part.mapping.height() / 2.0 - centerY * mag + 0.5))};
}

// ---- Magnification --------------------------------------------------------------------------

void ZRCoreViewController::setMagnification(float mag) {
  if (!std::isfinite(mag) || mag < 0.0f) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // 0 passes through as fit and must not be clamped, which would turn it into the smallest real
  // magnification.
  mMag = mag == 0.0f ? 0.0f : std::clamp(mag, ZRCoreViewZoomStopMgr::kMinMag, ZRCoreViewZoomStopMgr::kMaxMag);
  geometryChanged();
}

float ZRCoreViewController::screenMag() const { return mMag > 0.0f ? mMag : calcFitMag(); }

float ZRCoreViewController::calcFitMag() const {
  const ZRRectF picture = pictureRect();
  const QRect mapping = parts().first().mapping;
  // Without a picture or room the answer is 1, which keeps later divisions by the magnification
  // valid.
  if (!hasPicture() || mapping.width() <= 0 || mapping.height() <= 0) return 1.0f;
  const float fit = std::min(mapping.width() / picture.width, mapping.height() / picture.height);
  // Fit does not enlarge: a picture of 400 x 300 in a view of 800 x 600 gets 1, not 2.
  return std::clamp(fit, ZRCoreViewZoomStopMgr::kMinMag, 1.0f);
}

float ZRCoreViewController::calcFillMag() const {
  const ZRRectF picture = pictureRect();
  const QRect mapping = parts().first().mapping;
  if (!hasPicture() || mapping.width() <= 0 || mapping.height() <= 0) return 1.0f;
  // The larger ratio leaves no gap on either axis, and unlike fit it may enlarge: 1000 x 500 in
  // 800 x 600 gives the larger of 0.8 and 1.2, so 1.2 before clamping.
  const float fill = std::max(mapping.width() / picture.width, mapping.height() / picture.height);
  return std::clamp(fill, ZRCoreViewZoomStopMgr::kMinMag, ZRCoreViewZoomStopMgr::kMaxMag);
}

QSize ZRCoreViewController::calcMaxViewSize() const {
  const QRect viewport = parts().first().viewport;
  // What counts is the visible piece of the picture in the first part, not the part itself;
  // background around the picture is left out.
  const ZRRectF shown = intersect(photoRectInView(), ZRRectF{float(viewport.x()), float(viewport.y()),
                                                             float(viewport.width()), float(viewport.height())});
  return QSize(int(std::lround(shown.width)), int(std::lround(shown.height)));
}

void ZRCoreViewController::zoomIn() {
  const float next = ZRCoreViewZoomStopMgr::sharedInstance()->nextZoomInMag(screenMag());
  setMagnification(next);
}

void ZRCoreViewController::zoomOut() {
  const float next = ZRCoreViewZoomStopMgr::sharedInstance()->nextZoomOutMag(screenMag());
  // A step that lands at or below fit becomes fit itself, with 0.1 % of slack for float rounding:
  // with a fit of 0.3, a stop at 0.25 gives 0. The picture then follows later changes of the
  // view's size.
  setMagnification(next <= calcFitMag() * 1.001f ? 0.0f : next);
}

void ZRCoreViewController::zoomToFit() {
  // The fields are set directly, so that zoom and centre change together and cause one layout and
  // one round of requests.
  mMag = 0.0f;
  mCenterRI = ZRPointF{0.5f, 0.5f};
  geometryChanged();
}

void ZRCoreViewController::zoomToMag(float mag, ZRPointF fixedPointPix) {
  if (!std::isfinite(mag) || mag < 0.0f) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // The old magnification and the picture point under the fixed pixel must be read before mMag
  // changes, since both depend on it.
  const float fromMag = screenMag();
  const ZRPointF fixedRI = worldToRI(localToWorld(fixedPointPix), 1.0f);
  mMag = mag == 0.0f ? 0.0f : std::clamp(mag, ZRCoreViewZoomStopMgr::kMinMag, ZRCoreViewZoomStopMgr::kMaxMag);
  // screenMag() is asked again instead of using `mag`, because 0 has to become the real fit factor
  // here.
  mCenterRI = calcZoomCenterRIFromFixedPointRI(fixedRI, fromMag, screenMag());
  geometryChanged();
}

ZRPointF ZRCoreViewController::calcZoomCenterRIFromFixedPointRI(ZRPointF fixedRI, float fromMag, float toMag) const {
  if (!(fromMag > 0.0f) || !(toMag > 0.0f)) return mCenterRI;
  // The distance from the fixed point to the centre changes by fromMag / toMag. With the fixed
  // point at 0.7, the centre at 0.5 and a zoom from 1 to 2, the new centre is 0.7 - 0.2 * 0.5 =
  // 0.6.
  const float keep = fromMag / toMag;
  return ZRPointF{fixedRI.x - (fixedRI.x - mCenterRI.x) * keep, fixedRI.y - (fixedRI.y - mCenterRI.y) * keep};
}

// ---- Centre and region ------------------------------------------------------------------------

ZRPointF ZRCoreViewController::clampedCenter(ZRPointF centerRI) const {
  if (!hasPicture()) return ZRPointF{0.5f, 0.5f};
  const ZRRectF picture = pictureRect();
  const QRect mapping = parts().first().mapping;
  const float mag = screenMag();
  // `extent` is the picture's size on screen, `room` the space for it. A picture that fits is
  // centred. A larger one keeps its centre far enough from the edges that no gap opens: extent
  // 2000 and room 800 give half = 0.2 and a range of 0.2 to 0.8.
  auto clampAxis = [](float value, float extent, float room) {
    if (!std::isfinite(value)) return 0.5f;
    if (extent <= room) return 0.5f;
    const float half = room / (2.0f * extent);
    return std::clamp(value, half, 1.0f - half);
  };
  return ZRPointF{clampAxis(centerRI.x, picture.width * mag, float(mapping.width())),
                  clampAxis(centerRI.y, picture.height * mag, float(mapping.height()))};
}

void ZRCoreViewController::setViewCenterRI(ZRPointF centerRI) {
  // Stored unchecked: geometryChanged() clamps it and turns a value that is not finite into the
  // middle.
  mCenterRI = centerRI;
  geometryChanged();
}

void ZRCoreViewController::panBy(float dx, float dy) {
  if (!hasPicture() || !std::isfinite(dx) || !std::isfinite(dy)) return;
  const ZRRectF picture = pictureRect();
  const float mag = screenMag();
  // dx and dy say how far the picture moves in view pixels, so the centre goes the other way: 100
  // to the right at 0.5 on a picture 2000 wide changes it by -100 / 1000 = -0.1.
  mCenterRI.x -= dx / (picture.width * mag);
  mCenterRI.y -= dy / (picture.height * mag);
  geometryChanged();
}

// The world region under the first part's mapping area. It reaches past the picture wherever the
// view shows background.
ZRRectF ZRCoreViewController::viewROI() const {
  const Part part = parts().first();
  const ZRPointF origin = originInPart(part);
  const float mag = screenMag();
  return ZRRectF{(part.mapping.x() - origin.x) / mag, (part.mapping.y() - origin.y) / mag,
                 part.mapping.width() / mag, part.mapping.height() / mag};
}

void ZRCoreViewController::setViewROI(ZRRectF roi) {
  const ZRRectF picture = pictureRect();
  if (!hasPicture() || !std::isfinite(roi.x) || !std::isfinite(roi.y)) return;
  // Only the middle of the region is used. The magnification stays, so a region of another size
  // does not zoom.
  mCenterRI = ZRPointF{(roi.x + roi.width / 2 - picture.x) / picture.width,
                       (roi.y + roi.height / 2 - picture.y) / picture.height};
  geometryChanged();
}

ZRRectF ZRCoreViewController::fitViewROI() const {
  const ZRRectF picture = pictureRect();
  const QRect mapping = parts().first().mapping;
  const float fit = calcFitMag();
  // Dividing the view's size by the fit factor gives the region in world units: a 2000 x 1000
  // picture in an 800 x 800 view has a fit of 0.4 and a region of 2000 x 2000, which starts 500
  // above the picture.
  const float width = mapping.width() / fit, height = mapping.height() / fit;
  return ZRRectF{picture.x + picture.width / 2 - width / 2, picture.y + picture.height / 2 - height / 2, width, height};
}

ZRRectF ZRCoreViewController::viewROIRI() const {
  const ZRRectF picture = pictureRect();
  if (!hasPicture()) return ZRRectF{0, 0, 0, 0};
  const ZRRectF roi = viewROI();
  // Values below 0 or sizes above 1 are normal and mean background beside the picture.
  return ZRRectF{(roi.x - picture.x) / picture.width, (roi.y - picture.y) / picture.height,
                 roi.width / picture.width, roi.height / picture.height};
}

ZRPointF ZRCoreViewController::worldToRI(ZRPointF world, float scale) const {
  const ZRRectF picture = pictureRect();
  if (!hasPicture() || !(scale > 0.0f)) return ZRPointF{0, 0};
  // `scale` is the magnification `world` is given at: x 500 at scale 0.5 is picture pixel 1000.
  return ZRPointF{(world.x / scale - picture.x) / picture.width, (world.y / scale - picture.y) / picture.height};
}

// Uses the part under the point, so side by side either half leads to the right spot of the
// picture. worldToLocal() answers for the first part only and is therefore not the inverse for
// points in the second.
ZRPointF ZRCoreViewController::localToWorld(ZRPointF pix) const {
  const QVector<Part> all = parts();
  const ZRPointF origin = originInPart(all[partIndexAt(pix)]);
  const float mag = screenMag();
  return ZRPointF{(pix.x - origin.x) / mag, (pix.y - origin.y) / mag};
}

ZRPointF ZRCoreViewController::worldToLocal(ZRPointF world) const {
  const ZRPointF origin = originInPart(parts().first());
  const float mag = screenMag();
  return ZRPointF{origin.x + world.x * mag, origin.y + world.y * mag};
}

bool ZRCoreViewController::pointInPhotoRect(ZRPointF pix) const {
  if (!hasPicture()) return false;
  const QVector<Part> all = parts();
  const QRect& viewport = all[partIndexAt(pix)].viewport;
  // partIndexAt() also gives a part for points outside the view, so the viewport is tested again
  // here.
  if (!(pix.x >= viewport.x() && pix.y >= viewport.y() && pix.x < viewport.x() + viewport.width() &&
        pix.y < viewport.y() + viewport.height()))
    return false;
  const ZRPointF world = localToWorld(pix);
  const ZRRectF picture = pictureRect();
  // The right and bottom edges do not belong to the picture: with x 0 and width 2000, world x 2000
  // is outside.
  return world.x >= picture.x && world.y >= picture.y && world.x < picture.x + picture.width &&
         world.y < picture.y + picture.height;
}

ZRRectF ZRCoreViewController::photoRectInView() const {
  if (!hasPicture()) return ZRRectF{0, 0, 0, 0};
  const ZRRectF picture = pictureRect();
  const ZRPointF origin = originInPart(parts().first());
  const float mag = screenMag();
  // Not clipped to the view: a picture that is zoomed in gives a rectangle larger than the
  // viewport.
  return ZRRectF{origin.x + picture.x * mag, origin.y + picture.y * mag, picture.width * mag, picture.height * mag};
}

// ---- Modes -------------------------------------------------------------------------------------

int32_t ZRCoreViewController::setDisplayMode(ZRCoreViewDisplayMode mode) {
  if (!isKnownDisplayMode(mode)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (mode == mDisplayMode) return kZRNoErr;
  mDisplayMode = mode;
  // The layers must match the new number of parts first, since layout and requests in
  // geometryChanged() expect one for each part.
  syncPictureLayers();
  geometryChanged();
  return kZRNoErr;
}

int32_t ZRCoreViewController::setContentMode(ZRCoreViewContentMode mode) {
  if (mode != kZRCoreViewContentImage && mode != kZRCoreViewContentRedMask && mode != kZRCoreViewContentGrayMask) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (mode == mContentMode) return kZRNoErr;
  mContentMode = mode;
  // What the after part shows changed; the picture stays until the new one is there.
  render(kAfterPart, Reason::NewContent, false, 0);
  return kZRNoErr;
}

void ZRCoreViewController::setBackgroundColor(const QColor& colour) {
  mBackground = colour;
  if (mView) mView->setBackgroundColor(colour);
}

// ---- Refresh -------------------------------------------------------------------------------------

void ZRCoreViewController::update(ZRCoreViewUpdateInfo* info) {
  if (!info) {
    render(-1, Reason::Refresh, false, 0);
    return;
  }
  const int index = info->layerIndex();
  // Any other index means both parts, which render() knows as -1.
  const int part = index == kAfterPart || index == kBeforePart ? index : -1;
  render(part, info->contentChanged() ? Reason::NewContent : Reason::Refresh, info->quickRender(),
         info->standInLevels());
}

void ZRCoreViewController::setNeedsDisplay(bool needed) {
  if (needed && mView) mView->setNeedsDisplay(true);
}

ZRCoreViewLayer* ZRCoreViewController::pictureLayer(int part) const {
  return part == kAfterPart || part == kBeforePart ? mPictureLayers[part] : nullptr;
}

float ZRCoreViewController::shownMagnification(int part) const {
  return part == kAfterPart || part == kBeforePart ? mShown[part].mag : 0.0f;
}

bool ZRCoreViewController::shownIsStandIn(int part) const {
  return (part == kAfterPart || part == kBeforePart) && mShown[part].standIn;
}

void ZRCoreViewController::geometryChanged() {
  // The order counts: layout, signal and requests all read the clamped centre. The layout moves
  // the old picture at once, so the view follows before the new pixels are there.
  mCenterRI = clampedCenter(mCenterRI);
  layoutPictureLayers();
  if (hasPicture()) emit roiChangedRI(viewROIRI());
  render(-1, Reason::Geometry, false, 0);
}

void ZRCoreViewController::syncPictureLayers() {
  const bool wantBefore = parts().size() > 1;
  if (wantBefore && !mPictureLayers[kBeforePart]) {
    mPictureLayers[kBeforePart] = new ZRCoreViewLayer(QStringLiteral("picture before"));
  } else if (!wantBefore && mPictureLayers[kBeforePart]) {
    if (mView) mView->removeLayer(mPictureLayers[kBeforePart]);
    mPictureLayers[kBeforePart]->Release();
    mPictureLayers[kBeforePart] = nullptr;
    mShown[kBeforePart] = Shown();
    // A before picture still being rendered now carries an old number and is dropped in deliver(),
    // even if the part has come back by then.
    mChannel->generation[kBeforePart].store(++mPartGeneration[kBeforePart]);
  }
  if (!mView) return;
  // Pictures lie below every tool layer.
  for (int part = 0; part < 2; ++part) {
    ZRCoreViewLayer* layer = mPictureLayers[part];
    if (!layer) continue;
    layer->attach(mView, this);
    bool present = false;
    // A layer that is already in the view keeps its place. Inserting at 0 puts a new one below the
    // tools, and the order of the two pictures does not matter, as their frames do not overlap.
    for (int i = 0; i < mView->layerCount(); ++i) present = present || mView->layerAt(i) == layer;
    if (!present) mView->insertLayer(0, layer);
  }
}

void ZRCoreViewController::layoutPictureLayers() {
  const QVector<Part> all = parts();
  const float mag = screenMag();
  for (int part = 0; part < all.size() && part < 2; ++part) {
    ZRCoreViewLayer* layer = mPictureLayers[part];
    if (!layer) continue;
    const QRect& viewport = all[part].viewport;
    layer->setFrame(ZRRectF{float(viewport.x()), float(viewport.y()), float(viewport.width()), float(viewport.height())});
    layer->setMag(mag);
    layer->setROI(viewROI());
    if (!layer->image().isNull()) {
      const ZRPointF origin = originInPart(all[part]);
      // The world region the pixels cover is kept with them, so the old picture can be placed for
      // any geometry: world x 500 and width 1000, with origin 100 and magnification 0.5, give a
      // target at x 350 with width 500.
      const ZRRectF world = mShown[part].world;
      layer->setImage(layer->image(), ZRRectF{origin.x + world.x * mag, origin.y + world.y * mag, world.width * mag,
                                              world.height * mag});
    }
  }
  if (mView) mView->setNeedsDisplay(true);
}

void ZRCoreViewController::clearPictures() {
  for (int part = 0; part < 2; ++part) {
    mShown[part] = Shown();
    if (mPictureLayers[part]) mPictureLayers[part]->clearImage();
  }
  if (mView) mView->setNeedsDisplay(true);
}

// ---- Rendering -----------------------------------------------------------------------------------

void ZRCoreViewController::render(int part, Reason reason, bool quick, int standInLevels) {
  for (int p = 0; p < 2; ++p) {
    if (part != -1 && part != p) continue;
    // Whatever is still on its way for this part is stale from here on.
    mChannel->generation[p].store(++mPartGeneration[p]);
    // A part the display mode does not have gets a new generation, which makes its late results
    // stale, but no request.
    if (p < parts().size()) requestPart(p, reason, quick, standInLevels);
  }
}

void ZRCoreViewController::requestPart(int part, Reason reason, bool quick, int standInLevels) {
  // With nothing to render the old picture goes as well, so that no stale one remains on show.
  if (!mActive || !hasPicture() || mViewSize.isEmpty()) {
    mShown[part] = Shown();
    if (mPictureLayers[part]) mPictureLayers[part]->clearImage();
    return;
  }
  const QVector<Part> all = parts();
  const Part& where = all[part];
  const ZRRectF picture = pictureRect();
  const float mag = screenMag();
  // Above 100 % the view enlarges full-size pixels.
  const float renderMag = std::min(mag, 1.0f);
  const ZRPointF origin = originInPart(where);
  // Only what the viewport shows is rendered: its area in world units, cut to the picture.
  const ZRRectF visible = intersect(
      ZRRectF{(where.viewport.x() - origin.x) / mag, (where.viewport.y() - origin.y) / mag,
              where.viewport.width() / mag, where.viewport.height() / mag},
      picture);
  if (visible.width <= 0 || visible.height <= 0) {
    mShown[part] = Shown();
    mPictureLayers[part]->clearImage();
    return;
  }

  QString imageType = QStringLiteral(kZRCoreViewImageTypeFullStack);
  bool redOverlay = false;
  // The content mode concerns the after part only. A gray mask takes the picture's place, while a
  // red one is laid over it and needs both images.
  if (part == kBeforePart) {
    imageType = QStringLiteral(kZRCoreViewImageTypeOriginal);
  } else if (mContentMode == kZRCoreViewContentGrayMask) {
    imageType = QStringLiteral(kZRCoreViewImageTypeGrayscaleMask);
  } else if (mContentMode == kZRCoreViewContentRedMask) {
    redOverlay = true;
  }
  // A stack controller brings its own thread count; another provider gets what suits the machine,
  // and at least 1.
  const int32_t threads = [this] {
    if (auto* stack = dynamic_cast<ZRCoreStackCtrlr*>(mProvider)) return stack->threadCount();
    return int32_t(std::max(1, QThread::idealThreadCount()));
  }();

  // Sets up the image for one magnification on the calling thread and leaves the pixels to the
  // shared renderer. A failure here sends no request, so the picture on show stays.
  auto submit = [&](float atMag, bool standIn) {
    ZRCoreStackCreateImageParams params;
    params.magnification = atMag;
    params.name = part == kBeforePart ? QStringLiteral("view_before") : QStringLiteral("view");
    params.imageType = imageType;
    auto request = std::make_unique<zrview::RenderRequest>();
    int32_t result = mProvider->createImage(params, request->image);
    if (result != kZRNoErr || !request->image) {
      // A cancelled creation is no error and is not logged. Success without an image is logged as
      // a missing result.
      if (result != kUserCancelledErr) ZR_LOG_EVENT(result != kZRNoErr ? result : kZRNoResultErr);
      return;
    }
    if (redOverlay) {
      ZRCoreStackCreateImageParams maskParams = params;
      maskParams.imageType = QStringLiteral(kZRCoreViewImageTypeGrayscaleMask);
      // Without a mask the picture shows alone.
      if (mProvider->createImage(maskParams, request->mask) == kZRNoErr && request->mask)
        request->compose = zrview::Compose::RedOverlay;
    }
    // Rounding may give a pixel more than the provider's image has; the cut to its extent keeps
    // the request on pixels that exist.
    request->rect = intersect(pixelRectAt(visible, picture, atMag), request->image->extent());
    if (request->rect.width <= 0 || request->rect.height <= 0) return;
    request->channel = mChannel;
    request->generation = mPartGeneration[part];
    request->part = part;
    request->standIn = standIn;
    request->mag = atMag;
    request->threads = threads;
    // Counts requests on their way; deliver() takes one off for each result, even for one it
    // drops.
    ++mPending;
    ZRCoreViewRender::shared()->submit(std::move(request));
  };

  // A stand-in first, except where the part already shows a sharp picture that should
  // not blur while the new one renders: new content, or a pan at the same magnification.
  const bool sameScale = mShown[part].mag == renderMag && !mShown[part].standIn;
  const bool wantStandIn =
      quick || !(reason == Reason::NewContent || (reason == Reason::Geometry && sameScale));
  int levels = standInLevels > 0 ? standInLevels : kStandInLevels;
  const double across = std::max(visible.width, visible.height) * double(renderMag);
  while (levels > 0 && across / double(1 << levels) < kMinStandInPixels) --levels;
  if (wantStandIn && levels > 0) submit(renderMag / float(1 << levels), true);
  if (!quick || levels == 0) submit(renderMag, false);
}

void ZRCoreViewController::deliver(const zrview::RenderResult& result) {
  if (mPending > 0) --mPending;
  const int part = result.part;
  // The number differs once render(), deactivate() or the loss of the part has moved it on since
  // the request was made.
  if (part < 0 || part > 1 || result.generation != mPartGeneration[part] || !mPictureLayers[part]) {
    ++mDropped;
    return;
  }
  if (result.code != kZRNoErr || result.pixels.isNull()) return;  // logged where it failed
  Shown& shown = mShown[part];
  if (result.standIn && shown.generation == result.generation && !shown.standIn && shown.mag > 0.0f) {
    // The refined picture of this generation came first.
    ++mDropped;
    return;
  }
  const ZRRectF picture = pictureRect();
  shown.generation = result.generation;
  shown.mag = result.mag;
  shown.standIn = result.standIn;
  // Render pixels go back to world units: a rectangle at x 100 with width 400, rendered at 0.2 of
  // a picture at x 0, covers world x 500 to 2500.
  shown.world = ZRRectF{picture.x + result.rect.x / result.mag, picture.y + result.rect.y / result.mag,
                        result.rect.width / result.mag, result.rect.height / result.mag};
  // The empty target only holds the place; layoutPictureLayers() works out the real one from
  // shown.world straight away.
  mPictureLayers[part]->setImage(result.pixels, ZRRectF{0, 0, 0, 0});
  layoutPictureLayers();
  emit pictureChanged(part);
}

// ---- Tool layers and input -----------------------------------------------------------------------

void ZRCoreViewController::addToolLayer(ZRCoreViewLayer* layer) {
  if (!layer || mToolLayers.contains(layer)) return;
  layer->AddRef();
  mToolLayers.append(layer);
  // Without a view the layer just waits in the list, and setView() attaches it again and adds it
  // later.
  layer->attach(mView, this);
  if (mView) mView->addLayer(layer);
}

void ZRCoreViewController::removeToolLayer(ZRCoreViewLayer* layer) {
  if (!layer || !mToolLayers.contains(layer)) return;
  // A removed layer must lose the mouse too, or the next move would go to an object that may be
  // gone.
  if (mGrabbingLayer == layer) mGrabbingLayer = nullptr;
  if (mView) mView->removeLayer(layer);
  mToolLayers.removeAll(layer);
  layer->Release();
}

void ZRCoreViewController::setTabletEventsEnabled(bool enabled) {
  mTabletEvents = enabled;
  if (mView) mView->setAttribute(Qt::WA_TabletTracking, enabled);
}

void ZRCoreViewController::activate() {
  mActive = true;
  render(-1, Reason::Refresh, false, 0);
}

void ZRCoreViewController::deactivate() {
  mActive = false;
  // The new numbers make results still on their way stale, so none of them brings a picture back
  // after the clearing.
  for (int p = 0; p < 2; ++p) mChannel->generation[p].store(++mPartGeneration[p]);
  clearPictures();
}

void ZRCoreViewController::viewDidResize(int width, int height) { setViewSize(QSize(width, height)); }

void ZRCoreViewController::enterEvent(QEvent* event) { emit enterEventSignal(event); }

void ZRCoreViewController::leaveEvent(QEvent* event) { emit leaveEventSignal(event); }

void ZRCoreViewController::dispatchMouse(QMouseEvent* event, int kind) {
  if (kind == kMove || kind == kRelease) {
    // After a layer has taken a press, moves and the release go to it alone, even outside its
    // frame or over a higher layer, so a drag does not change hands halfway.
    if (ZRCoreViewLayer* grabbing = mGrabbingLayer) {
      if (kind == kRelease) mGrabbingLayer = nullptr;
      grabbing->mouseEvent(event);
      return;
    }
  }
  // Events give their place in points, while the layers' frames are in view pixels.
  const ZRPointF pix = mView ? mView->pointToPix(event->localPos()) : ZRPointF{float(event->localPos().x()),
                                                                                float(event->localPos().y())};
  for (int i = mToolLayers.size() - 1; i >= 0; --i) {
    ZRCoreViewLayer* layer = mToolLayers[i];
    if (!layer->isVisible() || !layer->isEnabled()) continue;
    const ZRRectF frame = layer->frame();
    if (pix.x < frame.x || pix.y < frame.y || pix.x >= frame.x + frame.width || pix.y >= frame.y + frame.height) continue;
    // The first layer that takes the event ends the search; one that refuses lets it through to
    // the layers below.
    if (layer->mouseEvent(event)) {
      // Only a press starts a grab; a hover move that a layer takes binds nothing.
      if (kind == kPress) mGrabbingLayer = layer;
      return;
    }
  }
}

void ZRCoreViewController::mousePressEvent(QMouseEvent* event) {
  // The signal goes out before the layers are asked, so listeners also hear of events that a layer
  // then takes.
  emit mousePressEventSignal(event);
  dispatchMouse(event, kPress);
}

void ZRCoreViewController::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoveEventSignal(event);
  dispatchMouse(event, kMove);
}

void ZRCoreViewController::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleaseEventSignal(event);
  dispatchMouse(event, kRelease);
}

void ZRCoreViewController::keyPressEvent(QKeyEvent* event) {
  emit keyPressEventSignal(event);
  // Keys have no position, so no frame is tested: the topmost visible and enabled layer that takes
  // the key ends the search.
  for (int i = mToolLayers.size() - 1; i >= 0; --i) {
    ZRCoreViewLayer* layer = mToolLayers[i];
    if (layer->isVisible() && layer->isEnabled() && layer->keyEvent(event)) return;
  }
}

void ZRCoreViewController::keyReleaseEvent(QKeyEvent* event) {
  emit keyReleaseEventSignal(event);
  for (int i = mToolLayers.size() - 1; i >= 0; --i) {
    ZRCoreViewLayer* layer = mToolLayers[i];
    if (layer->isVisible() && layer->isEnabled() && layer->keyEvent(event)) return;
  }
}

void ZRCoreViewController::tabletPressEvent(QTabletEvent* event) {
  // A tablet event nobody takes comes back as a mouse event.
  if (mTabletEvents) {
    for (int i = mToolLayers.size() - 1; i >= 0; --i) {
      ZRCoreViewLayer* layer = mToolLayers[i];
      if (layer->isVisible() && layer->isEnabled() && layer->tabletEvent(event)) return;
    }
  }
  event->ignore();
}

// The pen has no grab: moves and releases search the layers anew, just as a press does.
void ZRCoreViewController::tabletMoveEvent(QTabletEvent* event) { tabletPressEvent(event); }

void ZRCoreViewController::tabletReleaseEvent(QTabletEvent* event) { tabletPressEvent(event); }

void ZRCoreViewController::wheelEvent(QWheelEvent* event) {
  // An ordinary wheel reports no scroll phase on Linux; it steps as a touch pad's
  // updates do.
  if (isWheelStep(event)) emit wheelEventSignal(event);
}

/*
 * Keeps one shared, ascending list of zoom stops and finds the next one above or below a
 * magnification, where 1.0 is 100 %.
 */
#include <ZRQtView/ZRCoreViewZoomStopMgr.h>
#include <ZRQtBase/ZRServiceDoor.h>

namespace {
// Steps of about a half or a third: the usual fractions below 100 %, whole multiples above.
constexpr float kStops[] = {0.02f, 0.03125f, 0.0625f, 0.125f, 0.25f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f,
                            1.0f,  2.0f,     3.0f,    4.0f};
constexpr float kSame = 0.001f;  // relative
}  // namespace

ZRCoreViewZoomStopMgr::ZRCoreViewZoomStopMgr() {
  // The table must stay ascending: both searches return their first match, and first() and last()
  // serve as the limits.
  for (float stop : kStops) mStops.append(stop);
}

ZRCoreViewZoomStopMgr* ZRCoreViewZoomStopMgr::sharedInstance() {
  ZRServiceDoor::reached("zoom stops");
  static ZRCoreViewZoomStopMgr manager;
  return &manager;
}

float ZRCoreViewZoomStopMgr::magForViewMode(ZRCoreViewMode mode) const {
  switch (mode) {
    case kZRCoreViewMode25: return 0.25f;
    case kZRCoreViewMode50: return 0.5f;
    case kZRCoreViewMode100: return 1.0f;
    case kZRCoreViewMode200: return 2.0f;
    case kZRCoreViewMode300: return 3.0f;
    case kZRCoreViewMode400: return 4.0f;
    // Any other mode gives 0, which ZRCoreViewController takes as fit.
    default: return 0.0f;
  }
}

float ZRCoreViewZoomStopMgr::nextZoomInMag(float mag) const {
  // The margin skips a stop already reached despite rounding: 0.3333 gives 0.5, not 1/3.
  for (float stop : mStops)
    if (stop > mag * (1.0f + kSame)) return stop;
  return mStops.last();
}

float ZRCoreViewZoomStopMgr::nextZoomOutMag(float mag) const {
  for (int i = mStops.size() - 1; i >= 0; --i)
    if (mStops[i] < mag * (1.0f - kSame)) return mStops[i];
  // No stop is smaller at 0.02 or below, so the lowest comes back.
  return mStops.first();
}

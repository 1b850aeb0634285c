// Records of the stack's geometry: how the photo is turned (ZRCoreRotateParams, handed to
// every bundle's rotate so that what a bundle holds in photo coordinates turns with the
// photo), the state of the crop (ZRCoreStackCropInfo), a crop change the controller passes
// on to the bundles that hold positions (ZRCoreCropParams), and the interface of bundles
// that move pixels (IZRCoreStackBundleTranform): the controller maps an image through
// their geometry alone to find where points of the photo go.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/ZRGeometry.h>

#include <QMatrix4x4>

#include <stdint.h>

class ZRCoreImage;
struct ZRCoreStackCreateImageParams;

// Kinds of a turn of the photo.
enum : int32_t {
  kZRCoreRotateKindNone = 0,
  kZRCoreRotateKindClockwise = 2,         // a quarter turn clockwise
  kZRCoreRotateKindCounterClockwise = 3,  // a quarter turn counter-clockwise
  kZRCoreRotateKindHalfTurn = 4,          // a half turn
};

struct ZRCoreRotateParams {
  int32_t kind = kZRCoreRotateKindNone;
  float angle = 0.0f;  // degrees, clockwise on screen
  // Full-size coordinates of the photo before the turn to coordinates after it.
  QMatrix4x4 matrix;
  // The photo's size before and after the turn, its EXIF orientation before and after,
  // its rectangle before and after, and whether the turn is the last of a series (the
  // caller's choice).
  float oldWidth = 0.0f, oldHeight = 0.0f;
  float newWidth = 0.0f, newHeight = 0.0f;
  int32_t oldOrientation = 1;
  int32_t newOrientation = 1;
  ZRRect oldRect = {0, 0, 0, 0};
  ZRRect newRect = {0, 0, 0, 0};
  bool finalTurn = false;
};

// Turns between EXIF orientations: 1 none; 2, 3 and 4 a quarter turn clockwise, a
// quarter turn counter-clockwise and a half turn.
enum ZRCoreRotateDirection : int32_t {
  kZRCoreRotateNone = 1,
  kZRCoreRotate90 = 2,
  kZRCoreRotateMinus90 = 3,
  kZRCoreRotate180 = 4,
};
// The turn that takes a photo shown with orientation `from` to orientation `to`. Mirrored
// and plain orientations are never a turn apart (1), nor are codes outside 1 to 8.
ZRQTSTACK_EXPORT int32_t ZRCoreCalcRotateDirection(int32_t from, int32_t to);
// The orientation a photo of orientation `from` has after the turn (`from` itself for
// direction 1 or an unknown code).
ZRQTSTACK_EXPORT int32_t ZRCoreCalculateOrientation(int32_t from, int32_t direction);

struct ZRCoreStackCropInfo {
  bool enabled = true;
  float angle = 0.0f;  // the straightening angle, degrees
  ZRRectF rect = {0, 0, 0, 0};  // full-size pixels; empty: no crop
};

struct ZRCoreCropParams {
  ZRRectF rectBefore = {0, 0, 0, 0};
  ZRRectF rectAfter = {0, 0, 0, 0};
  float angleBefore = 0.0f;
  float angleAfter = 0.0f;
};

class ZRQTSTACK_EXPORT IZRCoreStackBundleTranform {
 public:
  virtual ~IZRCoreStackBundleTranform();
  // +1 in `out`: `image` through the bundle's geometry (nothing else of the bundle).
  virtual int32_t createTransformedImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                         ZRCoreImage*& out) = 0;
};

// Orientation arithmetic of the stack: an EXIF orientation is a mirror flag and a
// clockwise turn of 0, 90, 180 or 270 degrees; turning adds degrees and keeps the mirror.
#include <ZRQtStack/ZRCoreStackGeometry.h>

namespace {

struct Pose {
  bool mirrored;
  int32_t degrees;  // clockwise
};

// Index = EXIF code; 0 is no orientation.
constexpr Pose kPoses[9] = {{false, -1}, {false, 0},  {true, 0},   {false, 180}, {true, 180},
                            {true, 270}, {false, 90}, {true, 90},  {false, 270}};

bool known(int32_t code) { return code >= 1 && code <= 8; }

}  // namespace

int32_t ZRCoreCalcRotateDirection(int32_t from, int32_t to) {
  if (!known(from) || !known(to) || kPoses[from].mirrored != kPoses[to].mirrored) return kZRCoreRotateNone;
  switch (((kPoses[to].degrees - kPoses[from].degrees) % 360 + 360) % 360) {
    case 90:
      return kZRCoreRotate90;
    case 180:
      return kZRCoreRotate180;
    case 270:
      return kZRCoreRotateMinus90;
    default:
      return kZRCoreRotateNone;
  }
}

int32_t ZRCoreCalculateOrientation(int32_t from, int32_t direction) {
  if (!known(from)) return from;
  int32_t add = 0;
  switch (direction) {
    case kZRCoreRotate90:
      add = 90;
      break;
    case kZRCoreRotateMinus90:
      add = 270;
      break;
    case kZRCoreRotate180:
      add = 180;
      break;
    default:
      return from;
  }
  const int32_t degrees = (kPoses[from].degrees + add) % 360;
  for (int32_t code = 1; code <= 8; ++code) {
    if (kPoses[code].mirrored == kPoses[from].mirrored && kPoses[code].degrees == degrees) return code;
  }
  return from;
}

/*
 * Samples a colour conversion on a regular RGB grid and returns the results as a table of floats.
 * Build checks its arguments, allocates the table and an input array of the same size, fills the
 * input with grid coordinates and converts it all at once. DataMatchesGridSize uses the same entry
 * count as Build, so a finished table passes it for its own grid size.
 */
#include "CColorCubeData.h"

#include "CColorTransformEngine.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace colorcube {

namespace {

int32_t Logged(int32_t result) {
  ZR_LOG_EVENT(result);
  return result;
}

int64_t EntryCount(int32_t gridSize) {
  // Widening comes before multiplying: 1625 cubed is 4,291,015,625, which fits an unsigned 32-bit
  // count but not an int32_t.
  const int64_t n = gridSize;
  return n * n * n;
}

// +1: zero-filled data of `length` bytes, or null when memory runs out.
CFMutableDataRef CreateZeroedData(int64_t length) {
  CFMutableDataRef data = nullptr;
  try {
    data = CFDataCreateMutable(kCFAllocatorDefault, static_cast<CFIndex>(length));
    if (data) CFDataSetLength(data, static_cast<CFIndex>(length));
  } catch (const std::exception&) {
    // The data layer grows with the standard allocator; its failure is a failure here.
  }
  // Catches growth that failed with or without an exception; the object may exist but be too
  // short, and is released here.
  if (data && CFDataGetLength(data) != length) {
    CFRelease(data);
    data = nullptr;
  }
  return data;
}

}  // namespace

bool GridSizeInRange(int32_t gridSize) { return gridSize >= kMinGridSize && gridSize <= kMaxGridSize; }

bool DataMatchesGridSize(CFDataRef data, int32_t gridSize) {
  // The range test runs before the cube is computed. A grid of 2 needs 8 entries, so exactly 96
  // bytes.
  return data && GridSizeInRange(gridSize) &&
         static_cast<int64_t>(CFDataGetLength(data)) == EntryCount(gridSize) * kEntryBytes;
}

int32_t Build(LCMSColorProfile* source, LCMSColorProfile* destination, ZRColorSpaceType space, int32_t gridSize,
              cmsUInt32Number engineIntent, CFDataRef* data) {
  if (!source || !destination || !source->GetNativeProfileRef() || !destination->GetNativeProfileRef()) {
    return Logged(kZRBadArgumentErr);
  }
  if (space != kZRColorSpaceRGB) return Logged(kZRUnsupportedKindErr);
  if (!GridSizeInRange(gridSize)) return Logged(kZRBadArgumentErr);

  const int64_t entries = EntryCount(gridSize);
  const int64_t bytes = entries * kEntryBytes;
  CFMutableDataRef cube = CreateZeroedData(bytes);
  // The input frees itself on every return, while the cube must be released by hand on each
  // failure path.
  std::unique_ptr<float, void (*)(void*)> input(static_cast<float*>(std::malloc(static_cast<size_t>(bytes))),
                                                std::free);
  if (!cube || !input) {
    if (cube) CFRelease(cube);
    return Logged(kZRAllocationErr);
  }
  colortransform::ScopedTransform transform(
      colortransform::CreateTransform(source, TYPE_RGB_FLT, destination, TYPE_RGB_FLT, engineIntent));
  if (!transform.get()) {
    CFRelease(cube);
    return Logged(kZRAllocationErr);
  }

  // Entry order: blue outermost, then green, red innermost. Each grid value is computed in
  // single precision, as consumers that rebuild the grid do.
  const float step = static_cast<float>(gridSize) - 1.0f;
  // With a grid of 3 the step is 2 and the coordinates are 0, 0.5 and 1; indices (1, 0, 2) give
  // entry 19, holding 0.5, 0, 1.
  float* at = input.get();
  for (int32_t b = 0; b < gridSize; ++b) {
    for (int32_t g = 0; g < gridSize; ++g) {
      for (int32_t r = 0; r < gridSize; ++r) {
        *at++ = static_cast<float>(r) / step;
        *at++ = static_cast<float>(g) / step;
        *at++ = static_cast<float>(b) / step;
      }
    }
  }
  // The caller's pointer is set only after the conversion, so a failed call leaves it unchanged.
  cmsDoTransform(transform.get(), input.get(), CFDataGetMutableBytePtr(cube), static_cast<cmsUInt32Number>(entries));
  *data = cube;
  return kZRNoErr;
}

}  // namespace colorcube

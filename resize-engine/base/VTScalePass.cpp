/*
 * Drives one scale through the ST scaler calls: begin opens and starts a scaler, step is then
 * called with a pair of input and output tiles until it reports done, and end closes the scaler.
 * Each successful begin or step returns the rectangles wanted next, from which the caller picks
 * the tiles for the following step. The scaler counts from the scale's own origin, so begin stores
 * that origin and input rectangles are shifted by it on the way out. A nonzero mScaler marks a
 * pass in progress.
 */
#include <ResizeEngine/VTScalePass.h>

#include <ResizeEngine/APIErrors.h>

#include <mutex>

namespace {

// Guards the engine's process-wide scaler settings from the moment a pass writes its
// record until its scale has started and taken its snapshot. Taken by every pass's begin,
// on whichever thread (the resize module's preview drawing threads and its main thread,
// the plug-in's filter); nothing else is locked while it is held.
std::mutex& SettingsGate() {
  static std::mutex gate;
  return gate;
}

// The four numbers are x, y, width and height, and the sums are made in 64 bits so that they
// cannot wrap: {10, 20, 300, 40} gives the edges 20, 10, 60, 310.
VTRect RectOf(const uint32_t (&r)[4]) {
  return VTRect{static_cast<int64_t>(r[1]), static_cast<int64_t>(r[0]), static_cast<int64_t>(r[1]) + r[3],
                static_cast<int64_t>(r[0]) + r[2]};
}

void Offset(VTRect* r, int64_t dx, int64_t dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

bool Empty(const VTRect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// Covers a pass dropped between begin and end; end zeroes the handle, so nothing is closed twice.
VTScalePass::~VTScalePass() {
  if (mScaler != 0) STCloseScaler(mScaler);
}

int32_t VTScalePass::begin(const STScaleControlStruct& control, const VTScene& in, const VTScene& out,
                           const VTScaleStart& startInfo, bool inputPositioned, bool outputPositioned, VTRect* nextIn,
                           VTRect* nextOut) {
  // A second begin is refused here because it would overwrite the handle of the open scaler, which
  // could then no longer be closed.
  if (mScaler != 0 || nextIn == nullptr || nextOut == nullptr) return kSTNullArgument;
  STScaleControlStruct settings = control;
  settings.StructSize = sizeof settings;
  STStartScaleStruct start = {};
  start.StructSize = sizeof start;
  start.InputWidth = static_cast<uint32_t>(in.pixelWidth());
  start.InputHeight = static_cast<uint32_t>(in.pixelHeight());
  start.OutputWidth = static_cast<uint32_t>(out.pixelWidth());
  start.OutputHeight = static_cast<uint32_t>(out.pixelHeight());
  start.PixelFormat = startInfo.pixelFormat;
  start.Algorithm = startInfo.algorithm;
  start.Banded = 1;
  start.Reserved136[7] = startInfo.optionByte;

  uint64_t handle = 0;
  int32_t result = 0;
  {
    const std::lock_guard<std::mutex> hold(SettingsGate());
    result = STSetScaleControlStruct(&settings);
    if (result == 0) result = STOpenScaler(&handle);
    if (result == 0) {
      result = STStartScale(handle, &start);
      // The handle is not in mScaler yet, so neither end nor the destructor could close it after a
      // failed start.
      if (result != 0) STCloseScaler(handle);
    }
  }
  if (result != 0) return result;
  // Members change only once the start has succeeded, so after a failure begin can be called
  // again.
  mScaler = handle;
  mInputPositioned = inputPositioned;
  mOutputPositioned = outputPositioned;
  // The origin is the scene's corner in magnified pixels: left 100 at hmag 0.5 gives 50.
  mOriginX = VTNearest64(static_cast<float>(in.left * in.hmag));
  mOriginY = VTNearest64(static_cast<float>(in.top * in.vmag));
  *nextIn = RectOf(start.FirstInput);
  Offset(nextIn, mOriginX, mOriginY);
  *nextOut = RectOf(start.FirstOutput);
  return 0;
}

int32_t VTScalePass::step(void* inBits, int64_t inRowBytes, int64_t inPixelBytes, const VTScene& inScene,
                          void* outBits, int64_t outRowBytes, int64_t outPixelBytes, const VTScene& outScene,
                          VTRect* nextIn, VTRect* nextOut, int* percent, bool* done) {
  if (mScaler == 0 || inBits == nullptr || outBits == nullptr || nextIn == nullptr || nextOut == nullptr ||
      percent == nullptr || done == nullptr)
    return kSTNullArgument;
  // The scaler addresses the planes in its own coordinates, counted from the scale's
  // origin: it is handed the address that its pixel (0, 0) would have in each tile.
  int64_t inShift = 0, outShift = 0;
  // With both magnifications 1, origin (0, 0), 4 bytes per pixel and 1024 per row, a tile at left
  // 256, top 128 gives 256 * 4 + 128 * 1024 = 132096 bytes.
  if (mInputPositioned) {
    inShift = VTNearest64(static_cast<float>(inScene.hmag * (inScene.left - static_cast<float>(mOriginX)))) * inPixelBytes +
              VTNearest64(static_cast<float>(inScene.vmag * (inScene.top - static_cast<float>(mOriginY)))) * inRowBytes;
  }
  if (mOutputPositioned) {
    outShift = VTNearest64(static_cast<float>(outScene.hmag * outScene.left)) * outPixelBytes +
               VTNearest64(static_cast<float>(outScene.vmag * outScene.top)) * outRowBytes;
  }
  // The subtraction is done on integers because the result may lie outside the tile's memory,
  // where pointer arithmetic is undefined.
  void* inputPlanes[2] = {reinterpret_cast<void*>(reinterpret_cast<intptr_t>(inBits) - inShift), nullptr};
  void* outputPlanes[2] = {reinterpret_cast<void*>(reinterpret_cast<intptr_t>(outBits) - outShift), nullptr};
  uint32_t inputRowBytes[2] = {static_cast<uint32_t>(inRowBytes), 0};
  uint32_t outputRowBytes[2] = {static_cast<uint32_t>(outRowBytes), 0};
  STScaleImageStruct scale = {};
  scale.StructSize = sizeof scale;
  scale.InputPlanes = inputPlanes;
  scale.InputRowBytes = inputRowBytes;
  scale.OutputPlanes = outputPlanes;
  scale.OutputRowBytes = outputRowBytes;
  scale.StepMode = 2;
  const int32_t result = STScaleImage(mScaler, &scale);
  // A failed step leaves the caller's results unwritten and the scaler open, so the pass still has
  // to be ended.
  if (result != 0) return result;
  *nextIn = RectOf(scale.NextInput);
  Offset(nextIn, mOriginX, mOriginY);
  *nextOut = RectOf(scale.NextOutput);
  *percent = static_cast<int>(scale.PercentDone);
  *done = Empty(*nextIn) || Empty(*nextOut) || scale.PercentDone >= 100;
  return 0;
}

int32_t VTScalePass::end() {
  if (mScaler == 0) return kSTNoSuchHandle;
  const int32_t ended = STEndScale(mScaler);
  // The scaler is closed even when ending the scale failed; of two failures the first is returned.
  const int32_t closed = STCloseScaler(mScaler);
  mScaler = 0;
  return ended != 0 ? ended : closed;
}

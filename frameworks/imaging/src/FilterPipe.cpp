// The filter pipe on the processor: programs keep their uniforms, runs cut the region into
// the output's tiles and compute each through the fragment program's registered twin.
#include "ImagingCall.h"

#include "ZRImaging/ZRFilterPipe.h"

#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Uniforms are stored by name in one map per type, so the types don't see each other: a name set
// as an int and read through UniformFloat answers 0. Values stay until they are overwritten or
// ZRFilterInit replaces the program.
class CGPUProgram : public CBaseCore {
 public:
  std::map<std::string, int32_t> ints;
  std::map<std::string, float> floats;
  std::map<std::string, ZRVec2F> float2s;
};

// A filter created but not yet initialised has no program: ZRFilterGetProgram answers null for it
// and a run is refused with kZRObjectNotObtainedErr. The filter holds one counted reference to its
// program.
class CFilter : public CBaseCore {
 public:
  bool initialised = false;
  ZRGPUMessageCallback callback = nullptr;
  std::string fragment;
  std::string vertex;
  zrimaging::CoreRef<CGPUProgram> program;
};

ZRFilterTwinContext::~ZRFilterTwinContext() = default;
ZRFilterRunParams::~ZRFilterRunParams() = default;

namespace {

// Twins by the exact text of their fragment program.
std::mutex gTwinMutex;
// The map is built on first use, so a registration made during static initialisation elsewhere
// still finds it constructed. Callers hold gTwinMutex around every access, since the returned
// reference itself gives no protection.
std::map<std::string, ZRFilterTwinProc>& Twins() {
  static std::map<std::string, ZRFilterTwinProc> twins;
  return twins;
}

// Copies the procedure pointer out under the lock; the twin is then called without holding it.
ZRFilterTwinProc FindTwin(const std::string& fragment) {
  std::lock_guard<std::mutex> lock(gTwinMutex);
  const auto found = Twins().find(fragment);
  return found == Twins().end() ? nullptr : found->second;
}

// ReadWindow and WriteWindow size their buffers by depth / 8 and treat whatever is neither 8 nor
// 16 as a 32-bit float, so the run checks every image with this first.
bool KnownDepth(int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }

// A rectangle of an image's samples as floats, planes interleaved.
struct FloatWindow {
  ZRRect rect{0, 0, 0, 0};
  int32_t planes = 0;
  std::vector<float> values;

  // Takes image coordinates, not window ones, and checks no range. With a rect at (10, 20), 4
  // wide, and 3 planes, At(11, 21, 2) reads index (1 * 4 + 1) * 3 + 2 = 17.
  float At(int32_t x, int32_t y, int32_t plane) const {
    return values[(static_cast<size_t>(y - rect.y) * rect.width + (x - rect.x)) * planes + plane];
  }
};

// The far edges are summed in 64 bits because x + width can pass the int32_t range. Rectangles
// that only touch or lie apart give the all-zero rectangle, which callers detect by its width or
// height.
ZRRect Intersect(ZRRect a, ZRRect b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// Integral samples are scaled to 0 .. 1, while float samples are taken as stored, including values
// outside that range. The window takes its rect and plane count before the read, so after an error
// its values are only zeros.
int32_t ReadWindow(__ZRImage* image, ZRRect rect, FloatWindow& window) {
  const int32_t depth = ZRImageGetDepth(image);
  window.rect = rect;
  window.planes = ZRImageGetNumPlanes(image);
  const size_t count = static_cast<size_t>(rect.width) * rect.height * window.planes;
  window.values.resize(count);
  if (count == 0) return 0;
  std::vector<uint8_t> bytes(count * static_cast<size_t>(depth / 8));
  const int32_t result = ZRImageRead2(image, rect, 0, -1, bytes.data(), 0, 0);
  if (result != 0) return result;
  for (size_t i = 0; i < count; ++i) {
    if (depth == 8) {
      window.values[i] = static_cast<float>(bytes[i]) / 255.0f;
    } else if (depth == 16) {
      // The byte buffer promises no alignment for wider types, hence the copy instead of a cast
      // pointer.
      uint16_t v;
      std::memcpy(&v, &bytes[2 * i], 2);
      window.values[i] = static_cast<float>(v) / 65535.0f;
    } else {
      std::memcpy(&window.values[i], &bytes[4 * i], 4);
    }
  }
  return 0;
}

// The reverse of ReadWindow: integral depths are clamped and rounded to the nearest step (0.5 *
// 255 = 127.5 is stored as 128), and float samples go out unclamped.
int32_t WriteWindow(__ZRImage* image, const FloatWindow& window) {
  const int32_t depth = ZRImageGetDepth(image);
  const size_t count = window.values.size();
  if (count == 0) return 0;
  std::vector<uint8_t> bytes(count * static_cast<size_t>(depth / 8));
  for (size_t i = 0; i < count; ++i) {
    const float v = window.values[i];
    if (depth == 8) {
      bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    } else if (depth == 16) {
      const auto s = static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
      std::memcpy(&bytes[2 * i], &s, 2);
    } else {
      std::memcpy(&bytes[4 * i], &v, 4);
    }
  }
  return ZRImageWrite2(image, window.rect, 0, -1, bytes.data(), 0, 0);
}

// The inputs of a run, each read whole (held inside its image, so every read stays in it).
class TwinContext final : public ZRFilterTwinContext {
 public:
  // The program is borrowed, so whoever builds the context must keep it alive; in a run the
  // filter's own reference does.
  explicit TwinContext(CGPUProgram* program) : mProgram(program) {}

  // Reads the part of the input within the reach of the region.
  int32_t Load(int32_t unit, __ZRImage* image, ZRRect region) {
    // A missing input is no error: its mHas entry stays false, and the twin then sees HasInput
    // false, 0 planes and samples of 0.
    if (!image) return 0;
    const ZRRect bounds = ZRImageGetBounds(image);
    const int32_t reach = kZRFilterPipeReach;
    const ZRRect grown{region.x - reach, region.y - reach, region.width + 2 * reach, region.height + 2 * reach};
    // Only the region grown by kZRFilterPipeReach on each side is kept, cut to the image so the
    // read stays inside it. An input that doesn't overlap this grown region at all fails the run
    // with a bad argument.
    const ZRRect window = Intersect(bounds, grown);
    if (window.width <= 0 || window.height <= 0) return kZRBadArgumentErr;
    mHas[unit] = true;
    return ReadWindow(image, window, mInputs[unit]);
  }

  int32_t UniformInt(const char* name) const override {
    const auto found = mProgram->ints.find(name);
    return found == mProgram->ints.end() ? 0 : found->second;
  }
  float UniformFloat(const char* name) const override {
    const auto found = mProgram->floats.find(name);
    return found == mProgram->floats.end() ? 0.0f : found->second;
  }
  ZRVec2F UniformFloat2(const char* name) const override {
    const auto found = mProgram->float2s.find(name);
    return found == mProgram->float2s.end() ? ZRVec2F{0.0f, 0.0f} : found->second;
  }
  bool HasInput(int32_t unit) const override { return unit >= 0 && unit < 4 && mHas[unit]; }
  int32_t InputPlanes(int32_t unit) const override { return HasInput(unit) ? mInputs[unit].planes : 0; }
  // Coordinates outside the window repeat its nearest edge pixel: with columns 0 .. 99 held, x =
  // -3 reads column 0 and x = 120 reads column 99. A twin that looks farther than the reach
  // therefore gets the window's edge, even where the image goes on. The plane is held too, so a
  // one-plane input answers plane 0 for any plane asked.
  float Sample(int32_t unit, int32_t x, int32_t y, int32_t plane) const override {
    if (!HasInput(unit)) return 0.0f;
    const FloatWindow& w = mInputs[unit];
    if (w.planes <= 0) return 0.0f;
    x = std::clamp(x, w.rect.x, w.rect.x + w.rect.width - 1);
    y = std::clamp(y, w.rect.y, w.rect.y + w.rect.height - 1);
    plane = std::clamp(plane, 0, w.planes - 1);
    return w.At(x, y, plane);
  }

 private:
  CGPUProgram* mProgram;
  // Four units, matching the inputs array of ZRFilterPipeRunWorkset; Load indexes these without a
  // check.
  bool mHas[4] = {false, false, false, false};
  FloatWindow mInputs[4];
};

}  // namespace

// A second registration for the same text replaces the first, and a null twin removes it. The text
// must match the one given to ZRFilterInit character for character, whitespace included.
int32_t ZRFilterRegisterTwin(const char* fragmentProgram, ZRFilterTwinProc twin) try {
  ZR_IMAGING_REQUIRE(fragmentProgram, kZRBadArgumentErr);
  std::lock_guard<std::mutex> lock(gTwinMutex);
  if (twin) {
    Twins()[fragmentProgram] = twin;
  } else {
    Twins().erase(fragmentProgram);
  }
  return 0;
}
ZR_IMAGING_CATCH_RESULT

__ZRFilter* ZRFilterCreate() try { return new CFilter(); }
ZR_IMAGING_CATCH_RETURN(nullptr)

void ZRFilterRelease(__ZRFilter* filter) {
  if (filter) filter->Release();
}

int32_t ZRFilterInit(__ZRFilter* filter, ZRGPUMessageCallback callback, const char* fragmentProgram,
                     const char* vertexProgram) try {
  ZR_IMAGING_REQUIRE(filter, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(fragmentProgram, kZRBadArgumentErr);
  filter->callback = callback;
  filter->fragment = fragmentProgram;
  filter->vertex = vertexProgram ? vertexProgram : "";
  // Initialising again starts with empty uniforms and drops the filter's reference to the previous
  // program, so a pointer fetched earlier from ZRFilterGetProgram must not be used afterwards.
  filter->program = zrimaging::CoreRef<CGPUProgram>::Adopt(new CGPUProgram());
  // Set last, so a first initialisation that throws part way leaves the filter marked as not
  // ready.
  filter->initialised = true;
  return 0;
}
ZR_IMAGING_CATCH_RESULT

__ZRGPUProgram* ZRFilterGetProgram(__ZRFilter* filter) {
  // The pointer is borrowed: no reference is added for the caller.
  return filter && filter->initialised ? filter->program.get() : nullptr;
}

int32_t ZRGPUProgramSetUniformVariableInt(__ZRGPUProgram* program, const char* name, int32_t value) try {
  ZR_IMAGING_REQUIRE(program, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(name, kZRBadArgumentErr);
  program->ints[name] = value;
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRGPUProgramSetUniformVariableFloat(__ZRGPUProgram* program, const char* name, float value) try {
  ZR_IMAGING_REQUIRE(program, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(name, kZRBadArgumentErr);
  program->floats[name] = value;
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRGPUProgramSetUniformVariableFloat2(__ZRGPUProgram* program, const char* name, float x, float y) try {
  ZR_IMAGING_REQUIRE(program, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(name, kZRBadArgumentErr);
  // A run writes u_tileOriginInImage and u_srcTexStep through this same function for each tile, so
  // values a caller sets under those names are replaced.
  program->float2s[name] = ZRVec2F{x, y};
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRFilterPipeRunWorkset(__ZRFilter* filter, ZRFilterRunParams* run) try {
  ZR_IMAGING_REQUIRE(filter, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(run, kZRBadArgumentErr);
  if (!filter->initialised) return kZRObjectNotObtainedErr;
  if (!run->input || !run->output) return kZRBadArgumentErr;
  // The position in this array is the unit number by which the twin samples the image.
  __ZRImage* inputs[4] = {run->input, run->input2, run->input3, run->input4};
  for (__ZRImage* image : inputs)
    if (image && !KnownDepth(ZRImageGetDepth(image))) return kZRBadArgumentErr;
  if (!KnownDepth(ZRImageGetDepth(run->output))) return kZRBadArgumentErr;
  // Looked up once, before any pixel is read, so a registration changed during the run takes
  // effect from the next one.
  const ZRFilterTwinProc twin = FindTwin(filter->fragment);
  if (!twin) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  // A region wholly outside the output counts as success: nothing is read, no callback is made and
  // nothing is written.
  const ZRRect region = Intersect(run->region, ZRImageGetBounds(run->output));
  if (region.width <= 0 || region.height <= 0) return 0;

  // The inputs as they were before the run: an output that is also an input is read
  // unchanged, whatever order the tiles take.
  CGPUProgram* program = filter->program.get();
  TwinContext context(program);
  for (int32_t unit = 0; unit < 4; ++unit) {
    const int32_t result = context.Load(unit, inputs[unit], region);
    if (result != 0) return result;
  }
  FloatWindow out;
  out.rect = region;
  out.planes = std::max(1, ZRImageGetNumPlanes(run->output));
  // All tiles are computed into this buffer and written together at the end, so a run that stops
  // early leaves the output as it was.
  out.values.assign(static_cast<size_t>(region.width) * region.height * out.planes, 0.0f);

  // Tiles of the output's 512 grid (counted from the output's origin).
  const ZRRect bounds = ZRImageGetBounds(run->output);
  constexpr int32_t kTile = 512;
  // The region lies within bounds, so these differences are never negative and the division rounds
  // down even when the output's origin is negative. With the origin at 0, x = 500 and width 600,
  // the columns run from 0 to 1099 / 512 = 2, giving tiles 12, 512 and 76 pixels wide.
  const int32_t column0 = (region.x - bounds.x) / kTile, row0 = (region.y - bounds.y) / kTile;
  const int32_t column1 = (region.x + region.width - 1 - bounds.x) / kTile;
  const int32_t row1 = (region.y + region.height - 1 - bounds.y) / kTile;
  std::vector<float> pixel(static_cast<size_t>(out.planes));
  for (int32_t row = row0; row <= row1; ++row) {
    for (int32_t column = column0; column <= column1; ++column) {
      const ZRRect tile = Intersect(
          ZRRect{bounds.x + column * kTile, bounds.y + row * kTile, kTile, kTile}, region);
      if (tile.width <= 0 || tile.height <= 0) continue;
      // The origin is that of the tile after cutting to the region (500 in the example above, not
      // 0). Both uniforms are set before the callback, so it and the twin see this tile's values.
      ZRGPUProgramSetUniformVariableFloat2(program, "u_tileOriginInImage", static_cast<float>(tile.x),
                                           static_cast<float>(tile.y));
      ZRGPUProgramSetUniformVariableFloat2(program, "u_srcTexStep", 1.0f, 1.0f);
      if (filter->callback) {
        ZRGPUMessageParams message;
        message.code = kZRGPUMessageBeginPass;
        message.filter = filter;
        message.run = run;
        message.tile = tile;
        // Any result other than 0 ends the run and is returned as the run's own code.
        const int32_t result = filter->callback(message);
        if (result != 0) return result;
      }
      for (int32_t y = tile.y; y < tile.y + tile.height; ++y) {
        for (int32_t x = tile.x; x < tile.x + tile.width; ++x) {
          // The pixel buffer is reused, so a twin has to fill all out.planes values; a plane it
          // skipped would carry over the previous pixel's value.
          twin(context, x, y, out.planes, pixel.data());
          float* target = &out.values[(static_cast<size_t>(y - region.y) * region.width + (x - region.x)) * out.planes];
          std::copy(pixel.begin(), pixel.end(), target);
        }
      }
    }
  }
  return WriteWindow(run->output, out);
}
ZR_IMAGING_CATCH_RESULT

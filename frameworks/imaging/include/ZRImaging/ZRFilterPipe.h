// The filter pipe: runs a shading-language program pair over a region of images. The
// preview computes on the processor, so each fragment program runs as its processor twin:
// a function registered under the program's exact text, which computes one output pixel
// from the program's uniforms and its inputs.
//
// A run (ZRFilterPipeRunWorkset) cuts the region into the 512 x 512 tiles of the output
// image's grid. Before each tile it sets the pipe's own uniforms ("u_tileOriginInImage",
// the tile's top left, and "u_srcTexStep", one pixel: (1, 1)) and calls the filter's
// message callback with 'gBRE', the run record and the tile, so the caller sets the pass's
// uniforms; then the twin computes the tile. Inputs are read at whole pixels held inside
// their image (an edge pixel repeats outward): a pass never reads outside an image. A twin
// sees its inputs within kZRFilterPipeReach pixels of the region (farther reads are held
// to that window, which covers every separable kernel of up to 2 x 64 + 1 taps). The
// output is written once the whole region is computed, so an output that is also an input
// is read as it was before the run, and tiling never changes the result.
//
// Images: one plane or more of 8, 16 or 32-bit samples; samples are read as 0 .. 1 floats
// (32-bit as they are) and written back rounded and held to 0 .. 1 for integer depths.
// The output's planes are all computed; an input with fewer planes repeats its last.
//
// Threads: one run at a time per filter; the callback runs on the caller's thread.
// Results: 0; 1005 for a null handle, a missing image or an image of an unknown depth;
// 1016 when no twin is registered for the fragment program; 1026 for a filter never
// initialised; the callback's non-zero result ends the run (nothing is written).
#pragma once

#include "ZRImagingTypes.h"

#include <ZRCore/CBaseCore.h>

constexpr int32_t kZRFilterPipeReach = 64;

class CFilter;
class CGPUProgram;
typedef CFilter ZRFilter;
typedef CFilter __ZRFilter;
typedef CGPUProgram ZRGPUProgram;
typedef CGPUProgram __ZRGPUProgram;

// One run of a filter. A new record has count 1, empty rectangles and no images.
class ZRIMAGING_EXPORT ZRFilterRunParams : public CBaseCore {
 public:
  ZRFilterRunParams() = default;
  ~ZRFilterRunParams() override;
  int32_t count = 1;
  __ZRImage* input = nullptr;   // texture unit 0 (borrowed for the run)
  __ZRImage* input2 = nullptr;  // texture unit 1, may be null
  __ZRImage* input3 = nullptr;  // units 2 and 3, may be null
  __ZRImage* input4 = nullptr;
  __ZRImage* output = nullptr;
  ZRRect region{0, 0, 0, 0};    // the output pixels to compute (image coordinates)
  ZRRect tileRect{0, 0, 0, 0};  // the caller's own tile rectangle, passed through
  void* userData = nullptr;     // handed back with every message
};

// What the callback receives: the code ('gBRE' before each tile of a pass), the filter,
// the run record (borrowed) and the tile about to be computed.
struct ZRGPUMessageParams {
  uint32_t code = 0;
  __ZRFilter* filter = nullptr;
  ZRFilterRunParams* run = nullptr;
  ZRRect tile{0, 0, 0, 0};
};
constexpr uint32_t kZRGPUMessageBeginPass = ZRFourCharCode("gBRE");
typedef int32_t (*ZRGPUMessageCallback)(ZRGPUMessageParams params);

// What a twin sees: the uniforms as set, and the inputs read at whole pixels held inside
// their images (image coordinates, `plane` held to the input's planes). `x`, `y` of the
// pixel being computed are image coordinates of the output.
class ZRIMAGING_EXPORT ZRFilterTwinContext {
 public:
  virtual ~ZRFilterTwinContext();
  virtual int32_t UniformInt(const char* name) const = 0;          // 0 when unset
  virtual float UniformFloat(const char* name) const = 0;          // 0 when unset
  virtual ZRVec2F UniformFloat2(const char* name) const = 0;       // (0, 0) when unset
  virtual bool HasInput(int32_t unit) const = 0;
  virtual int32_t InputPlanes(int32_t unit) const = 0;
  virtual float Sample(int32_t unit, int32_t x, int32_t y, int32_t plane) const = 0;  // 0 for a missing unit
};
// Computes the output pixel (x, y): `planes` values into `out`.
typedef void (*ZRFilterTwinProc)(const ZRFilterTwinContext& context, int32_t x, int32_t y, int32_t planes,
                                 float* out);

// Registers (or, with null, removes) the twin of a fragment program, keyed by its text.
ZRIMAGING_EXPORT int32_t ZRFilterRegisterTwin(const char* fragmentProgram, ZRFilterTwinProc twin);

// +1: a filter with no program; null without memory.
ZRIMAGING_EXPORT __ZRFilter* ZRFilterCreate();
ZRIMAGING_EXPORT void ZRFilterRelease(__ZRFilter* filter);
// Binds the callback (may be null) and the program pair (texts copied; the fragment
// program non-null). Its twin is looked up at each run.
ZRIMAGING_EXPORT int32_t ZRFilterInit(__ZRFilter* filter, ZRGPUMessageCallback callback, const char* fragmentProgram,
                                      const char* vertexProgram);
// The filter's program (lent); null before Init.
ZRIMAGING_EXPORT __ZRGPUProgram* ZRFilterGetProgram(__ZRFilter* filter);
ZRIMAGING_EXPORT int32_t ZRGPUProgramSetUniformVariableInt(__ZRGPUProgram* program, const char* name, int32_t value);
ZRIMAGING_EXPORT int32_t ZRGPUProgramSetUniformVariableFloat(__ZRGPUProgram* program, const char* name, float value);
ZRIMAGING_EXPORT int32_t ZRGPUProgramSetUniformVariableFloat2(__ZRGPUProgram* program, const char* name, float x,
                                                              float y);
// Runs the program over run->region (clipped to the output's bounds; empty: nothing, 0).
ZRIMAGING_EXPORT int32_t ZRFilterPipeRunWorkset(__ZRFilter* filter, ZRFilterRunParams* run);

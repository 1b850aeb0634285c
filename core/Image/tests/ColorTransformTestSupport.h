// Shared helpers of the colour transform and cube tests: memory images of every layout
// filled with a fixed pattern, fixture profiles made with the colour engine (gray, CMYK,
// and an RGB profile whose perceptual and colorimetric tables differ), the reference
// conversion done with the engine directly, and a collector of logged events.
#pragma once

#include "CColorTransformFormats.h"
#include "CImageRecMemory.h"
#include "ColorProfileTestSupport.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace transformtest {

using profiletest::CoreHolder;

// ---- Logged events ------------------------------------------------------------------

// Collects the lines logged while it lives, to count the events of the calls a test makes.
class EventLog {
 public:
  EventLog() : mLogger(ZRLoggerCreate()) {
    const ZRLoggerProcs procs = {&EventLog::Collect, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~EventLog() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  int Count(int code) const {
    const std::string mark = "Event (" + std::to_string(code) + ")";
    int n = 0;
    for (const std::string& line : mLines) n += line.find(mark) != std::string::npos ? 1 : 0;
    return n;
  }
  int Total() const { return static_cast<int>(mLines.size()); }

 private:
  static void Collect(void* refcon, CFStringRef line) {
    char* text = ZRUtilsGetUTF8StringCopy(line);
    static_cast<EventLog*>(refcon)->mLines.emplace_back(text ? text : "");
    std::free(text);
  }

  __ZRLogger* mLogger;
  std::vector<std::string> mLines;
};

// ---- Images -------------------------------------------------------------------------

struct Layout {
  ZRColorSpaceType space;
  int32_t bytesPerValue;
  int32_t planes;
  bool alpha;
};

inline size_t PixelBytes(const Layout& layout) { return static_cast<size_t>(layout.planes) * layout.bytesPerValue; }

// A byte that differs between neighbouring bytes, rows and salts.
inline uint8_t PatternByte(size_t index, uint32_t salt) {
  uint32_t v = static_cast<uint32_t>(index) * 2654435761u + salt * 40503u;
  return static_cast<uint8_t>((v >> 13) ^ (v >> 24));
}

// Initialises a memory record (borrowed) and fills it with the pattern.
inline void InitializeImage(CImageRecMemory* image, ZRRect bounds, const Layout& layout, uint32_t salt) {
  ASSERT_EQ(image->Initialize(bounds, layout.bytesPerValue * 8, layout.planes, layout.space, layout.alpha ? 1 : 0,
                              kZRImageDataSourceMemory, true),
            0);
  std::vector<uint8_t> pixels(static_cast<size_t>(bounds.width) * bounds.height * PixelBytes(layout));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = PatternByte(i, salt);
  ASSERT_EQ(image->Write(bounds, 0, -1, pixels.data(), 0, 0), 0);
}

// +1: a memory image of the layout filled with the pattern of `salt`.
inline CImageRecMemory* MakeImage(ZRRect bounds, const Layout& layout, uint32_t salt = 1) {
  auto* image = new CImageRecMemory();
  InitializeImage(image, bounds, layout, salt);
  return image;
}

// The rectangle's pixels, packed.
inline std::vector<uint8_t> ReadRect(CImageRec* image, ZRRect rect) {
  std::vector<uint8_t> pixels(static_cast<size_t>(rect.width) * rect.height * image->GetColBytes());
  EXPECT_EQ(image->Read(rect, 0, -1, pixels.data(), 0, 0), 0);
  return pixels;
}

inline std::vector<uint8_t> ReadAll(CImageRec* image) { return ReadRect(image, image->GetBounds()); }

// A memory image whose reads of chosen rows fail with chosen codes.
class FailingRowsImage : public CImageRecMemory {
 public:
  void FailRow(int32_t row, int32_t code) { mFailures.push_back({row, code}); }
  int32_t Read(const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* out, int64_t bufferRowBytes,
               ZRImageIOFlags flags) override {
    for (const Failure& failure : mFailures) {
      if (failure.row >= rect.y && failure.row < rect.y + rect.height) return failure.code;
    }
    return CImageRecMemory::Read(rect, lo, hi, out, bufferRowBytes, flags);
  }

 private:
  struct Failure {
    int32_t row;
    int32_t code;
  };
  std::vector<Failure> mFailures;  // set before the conversion starts
};

// ---- Profiles -----------------------------------------------------------------------

// +1: a new profile loaded with the ICC bytes.
inline LCMSColorProfile* ProfileFromBytes(const std::vector<uint8_t>& bytes) {
  LCMSColorProfile* profile = ZRColorProfileCreate();
  CFDataRef data = profiletest::MakeData(bytes);
  EXPECT_EQ(profile->SetICCData(data), 0);
  CFRelease(data);
  return profile;
}

inline std::vector<uint8_t> GrayProfileBytes(double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return profiletest::SaveProfile(profile);
}

// Builds a one-stage table pipeline sampled by `sampler` and stores it in the tag.
inline void WriteTable(cmsHPROFILE profile, cmsTagSignature tag, int inputs, int outputs, cmsSAMPLER16 sampler) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, inputs, outputs, nullptr);
  cmsStageSampleCLut16bit(table, sampler, nullptr, 0);
  cmsPipelineInsertStage(pipeline, cmsAT_END, table);
  cmsWriteTag(profile, tag, pipeline);
  cmsPipelineFree(pipeline);
}

inline cmsHPROFILE TableProfile(cmsColorSpaceSignature space) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, space);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  return profile;
}

// A CMYK printer profile of made-up tables (the engine has no CMYK profile of its own).
inline std::vector<uint8_t> CMYKProfileBytes() {
  cmsHPROFILE profile = TableProfile(cmsSigCmykData);
  WriteTable(profile, cmsSigAToB0Tag, 4, 3, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> int {
    const uint32_t ink = (uint32_t(in[0]) + in[1] + in[2] + 2u * in[3]) / 5u;
    out[0] = static_cast<cmsUInt16Number>(0xFFFFu - ink);
    out[1] = static_cast<cmsUInt16Number>(0x8000u + (int32_t(in[1]) - int32_t(in[0])) / 4);
    out[2] = static_cast<cmsUInt16Number>(0x8000u + (int32_t(in[2]) - int32_t(in[1])) / 4);
    return 1;
  });
  WriteTable(profile, cmsSigBToA0Tag, 3, 4, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> int {
    const uint16_t ink = static_cast<uint16_t>(0xFFFFu - in[0]);
    out[0] = static_cast<cmsUInt16Number>(ink / 2u + in[1] / 4u);
    out[1] = static_cast<cmsUInt16Number>(ink / 2u + in[2] / 4u);
    out[2] = static_cast<cmsUInt16Number>(ink / 2u + (0xFFFFu - in[2]) / 4u);
    out[3] = static_cast<cmsUInt16Number>(ink / 3u);
    return 1;
  });
  return profiletest::SaveProfile(profile);
}

// An RGB printer profile whose perceptual table (BToA0) and colorimetric table (BToA1)
// give different colours, so that the intent a conversion used shows in its result.
inline std::vector<uint8_t> TwoIntentRGBProfileBytes() {
  cmsHPROFILE profile = TableProfile(cmsSigRgbData);
  WriteTable(profile, cmsSigAToB0Tag, 3, 3, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> int {
    out[0] = in[0];
    out[1] = static_cast<cmsUInt16Number>(0x8000u + (int32_t(in[1]) - 0x8000) / 2);
    out[2] = static_cast<cmsUInt16Number>(0x8000u + (int32_t(in[2]) - 0x8000) / 2);
    return 1;
  });
  WriteTable(profile, cmsSigBToA0Tag, 3, 3, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> int {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    return 1;
  });
  WriteTable(profile, cmsSigBToA1Tag, 3, 3, [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> int {
    out[0] = static_cast<cmsUInt16Number>(0xFFFFu - in[0]);
    out[1] = static_cast<cmsUInt16Number>(0xFFFFu - in[1]);
    out[2] = in[0];
    return 1;
  });
  return profiletest::SaveProfile(profile);
}

// The ICC bytes of a profile (through the engine, +1 released here).
inline std::vector<uint8_t> IccBytes(LCMSColorProfile* profile) {
  CFDataRef data = profile->GetICCData();
  std::vector<uint8_t> bytes = profiletest::Bytes(data);
  if (data) CFRelease(data);
  return bytes;
}

// ---- The reference: the engine called directly ------------------------------------

inline cmsUInt32Number FormatOf(const Layout& layout) {
  cmsUInt32Number format = 0;
  EXPECT_EQ(colortransform::EngineFormatFor(layout.space, layout.bytesPerValue, layout.planes, &format), 0);
  return format;
}

// What a conversion of `pixels` (packed, source layout) must give: the engine's transform
// over the whole buffer at once, with alpha (the last plane) copied from the source when
// both layouts have it (same sample size, or 8 to 16 bits as v * 257).
inline std::vector<uint8_t> Reference(cmsHPROFILE from, const Layout& in, cmsHPROFILE to, const Layout& out,
                                      const std::vector<uint8_t>& pixels, cmsUInt32Number intent) {
  const size_t count = pixels.size() / PixelBytes(in);
  std::vector<uint8_t> result(count * PixelBytes(out), 0);
  cmsHTRANSFORM transform = cmsCreateTransform(from, FormatOf(in), to, FormatOf(out), intent, cmsFLAGS_HIGHRESPRECALC);
  EXPECT_NE(transform, nullptr);
  if (!transform) return result;
  cmsDoTransform(transform, pixels.data(), result.data(), static_cast<cmsUInt32Number>(count));
  cmsDeleteTransform(transform);
  if (in.alpha && out.alpha) {
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* a = pixels.data() + i * PixelBytes(in) + (in.planes - 1) * in.bytesPerValue;
      uint8_t* b = result.data() + i * PixelBytes(out) + (out.planes - 1) * out.bytesPerValue;
      if (in.bytesPerValue == out.bytesPerValue) {
        std::memcpy(b, a, static_cast<size_t>(in.bytesPerValue));
      } else {
        EXPECT_EQ(in.bytesPerValue, 1) << "only 8 to 16 bits is looked at here";
        const uint16_t wide = static_cast<uint16_t>(a[0] * 257u);
        std::memcpy(b, &wide, 2);
      }
    }
  }
  return result;
}

}  // namespace transformtest

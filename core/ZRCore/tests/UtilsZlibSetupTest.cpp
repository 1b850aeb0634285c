// zlib streams of ZRUtils when the compressor or decompressor cannot be set up. The test
// executable stands in for zlib's set-up functions (an executable's definitions take
// precedence over a shared library's for the library's calls) and fails them on request;
// otherwise it forwards to the real zlib.
#include "ZRStream.h"
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<bool> gFailZlibSetup{false};

// Fails zlib's set-up for the life of the scope.
class FailingZlibSetup {
 public:
  FailingZlibSetup() { gFailZlibSetup = true; }
  ~FailingZlibSetup() { gFailZlibSetup = false; }
  FailingZlibSetup(const FailingZlibSetup&) = delete;
  FailingZlibSetup& operator=(const FailingZlibSetup&) = delete;
};

}  // namespace

extern "C" int inflateInit_(z_streamp stream, const char* version, int streamSize) {
  if (gFailZlibSetup) return Z_MEM_ERROR;
  using Init = int (*)(z_streamp, const char*, int);
  static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "inflateInit_"));
  return real ? real(stream, version, streamSize) : Z_VERSION_ERROR;
}

extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
  if (gFailZlibSetup) return Z_MEM_ERROR;
  using Init = int (*)(z_streamp, int, const char*, int);
  static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "deflateInit_"));
  return real ? real(stream, level, version, streamSize) : Z_VERSION_ERROR;
}

TEST(UtilsZlibSetup, DecompressorThatCannotBeSetUpIsAFailureNotSuccess) {
  const std::vector<uint8_t> input(5000, 0x42);
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  __ZRStream* stream = ZRStreamCreateForData(data);
  CFRelease(data);
  ASSERT_EQ(ZRStreamOpen(stream), 0);
  ASSERT_EQ(ZRUtilsLZWCompress(input.data(), input.size(), stream), 0);
  int64_t length = 0;
  ASSERT_EQ(ZRStreamGetPos2(stream, length), 0);

  std::vector<uint8_t> output(input.size(), 0);
  {
    FailingZlibSetup failing;
    zrtest::LogCapture events;
    ASSERT_EQ(ZRStreamSetPos2(stream, 0), 0);
    // The caller would otherwise take 0 as success and use a destination never written.
    EXPECT_EQ(ZRUtilsLZWDecompress(stream, static_cast<size_t>(length), output.data(), output.size()), -1);
    EXPECT_EQ(events.events(-1), 1);
  }
  // The same call with a working zlib: the stand-in really forwards.
  ASSERT_EQ(ZRStreamSetPos2(stream, 0), 0);
  EXPECT_EQ(ZRUtilsLZWDecompress(stream, static_cast<size_t>(length), output.data(), output.size()), 0);
  EXPECT_EQ(output, input);
  ZRStreamRelease(stream);
}

TEST(UtilsZlibSetup, CompressorThatCannotBeSetUpWritesNothing) {
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  __ZRStream* stream = ZRStreamCreateForData(data);
  CFRelease(data);
  ASSERT_EQ(ZRStreamOpen(stream), 0);
  const uint8_t bytes[4] = {1, 2, 3, 4};
  {
    FailingZlibSetup failing;
    zrtest::LogCapture events;
    EXPECT_EQ(ZRUtilsLZWCompress(bytes, sizeof(bytes), stream), -1);
    EXPECT_EQ(events.events(-1), 1);
  }
  EXPECT_EQ(CFDataGetLength(ZRStreamGetData(stream)), 0);
  ZRStreamRelease(stream);
}

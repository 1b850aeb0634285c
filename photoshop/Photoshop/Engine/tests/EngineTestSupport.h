// Shared pieces of the engine tests: host buffer procedures on the heap, and a filter
// registered with our host whose start runs the test's code with the host's record.
#pragma once

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIActions.h>
#include <PSHostAPI/PIEntry.h>
#include <PSHostAPI/PSSuiteHolder.h>
#include <PSHostAPI/SuiteHouse.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace enginetest {

// Buffers as plain heap blocks, counted so that leaks show.
struct HeapBuffers {
  static inline int sLive = 0;
  static OSErr Allocate(int32_t size, BufferID* id) {
    *id = reinterpret_cast<BufferID>(std::malloc(static_cast<size_t>(size)));
    if (*id) ++sLive;
    return *id ? 0 : -108;
  }
  static Ptr Lock(BufferID id, Boolean) { return reinterpret_cast<Ptr>(id); }
  static void Unlock(BufferID) {}
  static void Free(BufferID id) {
    --sLive;
    std::free(id);
  }
  static BufferProcs* Procs() {
    static BufferProcs procs = {2, 5, &Allocate, &Lock, &Unlock, &Free, nullptr};
    return &procs;
  }
};

// Installs heap buffers for the scope of a test that runs outside a host call.
class BufferScope {
 public:
  BufferScope() { SuiteHouse::m_pBufProcsOrig = HeapBuffers::Procs(); }
  ~BufferScope() { SuiteHouse::m_pBufProcsOrig = nullptr; }
};

inline std::function<void(FilterRecord*)>& ProbeBody() {
  static std::function<void(FilterRecord*)> body;
  return body;
}

inline void ProbeEntry(int16_t selector, void* parameters, intptr_t*, int16_t* result) {
  *result = 0;
  if (selector != filterSelectorStart || !ProbeBody()) return;
  auto* record = static_cast<FilterRecord*>(parameters);
  SuiteHouse::m_pBufProcsOrig = record->bufferProcs;
  SuiteHouse::m_pFilterRecord = record;
  SuiteHouse::m_pColorServicesProc = record->colorServices;
  ProbeBody()(record);
  SuiteHouse::m_pBufProcsOrig = nullptr;
  SuiteHouse::m_pFilterRecord = nullptr;
  SuiteHouse::m_pColorServicesProc = nullptr;
}

// A fresh host with the probe filter registered as "test.engine.probe".
class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    ASSERT_EQ(PSEmulatorHost::RegisterFilter("test.engine.probe", &ProbeEntry, "Probe"), 0);
  }
  void TearDown() override {
    ProbeBody() = nullptr;
    PIUSuitesRelease();
    sSPBasic = nullptr;
    PSEmulatorHost::Reset();
  }
  // Runs `body` inside a filter call on the current document; the play's result.
  int32_t RunInFilter(const std::function<void(FilterRecord*)>& body) {
    ProbeBody() = body;
    uint32_t event = 0;
    EXPECT_EQ(PSEmulatorHost::EventFromText("$test.engine.probe", &event), 0);
    std::string result, error;
    const int32_t played = PSEmulatorHost::PlayJson(event, "", plugInDialogSilent, result, error);
    ProbeBody() = nullptr;
    return played;
  }
  static int32_t Open(const PSEmuContent& content) {
    int32_t id = 0;
    EXPECT_EQ(PSEmulatorHost::AddDocument(content, u"Test", &id), 0);
    return id;
  }
};

// A document of `mode` with a background and the given pixel values per plane, sample
// (x, y) of plane p = value(p, x, y).
inline PSEmuContent Content(int32_t width, int32_t height, int32_t mode,
                            const std::function<uint32_t(int32_t plane, int32_t x, int32_t y)>& value) {
  PSEmuContent content;
  content.width = width;
  content.height = height;
  content.mode = mode;
  content.colourPlanes = PSEmuColourPlanesOfMode(mode);
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  const size_t bytes = content.BytesPerSample();
  for (int32_t p = 0; p < content.colourPlanes; ++p) {
    PSEmuPlane plane = content.BlankPlane();
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = value(p, x, y);
        uint8_t* at = plane.bytes.data() + (static_cast<size_t>(y) * width + x) * bytes;
        if (bytes == 1) *at = static_cast<uint8_t>(v);
        else {
          const uint16_t s = static_cast<uint16_t>(v);
          std::memcpy(at, &s, 2);
        }
      }
    background.colour.push_back(plane);
  }
  content.layers.push_back(background);
  content.targetIDs = {1};
  return content;
}

// Caps the size of any file this process writes, as a full disk would, for the scope of a
// test: a write past the cap fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &mBefore);
    mHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = mBefore;
    capped.rlim_cur = bytes;
    mSet = setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mBefore);
    std::signal(SIGXFSZ, mHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return mSet; }

 private:
  rlimit mBefore = {};
  void (*mHandler)(int) = SIG_DFL;
  bool mSet = false;
};

}  // namespace enginetest

// Helpers shared by the resize engine's tests.
#pragma once

#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFString.h>

#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// Records every line the core library's log manager hands out while it exists.
class LogCapture {
 public:
  // The callback is set before the logger is registered, because lines can arrive as soon as
  // ZRLogAddLogger runs. The captureless lambda finds its object through the refcon passed here,
  // so a LogCapture must stay at one address while it is registered.
  LogCapture() {
    static const ZRLoggerProcs procs = {
        [](void* refcon, CFStringRef line) { static_cast<LogCapture*>(refcon)->Add(line); }, nullptr, nullptr};
    mLogger = ZRLoggerCreate();
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  // Unregistering comes first, so the manager lets go of the logger before this object's reference
  // is released. mLock and mLines are still alive here, since members are destroyed after the
  // destructor body.
  ~LogCapture() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  // Returns a copy made under the lock, so a test can walk the lines while other threads keep
  // logging.
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines;
  }

 private:
  void Add(CFStringRef line) {
    char buffer[4096];
    if (!CFStringGetCString(line, buffer, sizeof buffer, kCFStringEncodingUTF8)) {
      // A line that does not fit in 4096 bytes with its terminator is recorded as an empty string,
      // so the number of entries still equals the number of lines received.
      buffer[0] = '\0';
    }
    std::lock_guard<std::mutex> guard(mLock);
    mLines.push_back(buffer);
  }

  __ZRLogger* mLogger = nullptr;
  std::mutex mLock;  // guards mLines: the manager may call from any logging thread
  std::vector<std::string> mLines;
};

#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/ImageView.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <cstring>
#include <memory>

// An image of n components of one component size in an allocated store (interleaved or
// planar), with sample access by value: samples are read sign-extended for signed sizes.
class TestImage {
 public:
  TestImage(uint32_t width, uint32_t height, unsigned short components, short componentSize, bool planar = false) {
    if (planar) {
      mStore = std::make_unique<PlanarImageStore>(components, componentSize, width * height);
    } else {
      mStore = std::make_unique<ChunkyImageStore>(components, componentSize, width * height);
    }
    if (mStore->Allocate() != 0) {
      // A constructor cannot use ASSERT macros, which return from the function, so a failed
      // allocation ends the process.
      std::abort();
    }
    mStore->Fill(0);
    // GRectangle takes top, left, bottom, right. The view keeps a plain pointer to the heap store,
    // which stays valid when a TestImage is moved.
    mView = ImageView(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)), mStore.get());
  }
  const ImageView& View() const { return mView; }
  ImageStore* Store() const { return mStore.get(); }

  int64_t Get(uint32_t x, uint32_t y, unsigned short c = 0) const {
    const uint8_t* at = mView.PixelAddress(c, static_cast<int32_t>(x), static_cast<int32_t>(y));
    const bool isSigned = mStore->ComponentSize() < 0;
    switch (mStore->ComponentSizeInBytes()) {
      case 1: return at[0];
      case 2: {
        // memcpy reads the sample without requiring alignment. The signed cast restores the value:
        // -100 is stored as 0xFF9C and would otherwise read as 65436.
        uint16_t v;
        std::memcpy(&v, at, 2);
        return isSigned ? static_cast<int64_t>(static_cast<int16_t>(v)) : static_cast<int64_t>(v);
      }
      default: {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return isSigned ? static_cast<int64_t>(static_cast<int32_t>(v)) : static_cast<int64_t>(v);
      }
    }
  }
  // Keeps the low bits of value, so -5 goes into a two-byte sample as 0xFFFB and Get returns -5
  // again if the size is signed.
  void Set(uint32_t x, uint32_t y, unsigned short c, int64_t value) {
    uint8_t* at = mView.PixelAddress(c, static_cast<int32_t>(x), static_cast<int32_t>(y));
    switch (mStore->ComponentSizeInBytes()) {
      case 1: at[0] = static_cast<uint8_t>(value); break;
      case 2: {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, 2);
        break;
      }
      default: {
        const uint32_t v = static_cast<uint32_t>(value);
        std::memcpy(at, &v, 4);
      }
    }
  }
  // Sets the components of one pixel.
  void SetPixel(uint32_t x, uint32_t y, std::initializer_list<int64_t> values) {
    unsigned short c = 0;
    for (int64_t v : values) Set(x, y, c++, v);
  }
  std::vector<int64_t> Pixel(uint32_t x, uint32_t y) const {
    std::vector<int64_t> values;
    for (unsigned short c = 0; c < mView.SamplesPerPixel(); ++c) values.push_back(Get(x, y, c));
    return values;
  }

 private:
  std::unique_ptr<ImageStore> mStore;
  ImageView mView;
};

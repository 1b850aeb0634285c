// Shared helpers of the image store tests: private folders, the manager's settings put
// back after each test, owned images of any kind, whole-image reads and writes, tiled
// images and pixel patterns.
#pragma once

#include "CImageConvertCreate.h"
#include "CImageRec.h"
#include "CImageRecFile.h"
#include "CImageRecMgr.h"
#include "CImageTile.h"
#include "CTileStoreFolders.h"

#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace imagetest {

using zrtest::MakeTempFolder;
using zrtest::TestRoot;

// The cache folder every test of this process uses with the shared manager.
inline const std::string& TestCacheFolder() {
  static const std::string folder = [] {
    std::string path = TestRoot() + "/image-cache";
    ::mkdir(path.c_str(), 0700);
    CFURLRef url = CTileStoreFolders::CreateURL(path, true);
    CImageRecMgr::GetSharedInstance()->SetCacheFolderPath(url);
    CFRelease(url);
    return path;
  }();
  return folder;
}

// Points the shared manager at the test cache folder and puts its budget back afterwards.
class ImageStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestCacheFolder();
    mSavedBudget = Manager()->GetCacheMem();
  }
  void TearDown() override { Manager()->SetCacheMemAbsolute(mSavedBudget); }

  static CImageRecMgr* Manager() { return CImageRecMgr::GetSharedInstance(); }

  int64_t mSavedBudget = 0;
};

// Owns one image reference.
struct ReleaseImage {
  void operator()(CImageRec* image) const {
    if (image) image->Release();
  }
};
using ImagePtr = std::unique_ptr<CImageRec, ReleaseImage>;

// An image of the kind (memory or tiled), or null (the test fails).
inline ImagePtr Make(ZRImageDataSourceType kind, ZRRect bounds, int32_t depth, int32_t planes,
                     ZRColorSpaceType space = kZRColorSpaceRGB, int32_t transparency = 0) {
  CImageRec* out = nullptr;
  EXPECT_EQ(CImageConvertCreate::Create(bounds, depth, planes, space, transparency, kind, out), 0);
  return ImagePtr(out);
}

// Every pixel of the image, all planes interleaved.
template <typename T>
std::vector<T> ReadAll(CImageRec* image) {
  const ZRRect& b = image->GetBounds();
  std::vector<T> pixels(static_cast<size_t>(b.width) * b.height * image->GetNumPlanes());
  EXPECT_EQ(image->Read(b, 0, image->GetNumPlanes() - 1, reinterpret_cast<uint8_t*>(pixels.data()), 0, 0), 0);
  return pixels;
}

template <typename T>
void WriteAll(CImageRec* image, const std::vector<T>& pixels) {
  ASSERT_EQ(image->Write(image->GetBounds(), 0, image->GetNumPlanes() - 1,
                         reinterpret_cast<const uint8_t*>(pixels.data()), 0, 0),
            0);
}

// +1: a tiled image, or null (the test fails).
inline CImageRecFile* MakeTiled(ZRRect bounds, int32_t depth, int32_t planes) {
  auto* image = new CImageRecFile();
  const int32_t result = image->Initialize(bounds, depth, planes, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, true);
  EXPECT_EQ(result, 0);
  if (result != 0) {
    image->Release();
    return nullptr;
  }
  return image;
}

// The bytes one 512 x 512 tile of that layout takes.
inline int64_t TileBytes(int32_t depth, int32_t planes) { return 512LL * 512 * (depth / 8) * planes; }

// A 16-bit sample that differs between neighbouring pixels, rows and planes.
inline uint16_t Pattern16(int32_t x, int32_t y, int32_t plane) {
  return static_cast<uint16_t>(static_cast<uint32_t>(x) * 3u + static_cast<uint32_t>(y) * 1031u +
                               static_cast<uint32_t>(plane) * 17u + 7u);
}

// The rectangle's pixels of the pattern, packed.
inline std::vector<uint16_t> PatternRect(const ZRRect& rect, int32_t planes, uint16_t salt = 0) {
  std::vector<uint16_t> pixels(static_cast<size_t>(rect.width) * rect.height * planes);
  size_t at = 0;
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
      for (int32_t plane = 0; plane < planes; ++plane) pixels[at++] = static_cast<uint16_t>(Pattern16(x, y, plane) + salt);
  return pixels;
}

inline bool FileExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

inline int64_t FileSize(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

// This process's store folder in the test cache folder.
inline std::string StoreFolder() { return TestCacheFolder() + "/ZRImageCache-" + std::to_string(::getpid()); }

}  // namespace imagetest

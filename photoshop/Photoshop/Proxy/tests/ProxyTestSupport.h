// Shared pieces of the proxy tests: a fresh host with the bundle's hidden filter and
// hidden selection plug-ins registered, documents made of a sample function, and readers
// of host planes and document-library planes.
#pragma once

#include <PSProxy/CFilterAPI.h>
#include <PSProxy/CHiddenProxyFilter.h>

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PSSuiteHolder.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace proxytest {

// Builds host documents from sample functions, reads planes back as plain number lists, and sets
// up the emulated host around each test. Plane() fills a plane through SetSample(), and Content()
// assembles such planes into a document that a test hands to the fixture's Open(). HostPlane() and
// ImagePlane() return the same row-by-row layout, so host pixels and document-library pixels can
// be compared directly. The fixture registers both plug-ins under these two IDs and initialises
// its filter interface with the same IDs.
inline constexpr char kHiddenFilterID[] = "com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin.filter";
inline constexpr char kHiddenSelectionID[] = "com.mavrelsoftware.kestinresizestandalone.11.plugin.hiddenselection";

using SampleFn = std::function<uint32_t(int32_t plane, int32_t x, int32_t y)>;

// The index counts samples, not bytes, and a sample is one or two bytes wide. Two-byte samples are
// copied out with memcpy because the byte buffer promises no alignment for a uint16_t.
inline uint32_t Sample(const PSEmuPlane& plane, size_t bytes, size_t index) {
  if (bytes == 1) return plane.bytes[index];
  uint16_t v;
  std::memcpy(&v, plane.bytes.data() + index * 2, 2);
  return v;
}

// Values too large for the sample keep their low bits only: 300 written to an 8-bit plane is
// stored as 44.
inline void SetSample(PSEmuPlane& plane, size_t bytes, size_t index, uint32_t value) {
  if (bytes == 1) {
    plane.bytes[index] = static_cast<uint8_t>(value);
  } else {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(plane.bytes.data() + index * 2, &v, 2);
  }
}

// The content's size and mode must be set before this call. Samples lie row by row, so in a
// document 10 wide the point (3, 2) is sample 23.
inline PSEmuPlane Plane(const PSEmuContent& content, const std::function<uint32_t(int32_t x, int32_t y)>& value) {
  PSEmuPlane plane = content.BlankPlane();
  for (int32_t y = 0; y < content.height; ++y)
    for (int32_t x = 0; x < content.width; ++x)
      SetSample(plane, content.BytesPerSample(), static_cast<size_t>(y) * content.width + x, value(x, y));
  return plane;
}

// A document of `mode`: a background with colour(p, x, y); with `layered` a layer "Top"
// (id 2, the target) of colour 1000 + p + x and transparency alternating by column, and
// an alpha channel "Mask" with x + y.
inline PSEmuContent Content(int32_t width, int32_t height, int32_t mode, bool layered, const SampleFn& colour) {
  PSEmuContent content;
  content.width = width;
  content.height = height;
  content.mode = mode;
  content.colourPlanes = PSEmuColourPlanesOfMode(mode);
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  for (int32_t p = 0; p < content.colourPlanes; ++p)
    background.colour.push_back(Plane(content, [&](int32_t x, int32_t y) { return colour(p, x, y); }));
  content.layers.push_back(background);
  content.targetIDs = {1};
  if (layered) {
    PSEmuLayer top = content.NewLayer(u"Top");
    top.id = 2;
    // Starts from no planes, so that the loop leaves exactly one for each colour plane of the
    // mode.
    top.colour.clear();
    // The remainder keeps values within 0 to 249, which fits 8-bit samples too. As 1000 is a
    // multiple of 250, plane 1 at column 3 holds 4.
    for (int32_t p = 0; p < content.colourPlanes; ++p)
      top.colour.push_back(Plane(content, [&](int32_t x, int32_t) { return static_cast<uint32_t>((1000 + p + x) % 250); }));
    const uint32_t full = static_cast<uint32_t>(content.MaxValue());
    // Even columns get 0 and odd columns the largest sample value.
    top.transparency = Plane(content, [&](int32_t x, int32_t) { return x % 2 ? full : 0u; });
    content.layers.push_back(top);
    content.targetIDs = {2};
    // IDs 1 and 2 were given by hand above, so the next new layer must start at 3.
    content.nextLayerID = 3;
    PSEmuAlpha alpha;
    alpha.name = u"Mask";
    alpha.plane = Plane(content, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x + y); });
    content.alphas.push_back(alpha);
  }
  return content;
}

// Plane `p` of a document-library image, samples widened to 32 bits.
inline std::vector<uint32_t> ImagePlane(__ZRImage* image, int32_t p) {
  const ZRRect r = ZRImageGetBounds(image);
  const int32_t bytes = ZRImageGetDepth(image) / 8;
  std::vector<uint8_t> raw(static_cast<size_t>(r.width) * r.height * bytes);
  // A failed read is recorded without stopping, and the caller still gets a list of the full size.
  EXPECT_EQ(ZRImageRead2(image, r, p, p, raw.data(), 0, 0), 0);
  std::vector<uint32_t> out(static_cast<size_t>(r.width) * r.height);
  for (size_t i = 0; i < out.size(); ++i) {
    if (bytes == 1) {
      out[i] = raw[i];
    } else {
      uint16_t v;
      std::memcpy(&v, raw.data() + 2 * i, 2);
      out[i] = v;
    }
  }
  return out;
}

// The length comes from the content, so the plane must belong to a document of that size and
// depth.
inline std::vector<uint32_t> HostPlane(const PSEmuContent& content, const PSEmuPlane& plane) {
  std::vector<uint32_t> out(static_cast<size_t>(content.width) * content.height);
  for (size_t i = 0; i < out.size(); ++i) out[i] = Sample(plane, content.BytesPerSample(), i);
  return out;
}

// A fresh host with the hidden plug-ins and a filter interface initialised on them.
class HiddenPluginFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test may have left in the shared host before anything is registered.
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    ASSERT_EQ(PSEmulatorHost::RegisterFilter(kHiddenFilterID, &PluginMainFilterEntry, "Hidden Filter"), 0);
    ASSERT_EQ(PSEmulatorHost::RegisterSelection(kHiddenSelectionID, &PluginMainSelectionEntry, "Hidden Selection"), 0);
    mAPI = new CFilterAPI();
    CFStringRef filter = CFStringCreateWithCString(nullptr, kHiddenFilterID, kCFStringEncodingUTF8);
    CFStringRef selection = CFStringCreateWithCString(nullptr, kHiddenSelectionID, kCFStringEncodingUTF8);
    ASSERT_EQ(mAPI->Initialize(filter, selection), 0);
    CFRelease(filter);
    CFRelease(selection);
    mDoc = ZRDocCreate();
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and the document is created last
    // there, so it may still be null.
    if (mDoc) ZRDocRelease(mDoc);
    mAPI->Release();
    // The suites are released while sSPBasic is still set and before the host is reset; keep this
    // order.
    PIUSuitesRelease();
    sSPBasic = nullptr;
    PSEmulatorHost::Reset();
  }
  int32_t Open(const PSEmuContent& content, const std::u16string& title = u"Proxy Test") {
    int32_t id = 0;
    EXPECT_EQ(PSEmulatorHost::AddDocument(content, title, &id), 0);
    return id;
  }
  // Gives the current document's own content, not a copy, so changes made through it reach the
  // host. A document must be open.
  PSEmuContent& Host() { return PSEmulatorHost::CurrentDocument()->content; }

  CFilterAPI* mAPI = nullptr;
  __ZRDoc* mDoc = nullptr;
};

}  // namespace proxytest

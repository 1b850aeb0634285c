// Documents of the document library in and out of the host: layers, their order, the
// background, masks, alpha channels, the selection, the profile and the 16-bit range.
#include "PSHostTestSupport.h"

#include "CPSDocBridge.h"
#include "CPSProfiles.h"
#include "CPSRunFiles.h"

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace pshosttest;

namespace {

PSEmuContent Rich(int32_t mode) {
  PSEmuContent content = Content(5, 3, mode, {u"Lower", u"Upper"});
  const bool deep = content.Depth() == 16;
  // Distinct samples in every plane, the 16-bit ones across the host's whole range.
  for (PSEmuLayer& layer : content.layers) {
    for (size_t c = 0; c < layer.colour.size(); ++c) {
      for (size_t i = 0; i < 15; ++i) {
        const uint32_t v = static_cast<uint32_t>((layer.id * 7 + c * 3 + i) % 16);
        if (deep) {
          const uint16_t s = static_cast<uint16_t>(v * 32768 / 15);
          std::memcpy(&layer.colour[c].bytes[i * 2], &s, 2);
        } else {
          layer.colour[c].bytes[i] = static_cast<uint8_t>(v * 17);
        }
      }
    }
  }
  PSEmuLayer& upper = content.layers[2];
  upper.transparency = Plane(content, 0);
  for (size_t i = 5; i < 10; ++i) upper.transparency.bytes[i * content.BytesPerSample()] = 1;
  upper.visible = false;
  upper.opacity = 128;
  upper.hasMask = true;
  upper.mask = Plane(content, deep ? 32768 : 255);
  upper.mask.bytes[0] = 0;
  content.alphas.push_back(PSEmuAlpha{u"Alpha 1", false, Plane(content, deep ? 16384 : 128)});
  content.hasSelection = true;
  content.selection = Plane(content, deep ? 32768 : 255);
  content.targetIDs = {content.layers[1].id};
  content.iccProfile = CPSProfiles::Make("sRGB IEC61966-2.1");
  return content;
}

TEST(DocBridgeTest, DocumentsGoThroughTheLibraryAndComeBackTheSame) {
  for (int32_t mode : {3, 11, 1}) {
    SCOPED_TRACE(mode);
    const PSEmuContent content = Rich(mode);
    __ZRDoc* doc = nullptr;
    ASSERT_EQ(CPSDocBridge::FromContent(content, u"Round trip", &doc), 0);
    // The library keeps layers top first.
    ASSERT_EQ(ZRDocGetLayerCount(doc), 3);
    ASSERT_EQ(ZRLayerGetVisible(ZRDocGetLayerAtIndex(doc, 0)), 0);
    // 16-bit samples are over 0..65535 in the library.
    if (mode == 11) {
      uint16_t sample = 0;
      __ZRImage* image = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 2));
      const ZRRect b = ZRImageGetBounds(image);
      ASSERT_EQ(ZRImageRead2(image, ZRRect{b.x + 1, b.y, 1, 1}, 0, 0, &sample, 2, 0), 0);
      uint16_t host = 0;
      std::memcpy(&host, &content.layers[0].colour[0].bytes[2], 2);
      EXPECT_EQ(sample, PSEmuTo16BitFull(host));
    }
    PSEmuContent back;
    std::u16string title;
    ASSERT_EQ(CPSDocBridge::ToContent(doc, back, title), 0);
    ZRDocRelease(doc);
    EXPECT_EQ(title, u"Round trip");
    ASSERT_EQ(back.layers.size(), 3u);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.mode, mode);
    EXPECT_EQ(back.hResolution, 300.0);
    for (size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const PSEmuLayer& a = content.layers[k];
      const PSEmuLayer& b = back.layers[k];
      EXPECT_EQ(b.name, a.name);
      EXPECT_EQ(b.background, a.background);
      EXPECT_EQ(b.visible, a.visible);
      EXPECT_EQ(b.opacity, a.opacity);
      for (size_t c = 0; c < a.colour.size(); ++c) EXPECT_EQ(b.colour[c].bytes, a.colour[c].bytes) << c;
      EXPECT_EQ(b.transparency.bytes, a.transparency.bytes);
      EXPECT_EQ(b.hasMask, a.hasMask);
      EXPECT_EQ(b.mask.bytes, a.mask.bytes);
    }
    EXPECT_EQ(back.TargetID(), back.layers[1].id);
    ASSERT_EQ(back.alphas.size(), 1u);
    EXPECT_EQ(back.alphas[0].name, u"Alpha 1");
    EXPECT_EQ(back.alphas[0].plane.bytes, content.alphas[0].plane.bytes);
    EXPECT_TRUE(back.hasSelection);
    EXPECT_EQ(back.selection.bytes, content.selection.bytes);
    EXPECT_EQ(back.iccProfile, content.iccProfile);
    // The host takes it as it is.
    int32_t id = 0;
    EXPECT_EQ(PSEmulatorHost::AddDocument(back, title, &id), 0);
    PSEmulatorHost::CloseDocument(id);
  }
}

TEST(DocBridgeTest, LayersSmallerThanTheCanvasAreTransparentAround) {
  __ZRDoc* doc = ZRDocCreate();
  ZRDocSetImageMode(doc, 3);
  ZRDocSetBounds(doc, ZRRect{0, 0, 4, 4});
  __ZRLayer* layer = ZRDocAddLayerParams(doc, nullptr, ZRRect{1, 2, 2, 1}, true, 1, 0, -1);
  ZRLayerSetBackground(layer, 0);
  ASSERT_EQ(ZRLayerCreateImage(layer), 0);
  const uint8_t pixels[2][4] = {{10, 20, 30, 255}, {40, 50, 60, 255}};
  __ZRImage* image = ZRLayerGetImage(layer);
  ASSERT_EQ(ZRImageWrite2(image, ZRImageGetBounds(image), 0, 3, pixels, 8, 0), 0);
  PSEmuContent content;
  std::u16string title;
  ASSERT_EQ(CPSDocBridge::ToContent(doc, content, title), 0);
  ZRDocRelease(doc);
  ASSERT_EQ(content.layers.size(), 1u);
  const PSEmuLayer& host = content.layers[0];
  EXPECT_FALSE(host.background);
  std::vector<uint8_t> alpha(16, 0), red(16, 0);
  alpha[2 * 4 + 1] = alpha[2 * 4 + 2] = 255;
  red[2 * 4 + 1] = 10;
  red[2 * 4 + 2] = 40;
  EXPECT_EQ(host.transparency.bytes, alpha);
  EXPECT_EQ(host.colour[0].bytes, red);
}

TEST(DocBridgeTest, DocumentsTheHostCannotHoldAreRefused) {
  __ZRDoc* doc = ZRDocCreate();  // no mode, no size
  PSEmuContent content;
  std::u16string title;
  EXPECT_EQ(CPSDocBridge::ToContent(doc, content, title), paramErr);
  ZRDocRelease(doc);
  EXPECT_EQ(CPSDocBridge::ToContent(nullptr, content, title), paramErr);
}

}  // namespace

namespace {

// Two layers over a background: the upper one half transparent in its left half, with a
// layer at the top that is hidden. The merged image is the blend of the visible ones, not
// the top layer.
PSEmuContent Stacked(int32_t mode) {
  PSEmuContent content = Content(6, 4, mode, {u"Middle", u"Hidden"});
  const bool deep = content.Depth() == 16;
  const uint32_t full = deep ? 32768 : 255, half = deep ? 16384 : 128;
  for (PSEmuPlane& plane : content.layers[0].colour) plane = Plane(content, deep ? 8192 : 64);
  PSEmuLayer& middle = content.layers[1];
  for (size_t c = 0; c < middle.colour.size(); ++c) middle.colour[c] = Plane(content, c == 0 ? full : 0);
  for (int32_t y = 0; y < content.height; ++y)
    for (int32_t x = 0; x < content.width / 2; ++x) {
      const size_t i = static_cast<size_t>(y * content.width + x) * content.BytesPerSample();
      if (deep) {
        const uint16_t s = static_cast<uint16_t>(half);
        std::memcpy(&middle.transparency.bytes[i], &s, 2);
      } else {
        middle.transparency.bytes[i] = static_cast<uint8_t>(half);
      }
    }
  PSEmuLayer& hidden = content.layers[2];
  for (PSEmuPlane& plane : hidden.colour) plane = Plane(content, full);
  hidden.visible = false;
  return content;
}

// The merged image of a library document, as host planes.
std::vector<PSEmuPlane> MergedPlanes(__ZRDoc* doc, const PSEmuContent& like) {
  std::vector<PSEmuPlane> planes;
  __ZRImage* image = ZRDocGetCompositeImage(doc);
  if (!image) return planes;
  for (int32_t c = 0; c < like.colourPlanes; ++c) {
    PSEmuPlane plane;
    plane.bytes.resize(like.PlaneBytes());
    EXPECT_EQ(0, ZRImageRead2(image, ZRImageGetBounds(image), c, c, plane.bytes.data(),
                              static_cast<int32_t>(like.width * like.BytesPerSample()), 0));
    if (like.Depth() == 16)
      for (size_t i = 0; i < plane.bytes.size(); i += 2) {
        uint16_t v;
        std::memcpy(&v, &plane.bytes[i], 2);
        v = PSEmuFrom16BitFull(v);
        std::memcpy(&plane.bytes[i], &v, 2);
      }
    planes.push_back(std::move(plane));
  }
  return planes;
}

TEST(DocBridgeTest, TheSavedMergedImageIsTheCompositeOfTheVisibleLayers) {
  for (int32_t mode : {3, 11}) {
    SCOPED_TRACE(mode);
    const PSEmuContent content = Stacked(mode);
    std::vector<PSEmuPlane> expected;
    PSEmuPlane transparency;
    PSEmulatorHost::Composite(content, expected, transparency);
    // Not the top layer's pixels: the hidden layer is white, the composite is not.
    ASSERT_NE(expected[1].bytes, content.layers[2].colour[1].bytes);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("merged.psd").toStdString();
    std::string error;
    ASSERT_EQ(CPSRunFiles::Save(content, u"merged", path, error), 0) << error;
    // Read back by the library's reader: its merged image, as any other reader shows it.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           static_cast<CFIndex>(path.size()), false);
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    ZRImageFormatOptionsSetAlwaysLoadComposite(options, 1);
    __ZRDoc* doc = nullptr;
    ASSERT_EQ(ZRImageFormatCreateDocFromFile(url, nullptr, options, &doc), 0);
    ZRImageFormatOptionsRelease(options);
    CFRelease(url);
    const std::vector<PSEmuPlane> merged = MergedPlanes(doc, content);
    ZRDocRelease(doc);
    ASSERT_EQ(merged.size(), expected.size());
    for (size_t c = 0; c < expected.size(); ++c) EXPECT_EQ(merged[c].bytes, expected[c].bytes) << "plane " << c;
  }
}

TEST(DocBridgeTest, ADocumentWhosePlanesPassTheLimitIsRefusedBeforeTheyAreMade) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("big.psd").toStdString();
  std::string error;
  // Background (3 planes) and two layers (4 planes each): 11 planes of 6 x 4 bytes.
  ASSERT_EQ(CPSRunFiles::Save(Stacked(3), u"big", path, error), 0) << error;
  PSEmuContent content;
  std::u16string title;
  EXPECT_EQ(CPSRunFiles::Open(path, content, title, error, 11 * 24 - 1), memFullErr);
  EXPECT_NE(error.find("half of this machine's memory"), std::string::npos) << error;
  EXPECT_TRUE(content.layers.empty());
  error.clear();
  EXPECT_EQ(CPSRunFiles::Open(path, content, title, error, 11 * 24), 0) << error;
  EXPECT_EQ(content.layers.size(), 3u);
}

}  // namespace

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + read);
    std::fclose(file);
  }
  return bytes;
}

// Every plane byte the content still holds.
size_t HeldBytes(const PSEmuContent& content) {
  size_t held = content.selection.bytes.size();
  for (const PSEmuLayer& layer : content.layers) {
    for (const PSEmuPlane& plane : layer.colour) held += plane.bytes.size();
    held += layer.transparency.bytes.size() + layer.mask.bytes.size();
  }
  for (const PSEmuAlpha& alpha : content.alphas) held += alpha.plane.bytes.size();
  return held;
}

// A save that takes the content apart (its planes freed as the file's document takes them,
// the merged image made while they are all there) writes the very file the save of content
// that stays writes, at both depths, with masks, a selection and the hidden layer; only
// content with alpha channels, whose merged image is made after the document, stays whole.
TEST(DocBridgeTest, ASaveThatTakesTheContentApartWritesTheSameFile) {
  struct Case {
    const char* name;
    PSEmuContent (*make)(int32_t);
    bool alphas;
  };
  const Case cases[] = {
      {"stacked", &Stacked, false},
      {"masked with a selection", [](int32_t mode) {
         PSEmuContent content = Rich(mode);
         content.alphas.clear();
         return content;
       }, false},
      {"with an alpha channel", &Rich, true},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const Case& c : cases) {
    for (int32_t mode : {3, 11}) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      PSEmuContent kept = c.make(mode);
      // A profile of its own: the one a file gets without it carries the time it was made.
      if (kept.iccProfile.empty()) kept.iccProfile = CPSProfiles::Make("sRGB IEC61966-2.1");
      PSEmuContent taken = kept;
      const std::string copied = folder.filePath("copied.psd").toStdString();
      const std::string moved = folder.filePath("moved.psd").toStdString();
      std::string error;
      ASSERT_EQ(CPSRunFiles::Save(kept, u"same", copied, error), 0) << error;
      ASSERT_EQ(CPSRunFiles::Save(std::move(taken), u"same", moved, error), 0) << error;
      const std::vector<uint8_t> expected = FileBytes(copied);
      ASSERT_FALSE(expected.empty());
      EXPECT_TRUE(FileBytes(moved) == expected) << "the files differ";
      if (c.alphas) {
        EXPECT_EQ(HeldBytes(taken), HeldBytes(kept));
      } else {
        EXPECT_EQ(HeldBytes(taken), 0u) << "planes left behind";
      }
    }
  }
}

}  // namespace

namespace {

// A sample that tells every pixel, plane and layer apart, within the host's range.
uint32_t Pattern(int32_t x, int32_t y, size_t layer, size_t plane, bool deep) {
  const uint32_t v = static_cast<uint32_t>(x) * 7919u + static_cast<uint32_t>(y) * 104729u + uint32_t(layer) * 31u + uint32_t(plane) * 131u;
  return deep ? v % 32769u : v % 256u;
}

PSEmuPlane PatternPlane(const PSEmuContent& content, size_t layer, size_t plane) {
  PSEmuPlane out = content.BlankPlane();
  const bool deep = content.Depth() == 16;
  for (int32_t y = 0; y < content.height; ++y)
    for (int32_t x = 0; x < content.width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(content.width) + static_cast<size_t>(x);
      const uint32_t v = Pattern(x, y, layer, plane, deep);
      if (content.Depth() == 32) {
        const float f = static_cast<float>(v) / 255.0f;
        std::memcpy(&out.bytes[at * 4], &f, 4);
      } else if (deep) {
        const uint16_t s = static_cast<uint16_t>(v);
        std::memcpy(&out.bytes[at * 2], &s, 2);
      } else {
        out.bytes[at] = static_cast<uint8_t>(v);
      }
    }
  return out;
}

// One plane of a library image as the library holds it, read on its own.
std::vector<uint8_t> LibraryPlane(__ZRImage* image, int32_t plane) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<uint8_t> bytes(static_cast<size_t>(bounds.width) * static_cast<size_t>(bounds.height) *
                             static_cast<size_t>(ZRImageGetDepth(image) / 8));
  EXPECT_EQ(ZRImageRead2(image, bounds, plane, plane, bytes.data(), 0, 0), 0);
  return bytes;
}

// A host plane in the library's samples (16-bit ones over 0..65535).
std::vector<uint8_t> InLibrarySamples(const PSEmuContent& content, const PSEmuPlane& plane) {
  std::vector<uint8_t> bytes = plane.bytes;
  if (content.Depth() == 16)
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      uint16_t v;
      std::memcpy(&v, &bytes[i], 2);
      v = PSEmuTo16BitFull(v);
      std::memcpy(&bytes[i], &v, 2);
    }
  return bytes;
}

}  // namespace

// Planes move between the host and the library's tiled images a band of rows at a time, all
// planes of an image together: over a canvas of several rows and columns of tiles, with
// edges that cut tiles, every sample lands in its own pixel and plane (read back plane by
// plane from the library), both when the content stays and when it is taken apart, for the
// layers, the masks, the merged image and the alpha channels beside it; and back to the
// host the same, a layer smaller than the canvas at its place.
TEST(DocBridgeTest, PlanesMoveAcrossTilesToTheirOwnPixelsBothWays) {
  for (int32_t mode : {3, 11, 1, 16}) {
    SCOPED_TRACE(mode);
    PSEmuContent content = Content(1030, 1100, mode, {u"Middle", u"Top"});
    for (size_t k = 0; k < content.layers.size(); ++k) {
      PSEmuLayer& layer = content.layers[k];
      for (size_t c = 0; c < layer.colour.size(); ++c) layer.colour[c] = PatternPlane(content, k, c);
      if (!layer.background) layer.transparency = PatternPlane(content, k, 9);
    }
    content.layers[1].hasMask = true;
    content.layers[1].mask = PatternPlane(content, 1, 7);
    content.alphas.push_back(PSEmuAlpha{u"Alpha 1", false, PatternPlane(content, 5, 0)});
    for (bool taken : {false, true}) {
      SCOPED_TRACE(taken ? "taken apart" : "kept");
      PSEmuContent source = content;
      source.alphas.clear();
      __ZRDoc* doc = nullptr;
      ASSERT_EQ(taken ? CPSDocBridge::FromContent(std::move(source), u"tiles", &doc)
                      : CPSDocBridge::FromContent(source, u"tiles", &doc),
                0);
      ASSERT_EQ(ZRDocGetLayerCount(doc), 3);
      for (size_t k = 0; k < content.layers.size(); ++k) {
        SCOPED_TRACE(k);
        const PSEmuLayer& host = content.layers[k];
        __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, static_cast<int32_t>(content.layers.size() - 1 - k));
        __ZRImage* image = ZRLayerGetImage(layer);
        for (size_t c = 0; c < host.colour.size(); ++c)
          EXPECT_TRUE(LibraryPlane(image, static_cast<int32_t>(c)) == InLibrarySamples(content, host.colour[c])) << "plane " << c;
        if (!host.background) {
          EXPECT_TRUE(LibraryPlane(image, content.colourPlanes) == InLibrarySamples(content, host.transparency)) << "transparency";
        }
        if (host.hasMask) {
          EXPECT_TRUE(LibraryPlane(ZRMaskGetImage(ZRLayerGetLayerMask(layer)), 0) == InLibrarySamples(content, host.mask)) << "mask";
        }
      }
      std::vector<PSEmuPlane> colour;
      PSEmuPlane transparency;
      PSEmulatorHost::Composite(content, colour, transparency);
      for (size_t c = 0; c < colour.size(); ++c)
        EXPECT_TRUE(LibraryPlane(ZRDocGetCompositeImage(doc), static_cast<int32_t>(c)) == InLibrarySamples(content, colour[c]))
            << "merged plane " << c;
      // The merged image with the alpha channels after its colour, as a PSD with alpha
      // channels keeps it.
      ASSERT_EQ(CPSDocBridge::SetCompositeWithAlphas(doc, content), 0);
      __ZRImage* merged = ZRDocGetCompositeImage(doc);
      ASSERT_EQ(ZRImageGetNumPlanes(merged), content.colourPlanes + 1);
      for (size_t c = 0; c < colour.size(); ++c)
        EXPECT_TRUE(LibraryPlane(merged, static_cast<int32_t>(c)) == InLibrarySamples(content, colour[c])) << "merged plane " << c;
      EXPECT_TRUE(LibraryPlane(merged, content.colourPlanes) == InLibrarySamples(content, content.alphas[0].plane)) << "alpha";
      PSEmuContent back;
      std::u16string title;
      ASSERT_EQ(taken ? CPSDocBridge::TakeContent(doc, back, title) : CPSDocBridge::ToContent(doc, back, title), 0);
      ZRDocRelease(doc);
      ASSERT_EQ(back.layers.size(), 3u);
      for (size_t k = 0; k < content.layers.size(); ++k) {
        SCOPED_TRACE(k);
        for (size_t c = 0; c < content.layers[k].colour.size(); ++c)
          EXPECT_TRUE(back.layers[k].colour[c].bytes == content.layers[k].colour[c].bytes) << "plane " << c;
        EXPECT_TRUE(back.layers[k].transparency.bytes == content.layers[k].transparency.bytes) << "transparency";
        EXPECT_TRUE(back.layers[k].mask.bytes == content.layers[k].mask.bytes) << "mask";
      }
    }
  }
  // Without a background the merged image carries the composite's transparency after its
  // colour.
  for (int32_t mode : {3, 11}) {
    SCOPED_TRACE(std::string("without a background, mode ") + std::to_string(mode));
    PSEmuContent content = Content(1030, 1100, mode, {u"Lower", u"Upper"}, false);
    for (size_t k = 0; k < content.layers.size(); ++k) {
      for (size_t c = 0; c < content.layers[k].colour.size(); ++c) content.layers[k].colour[c] = PatternPlane(content, k, c);
      content.layers[k].transparency = PatternPlane(content, k, 9);
    }
    __ZRDoc* doc = nullptr;
    ASSERT_EQ(CPSDocBridge::FromContent(content, u"tiles", &doc), 0);
    std::vector<PSEmuPlane> colour;
    PSEmuPlane transparency;
    PSEmulatorHost::Composite(content, colour, transparency);
    __ZRImage* merged = ZRDocGetCompositeImage(doc);
    ASSERT_EQ(ZRImageGetNumPlanes(merged), content.colourPlanes + 1);
    for (size_t c = 0; c < colour.size(); ++c)
      EXPECT_TRUE(LibraryPlane(merged, static_cast<int32_t>(c)) == InLibrarySamples(content, colour[c])) << "merged plane " << c;
    EXPECT_TRUE(LibraryPlane(merged, content.colourPlanes) == InLibrarySamples(content, transparency)) << "merged transparency";
    ZRDocRelease(doc);
  }
  // A library layer smaller than the canvas, cutting tiles on every side, reaches the host
  // at its place, transparent around.
  for (int32_t mode : {3, 11}) {
    SCOPED_TRACE(mode);
    const bool deep = mode == 11;
    const ZRRect placed{300, 500, 700, 560};
    __ZRDoc* doc = ZRDocCreate();
    ZRDocSetImageMode(doc, static_cast<int16_t>(mode));
    ZRDocSetBounds(doc, ZRRect{0, 0, 1030, 1100});
    __ZRLayer* layer = ZRDocAddLayerParams(doc, nullptr, placed, true, 1, 0, -1);
    ZRLayerSetBackground(layer, 0);
    ASSERT_EQ(ZRLayerCreateImage(layer), 0);
    __ZRImage* image = ZRLayerGetImage(layer);
    const ZRRect bounds = ZRImageGetBounds(image);
    const size_t sample = deep ? 2 : 1;
    for (int32_t p = 0; p < 4; ++p) {
      std::vector<uint8_t> bytes(static_cast<size_t>(placed.width) * static_cast<size_t>(placed.height) * sample);
      for (int32_t y = 0; y < placed.height; ++y)
        for (int32_t x = 0; x < placed.width; ++x) {
          const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(placed.width) + static_cast<size_t>(x)) * sample;
          const uint32_t v = Pattern(x + placed.x, y + placed.y, 0, static_cast<size_t>(p), deep);
          if (deep) {
            const uint16_t s = PSEmuTo16BitFull(static_cast<uint16_t>(v));
            std::memcpy(&bytes[at], &s, 2);
          } else {
            bytes[at] = static_cast<uint8_t>(v);
          }
        }
      ASSERT_EQ(ZRImageWrite2(image, bounds, p, p, bytes.data(), 0, 0), 0);
    }
    PSEmuContent host;
    std::u16string title;
    ASSERT_EQ(CPSDocBridge::ToContent(doc, host, title), 0);
    ZRDocRelease(doc);
    ASSERT_EQ(host.layers.size(), 1u);
    std::vector<PSEmuPlane> planes = host.layers[0].colour;
    planes.push_back(host.layers[0].transparency);
    for (size_t p = 0; p < planes.size(); ++p) {
      PSEmuPlane expected = host.BlankPlane();
      for (int32_t y = placed.y; y < placed.y + placed.height; ++y)
        for (int32_t x = placed.x; x < placed.x + placed.width; ++x) {
          const size_t at = (static_cast<size_t>(y) * 1030u + static_cast<size_t>(x)) * sample;
          const uint32_t v = Pattern(x, y, 0, p, deep);
          if (deep) {
            const uint16_t s = PSEmuFrom16BitFull(PSEmuTo16BitFull(static_cast<uint16_t>(v)));
            std::memcpy(&expected.bytes[at], &s, 2);
          } else {
            expected.bytes[at] = static_cast<uint8_t>(v);
          }
        }
      EXPECT_TRUE(planes[p].bytes == expected.bytes) << "plane " << p;
    }
  }
}

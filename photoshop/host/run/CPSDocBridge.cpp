#include "CPSDocBridge.h"

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIErrors.h>

#include <ZRCore/CBaseRunOnThreads.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRUtils.h>
#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>

namespace CPSDocBridge {
namespace {

constexpr int32_t kMaxSide = 300000;
// Threads that move a document's layer planes between its images and the host's at once.
constexpr size_t kPlaneThreads = 8;
// Bytes of a plane that move into an image at a time when the plane is taken apart.
constexpr size_t kMoveBandBytes = 1u << 20;

std::u16string Text(CFStringRef string) {
  if (!string) return {};
  std::u16string text(static_cast<size_t>(CFStringGetLength(string)), u'\0');
  CFStringGetCharacters(string, CFRangeMake(0, CFStringGetLength(string)), reinterpret_cast<UniChar*>(text.data()));
  return text;
}

CFStringRef NewString(const std::u16string& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.data()), static_cast<CFIndex>(text.size()));
}

double UsableResolution(double resolution) {
  return std::isfinite(resolution) && resolution >= 1.0 && resolution <= 1e6 ? resolution : 72.0;
}

// 16-bit samples between the library (0..65535) and the host (0..32768), looked up in
// tables of the host's own conversions: the same values, without a call per sample.
std::vector<uint16_t> TableOf(uint16_t (*convert)(uint16_t)) {
  std::vector<uint16_t> table(65536);
  for (uint32_t v = 0; v < table.size(); ++v) table[v] = convert(static_cast<uint16_t>(v));
  return table;
}
const std::vector<uint16_t>& HostSamples() {
  static const std::vector<uint16_t> table = TableOf(&PSEmuFrom16BitFull);
  return table;
}
const std::vector<uint16_t>& LibrarySamples() {
  static const std::vector<uint16_t> table = TableOf(&PSEmuTo16BitFull);
  return table;
}

// Converts `count` samples at `at` in place.
void Convert(uint8_t* at, size_t count, const std::vector<uint16_t>& table) {
  constexpr size_t kChunk = 1024;
  uint16_t samples[kChunk];
  for (size_t done = 0; done < count; done += kChunk) {
    const size_t n = std::min(kChunk, count - done);
    std::memcpy(samples, at + done * 2, n * 2);
    for (size_t i = 0; i < n; ++i) samples[i] = table[samples[i]];
    std::memcpy(at + done * 2, samples, n * 2);
  }
}

void ToLibrary(std::vector<uint8_t>& bytes, int32_t depth) {
  if (depth == 16) Convert(bytes.data(), bytes.size() / 2, LibrarySamples());
}

// Moves of planes between images and the host's planes, side by side: each touches only its
// own plane (an image takes reads and writes of several threads at once; each of its planes
// is its own). The first failure in their order is the result.
int32_t SideBySide(const std::vector<std::function<int32_t()>>& moves) {
  std::vector<int32_t> results(moves.size(), noErr);
  std::atomic<bool> failed{false};
  CBaseRunOnThreads(moves.size(), kPlaneThreads, [&](size_t i) {
    if (failed.load()) return;
    try {
      results[i] = moves[i]();
    } catch (const std::bad_alloc&) {
      results[i] = memFullErr;
    }
    if (results[i] != noErr) failed.store(true);
  });
  for (int32_t r : results)
    if (r != noErr) return r;
  return noErr;
}

// One plane of `image` placed at its bounds on the canvas; samples outside are `fill`. The
// image's rows are read straight to their place in the plane and converted there.
int32_t ReadPlane(__ZRImage* image, ZRRect placed, int32_t plane, const PSEmuContent& content, uint8_t fill, PSEmuPlane& out) {
  const size_t bytes = content.BytesPerSample();
  out.bytes.assign(content.PlaneBytes(), fill);
  if (content.Depth() == 16 && fill == 255) {
    const uint16_t full = 32768;
    for (size_t i = 0; i < out.bytes.size(); i += 2) std::memcpy(&out.bytes[i], &full, 2);
  }
  const int32_t left = std::max(placed.x, 0), top = std::max(placed.y, 0);
  const int32_t right = std::min(placed.x + placed.width, content.width);
  const int32_t bottom = std::min(placed.y + placed.height, content.height);
  if (right <= left || bottom <= top) return noErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  // The part inside the canvas, in the image's own coordinates.
  const ZRRect rect{bounds.x + (left - placed.x), bounds.y + (top - placed.y), right - left, bottom - top};
  const size_t canvasRowBytes = static_cast<size_t>(content.width) * bytes;
  uint8_t* first = &out.bytes[static_cast<size_t>(top) * canvasRowBytes + static_cast<size_t>(left) * bytes];
  const int32_t result = ZRImageRead2(image, rect, plane, plane, first, static_cast<int32_t>(canvasRowBytes), 0);
  if (result != 0) return result;
  if (content.Depth() == 16) {
    const std::vector<uint16_t>& table = HostSamples();
    for (int32_t y = 0; y < rect.height; ++y)
      Convert(first + static_cast<size_t>(y) * canvasRowBytes, static_cast<size_t>(rect.width), table);
  }
  return noErr;
}

int32_t WriteRows(__ZRImage* image, int32_t plane, const PSEmuContent& content, const std::vector<uint8_t>& bytes) {
  const ZRRect bounds = ZRImageGetBounds(image);
  return ZRImageWrite2(image, ZRRect{bounds.x, bounds.y, content.width, content.height}, plane, plane, bytes.data(),
                       static_cast<int32_t>(static_cast<size_t>(content.width) * content.BytesPerSample()), 0);
}

int32_t WritePlane(__ZRImage* image, int32_t plane, const PSEmuContent& content, const PSEmuPlane& source) {
  std::vector<uint8_t> bytes = source.bytes;
  ToLibrary(bytes, content.Depth());
  return WriteRows(image, plane, content, bytes);
}

// Gives the system back the whole pages of the buffer's bytes from `from` (the end of
// pages given back before, or 0) to `to`, which nothing reads again: the buffer keeps its
// size and its address, those pages read as zeros. The end of what is given back now.
size_t ReleasePages(uint8_t* buffer, size_t from, size_t to) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t base = reinterpret_cast<uintptr_t>(buffer);
  const uintptr_t start = (base + from + page - 1) / page * page;
  const uintptr_t end = (base + to) / page * page;
  if (end <= start) return from;
  madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
  return end - base;
}

// The same for a plane nobody reads afterwards: band by band its samples are converted
// where they lie, written into the image, and their memory given back, so that a plane
// being moved costs a band beside the image instead of a whole plane; the plane is freed
// at the end.
int32_t MovePlane(__ZRImage* image, int32_t plane, const PSEmuContent& content, PSEmuPlane& source) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const size_t rowBytes = static_cast<size_t>(content.width) * content.BytesPerSample();
  const int32_t band = static_cast<int32_t>(std::max<size_t>(1, kMoveBandBytes / std::max<size_t>(rowBytes, 1)));
  int32_t result = noErr;
  size_t released = 0;
  for (int32_t y = 0; y < content.height && result == noErr; y += band) {
    const int32_t rows = std::min(band, content.height - y);
    uint8_t* at = source.bytes.data() + static_cast<size_t>(y) * rowBytes;
    if (content.Depth() == 16) Convert(at, static_cast<size_t>(rows) * static_cast<size_t>(content.width), LibrarySamples());
    result = ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + y, content.width, rows}, plane, plane, at,
                           static_cast<int32_t>(rowBytes), 0);
    // The page a band ends in is given back with the next band.
    if (result == noErr) released = ReleasePages(source.bytes.data(), released, static_cast<size_t>(y + rows) * rowBytes);
  }
  source = PSEmuPlane();
  return result;
}

// A plane of the content into the image: copied from content that stays, moved out of
// content that is being taken apart.
int32_t PutPlane(__ZRImage* image, int32_t plane, const PSEmuContent& content, const PSEmuPlane& source) {
  return WritePlane(image, plane, content, source);
}
int32_t PutPlane(__ZRImage* image, int32_t plane, const PSEmuContent& content, PSEmuPlane& source) {
  return MovePlane(image, plane, content, source);
}

// The channels of a group as names, and its planes.
int32_t ReadGroup(__ZRImage* image, CFArrayRef channels, const PSEmuContent& content, std::vector<PSEmuPlane>& planes,
                  std::vector<std::u16string>& names) {
  if (!image) return noErr;
  const CFIndex count = channels ? CFArrayGetCount(channels) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    PSEmuPlane plane;
    const ZRRect bounds = ZRImageGetBounds(image);
    const int32_t result = ReadPlane(image, ZRRect{0, 0, bounds.width, bounds.height}, static_cast<int32_t>(i), content, 0, plane);
    if (result != noErr) return result;
    planes.push_back(std::move(plane));
    names.push_back(Text(ZRChannelGetName(static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i))))));
  }
  return noErr;
}

// The composite of the visible layers as the document's merged image, which other readers
// show: with a transparency plane only when the document has no background.
int32_t SetComposite(__ZRDoc* doc, const PSEmuContent& content) {
  if (content.layers.empty()) return noErr;
  std::vector<PSEmuPlane> colour;
  PSEmuPlane transparency;
  PSEmulatorHost::Composite(content, colour, transparency);
  const bool transparent = !content.HasBackground();
  if (!transparent) transparency = PSEmuPlane();
  const int32_t planes = content.colourPlanes + (transparent ? 1 : 0);
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, content.width, content.height}, content.Depth(), planes,
                                            ZRDocGetColorSpaceType(doc), transparent ? 1 : 0,
                                            kZRImageDataSourceTiledDefault, &image);
  std::vector<std::function<int32_t()>> moves;
  for (int32_t c = 0; c < content.colourPlanes; ++c)
    moves.push_back([&, c] { return MovePlane(image, c, content, colour[static_cast<size_t>(c)]); });
  if (transparent) moves.push_back([&] { return MovePlane(image, content.colourPlanes, content, transparency); });
  if (result == noErr) result = SideBySide(moves);
  if (result == noErr) ZRDocSetCompositeImage(doc, image);
  if (image) ZRImageRelease(image);
  return result;
}

// A document without layers (a flat file) is its merged image: the host holds it as a
// document holds a flat file, its background, or one layer when the merged image carries a
// transparency. Without a merged image there is nothing to hold, and the content stays
// without layers.
int32_t MergedImageAsLayer(__ZRDoc* doc, PSEmuContent& content) {
  __ZRImage* image = ZRDocGetCompositeImage(doc);
  if (!image) return noErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  const bool transparent = ZRImageGetTransparency(image) == 1;
  if (bounds.width != content.width || bounds.height != content.height || ZRImageGetDepth(image) != content.Depth() ||
      ZRImageGetNumPlanes(image) < content.colourPlanes + (transparent ? 1 : 0))
    return paramErr;
  PSEmuLayer& layer = content.layers.emplace_back();
  layer.id = content.nextLayerID++;
  layer.background = !transparent;
  layer.name = transparent ? u"Layer 0" : u"Background";
  layer.colour.resize(static_cast<size_t>(content.colourPlanes));
  const ZRRect placed{0, 0, content.width, content.height};
  std::vector<std::function<int32_t()>> reads;
  for (int32_t c = 0; c < content.colourPlanes; ++c)
    reads.push_back([&, c] { return ReadPlane(image, placed, c, content, 0, layer.colour[static_cast<size_t>(c)]); });
  if (transparent)
    reads.push_back([&] { return ReadPlane(image, placed, content.colourPlanes, content, 0, layer.transparency); });
  const int32_t read = SideBySide(reads);
  if (read == noErr) content.targetIDs.assign(1, layer.id);
  return read;
}

}  // namespace

int32_t SetCompositeWithAlphas(__ZRDoc* doc, const PSEmuContent& content) {
  if (!doc || content.layers.empty()) return paramErr;
  std::vector<PSEmuPlane> colour;
  PSEmuPlane transparency;
  PSEmulatorHost::Composite(content, colour, transparency);
  const int32_t planes = content.colourPlanes + static_cast<int32_t>(content.alphas.size());
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, content.width, content.height}, content.Depth(), planes,
                                            ZRDocGetColorSpaceType(doc), 0, kZRImageDataSourceTiledDefault, &image);
  std::vector<std::function<int32_t()>> moves;
  for (int32_t c = 0; c < content.colourPlanes; ++c)
    moves.push_back([&, c] { return MovePlane(image, c, content, colour[static_cast<size_t>(c)]); });
  for (size_t a = 0; a < content.alphas.size(); ++a)
    moves.push_back([&, a] {
      return WritePlane(image, content.colourPlanes + static_cast<int32_t>(a), content, content.alphas[a].plane);
    });
  if (result == noErr) result = SideBySide(moves);
  if (result == noErr) ZRDocSetCompositeImage(doc, image);
  if (image) ZRImageRelease(image);
  return result;
}

uint64_t ContentBytes(__ZRDoc* doc) {
  if (!doc) return 0;
  const ZRRect bounds = ZRDocGetBounds(doc);
  const int32_t mode = ZRDocGetImageMode(doc);
  const uint64_t plane = uint64_t(std::max(bounds.width, 0)) * uint64_t(std::max(bounds.height, 0)) *
                         uint64_t(std::max(PSEmuDepthOfMode(mode), 8) / 8);
  const uint64_t colour = uint64_t(std::max(PSEmuColourPlanesOfMode(mode), 0));
  uint64_t planes = 0;
  const int32_t count = ZRDocGetLayerCount(doc);
  for (int32_t i = 0; i < count; ++i) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
    const bool background = i == count - 1 && ZRLayerGetBackground(layer) != 0;
    planes += colour + (background ? 0 : 1) + (ZRLayerGetLayerMask(layer) ? 1 : 0);
  }
  // A document without layers opens as one made of its merged image.
  if (__ZRImage* merged = count == 0 ? ZRDocGetCompositeImage(doc) : nullptr)
    planes += colour + (ZRImageGetTransparency(merged) == 1 ? 1 : 0);
  if (CImageAlpha* alpha = ZRDocGetAlphaGroup(doc))
    planes += ZRAlphaGetChannels(alpha) ? uint64_t(CFArrayGetCount(ZRAlphaGetChannels(alpha))) : 0;
  if (ZRDocGetSelection(doc)) planes += 1;
  return planes * plane;
}

namespace {

int32_t MakeContent(__ZRDoc* doc, PSEmuContent& content, std::u16string& title, uint64_t maxBytes, bool takeApart) {
  if (!doc) return paramErr;
  // Checked before a plane is made: a small file may describe a huge canvas.
  if (ContentBytes(doc) > maxBytes) return memFullErr;
  try {
    PSEmuContent result;
    const ZRRect bounds = ZRDocGetBounds(doc);
    result.width = bounds.width;
    result.height = bounds.height;
    result.mode = ZRDocGetImageMode(doc);
    result.colourPlanes = PSEmuColourPlanesOfMode(result.mode);
    if (result.width < 1 || result.height < 1 || result.width > kMaxSide || result.height > kMaxSide || result.mode < 0 ||
        result.mode > 17 || ZRDocGetDepth(doc) != result.Depth())
      return paramErr;
    // A file that gives no resolution, or one no device has (below 1 pixel per inch, as
    // some writers store 0 as 1/65536), opens at 72 pixels per inch.
    result.hResolution = UsableResolution(ZRDocGetDensityX(doc));
    result.vResolution = UsableResolution(ZRDocGetDensityY(doc));
    const int32_t count = ZRDocGetLayerCount(doc);
    __ZRLayer* target = ZRDocGetTargetLayer(doc);
    if (takeApart) {
      // The reduced copies the reader made of every layer are of no use to the content.
      for (int32_t i = 0; i < count; ++i) ZRLayerClearMips(ZRDocGetLayerAtIndex(doc, i));
      ZRImageReturnKeptMemory();
    }
    // Planes are read into the layer where it stays: its place in the list is made first.
    result.layers.reserve(static_cast<size_t>(std::max(count, 0)));
    // The library's layers are top first.
    for (int32_t i = count; i-- > 0;) {
      __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
      // Its planes are made by the reads: blank ones made first would only be filled twice.
      PSEmuLayer& host = result.layers.emplace_back();
      host.id = result.nextLayerID++;
      host.name = Text(ZRLayerGetName(layer));
      host.colour.resize(static_cast<size_t>(result.colourPlanes));
      host.visible = ZRLayerGetVisible(layer) != 0;
      host.opacity = std::clamp(ZRLayerGetOpacity(layer), 0, 255);
      host.background = i == count - 1 && ZRLayerGetBackground(layer) != 0;
      const ZRRect placed = ZRLayerGetBounds(layer);
      std::vector<std::function<int32_t()>> reads;
      if (__ZRImage* image = ZRLayerGetImage(layer)) {
        for (int32_t c = 0; c < result.colourPlanes; ++c)
          reads.push_back(
              [&, image, c] { return ReadPlane(image, placed, c, result, 0, host.colour[static_cast<size_t>(c)]); });
        if (host.background) {
          host.transparency = PSEmuPlane();
        } else if (ZRImageGetTransparency(image) == 1) {
          // The transparency follows the colour planes.
          reads.push_back([&, image] { return ReadPlane(image, placed, result.colourPlanes, result, 0, host.transparency); });
        } else {
          // Opaque inside its bounds.
          reads.push_back([&] {
            PSEmuPlane opaque;
            opaque.bytes.assign(result.PlaneBytes(), 0);
            const PSEmuPlane full = result.FullPlane();
            for (int32_t y = std::max(placed.y, 0); y < std::min(placed.y + placed.height, result.height); ++y)
              for (int32_t x = std::max(placed.x, 0); x < std::min(placed.x + placed.width, result.width); ++x)
                std::memcpy(&opaque.bytes[(static_cast<size_t>(y) * static_cast<size_t>(result.width) + static_cast<size_t>(x)) * result.BytesPerSample()],
                            full.bytes.data(), result.BytesPerSample());
            host.transparency = std::move(opaque);
            return noErr;
          });
        }
      } else {
        // A layer without pixels is blank, and transparent unless it is the background.
        for (PSEmuPlane& plane : host.colour) plane = result.BlankPlane();
        if (!host.background) host.transparency = result.BlankPlane();
      }
      __ZRMask* mask = ZRLayerGetLayerMask(layer);
      if (__ZRImage* image = mask ? ZRMaskGetImage(mask) : nullptr) {
        const ZRRect maskBounds = ZRMaskGetBounds(mask);
        const uint8_t fill = ZRMaskGetDefaultColor(mask);
        reads.push_back([&, image, maskBounds, fill] { return ReadPlane(image, maskBounds, 0, result, fill, host.mask); });
        host.hasMask = true;
        host.maskEnabled = ZRMaskGetEnabled(mask);
      }
      const int32_t read = SideBySide(reads);
      if (read != 0) return read;
      if (takeApart) {
        // The content holds the layer now: its pixels in the document go, before the next
        // layer's planes are made.
        ZRLayerSetImage(layer, nullptr);
        if (mask) ZRMaskSetImage(mask, nullptr);
        // The image store would keep the freed tiles' memory for tiles to come, beside the
        // planes made here instead.
        ZRImageReturnKeptMemory();
      }
      if (layer == target) result.targetIDs.assign(1, host.id);
    }
    if (count == 0) {
      const int32_t read = MergedImageAsLayer(doc, result);
      if (read != 0) return read;
    }
    if (result.targetIDs.empty() && !result.layers.empty()) result.targetIDs.assign(1, result.layers.back().id);
    if (CImageAlpha* alpha = ZRDocGetAlphaGroup(doc)) {
      std::vector<PSEmuPlane> planes;
      std::vector<std::u16string> names;
      const int32_t read = ReadGroup(ZRAlphaGetImage(alpha), ZRAlphaGetChannels(alpha), result, planes, names);
      if (read != 0) return read;
      for (size_t i = 0; i < planes.size(); ++i) result.alphas.push_back(PSEmuAlpha{names[i], false, std::move(planes[i])});
    }
    if (CImageSelection* selection = ZRDocGetSelection(doc)) {
      std::vector<PSEmuPlane> planes;
      std::vector<std::u16string> names;
      const int32_t read = ReadGroup(ZRSelectionGetImage(selection), ZRSelectionGetChannels(selection), result, planes, names);
      if (read != 0) return read;
      if (!planes.empty()) {
        result.selection = std::move(planes.front());
        result.hasSelection = true;
      }
    }
    if (__ZRColorProfile* profile = ZRDocGetColorProfile(doc)) {
      // Despite its name the call hands out a new copy (+1).
      if (CFDataRef icc = ZRColorProfileGetICCData(profile)) {
        result.iccProfile.assign(CFDataGetBytePtr(icc), CFDataGetBytePtr(icc) + CFDataGetLength(icc));
        CFRelease(icc);
      }
    }
    title = Text(ZRDocGetName(doc));
    content = std::move(result);
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

}  // namespace

int32_t ToContent(__ZRDoc* doc, PSEmuContent& content, std::u16string& title, uint64_t maxBytes) {
  return MakeContent(doc, content, title, maxBytes, false);
}

int32_t TakeContent(__ZRDoc* doc, PSEmuContent& content, std::u16string& title, uint64_t maxBytes) {
  return MakeContent(doc, content, title, maxBytes, true);
}

namespace {

// The library document of the content. Content given as changeable is taken apart: its
// planes move into the document one by one (the content is left without them), so that
// the two never both hold the image.
template <typename Content>
int32_t Build(Content& content, const std::u16string& title, __ZRDoc** out, bool mergedOnly) {
  if (!out) return paramErr;
  *out = nullptr;
  __ZRDoc* doc = ZRDocCreate();
  if (!doc) return memFullErr;
  const ZRRect bounds{0, 0, content.width, content.height};
  ZRDocSetImageMode(doc, static_cast<int16_t>(content.mode));
  ZRDocSetBounds(doc, bounds);
  ZRDocSetDensityUnit(doc, 1);
  ZRDocSetDensityX(doc, content.hResolution);
  ZRDocSetDensityY(doc, content.vResolution);
  CFStringRef name = NewString(title);
  ZRDocSetName(doc, name);
  if (name) CFRelease(name);
  int32_t result = noErr;
  try {
    // The merged image is made first, while every layer is still whole.
    result = SetComposite(doc, content);
    using Plane = std::remove_reference_t<decltype((content.selection))>;  // const for content that stays
    // The layers' planes go into their images once every layer is made, side by side.
    struct Put {
      __ZRImage* image;
      int32_t plane;
      Plane* source;
    };
    std::vector<Put> puts;
    // Top first, as the library keeps them.
    for (size_t k = mergedOnly ? 0 : content.layers.size(); k-- > 0 && result == noErr;) {
      auto& host = content.layers[k];
      if (host.kind != PSEmuLayerKind::Pixel) continue;
      CFStringRef layerName = NewString(host.name);
      __ZRLayer* layer = ZRDocAddLayerParams(doc, layerName, bounds, host.id == content.TargetID(), host.background ? 0 : 1, 0, -1);
      if (layerName) CFRelease(layerName);
      if (!layer) {
        result = memFullErr;
        break;
      }
      ZRLayerSetVisible(layer, host.visible ? 1 : 0);
      ZRLayerSetOpacity(layer, host.opacity);
      ZRLayerSetBackground(layer, host.background ? 1 : 0);
      if ((result = ZRLayerCreateImage(layer)) != noErr) break;
      __ZRImage* image = ZRLayerGetImage(layer);
      for (int32_t c = 0; c < content.colourPlanes; ++c) puts.push_back(Put{image, c, &host.colour[static_cast<size_t>(c)]});
      if (!host.background) puts.push_back(Put{image, content.colourPlanes, &host.transparency});
      if (host.hasMask && (result = ZRLayerCreateLayerMask(layer)) == noErr) {
        __ZRMask* mask = ZRLayerGetLayerMask(layer);
        if (mask && ZRMaskGetImage(mask)) {
          ZRMaskSetEnabled(mask, host.maskEnabled);
          puts.push_back(Put{ZRMaskGetImage(mask), 0, &host.mask});
        }
      }
    }
    if (result == noErr) {
      std::vector<std::function<int32_t()>> moves;
      for (const Put& put : puts) moves.push_back([&, put] { return PutPlane(put.image, put.plane, content, *put.source); });
      result = SideBySide(moves);
    }
    auto group = [&](std::vector<Plane*> planes, const std::vector<std::u16string>& names, CFMutableArrayRef channels) {
      for (size_t i = 0; i < planes.size(); ++i) {
        CImageChannel* channel = ZRChannelCreate();
        if (!channel) return memFullErr;
        CFStringRef text = NewString(names[i]);
        ZRChannelSetName(channel, text);
        if (text) CFRelease(text);
        ZRChannelSetDepth(channel, content.Depth());
        ZRChannelSetBounds(channel, bounds);
        CFArrayAppendValue(channels, channel);
        ZRChannelRelease(channel);
      }
      return noErr;
    };
    if (result == noErr && !content.alphas.empty()) {
      std::vector<Plane*> planes;
      std::vector<std::u16string> names;
      for (auto& alpha : content.alphas) {
        planes.push_back(&alpha.plane);
        names.push_back(alpha.name);
      }
      CFMutableArrayRef channels = CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks());
      CImageAlpha* alpha = ZRAlphaCreate();
      if (!channels || !alpha) result = memFullErr;
      if (result == noErr) result = group(planes, names, channels);
      if (result == noErr) {
        ZRAlphaAddChannels(alpha, channels);
        ZRDocSetAlphaGroup(doc, alpha);
        result = ZRAlphaCreateImage(alpha);
        for (size_t i = 0; i < planes.size() && result == noErr; ++i)
          result = PutPlane(ZRAlphaGetImage(alpha), static_cast<int32_t>(i), content, *planes[i]);
      }
      if (alpha) ZRAlphaRelease(alpha);
      if (channels) CFRelease(channels);
    }
    if (result == noErr && content.hasSelection) {
      CFMutableArrayRef channels = CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks());
      CImageSelection* selection = ZRSelectionCreate();
      if (!channels || !selection) result = memFullErr;
      if (result == noErr) result = group({&content.selection}, {u"Selection"}, channels);
      if (result == noErr) {
        ZRSelectionAddChannels(selection, channels);
        ZRDocSetSelection(doc, selection);
        result = ZRSelectionCreateImage(selection);
        if (result == noErr) result = PutPlane(ZRSelectionGetImage(selection), 0, content, content.selection);
      }
      if (selection) ZRSelectionRelease(selection);
      if (channels) CFRelease(channels);
    }
    if (result == noErr && !content.iccProfile.empty()) {
      __ZRColorProfile* profile = ZRColorProfileCreate();
      CFDataRef icc = CFDataCreate(nullptr, content.iccProfile.data(), static_cast<CFIndex>(content.iccProfile.size()));
      if (profile && icc && ZRColorProfileSetICCData(profile, icc) == 0) ZRDocSetColorProfile(doc, profile);
      if (icc) CFRelease(icc);
      if (profile) ZRColorProfileRelease(profile);
    }
  } catch (const std::bad_alloc&) {
    result = memFullErr;
  }
  if (result != noErr) {
    ZRDocRelease(doc);
    return result;
  }
  *out = doc;
  return noErr;
}

}  // namespace

bool IsFlat(const PSEmuContent& content) {
  if (content.layers.size() != 1) return false;
  const PSEmuLayer& layer = content.layers.front();
  return layer.background && layer.kind == PSEmuLayerKind::Pixel && layer.visible && layer.opacity == 255 && !layer.hasMask;
}

PSEmuContent Merged(const PSEmuContent& content) {
  PSEmuContent merged;
  merged.width = content.width;
  merged.height = content.height;
  merged.mode = content.mode;
  merged.colourPlanes = content.colourPlanes;
  merged.hResolution = content.hResolution;
  merged.vResolution = content.vResolution;
  merged.iccProfile = content.iccProfile;
  merged.xmp = content.xmp;
  PSEmuLayer layer;
  layer.id = merged.nextLayerID++;
  PSEmulatorHost::Composite(content, layer.colour, layer.transparency);
  if (layer.transparency.bytes == merged.FullPlane().bytes) {
    layer.background = true;
    layer.name = u"Background";
    layer.transparency = PSEmuPlane();
  } else {
    layer.name = u"Layer 1";
  }
  merged.targetIDs.assign(1, layer.id);
  merged.layers.push_back(std::move(layer));
  return merged;
}

int32_t FromContent(const PSEmuContent& content, const std::u16string& title, __ZRDoc** doc, bool mergedOnly) {
  return Build(content, title, doc, mergedOnly);
}

int32_t FromContent(PSEmuContent&& content, const std::u16string& title, __ZRDoc** doc, bool mergedOnly) {
  return Build(content, title, doc, mergedOnly);
}

}  // namespace CPSDocBridge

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
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <vector>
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

// Rows of an image that one task of the banded moves below takes: a row of the library's
// tiles (512 pixels a side), so that no two tasks meet in a tile.
constexpr int32_t kTaskRows = 512;
// Bytes of interleaved pixels that such a task holds at a time.
constexpr size_t kInterleavedBytes = 1u << 20;

// Samples of planes side by side (pixels of `planes` samples) to and from the host's planes,
// `count` samples of each plane; 16-bit ones through the table, others copied.
void InterleaveFrom(const std::vector<const uint8_t*>& planes, size_t count, size_t sample, const uint16_t* table,
                    uint8_t* out) {
  const size_t n = planes.size();
  for (size_t p = 0; p < n; ++p) {
    const uint8_t* in = planes[p];
    uint8_t* to = out + p * sample;
    if (sample == 1) {
      for (size_t i = 0; i < count; ++i) to[i * n] = in[i];
    } else if (sample == 2) {
      for (size_t i = 0; i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, in + i * 2, 2);
        v = table[v];
        std::memcpy(to + i * n * 2, &v, 2);
      }
    } else {
      for (size_t i = 0; i < count; ++i) std::memcpy(to + i * n * sample, in + i * sample, sample);
    }
  }
}
void DeinterleaveTo(const uint8_t* in, size_t count, size_t sample, const uint16_t* table,
                    const std::vector<uint8_t*>& planes) {
  const size_t n = planes.size();
  for (size_t p = 0; p < n; ++p) {
    uint8_t* to = planes[p];
    const uint8_t* from = in + p * sample;
    if (sample == 1) {
      for (size_t i = 0; i < count; ++i) to[i] = from[i * n];
    } else if (sample == 2) {
      for (size_t i = 0; i < count; ++i) {
        uint16_t v;
        std::memcpy(&v, from + i * n * 2, 2);
        v = table[v];
        std::memcpy(to + i * 2, &v, 2);
      }
    } else {
      for (size_t i = 0; i < count; ++i) std::memcpy(to + i * sample, from + i * n * sample, sample);
    }
  }
}

// The starts of the tasks over rows [top, top + height) of an image whose rows begin at
// `origin`: cut where the library's tile rows are cut.
std::vector<std::pair<int32_t, int32_t>> TaskRows(int32_t origin, int32_t top, int32_t height) {
  std::vector<std::pair<int32_t, int32_t>> tasks;
  for (int32_t y = top; y < top + height;) {
    const int64_t tileEnd = origin + (int64_t(y) - origin) / kTaskRows * kTaskRows + kTaskRows;
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(tileEnd, int64_t(top) + height));
    tasks.emplace_back(y, end - y);
    y = end;
  }
  return tasks;
}

// Consecutive planes lo .. lo + n - 1 of one image filled from n host planes over the whole
// canvas. An image's pixels keep all their planes side by side in its tiles, so its planes
// move together, band by band, each band of rows by one task: moved plane by plane side by
// side, every thread waited in every tile for the others writing the same tiles. The
// planes in `taken` (those of content being taken apart) give their memory back row by row
// as their rows are moved and are freed once every task is done.
struct PlaneRun {
  __ZRImage* image = nullptr;
  int32_t lo = 0;
  std::vector<const uint8_t*> from;
  std::vector<PSEmuPlane*> taken;
};

// Columns left .. left + columns - 1 of rows top .. top + rows - 1 of a run's planes into
// its image.
int32_t WriteRunPart(const PlaneRun& run, const PSEmuContent& content, int32_t top, int32_t rows, int32_t left,
                     int32_t columns) {
  const size_t sample = content.BytesPerSample(), n = run.from.size();
  const size_t rowBytes = static_cast<size_t>(content.width) * sample;
  const size_t pixelRowBytes = static_cast<size_t>(columns) * sample * n;
  const int32_t step = static_cast<int32_t>(std::max<size_t>(1, kInterleavedBytes / std::max<size_t>(pixelRowBytes, 1)));
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(step, rows)) * pixelRowBytes);
  const uint16_t* table = sample == 2 ? LibrarySamples().data() : nullptr;
  const ZRRect bounds = ZRImageGetBounds(run.image);
  std::vector<const uint8_t*> from(n);
  for (int32_t y = top; y < top + rows; y += step) {
    const int32_t count = std::min(step, top + rows - y);
    for (int32_t r = 0; r < count; ++r) {
      for (size_t p = 0; p < n; ++p)
        from[p] = run.from[p] + static_cast<size_t>(y + r) * rowBytes + static_cast<size_t>(left) * sample;
      InterleaveFrom(from, static_cast<size_t>(columns), sample, table, buffer.data() + static_cast<size_t>(r) * pixelRowBytes);
    }
    const int32_t result = ZRImageWrite2(run.image, ZRRect{bounds.x + left, bounds.y + y, columns, count}, run.lo,
                                         run.lo + static_cast<int32_t>(n) - 1, buffer.data(),
                                         static_cast<int32_t>(pixelRowBytes), 0);
    if (result != noErr) return result;
  }
  return noErr;
}

// Every run's planes into its image, side by side a tile at a time: the tiles of one row
// of tiles are written at once, and the pages of the taken planes' rows go back as soon
// as every tile of their row is written (threads each in a row of tiles of its own would
// hold that many rows of tiles beside the rows of the planes not yet given back). Then
// the taken planes are freed.
int32_t WriteRuns(const std::vector<PlaneRun>& runs, const PSEmuContent& content) {
  struct Part {
    const PlaneRun* run;
    int32_t top, rows, left, columns;
    size_t band;  // its row of tiles, counting those of every run
  };
  std::vector<Part> parts;
  size_t bands = 0;
  for (const PlaneRun& run : runs)
    for (const auto& [top, rows] : TaskRows(0, 0, content.height)) {
      for (const auto& [left, columns] : TaskRows(0, 0, content.width)) parts.push_back(Part{&run, top, rows, left, columns, bands});
      ++bands;
    }
  std::unique_ptr<std::atomic<int32_t>[]> waiting(new std::atomic<int32_t>[bands]);
  for (size_t b = 0; b < bands; ++b) waiting[b].store(0);
  for (const Part& part : parts) waiting[part.band].fetch_add(1);
  const size_t rowBytes = static_cast<size_t>(content.width) * content.BytesPerSample();
  std::vector<std::function<int32_t()>> tasks;
  for (const Part& part : parts)
    tasks.push_back([&, part] {
      const int32_t result = WriteRunPart(*part.run, content, part.top, part.rows, part.left, part.columns);
      if (result == noErr && waiting[part.band].fetch_sub(1) == 1)
        for (PSEmuPlane* plane : part.run->taken)
          ReleasePages(plane->bytes.data(), static_cast<size_t>(part.top) * rowBytes,
                       static_cast<size_t>(part.top + part.rows) * rowBytes);
      return result;
    });
  const int32_t result = SideBySide(tasks);
  for (const PlaneRun& run : runs)
    for (PSEmuPlane* plane : run.taken) *plane = PSEmuPlane();
  return result;
}

// The runs of puts (image, plane, host plane): each run the longest stretch of puts into
// one image at consecutive planes.
template <typename Plane>
std::vector<PlaneRun> RunsOf(const std::vector<std::tuple<__ZRImage*, int32_t, Plane*>>& puts) {
  std::vector<PlaneRun> runs;
  for (const auto& [image, plane, source] : puts) {
    if (runs.empty() || runs.back().image != image ||
        runs.back().lo + static_cast<int32_t>(runs.back().from.size()) != plane) {
      runs.emplace_back();
      runs.back().image = image;
      runs.back().lo = plane;
    }
    runs.back().from.push_back(source->bytes.data());
    if constexpr (!std::is_const_v<Plane>) runs.back().taken.push_back(source);
  }
  return runs;
}

// Planes lo .. lo + n - 1 of the image's part `rect` (image coordinates) into the host's
// planes at `firsts` (where the part's first sample goes in each), rows `canvasRowBytes`
// apart; the bands of each task of rows side by side.
int32_t ReadRun(__ZRImage* image, ZRRect rect, int32_t lo, const std::vector<uint8_t*>& firsts, size_t canvasRowBytes,
                const PSEmuContent& content) {
  const size_t sample = content.BytesPerSample(), n = firsts.size();
  const size_t width = static_cast<size_t>(rect.width), pixelRowBytes = width * sample * n;
  const int32_t step = static_cast<int32_t>(std::max<size_t>(1, kInterleavedBytes / std::max<size_t>(pixelRowBytes, 1)));
  const uint16_t* table = sample == 2 ? HostSamples().data() : nullptr;
  std::vector<std::function<int32_t()>> tasks;
  for (const auto& [top, rows] : TaskRows(ZRImageGetBounds(image).y, rect.y, rect.height))
    tasks.push_back([&, top = top, rows = rows]() -> int32_t {
      std::vector<uint8_t> buffer(static_cast<size_t>(std::min(step, rows)) * pixelRowBytes);
      std::vector<uint8_t*> to(n);
      for (int32_t y = top; y < top + rows; y += step) {
        const int32_t count = std::min(step, top + rows - y);
        const int32_t result = ZRImageRead2(image, ZRRect{rect.x, y, rect.width, count}, lo, lo + static_cast<int32_t>(n) - 1,
                                            buffer.data(), static_cast<int32_t>(pixelRowBytes), 0);
        if (result != noErr) return result;
        for (int32_t r = 0; r < count; ++r) {
          for (size_t p = 0; p < n; ++p) to[p] = firsts[p] + static_cast<size_t>(y - rect.y + r) * canvasRowBytes;
          DeinterleaveTo(buffer.data() + static_cast<size_t>(r) * pixelRowBytes, width, sample, table, to);
        }
      }
      return noErr;
    });
  return SideBySide(tasks);
}

// Planes lo .. lo + n - 1 of `image` placed at its bounds on the canvas into the host planes
// `out` (made here; samples outside are 0), read together band by band.
int32_t ReadPlanes(__ZRImage* image, ZRRect placed, int32_t lo, const PSEmuContent& content,
                   const std::vector<PSEmuPlane*>& out) {
  std::vector<std::function<int32_t()>> makes;
  for (PSEmuPlane* plane : out)
    makes.push_back([&content, plane] {
      PSEmuMakeZeroed(plane->bytes, content.PlaneBytes());
      return noErr;
    });
  const int32_t made = SideBySide(makes);
  if (made != noErr) return made;
  const size_t bytes = content.BytesPerSample();
  const int32_t left = std::max(placed.x, 0), top = std::max(placed.y, 0);
  const int32_t right = std::min(placed.x + placed.width, content.width);
  const int32_t bottom = std::min(placed.y + placed.height, content.height);
  if (right <= left || bottom <= top || out.empty()) return noErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  const ZRRect rect{bounds.x + (left - placed.x), bounds.y + (top - placed.y), right - left, bottom - top};
  const size_t canvasRowBytes = static_cast<size_t>(content.width) * bytes;
  std::vector<uint8_t*> firsts;
  for (PSEmuPlane* plane : out)
    firsts.push_back(&plane->bytes[static_cast<size_t>(top) * canvasRowBytes + static_cast<size_t>(left) * bytes]);
  return ReadRun(image, rect, lo, firsts, canvasRowBytes, content);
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
  const bool transparent = !content.HasBackground();
  const int32_t planes = content.colourPlanes + (transparent ? 1 : 0);
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, content.width, content.height}, content.Depth(), planes,
                                            ZRDocGetColorSpaceType(doc), transparent ? 1 : 0,
                                            kZRImageDataSourceTiledDefault, &image);
  // The composite is composed a few rows at a time straight into the image, each row of
  // tiles by a task of its own: the whole composite was made first, planes as large as
  // the image beside it.
  const size_t width = static_cast<size_t>(content.width), sample = content.BytesPerSample();
  const size_t pixelRowBytes = width * sample * static_cast<size_t>(planes);
  // Rows composed at a time: the composition works in doubles, a plane's worth of them a
  // row and its coverage beside them.
  const int32_t step = static_cast<int32_t>(std::max<size_t>(1, kInterleavedBytes / (width * sizeof(double) * (planes + 1))));
  const uint16_t* table = sample == 2 ? LibrarySamples().data() : nullptr;
  std::vector<std::function<int32_t()>> tasks;
  for (const auto& [top, rows] : TaskRows(0, 0, content.height))
    tasks.push_back([&, top = top, rows = rows]() -> int32_t {
      std::vector<PSEmuPlane> colour;
      PSEmuPlane transparency;
      std::vector<uint8_t> buffer(static_cast<size_t>(std::min(step, rows)) * pixelRowBytes);
      std::vector<const uint8_t*> from;
      for (int32_t y = top; y < top + rows; y += step) {
        const int32_t count = std::min(step, top + rows - y);
        const size_t pixels = static_cast<size_t>(count) * width;
        PSEmulatorHost::CompositePixels(content, static_cast<size_t>(y) * width, pixels, colour,
                                        transparent ? &transparency : nullptr);
        from.clear();
        for (const PSEmuPlane& plane : colour) from.push_back(plane.bytes.data());
        if (transparent) from.push_back(transparency.bytes.data());
        InterleaveFrom(from, pixels, sample, table, buffer.data());
        const int32_t wrote = ZRImageWrite2(image, ZRRect{0, y, content.width, count}, 0, planes - 1, buffer.data(),
                                            static_cast<int32_t>(pixelRowBytes), 0);
        if (wrote != noErr) return wrote;
      }
      return noErr;
    });
  if (result == noErr) result = SideBySide(tasks);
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
  std::vector<PSEmuPlane*> planes;
  for (PSEmuPlane& plane : layer.colour) planes.push_back(&plane);
  if (transparent) planes.push_back(&layer.transparency);
  const int32_t read = ReadPlanes(image, ZRRect{0, 0, content.width, content.height}, 0, content, planes);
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
  // The composite's colour is moved, the alpha channels (which the content keeps) copied.
  PlaneRun run;
  run.image = image;
  for (PSEmuPlane& plane : colour) {
    run.from.push_back(plane.bytes.data());
    run.taken.push_back(&plane);
  }
  for (const PSEmuAlpha& alpha : content.alphas) run.from.push_back(alpha.plane.bytes.data());
  if (result == noErr) result = WriteRuns({run}, content);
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
        // The colour planes, and the transparency that follows them, are read together.
        std::vector<PSEmuPlane*> planes;
        for (PSEmuPlane& plane : host.colour) planes.push_back(&plane);
        const bool ownTransparency = !host.background && ZRImageGetTransparency(image) == 1;
        if (ownTransparency) planes.push_back(&host.transparency);
        const int32_t read = ReadPlanes(image, placed, 0, result, planes);
        if (read != noErr) return read;
        if (host.background) {
          host.transparency = PSEmuPlane();
        } else if (!ownTransparency) {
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
    std::vector<std::tuple<__ZRImage*, int32_t, Plane*>> puts;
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
      for (int32_t c = 0; c < content.colourPlanes; ++c) puts.emplace_back(image, c, &host.colour[static_cast<size_t>(c)]);
      if (!host.background) puts.emplace_back(image, content.colourPlanes, &host.transparency);
      if (host.hasMask && (result = ZRLayerCreateLayerMask(layer)) == noErr) {
        __ZRMask* mask = ZRLayerGetLayerMask(layer);
        if (mask && ZRMaskGetImage(mask)) {
          ZRMaskSetEnabled(mask, host.maskEnabled);
          puts.emplace_back(ZRMaskGetImage(mask), 0, &host.mask);
        }
      }
    }
    if (result == noErr) result = WriteRuns(RunsOf(puts), content);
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

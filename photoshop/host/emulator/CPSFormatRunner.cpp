/*
 * Drives a format plug-in through its read or write selectors and moves pixels between the
 * plug-in's buffer and the document's planes. Saving and opening each build a Run on the heap,
 * open the file, let Prepare wire the record to it, and publish the Run in gRun while the
 * selectors play. The plug-in then calls back: Read, Write and SetPosition work on the open file,
 * and AdvanceState copies one band at a time. Saving reads the first layer and commits a temporary
 * file at the end; opening fills a fresh document that reaches the caller only on success.
 */
#include "CPSFormatRunner.h"

#include "CPSSuites.h"

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIErrors.h>
#include <ZRCore/CBaseSafeFileReplace.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The largest document a file may open as, in bytes of samples.
constexpr uint64_t kMaxOpenBytes = uint64_t(4) << 30;
constexpr int32_t kMaxSide = 300000;

// The run the record's procedures belong to (the advance procedure has no context).
struct Run {
  // The record points at fork, documentInfo, layer and location in this same object, so a Run must
  // not be copied or moved once Prepare has run.
  FormatRecord record{};
  PIDataFork fork{};
  ReadImageDocumentDesc documentInfo{};
  ReadLayerDesc layer{};
  SPPlatformFileLocationW location{};
  FILE* file = nullptr;
  // Just one of source and target is set, and AdvanceState takes the direction of the copy from
  // source.
  const PSEmuContent* source = nullptr;  // saving
  PSEmuContent* target = nullptr;        // opening
  int32_t colourPlanes = 0;
  // These point into the layer and alpha vectors of the document being opened, so those vectors
  // must not grow afterwards.
  std::vector<PSEmuPlane*> planes;       // opening: colour planes, then alpha planes
};
Run* gRun = nullptr;

OSErr SetPosition(void* refcon, int64_t offset) {
  return fseeko(static_cast<FILE*>(refcon), offset, SEEK_SET) == 0 ? noErr : eofErr;
}

// The count goes both ways: with 40 bytes left, a request for 100 fills 40, sets the count to 40
// and returns eofErr.
OSErr Read(void* refcon, void* buffer, int32_t* count) {
  if (!count || *count < 0) return paramErr;
  const size_t got = fread(buffer, 1, size_t(*count), static_cast<FILE*>(refcon));
  const bool whole = got == size_t(*count);
  *count = int32_t(got);
  return whole ? noErr : eofErr;
}

// The stream is buffered, so a full disk may show only when the file is closed; the save checks
// fclose for that reason.
OSErr Write(void* refcon, const void* buffer, int32_t* count) {
  if (!count || *count < 0) return paramErr;
  const size_t put = fwrite(buffer, 1, size_t(*count), static_cast<FILE*>(refcon));
  const bool whole = put == size_t(*count);
  *count = int32_t(put);
  return whole ? noErr : dskFulErr;
}

// Checks the band the plug-in names against the document and the planes it has.
bool BandFits(const FormatRecord& r, int32_t width, int32_t height, int32_t planes, int32_t sampleBytes) {
  // The right and bottom edges are exclusive, hiPlane is inclusive. For three interleaved 8-bit
  // planes (0 to 2) over 100 columns, colBytes must be at least 3 and rowBytes at least 100 times
  // colBytes. An empty rectangle passes and copies nothing.
  const VRect& b = r.theRect32;
  return r.data && b.left >= 0 && b.top >= 0 && b.right <= width && b.bottom <= height && b.left <= b.right &&
         b.top <= b.bottom && r.loPlane >= 0 && r.loPlane <= r.hiPlane && r.hiPlane < planes &&
         r.planeBytes == sampleBytes && r.colBytes >= (r.hiPlane - r.loPlane + 1) * sampleBytes &&
         int64_t(r.rowBytes) >= int64_t(b.right - b.left) * r.colBytes;
}

// Copies the band between the record's memory and the planes (16-bit samples in the
// host's range, or in the full range the plug-in names with maxValue 65535).
OSErr AdvanceState() {
  Run& run = *gRun;
  FormatRecord& r = run.record;
  const PSEmuContent& content = run.source ? *run.source : *run.target;
  const int32_t sampleBytes = int32_t(content.BytesPerSample());
  // While opening, the planes exist only after ReadStart has been accepted. A band sent earlier
  // meets a count of 0 and gets paramErr.
  const int32_t planeCount = run.source ? content.colourPlanes : int32_t(run.planes.size());
  if (!BandFits(r, content.width, content.height, planeCount, sampleBytes)) return paramErr;
  auto* base = static_cast<uint8_t*>(r.data);
  for (int32_t y = r.theRect32.top; y < r.theRect32.bottom; ++y) {
    for (int32_t x = r.theRect32.left; x < r.theRect32.right; ++x) {
      // Planes are stored row after row without padding: at width 100 with 2-byte samples, column
      // 5 of row 2 starts at byte 410.
      const size_t at = (size_t(y) * size_t(content.width) + size_t(x)) * size_t(sampleBytes);
      // The plug-in's memory starts at the band's top left corner, not the document's, so both
      // coordinates are taken relative to the rectangle.
      uint8_t* cell = base + size_t(y - r.theRect32.top) * size_t(r.rowBytes) + size_t(x - r.theRect32.left) * size_t(r.colBytes);
      for (int32_t p = r.loPlane; p <= r.hiPlane; ++p) {
        uint8_t* sample = cell + size_t(p - r.loPlane) * size_t(sampleBytes);
        if (run.source) {
          std::memcpy(sample, &run.source->layers.front().colour[size_t(p)].bytes[at], size_t(sampleBytes));
        } else {
          uint8_t* stored = &run.planes[size_t(p)]->bytes[at];
          if (sampleBytes == 2 && r.maxValue == 65535) {
            // The sample goes through a local because the plug-in's row and column steps need not
            // keep it aligned for 16-bit access.
            uint16_t v = 0;
            std::memcpy(&v, sample, 2);
            v = PSEmuFrom16BitFull(v);
            std::memcpy(stored, &v, 2);
          } else {
            std::memcpy(stored, sample, size_t(sampleBytes));
          }
        }
      }
    }
  }
  return noErr;
}

// The result starts at 0, so a plug-in that leaves it alone has succeeded. The data word is passed
// by reference because the plug-in keeps its state there from one selector to the next.
int16_t Play(PSFormatEntry entry, Run& run, int16_t selector, intptr_t& data) {
  int16_t result = 0;
  entry(selector, &run.record, &data, &result);
  return result;
}

// Call it after run.file is open, since the fork takes the FILE pointer as it is now. When saving,
// path is the final target, while the fork writes to the temporary file.
void Prepare(Run& run, const std::string& path) {
  run.fork = PIDataFork{&SetPosition, &Read, &Write, run.file};
  std::strncpy(run.location.path, path.c_str(), sizeof run.location.path - 1);
  FormatRecord& r = run.record;
  r.abortProc = CPSAbortProc();
  r.progressProc = CPSProgressProc();
  r.advanceState = &AdvanceState;
  r.dataFork = &run.fork;
  r.fileLocation2 = &run.location;
  r.hostSig = PSFourCC("mvUn");
  r.bufferProcs = CPSBufferProcs();
  r.handleProcs = CPSHandleProcs();
  r.propertyProcs = CPSPropertyProcs();
  r.sSPBasic = CPSBasicSuite();
  r.canUseICCProfiles = true;
}

// Takes over the handle and disposes it whatever the sizes say. A handle the host does not hold
// has size 0, so it is never dereferenced; a size beyond what the handle holds gives an empty
// result.
std::vector<uint8_t> TakeHandle(Handle handle, int32_t size) {
  std::vector<uint8_t> bytes;
  if (!handle) return bytes;
  const int32_t held = CPSHandleProcs()->getSizeProc(handle);
  if (size > 0 && held >= size) bytes.assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + size);
  CPSHandleProcs()->disposeProc(handle);
  return bytes;
}

// The format record's mode: the 8-bit mode, the depth beside it.
int16_t EightBitMode(int32_t mode) {
  switch (mode) {
    case 10: return 1;
    case 11: return 3;
    case 12: return 9;
    case 13: return 4;
    case 16: return 3;
    case 17: return 1;
    default: return static_cast<int16_t>(mode);
  }
}

// The way back from EightBitMode for 16-bit files: mode 11 is saved as 3 with the depth beside it,
// and 3 at depth 16 opens as 11. The -1 makes the open refuse the file.
int32_t WideMode(int32_t mode) {
  switch (mode) {
    case 1: return 10;
    case 3: return 11;
    case 9: return 12;
    case 4: return 13;
    default: return -1;
  }
}

}  // namespace

int32_t CPSSaveWithFormat(PSFormatEntry entry, const PSEmuContent& content, const std::string& path,
                          std::string& error) {
  if (!entry) return paramErr;
  if (content.layers.empty() || content.layers.front().kind != PSEmuLayerKind::Pixel) {
    error = "the document has no pixels to save";
    return paramErr;
  }
  // The plug-in writes a new file beside the target, which replaces it only once the save
  // is complete on the disk: a failed save leaves the user's file as it was.
  CBaseSafeFileReplace replace;
  auto run = std::make_unique<Run>();
  // If Begin fails, file stays null, so both failures end in the same branch below.
  if (replace.Begin(path.c_str()) == 0) run->file = fopen(replace.GetTemporaryPath(), "wbe");
  if (!run->file) {
    error = "cannot create " + path;
    return fnfErr;
  }
  Prepare(*run, path);
  run->source = &content;
  FormatRecord& r = run->record;
  r.imageMode = EightBitMode(content.mode);
  r.depth = static_cast<int16_t>(content.Depth());
  r.planes = static_cast<int16_t>(content.colourPlanes);
  r.imageSize32 = VPoint{content.height, content.width};
  // Fixed carries 16 fraction bits: 72.0 becomes 4718592.
  r.imageHRes = static_cast<Fixed>(content.hResolution * 65536.0);
  r.imageVRes = static_cast<Fixed>(content.vResolution * 65536.0);
  // The host owns this handle and disposes it after the last selector. If it cannot be allocated,
  // the size is 0 and the save goes on without a profile.
  r.iCCprofileData = content.iccProfile.empty() ? nullptr : CPSNewHandle(content.iccProfile.data(), content.iccProfile.size());
  r.iCCprofileSize = r.iCCprofileData ? int32_t(content.iccProfile.size()) : 0;
  run->documentInfo.imageMode = r.imageMode;
  run->documentInfo.depth = r.depth;
  run->documentInfo.bounds = VRect{0, 0, content.height, content.width};
  // Layers above a background, or a document without one, are layers the format sees.
  run->documentInfo.layersDescriptor = content.layers.size() > 1 || !content.HasBackground() ? &run->layer : nullptr;
  r.documentInfo = &run->documentInfo;
  // Keeping the outer run lets a format run started from within another one hand gRun back to it.
  Run* previous = gRun;
  gRun = run.get();
  intptr_t data = 0;
  int16_t result = 0;
  for (int16_t selector : {formatSelectorWritePrepare, formatSelectorWriteStart, formatSelectorWriteContinue,
                           formatSelectorWriteFinish}) {
    if ((result = Play(entry, *run, selector, data)) != 0) break;
  }
  gRun = previous;
  if (r.iCCprofileData) CPSHandleProcs()->disposeProc(r.iCCprofileData);
  // Closing flushes what is still buffered, so it has to come before Commit, and its failure must
  // keep the old file in place.
  const bool closed = fclose(run->file) == 0;
  if (result != 0) {
    error = "the plug-in refused the save with " + std::to_string(result);
    return result;
  }
  if (!closed || replace.Commit() != 0) {
    error = "cannot write " + path;
    return dskFulErr;
  }
  return 0;
}

int32_t CPSOpenWithFormat(PSFormatEntry entry, const std::string& path, PSEmuContent& content, std::string& error) {
  if (!entry) return paramErr;
  auto run = std::make_unique<Run>();
  run->file = fopen(path.c_str(), "rb");
  if (!run->file) {
    error = "cannot open " + path;
    return fnfErr;
  }
  Prepare(*run, path);
  PSEmuContent opened;
  run->target = &opened;
  FormatRecord& r = run->record;
  Run* previous = gRun;
  gRun = run.get();
  intptr_t data = 0;
  int16_t result = 0;
  // These two selectors supply the mode, depth, plane count and size; nothing is allocated for
  // pixels until those values are checked.
  for (int16_t selector : {formatSelectorReadPrepare, formatSelectorReadStart}) {
    if ((result = Play(entry, *run, selector, data)) != 0) break;
  }
  if (result == 0) {
    const int32_t colourPlanes = PSEmuColourPlanesOfMode(r.imageMode);
    const int32_t mode = r.depth == 16 ? WideMode(r.imageMode) : r.depth == 8 ? r.imageMode : -1;
    const int32_t width = r.imageSize32.h, height = r.imageSize32.v;
    // Negative values become 0 before the unsigned conversion, which would turn them into huge
    // ones. With both sides within kMaxSide the product fits 64 bits. 20000 by 20000 with 4 planes
    // of 16 bits is 3.2 billion bytes and passes; 30000 by 30000 with 3 such planes is 5.4 billion
    // and is refused.
    const uint64_t bytes = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) *
                           uint64_t(std::max<int16_t>(r.planes, 0)) * uint64_t(r.depth / 8);
    if (mode < 0 || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || r.planes < colourPlanes ||
        bytes > kMaxOpenBytes) {
      error = "the file's image is not one the host can hold";
      result = paramErr;
    } else {
      // BlankPlane takes no arguments, so size and mode must be set before the first plane is
      // made.
      opened.width = width;
      opened.height = height;
      opened.mode = mode;
      opened.colourPlanes = colourPlanes;
      PSEmuLayer background;
      background.id = 1;
      background.name = u"Background";
      background.background = true;
      background.colour.assign(size_t(colourPlanes), opened.BlankPlane());
      opened.layers.push_back(std::move(background));
      opened.targetIDs = {1};
      for (int32_t extra = colourPlanes; extra < r.planes; ++extra) {
        PSEmuAlpha alpha;
        alpha.name = u"Alpha " + std::u16string(1, char16_t(u'0' + (extra - colourPlanes + 1) % 10));
        alpha.plane = opened.BlankPlane();
        opened.alphas.push_back(std::move(alpha));
      }
      // Pointers are taken only now, when both vectors have their final length. Their order gives
      // the plug-in's plane numbers: with three colour planes, the first alpha is plane 3.
      for (PSEmuPlane& plane : opened.layers.front().colour) run->planes.push_back(&plane);
      for (PSEmuAlpha& alpha : opened.alphas) run->planes.push_back(&alpha.plane);
      for (int16_t selector : {formatSelectorReadContinue, formatSelectorReadFinish}) {
        if ((result = Play(entry, *run, selector, data)) != 0) break;
      }
    }
  }
  gRun = previous;
  if (data != 0) {
    // A plug-in object the host stopped short: it ends with its finish selector.
    int16_t ignored = 0;
    entry(formatSelectorReadFinish, &r, &data, &ignored);
  }
  opened.hResolution = r.imageHRes > 0 ? r.imageHRes / 65536.0 : 72.0;
  opened.vResolution = r.imageVRes > 0 ? r.imageVRes / 65536.0 : 72.0;
  // Done before the error return, so that handles the plug-in left in the record are released
  // after a failed open too.
  opened.iccProfile = TakeHandle(r.iCCprofileData, r.iCCprofileSize);
  TakeHandle(r.imageRsrcData, r.imageRsrcSize);  // the host keeps no image resources
  fclose(run->file);
  if (result != 0) {
    // A message from the size check above is kept, as it says more than the number.
    if (error.empty()) error = "the plug-in refused the file with " + std::to_string(result);
    return result;
  }
  content = std::move(opened);
  return 0;
}

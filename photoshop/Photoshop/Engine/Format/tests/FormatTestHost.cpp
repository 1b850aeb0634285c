/*
 * Drives the plug-in's entry point through one operation at a time and answers its callbacks.
 * Save, Open, Estimate and Filter start with Prepare, which clears the shared record, then send
 * selectors through Play and end with Finish. While a selector runs, the plug-in calls back into
 * the static procedures, which find their object through sHost. Pixels move in AdvanceState: out
 * of mSource during a save, into mDocument during an open. The record and the plug-in's data word
 * persist between the selectors of one operation, so their order matters.
 */
#include "FormatTestHost.h"

#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/SuiteHouse.h>

#include <PSEmulator/PSEmulatorHost.h>

#include <cstring>
#include <random>

extern "C" void KestinResizeMainEngineFormat(int16_t selector, void* formatRecord, intptr_t* data, int16_t* result);

namespace formattest {

namespace {
// The host that the static callbacks act on. AdvanceState and Abort receive no context argument,
// so one FormatHost at a time can be in use; a second one would take over the callbacks of the
// first.
FormatHost* sHost = nullptr;

// Returns null when the allocation fails; an empty vector still yields a handle of size 0. The
// caller owns the handle.
Handle NewHandleWith(const std::vector<uint8_t>& bytes) {
  Handle handle = CPSHandleProcs()->newProc(static_cast<int32_t>(bytes.size()));
  if (handle && !bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
  return handle;
}

// Copies the first size bytes and disposes of the handle, so the handle must not be used
// afterwards. A null handle gives an empty vector, and a size of 0 or less still releases the
// memory.
std::vector<uint8_t> TakeHandle(Handle handle, int32_t size) {
  std::vector<uint8_t> bytes;
  if (!handle) return bytes;
  if (size > 0) bytes.assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + size);
  CPSHandleProcs()->disposeProc(handle);
  return bytes;
}
}  // namespace

Document MakeDocument(int32_t width, int32_t height, int16_t mode, int16_t depth, int16_t planes, uint32_t seed) {
  Document d;
  d.width = width;
  d.height = height;
  d.mode = mode;
  d.depth = depth;
  d.planes = planes;
  std::mt19937 random(seed);
  // The 16-bit top is 32768 and is itself a valid sample, hence the modulus top + 1 = 32769 below.
  const uint32_t top = depth == 16 ? 32768 : 255;
  d.samples.assign(size_t(planes), std::vector<uint16_t>(size_t(width) * size_t(height)));
  for (int p = 0; p < planes; ++p)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Smooth areas and noise, so that the encoder meets both.
        const uint32_t smooth = uint32_t((x * 7 + y * 3 + p * 50) % int(top + 1));
        // A checkerboard of 8 by 8 pixel tiles: at (0,0) the sum is 0 and the tile is noise, at
        // (8,0) it is 1 and the tile is smooth. The generator advances only in noise tiles, and
        // the same seed and size give the same document.
        d.at(p, x, y) = uint16_t((x / 8 + y / 8) % 2 ? smooth : random() % (top + 1));
      }
  return d;
}

FormatHost::FormatHost() {
  sHost = this;
  // Copies the whole table and then replaces one entry, so the other buffer procedures still reach
  // the real host while allocations pass the size check.
  mBufferProcs = *CPSBufferProcs();
  mBufferProcs.allocateProc = &FormatHost::Allocate;
}

FormatHost::~FormatHost() {
  if (mFile) fclose(mFile);
  sHost = nullptr;
  // The plug-in's procedures outlive this host in the process: forget ours.
  SuiteHouse::m_pBufProcsOrig = nullptr;
}

OSErr FormatHost::Allocate(int32_t size, BufferID* id) {
  if (size > sHost->largestBuffer) return memFullErr;
  return CPSBufferProcs()->allocateProc(size, id);
}

Boolean FormatHost::Abort() {
  ++sHost->abortCalls;
  // With cancelAfterAborts at 2, calls 1 and 2 answer false and call 3 onwards answers true; 0
  // cancels at the first call and a negative value never cancels.
  return sHost->cancelAfterAborts >= 0 && sHost->abortCalls > sHost->cancelAfterAborts;
}

void FormatHost::Progress(int32_t, int32_t) {}

OSErr FormatHost::SetPosition(void* refcon, int64_t offset) {
  return fseeko(static_cast<FILE*>(refcon), offset, SEEK_SET) == 0 ? noErr : eofErr;
}

OSErr FormatHost::Read(void* refcon, void* buffer, int32_t* count) {
  const size_t got = fread(buffer, 1, size_t(*count), static_cast<FILE*>(refcon));
  // Compared before the count is overwritten with the bytes actually read; afterwards the
  // requested size is gone.
  const bool short_ = got < size_t(*count);
  *count = int32_t(got);
  return short_ ? eofErr : noErr;
}

OSErr FormatHost::Write(void* refcon, const void* buffer, int32_t* count) {
  sHost->writes.push_back(*count);
  int64_t room = *count;
  // Cuts the request to what the simulated disk still holds. With a limit of 100 and 90 bytes
  // written, a request for 20 writes 10, reports 10 and returns dskFulErr. The outer max keeps the
  // room from going negative.
  if (sHost->diskFullAfter >= 0) room = std::max<int64_t>(0, std::min<int64_t>(room, sHost->diskFullAfter - sHost->mWritten));
  const size_t put = fwrite(buffer, 1, size_t(room), static_cast<FILE*>(refcon));
  sHost->mWritten += int64_t(put);
  const bool full = put < size_t(*count);
  *count = int32_t(put);
  return full ? dskFulErr : noErr;
}

OSErr FormatHost::AdvanceState() {
  FormatHost& h = *sHost;
  FormatRecord& r = h.mRecord;
  // Recorded before the null check, so an advance without data still shows up in bands.
  h.bands.push_back({r.theRect32, r.loPlane, r.hiPlane, r.colBytes, r.planeBytes, r.rowBytes, r.maxValue});
  if (!r.data) return noErr;
  auto* base = static_cast<uint8_t*>(r.data);
  for (int32_t y = r.theRect32.top; y < r.theRect32.bottom; ++y)
    for (int32_t x = r.theRect32.left; x < r.theRect32.right; ++x)
      for (int p = r.loPlane; p <= r.hiPlane; ++p) {
        // The address is relative to the band's top-left corner and first plane, so interleaved
        // and planar layouts both work through colBytes and planeBytes. The rectangle's bottom and
        // right are exclusive, while hiPlane is inclusive.
        uint8_t* at = base + size_t(y - r.theRect32.top) * size_t(r.rowBytes) +
                      size_t(x - r.theRect32.left) * size_t(r.colBytes) + size_t(p - r.loPlane) * size_t(r.planeBytes);
        // A set mSource means a save, so samples go to the plug-in's buffer; otherwise this is an
        // open and they come from it. Save and Open each clear the other pointer.
        if (h.mSource) {
          const uint16_t v = h.mSource->samples[size_t(p)][size_t(y) * size_t(h.mSource->width) + size_t(x)];
          if (r.planeBytes == 2) std::memcpy(at, &v, 2);
          else *at = uint8_t(v);
        } else {
          Document& d = *h.mDocument;
          uint16_t v = *at;
          // The copy replaces the single byte read above and puts no alignment demand on the
          // plug-in's buffer.
          if (r.planeBytes == 2) std::memcpy(&v, at, 2);
          // Kept before the conversion below, so tests can see the plug-in's own values.
          if (p == 0) h.rawSamples[size_t(y) * size_t(d.width) + size_t(x)] = v;
          // Full-range 16-bit samples are brought to the host's 0..32768; with another maxValue
          // they are stored as they come.
          if (r.planeBytes == 2 && r.maxValue == 65535) v = PSEmuFrom16BitFull(v);
          d.at(p, x, y) = v;
        }
      }
  return noErr;
}

void FormatHost::Prepare(const std::string& path, const char* mode) {
  // Results and the record are cleared for each operation, but the requested behaviours, such as
  // diskFullAfter, stay in force until the test changes them.
  mRecord = FormatRecord{};
  mData = 0;
  mWritten = 0;
  abortCalls = 0;
  writes.clear();
  bands.clear();
  if (mFile) fclose(mFile);
  mFile = path.empty() ? nullptr : fopen(path.c_str(), mode);
  // Built after the file is opened, because the fork carries mFile as the refcon that the read,
  // write and seek procedures cast back.
  mFork = PIDataFork{&FormatHost::SetPosition, &FormatHost::Read, &FormatHost::Write, mFile};
  std::memset(&mFileLocation, 0, sizeof mFileLocation);
  // One byte less than the array, which was zeroed above, so an overlong path is cut but still
  // ends in a zero.
  std::strncpy(mFileLocation.path, path.c_str(), sizeof mFileLocation.path - 1);
  mRecord.abortProc = &FormatHost::Abort;
  mRecord.progressProc = &FormatHost::Progress;
  mRecord.advanceState = &FormatHost::AdvanceState;
  mRecord.dataFork = &mFork;
  mRecord.fileLocation2 = &mFileLocation;
  mRecord.bufferProcs = &mBufferProcs;
  mRecord.handleProcs = CPSHandleProcs();
  mRecord.propertyProcs = CPSPropertyProcs();
  mRecord.canUseICCProfiles = canUseICCProfiles;
}

void FormatHost::Finish() {
  if (mFile) fclose(mFile);
  mFile = nullptr;
  // An object left behind by a failure is the plug-in's to delete; it never is.
  mData = 0;
}

int16_t FormatHost::Play(int16_t selector) {
  int16_t result = 0;
  KestinResizeMainEngineFormat(selector, &mRecord, &mData, &result);
  return result;
}

int16_t FormatHost::Save(const Document& document, const std::string& path) {
  Prepare(path, "wb");
  mSource = &document;
  mDocument = nullptr;
  mRecord.imageMode = document.mode;
  mRecord.depth = document.depth;
  mRecord.planes = document.planes;
  mRecord.imageSize32 = VPoint{document.height, document.width};
  mRecord.imageHRes = static_cast<Fixed>(document.hRes * 65536.0);
  mRecord.imageVRes = static_cast<Fixed>(document.vRes * 65536.0);
  mRecord.imageRsrcData = document.resources.empty() ? nullptr : NewHandleWith(document.resources);
  // A claim of 0 or more replaces the real size, so a test can state a size that differs from the
  // handle's.
  mRecord.imageRsrcSize = resourceSizeClaim >= 0 ? resourceSizeClaim : int32_t(document.resources.size());
  mRecord.iCCprofileData = document.profile.empty() ? nullptr : NewHandleWith(document.profile);
  mRecord.iCCprofileSize = int32_t(document.profile.size());
  mDocumentInfo = ReadImageDocumentDesc{};
  mDocumentInfo.imageMode = document.mode;
  mDocumentInfo.depth = document.depth;
  mLayer = ReadLayerDesc{};
  mDocumentInfo.layersDescriptor = document.hasLayer ? &mLayer : nullptr;
  mRecord.documentInfo = &mDocumentInfo;
  int16_t result = 0;
  for (int16_t selector : {formatSelectorWritePrepare, formatSelectorWriteStart, formatSelectorWriteContinue,
                           formatSelectorWriteFinish}) {
    // The first failure ends the sequence, so the finish selector is not played after it.
    if ((result = Play(selector)) != 0) break;
  }
  if (mRecord.imageRsrcData) CPSHandleProcs()->disposeProc(mRecord.imageRsrcData);
  if (mRecord.iCCprofileData) CPSHandleProcs()->disposeProc(mRecord.iCCprofileData);
  mSource = nullptr;
  Finish();
  return result;
}

int16_t FormatHost::Open(const std::string& path, Document& document) {
  Prepare(path, "rb");
  mDocument = &document;
  mSource = nullptr;
  int16_t result = 0;
  for (int16_t selector : {formatSelectorReadPrepare, formatSelectorReadStart}) {
    if ((result = Play(selector)) != 0) break;
  }
  // The limit is compared with width times height times planes, so 100 by 100 with 3 planes counts
  // as 30000. Widening the first factor makes the product 64-bit.
  if (result == 0 && int64_t(mRecord.imageSize32.h) * mRecord.imageSize32.v * mRecord.planes > largestDocument) {
    // Refused like a host out of memory; the plug-in object goes as after a failure.
    result = memFullErr;
    int16_t ignored = 0;
    // Calls the entry point with a separate result so that memFullErr stays the answer.
    KestinResizeMainEngineFormat(formatSelectorReadFinish, &mRecord, &mData, &ignored);
  }
  if (result == 0) {
    // The size is known once the start selector has succeeded, and storage must exist before the
    // continue selector, because AdvanceState writes straight into samples and rawSamples.
    document = Document{};
    document.width = mRecord.imageSize32.h;
    document.height = mRecord.imageSize32.v;
    document.mode = openedMode = mRecord.imageMode;
    document.depth = openedDepth = mRecord.depth;
    document.planes = openedPlanes = mRecord.planes;
    document.samples.assign(size_t(document.planes), std::vector<uint16_t>(size_t(document.width) * size_t(document.height)));
    rawSamples.assign(size_t(document.width) * size_t(document.height), 0);
    for (int16_t selector : {formatSelectorReadContinue, formatSelectorReadFinish}) {
      if ((result = Play(selector)) != 0) break;
    }
  }
  openedHRes = mRecord.imageHRes;
  openedVRes = mRecord.imageVRes;
  // Runs after failures too, so handles the plug-in had already placed in the record are released.
  openedResources = TakeHandle(mRecord.imageRsrcData, mRecord.imageRsrcSize);
  openedProfile = TakeHandle(mRecord.iCCprofileData, mRecord.iCCprofileSize);
  // 16.16 fixed point: 4718592 / 65536 gives 72.0.
  document.hRes = openedHRes / 65536.0;
  document.vRes = openedVRes / 65536.0;
  Finish();
  return result;
}

// Uses no file, so the data fork's refcon is null. Both sizes are copied from the record even when
// a selector fails.
int16_t FormatHost::Estimate(const Document& document, int32_t* minimum, int32_t* maximum) {
  Prepare("", "rb");
  mRecord.imageMode = document.mode;
  mRecord.depth = document.depth;
  mRecord.planes = document.planes;
  mRecord.imageSize32 = VPoint{document.height, document.width};
  mRecord.imageRsrcSize = int32_t(document.resources.size());
  int16_t result = 0;
  for (int16_t selector : {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorEstimateFinish}) {
    if ((result = Play(selector)) != 0) break;
  }
  *minimum = mRecord.minDataBytes;
  *maximum = mRecord.maxDataBytes;
  Finish();
  return result;
}

int16_t FormatHost::Filter(const std::string& path) {
  Prepare(path, "rb");
  const int16_t result = Play(formatSelectorFilterFile);
  Finish();
  return result;
}

}  // namespace formattest

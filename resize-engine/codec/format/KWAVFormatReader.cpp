/*
 * Parses the headers whenever input is set or appended, and decodes records, colour tables, the
 * curve and user data on request. Frame queries pass through LoadFrame, which points the one
 * shared frame reader at the wanted frame, so the pointer it yields is good only while the caller
 * keeps the lock. Tables and user data have no directory of offsets and are found by walking the
 * entries from the start. LoadFrame, UserDataTag and WalkUserData take no lock themselves and rely
 * on the public methods holding it.
 */
#include "KWAVFormatReader.h"

#include "Curve.h"
#include "KWAVFileReader.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"
#include "KWAVSignature.h"
#include "Lock.h"

#include <ResizeEngine/DataBuffer.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstring>
#include <new>

KWAVFormatReader::KWAVFormatReader() : mLock(1) { mLock.Allocate(); }

KWAVFormatReader::~KWAVFormatReader() {
  // Waits for an operation still running before the file reader goes. The guard ends with this
  // body, before mLock itself is destroyed.
  Lock guard(&mLock);
  mFile.reset();
}

uint32_t KWAVFormatReader::SetBuffer(DataBuffer* buffer) {
  Lock guard(&mLock);
  if (!buffer) return kKWAVDataError;
  // The file reader is created once and kept; later calls parse again from offset 0 with the same
  // object.
  if (!mFile) {
    mFile.reset(new (std::nothrow) KWAVFileReader());
    if (!mFile) return kKWAVAllocationFailed;
  }
  const uint32_t r = mFile->SetBuffer(buffer, 0);
  // Not enough data is the normal state of a file still arriving.
  if (r != 0 && r != kKWAVNotEnoughData) ENGINE_LOG_ERROR(r);
  return r;
}

uint32_t KWAVFormatReader::Append(DataBuffer* buffer, const void* bytes, uint32_t length) {
  Lock guard(&mLock);
  if (!buffer) return kKWAVDataError;
  const uint32_t position = buffer->mPosition;
  // Write works at the current position, so that is moved to the end for the append and put back
  // afterwards, on failure as well.
  buffer->mPosition = buffer->mLength;
  uint32_t count = length;
  // With a length of 0 nothing is written, but the buffer is still parsed again below.
  const uint32_t written = length ? buffer->Write(bytes, count) : 0;
  buffer->mPosition = position < buffer->mLength ? position : buffer->mLength;
  if (written != 0) {
    ENGINE_LOG_ERROR(written);
    return written;
  }
  if (!mFile) {
    mFile.reset(new (std::nothrow) KWAVFileReader());
    if (!mFile) return kKWAVAllocationFailed;
  }
  const uint32_t r = mFile->SetBuffer(buffer, 0);
  if (r != 0 && r != kKWAVNotEnoughData) ENGINE_LOG_ERROR(r);
  return r;
}

bool KWAVFormatReader::HeaderComplete() {
  Lock guard(&mLock);
  return mFile && mFile->HeaderComplete();
}

uint32_t KWAVFormatReader::HeaderSize() {
  Lock guard(&mLock);
  return mFile ? mFile->HeaderSize() : 0;
}

uint32_t KWAVFormatReader::TotalSize() {
  Lock guard(&mLock);
  // Answers 0 while the header is incomplete, which callers have to read as not known yet.
  return mFile && mFile->HeaderComplete() ? mFile->TotalSize() : 0;
}

uint32_t KWAVFormatReader::ActualSize() {
  Lock guard(&mLock);
  return mFile ? mFile->ActualSize() : 0;
}

uint32_t KWAVFormatReader::LoadFrame(uint32_t frame, KWAVFrameReader*& reader) {
  if (!mFile || !mFile->HeaderComplete()) return kKWAVNotEnoughData;
  KWAVImageReader& image = mFile->ImageReader();
  // The count comes from the parsed image record, so completeness must be tested first; the last
  // valid frame is frameCount - 1.
  if (frame >= image.Image().frameCount) return kKWAVDataError;
  const uint32_t r = image.SetSubComponent(frame, false);
  if (r != 0) return r;
  // This is the same object for each frame: loading another frame changes what an earlier pointer
  // shows.
  reader = &image.FrameReader();
  return 0;
}

uint32_t KWAVFormatReader::SetPanelCaching(uint32_t count) {
  Lock guard(&mLock);
  // Needs only the file object, not a complete header, so caching can be set up while data is
  // still arriving.
  if (!mFile) return kKWAVNotEnoughData;
  return mFile->ImageReader().FrameReader().SetPanelCaching(count);
}

uint32_t KWAVFormatReader::ScreenSizes(uint32_t frame, uint32_t panel, uint32_t* sizes) {
  Lock guard(&mLock);
  KWAVFrameReader* f = nullptr;
  uint32_t r = LoadFrame(frame, f);
  if (r != 0) return r;
  // Checked only after LoadFrame, because panelCount belongs to the frame just loaded.
  if (panel >= f->Frame().panelCount) return kKWAVDataError;
  return f->ScreenSizes(panel, sizes);
}

uint32_t KWAVFormatReader::MaximumScreenSizes(uint32_t frame, uint32_t* sizes) {
  Lock guard(&mLock);
  KWAVFrameReader* f = nullptr;
  uint32_t r = LoadFrame(frame, f);
  return r != 0 ? r : f->MaximumScreenSizes(sizes);
}

uint32_t KWAVFormatReader::MaximumPanelSizes(uint32_t frame, uint32_t& width, uint32_t& height) {
  Lock guard(&mLock);
  KWAVFrameReader* f = nullptr;
  uint32_t r = LoadFrame(frame, f);
  return r != 0 ? r : f->MaximumPanelSizes(width, height);
}

uint32_t KWAVFormatReader::GetImage(KWAVImage& image) {
  Lock guard(&mLock);
  if (!mFile || !mFile->HeaderComplete()) return kKWAVNotEnoughData;
  image = mFile->ImageReader().Image();
  return 0;
}

uint32_t KWAVFormatReader::GetFrame(uint32_t frame, KWAVFrame& record) {
  Lock guard(&mLock);
  KWAVFrameReader* f = nullptr;
  uint32_t r = LoadFrame(frame, f);
  if (r != 0) return r;
  const KWAVFrame& source = f->Frame();
  // Filled field by field; anything else the record may carry keeps the caller's value.
  record.bounds = source.bounds;
  record.panelCount = source.panelCount;
  record.colorSpace = source.colorSpace;
  record.colorTableIndex = source.colorTableIndex;
  record.frameValue = source.frameValue;
  record.availableFraction = source.availableFraction;
  return 0;
}

uint32_t KWAVFormatReader::GetPanel(uint32_t frame, uint32_t panel, KWAVPanel& record) {
  Lock guard(&mLock);
  KWAVFrameReader* f = nullptr;
  uint32_t r = LoadFrame(frame, f);
  if (r != 0) return r;
  if (panel >= f->Frame().panelCount) return kKWAVDataError;
  return f->GetPanel(panel, record);
}

uint32_t KWAVFormatReader::GetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer& target) {
  Lock guard(&mLock);
  KWAVFrameReader* f = nullptr;
  uint32_t r = LoadFrame(frame, f);
  if (r != 0) return r;
  if (panel >= f->Frame().panelCount) return kKWAVDataError;
  return f->GetScreen(panel, screen, target);
}

uint32_t KWAVFormatReader::GetScreens(uint32_t frame, uint32_t panel, DataBuffer** targets) {
  Lock guard(&mLock);
  KWAVFrameReader* f = nullptr;
  uint32_t r = LoadFrame(frame, f);
  if (r != 0) return r;
  // The panel must exist and the array of targets must be given before the frame reader fills it.
  if (panel >= f->Frame().panelCount || !targets) return kKWAVDataError;
  return f->GetScreens(panel, targets);
}

uint32_t KWAVFormatReader::GetNumSegments() {
  Lock guard(&mLock);
  return mFile ? mFile->GetNumSegments() : 0;
}

uint32_t KWAVFormatReader::GetSegmentSize(uint16_t segment) {
  Lock guard(&mLock);
  return mFile ? mFile->GetSegmentSize(segment) : 0;
}

uint32_t KWAVFormatReader::TestIfValid(DataBuffer& buffer) {
  // Works on the caller's buffer alone, without the lock or any parsed state, and moves its read
  // position.
  buffer.Rewind();
  return ReadKWAVSignature(buffer);
}

// ---- Colour tables -------------------------------------------------------------------

uint32_t KWAVFormatReader::NumColorTables() {
  Lock guard(&mLock);
  // No tag, an incomplete header and unreadable content all answer 0 here; GetColorTable gives
  // separate results for them.
  if (!mFile || !mFile->HeaderComplete() || !mFile->ColorTablesTag().Present()) return 0;
  DataBuffer* content = nullptr;
  uint32_t at = 0, count = 0;
  if (mFile->ColorTablesTag().Extract(content, at) != 0) return 0;
  return KWAVPackedNumber::Read(*content, count) == 0 ? count : 0;
}

uint32_t KWAVFormatReader::GetColorTable(uint32_t index, ImageColorTable& table) {
  Lock guard(&mLock);
  if (!mFile || !mFile->HeaderComplete()) return kKWAVNotEnoughData;
  if (!mFile->ColorTablesTag().Present()) return kKWAVDataError;
  DataBuffer* content = nullptr;
  uint32_t at = 0, count = 0;
  uint32_t r = mFile->ColorTablesTag().Extract(content, at);
  if (r == 0) r = KWAVPackedNumber::Read(*content, count);
  if (r != 0) return r;
  // Tables are numbered from 0, so with a count of 3 the last valid index is 2.
  if (index >= count) return kKWAVDataError;
  uint8_t colors = 0;
  uint32_t special = 0;
  // Table lengths vary, so the ones in front are read far enough to learn their size and then
  // skipped.
  for (uint32_t t = 0; t < index; ++t) {
    if ((r = KWAVPackedNumber::ReadByte(*content, colors)) != 0 || (r = KWAVPackedNumber::Read(*content, special)) != 0)
      return r;
    // The byte holds colours minus 1: 255 means 256 colours, or 768 bytes to skip. The 64-bit sum
    // is cut to the buffer's end, so a truncated table leaves the next read with no data.
    const uint64_t next = uint64_t(content->mPosition) + 3u * (colors + 1u);
    content->mPosition = next < content->mLength ? uint32_t(next) : content->mLength;
  }
  if ((r = KWAVPackedNumber::ReadByte(*content, colors)) != 0 || (r = KWAVPackedNumber::Read(*content, special)) != 0)
    return r;
  const uint16_t numColors = uint16_t(colors + 1u);
  // Tested before the caller's table is touched, so that input cut short here leaves it as it was.
  if (3u * numColors > content->Remaining()) return kKWAVNotEnoughData;
  // The old entries go while mNumColors still describes them; Allocate below then works with the
  // new count.
  if (table.mNumColors != numColors) {
    table.Deallocate();
    table.mNumColors = numColors;
  }
  // Undoes the writer's shift by one: 0 means 0xFFFF and 6 means index 5.
  table.mIndexValue = special == 0 ? uint16_t(0xFFFF) : uint16_t(special - 1);
  if ((r = table.Allocate()) != 0) return r;
  for (uint16_t i = 0; i < numColors; ++i) {
    uint8_t rgb[3];
    uint32_t n = 3;
    if (content->Read(rgb, n) != 0) return kKWAVNotEnoughData;
    table.mTable[i].mRed = rgb[0];
    table.mTable[i].mGreen = rgb[1];
    table.mTable[i].mBlue = rgb[2];
    table.mTable[i].mFlags = 0;
  }
  return 0;
}

// ---- Size curve ------------------------------------------------------------------------

bool KWAVFormatReader::HasCurve() {
  Lock guard(&mLock);
  return mFile && mFile->HeaderComplete() && mFile->CurveTag().Present();
}

uint32_t KWAVFormatReader::GetCurve(Curve& curve) {
  Lock guard(&mLock);
  // Emptied before any check, so an early error leaves no old points. An error in the loop leaves
  // the points added so far.
  curve.Empty();
  if (!mFile || !mFile->HeaderComplete()) return kKWAVNotEnoughData;
  if (!mFile->CurveTag().Present()) return kKWAVDataError;
  DataBuffer* content = nullptr;
  uint32_t at = 0, pairs = 0, top = 0;
  uint32_t r = mFile->CurveTag().Extract(content, at);
  if (r == 0) r = KWAVPackedNumber::Read(*content, pairs);
  if (r != 0) return r;
  // The top point comes on top of the pairs, so pairs + 1 points must fit into kMaxPoints.
  if (pairs == 0 || pairs >= Curve::kMaxPoints) return kKWAVDataError;
  if ((r = KWAVPackedNumber::Read(*content, top)) != 0) return r;
  if (uint16_t(top) == 0) return kKWAVDataError;
  // The top scale is not in the file; the curve starts at 65535 by rule, and only its file size is
  // read.
  uint16_t fileSize = uint16_t(top), scale = 65535;
  if ((r = curve.Add(fileSize, scale)) != 0) return r;
  for (uint32_t i = 0; i < pairs; ++i) {
    uint32_t dF = 0, dS = 0;
    if ((r = KWAVPackedNumber::Read(*content, dF)) != 0 || (r = KWAVPackedNumber::Read(*content, dS)) != 0) return r;
    // Each pair steps down from the previous point: from (5000, 65535), differences of 4000 and
    // 45535 give (1000, 20000). The 16-bit arithmetic matches the writer's differences.
    fileSize = uint16_t(fileSize - dF);
    scale = uint16_t(scale - dS);
    if ((r = curve.Add(fileSize, scale)) != 0) return r;
  }
  return 0;
}

// ---- User data -----------------------------------------------------------------------

uint32_t KWAVFormatReader::UserDataTag(uint32_t frame, KWAVHeaderTagReader*& tag) {
  if (!mFile || !mFile->HeaderComplete()) return kKWAVNotEnoughData;
  // The file's own tag needs no frame, so this case leaves the currently loaded frame alone.
  if (frame == kFileLevel) {
    tag = &mFile->UserDataTag();
    return 0;
  }
  KWAVFrameReader* f = nullptr;
  const uint32_t r = LoadFrame(frame, f);
  if (r == 0) tag = &f->UserDataTag();
  return r;
}

// An entry is a 4-byte little-endian id, a packed length and that many bytes. The result is 0 both
// when visit stops the walk and when the entries run out, so callers looking for one entry keep
// their own flag.
template <class Visit>
uint32_t KWAVFormatReader::WalkUserData(uint32_t frame, Visit visit) {
  KWAVHeaderTagReader* tag = nullptr;
  uint32_t r = UserDataTag(frame, tag);
  if (r != 0) return r;
  if (!tag->Present()) return kKWAVEndOfAddresses;  // no tag: the caller decides
  DataBuffer* content = nullptr;
  uint32_t at = 0, entries = 0;
  if ((r = tag->Extract(content, at)) != 0 || (r = KWAVPackedNumber::Read(*content, entries)) != 0) return r;
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t id = 0, length = 0;
    if ((r = KWAVPackedNumber::ReadUInt32LE(*content, id)) != 0 || (r = KWAVPackedNumber::Read(*content, length)) != 0)
      return r;
    // Kept before visit runs, because visit may read from content; the next entry is counted from
    // here and not from where visit left off.
    const uint32_t start = content->mPosition;
    if (visit(i, id, length, *content)) return 0;
    const uint64_t next = uint64_t(start) + length;
    // Cutting to the end makes the next entry's read fail when a length runs past the data,
    // instead of placing the position outside.
    content->mPosition = next < content->mLength ? uint32_t(next) : content->mLength;
  }
  return 0;
}

uint32_t KWAVFormatReader::GetNumUserDataTags(uint32_t frame, uint32_t& count) {
  Lock guard(&mLock);
  count = 0;
  KWAVHeaderTagReader* tag = nullptr;
  uint32_t r = UserDataTag(frame, tag);
  if (r != 0) return r;
  if (!tag->Present()) return 0;
  DataBuffer* content = nullptr;
  uint32_t at = 0, entries = 0;
  if ((r = tag->Extract(content, at)) != 0 || (r = KWAVPackedNumber::Read(*content, entries)) != 0) return r;
  // Taken from the stored entry count without a walk, so it says nothing about whether the entries
  // themselves have all arrived.
  count = entries;
  return 0;
}

uint32_t KWAVFormatReader::GetNumUserDataTagsByID(uint32_t frame, uint32_t id, uint32_t& count) {
  Lock guard(&mLock);
  count = 0;
  // Counted aside and handed over only on success, so a walk that breaks off reports 0 with its
  // error and no partial count.
  uint32_t found = 0;
  const uint32_t r = WalkUserData(frame, [&](uint32_t, uint32_t entryId, uint32_t, DataBuffer&) {
    if (entryId == id) ++found;
    return false;
  });
  // For a count, a missing tag is a plain 0; the lookups below turn the same result into
  // kKWAVDataError.
  if (r == kKWAVEndOfAddresses) return 0;
  if (r == 0) count = found;
  return r;
}

uint32_t KWAVFormatReader::GetUserDataIndexListByID(uint32_t frame, uint32_t id, uint32_t* list) {
  Lock guard(&mLock);
  uint32_t found = 0;
  const uint32_t r = WalkUserData(frame, [&](uint32_t index, uint32_t entryId, uint32_t, DataBuffer&) {
    // Writes without a bound, so list must have room for each match. Counting and listing lock
    // separately, so the input should not be parsed again in between.
    if (entryId == id) list[found++] = index;
    return false;
  });
  return r == kKWAVEndOfAddresses ? uint32_t(kKWAVDataError) : r;
}

uint32_t KWAVFormatReader::GetUserInfo(uint32_t frame, uint32_t index, uint32_t& id, uint32_t& length) {
  Lock guard(&mLock);
  bool hit = false;
  const uint32_t r = WalkUserData(frame, [&](uint32_t i, uint32_t entryId, uint32_t entryLength, DataBuffer&) {
    if (i != index) return i > index;
    id = entryId;
    length = entryLength;
    hit = true;
    return true;
  });
  if (r == kKWAVEndOfAddresses) return kKWAVDataError;
  // The walk also ends with 0 when index lies past the last entry; hit tells that apart from a
  // find.
  return r != 0 ? r : hit ? 0 : uint32_t(kKWAVDataError);
}

uint32_t KWAVFormatReader::GetUserData(uint32_t frame, uint32_t index, DataBuffer& target) {
  Lock guard(&mLock);
  bool hit = false;
  // Kept apart because stopping the walk makes it return 0 even if the copy failed.
  uint32_t copyResult = 0;
  const uint32_t r = WalkUserData(frame, [&](uint32_t i, uint32_t, uint32_t length, DataBuffer& content) {
    if (i != index) return i > index;
    hit = true;
    uint32_t count = length;
    // An entry is handed over whole or not at all: with 100 bytes declared and 60 present, nothing
    // is copied.
    if (count > content.Remaining()) {
      copyResult = kKWAVNotEnoughData;
      return true;
    }
    copyResult = count ? target.Copy(content, count) : 0;
    return true;
  });
  if (r == kKWAVEndOfAddresses) return kKWAVDataError;
  if (r != 0) return r;
  return hit ? copyResult : uint32_t(kKWAVDataError);
}

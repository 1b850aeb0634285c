/*
 * Wraps one KWAVFileWriter with a lock, a check that it exists and error logging. SetFile starts a
 * file; after it come SetImage, then frames, panels, screens and tags, and last BufferLength or
 * one of the Write calls. The Write with a length hands the file out in pieces over several calls,
 * with mTotalLength and mHandedOut holding its progress.
 */
#include "KWAVFormatWriter.h"

#include "Curve.h"
#include "KWAVFileWriter.h"
#include "KWAVResults.h"
#include "Lock.h"

#include <ResizeEngine/DataBuffer.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <new>

namespace {
// Returns its argument unchanged, so it can wrap a return value; 0 is not logged.
uint32_t Logged(uint32_t result) {
  if (result != 0) ENGINE_LOG_ERROR(result);
  return result;
}
}  // namespace

KWAVFormatWriter::KWAVFormatWriter() : mLock(1) { mLock.Allocate(); }

KWAVFormatWriter::~KWAVFormatWriter() { Deallocate(); }

uint32_t KWAVFormatWriter::SetFile() {
  Lock guard(&mLock);
  mFile.reset(new (std::nothrow) KWAVFileWriter());
  // Reset together with the writer, so the next file is measured anew and handed out from offset
  // 0.
  mTotalLength = mHandedOut = 0;
  mMeasured = false;
  return mFile ? 0 : Logged(kKWAVAllocationFailed);
}

void KWAVFormatWriter::Deallocate() {
  Lock guard(&mLock);
  mFile.reset();
  mTotalLength = mHandedOut = 0;
  mMeasured = false;
}

uint32_t KWAVFormatWriter::SetImage(const KWAVImage& image) {
  Lock guard(&mLock);
  return mFile ? Logged(mFile->SetImage(image)) : uint32_t(kKWAVDataError);
}

uint32_t KWAVFormatWriter::SetFrame(uint32_t frame, const KWAVFrame& record) {
  Lock guard(&mLock);
  return mFile ? Logged(mFile->SetFrame(frame, record)) : uint32_t(kKWAVDataError);
}

uint32_t KWAVFormatWriter::SetPanel(uint32_t frame, uint32_t panel, const KWAVPanel& record) {
  Lock guard(&mLock);
  return mFile ? Logged(mFile->SetPanel(frame, panel, record)) : uint32_t(kKWAVDataError);
}

uint32_t KWAVFormatWriter::SetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer* plane,
                                     uint16_t segments, const uint32_t* sizes, uint16_t preserve) {
  Lock guard(&mLock);
  if (!mFile) {
    // Ownership passed with the call, so plane is freed here too, just as it would be by the file
    // writer.
    delete plane;
    return kKWAVDataError;
  }
  return Logged(mFile->SetScreen(frame, panel, screen, plane, segments, sizes, preserve));
}

uint32_t KWAVFormatWriter::SetScreens(uint32_t frame, uint32_t panel, DataBuffer** planes,
                                      const uint16_t* segments, const uint32_t* const* sizes, uint16_t preserve) {
  Lock guard(&mLock);
  // Gives the number of entries that planes, segments and sizes must have. It is 0 before an image
  // is set, and then the loop does nothing.
  const uint32_t screens = mFile ? mFile->NumScreens(frame) : 0;
  uint32_t result = mFile ? 0 : uint32_t(kKWAVDataError);
  for (uint32_t s = 0; s < screens; ++s) {
    const uint32_t r = mFile->SetScreen(frame, panel, s, planes[s], segments[s], sizes[s], preserve);
    // Goes on after an error, because each remaining plane still has to be handed over to be
    // owned; the first error is the one returned.
    if (result == 0) result = r;
  }
  return Logged(result);
}

uint32_t KWAVFormatWriter::AddColorTable(ImageColorTable* table, uint32_t& index) {
  Lock guard(&mLock);
  if (!mFile) {
    delete table;
    return kKWAVDataError;
  }
  return Logged(mFile->AddColorTable(table, index));
}

uint32_t KWAVFormatWriter::SetUserData(uint32_t frame, uint32_t id, DataBuffer* content) {
  Lock guard(&mLock);
  // User data would lengthen a header whose size has already been given out, so it is refused once
  // the file is measured.
  if (!mFile || mMeasured) {
    delete content;
    return Logged(kKWAVDataError);
  }
  return Logged(mFile->SetUserData(frame, id, content));
}

uint32_t KWAVFormatWriter::SetCurve(Curve* curve) {
  Lock guard(&mLock);
  if (!mFile) {
    delete curve;
    return kKWAVDataError;
  }
  const uint32_t r = mFile->SetCurve(curve);
  mTotalLength = 0;  // the header grows: measure again
  return Logged(r);
}

uint32_t KWAVFormatWriter::GetNumColorTables() {
  Lock guard(&mLock);
  return mFile ? mFile->NumColorTables() : 0;
}

uint32_t KWAVFormatWriter::BufferLength(uint32_t& length) {
  Lock guard(&mLock);
  if (!mFile) return kKWAVDataError;
  // Stored in mTotalLength only on success, so a failed measurement leaves the earlier total
  // untouched.
  const uint32_t r = mFile->GetSize(length);
  if (r != 0) return Logged(r);
  mTotalLength = length;
  mMeasured = true;
  return 0;
}

uint32_t KWAVFormatWriter::GetNumSegments(uint16_t& count) {
  Lock guard(&mLock);
  count = mFile ? mFile->GetNumSegments() : 0;
  return 0;
}

float KWAVFormatWriter::GetSegmentPercentage(uint16_t segment) {
  Lock guard(&mLock);
  return mFile ? mFile->GetSegmentPercentage(segment) : 0.0f;
}

uint32_t KWAVFormatWriter::Write(DataBuffer& target) {
  Lock guard(&mLock);
  if (!mFile) return kKWAVDataError;
  target.Rewind();
  return Logged(mFile->Write(target));
}

uint32_t KWAVFormatWriter::Write(DataBuffer& target, uint32_t& length) {
  Lock guard(&mLock);
  if (!mFile) return kKWAVDataError;
  uint32_t r = 0;
  // 0 stands for not measured: either this is the first piece or SetCurve has cleared the total.
  if (mTotalLength == 0) {
    if ((r = mFile->GetSize(mTotalLength)) != 0) return Logged(r);
    mMeasured = true;
  }
  target.Rewind();
  // With 1000 bytes in all, 900 handed out and a length of 256, n becomes 100, and the next call
  // gets 0, which marks the end. The inner min keeps the subtraction from wrapping.
  uint32_t n = std::min(mTotalLength - std::min(mHandedOut, mTotalLength), length);
  r = mFile->Write(target, n, mHandedOut);
  if (r != 0) return Logged(r);
  // Moved on only after success and by the bytes really copied, so a failed call can be repeated
  // for the same range.
  mHandedOut += n;
  length = n;
  return 0;
}

void KWAVFormatWriter::dump() {
  Lock guard(&mLock);
  if (mFile) mFile->dump(0);
}

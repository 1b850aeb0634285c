/*
 * Ties a stream and the TiffDoc that reads it to one lifetime, creating both in Open and dropping
 * both in the destructor.
 */
#include "TiffFile.h"

#include <ZRCore/ZRErrors.h>

#include <new>

TiffFile::~TiffFile() {
  // The document's reference is dropped before the stream it reads is closed.
  if (mDoc) mDoc->Release();
  if (mStream) {
    ZRStreamClose(mStream);
    ZRStreamRelease(mStream);
  }
}

int32_t TiffFile::Open(CFURLRef location, bool writable) {
  mStream = ZRStreamCreateForFile(location, writable ? CFSTR("r+e") : CFSTR("re"));
  mDoc = new (std::nothrow) TiffDoc();
  if (!mStream || !mDoc) return kZRAllocationErr;
  int32_t result = ZRStreamOpen(mStream);
  if (result == 0 && writable) result = ZRStreamSetBuffer(mStream, nullptr);
  if (result != 0) return result;
  mDoc->SetStream(mStream);
  return mDoc->Read();
}

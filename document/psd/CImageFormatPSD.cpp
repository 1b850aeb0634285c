/*
 * Connects the image format registry to PSDDoc for PSD and PSB. An Open call puts a stream in
 * mStream, which CreateDoc and SaveDoc then need; each of these sets up a PSDDoc of its own with
 * the document, progress and options and runs it on that stream. Close keeps the reference, which
 * a later Open or the destructor drops.
 */
#include "CImageFormatPSD.h"

#include "ImageFormatRegistry.h"
#include "PSDDoc.h"

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRStream.h>

#include <new>

namespace {

const ImageFormatRegistration kRegisterPSD{kZRImageFormatPSD, kAnyImpl, &CImageFormatPSD::Create};
const ImageFormatRegistration kRegisterPSB{kZRImageFormatPSB, kAnyImpl, &CImageFormatPSD::Create};

}  // namespace

CImageFormat* CImageFormatPSD::Create() { return new (std::nothrow) CImageFormatPSD(); }

CImageFormatPSD::~CImageFormatPSD() {
  if (mStream) ZRStreamRelease(mStream);
}

int32_t CImageFormatPSD::Open(CFURLRef location, CFStringRef mode) {
  SetFilePath(location);
  __ZRStream* stream = ZRStreamCreateForFile(location, mode);
  if (!stream) return kZRAllocationErr;
  // The old stream is let go only once the new one exists, so a failed creation leaves mStream as
  // it was.
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  return ZRStreamOpen(mStream);
}

int32_t CImageFormatPSD::Open(__ZRStream* stream) {
  if (!stream) return kZRBadArgumentErr;
  // Retained before the old one is released, so passing the stream already held cannot free it.
  ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  return ZRStreamOpen(mStream);
}

int32_t CImageFormatPSD::Close() {
  return mStream ? ZRStreamClose(mStream) : 0;
}

int32_t CImageFormatPSD::CreateDoc(__ZRDoc*& doc) {
  doc = ZRDocCreate();
  if (!doc) return kZRAllocationErr;
  if (!mStream) return kZRBadArgumentErr;
  PSDDoc reader;
  reader.SetDoc(doc);
  reader.SetProgress(GetProgress());
  reader.SetOptions(GetOptions());
  if (GetOptions() && ZRImageFormatOptionsGetCompositeOnly(GetOptions())) reader.SetSkipLayers(true);
  // Reconciling is off here because the sidecar has to be read first; ReconcileMetaData below then
  // runs with both in place.
  int32_t result = reader.Read(mStream, false);
  if (result != 0) return result;
  if (!GetFilePath()) return 0;
  ReadSidecarFile(GetFilePath(), doc);
  return ReconcileMetaData(doc);
}

int32_t CImageFormatPSD::SaveDoc(__ZRDoc* doc) {
  if (!mStream || !doc) return kZRBadArgumentErr;
  PSDDoc writer;
  writer.SetDoc(doc);
  writer.SetProgress(GetProgress());
  writer.SetOptions(GetOptions());
  int32_t result = SyncMetaDataForWrite(doc, true);
  if (result == 0) result = writer.Write(mStream, GetFormatVariant());
  // Asking for the length pushes buffered bytes out, so a full disk shows here and not
  // after the file was taken for complete.
  int64_t length = 0;
  if (result == 0) result = ZRStreamGetLength2(mStream, length);
  return result;
}

/*
 * Feeds libjpeg from a stream, or drains its output to one, through callbacks that find their
 * object from the manager pointer in cinfo. Attaching binds the stream; libjpeg then calls the
 * init, fill or empty, and term callbacks itself. The buffer, the stream and its last result are
 * shared by both directions, so an object serves one direction at a time. A stream failure is
 * stored first and then raised through the error exit, so the caller can still ask for its code
 * afterwards.
 */
#include "ImageFormatJPEGDataSrc.h"

#include <ZRCore/ZRStream.h>

namespace {

// Two bytes that end any JPEG: what a source that ran dry supplies.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

}  // namespace

ImageFormatJPEGDataSrc::ImageFormatJPEGDataSrc() : mBuffer(kBufferSize) {
  // The callbacks receive only cinfo. As pub is the first member of Source and Destination, its
  // address casts back to the whole struct and so to the owner; pub must stay first.
  mSource.owner = this;
  mDestination.owner = this;
}

ImageFormatJPEGDataSrc::~ImageFormatJPEGDataSrc() {
  if (mStream) ZRStreamRelease(mStream);
}

void ImageFormatJPEGDataSrc::Bind(__ZRStream* stream) {
  // Retained before the old stream is released, so that binding the same stream again cannot drop
  // its last reference.
  if (stream) ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  mStreamResult = 0;
}

void ImageFormatJPEGDataSrc::AttachSource(j_decompress_ptr cinfo, __ZRStream* stream) {
  Bind(stream);
  mRanDry = false;
  mSource.pub.next_input_byte = nullptr;
  // An empty buffer makes libjpeg call FillBuffer for its first byte; nothing is read from the
  // stream while attaching.
  mSource.pub.bytes_in_buffer = 0;
  mSource.pub.init_source = &InitSource;
  mSource.pub.fill_input_buffer = &FillBuffer;
  mSource.pub.skip_input_data = &SkipInputData;
  mSource.pub.resync_to_restart = &jpeg_resync_to_restart;  // libjpeg's own recovery
  mSource.pub.term_source = &TermSource;
  cinfo->src = &mSource.pub;
}

void ImageFormatJPEGDataSrc::AttachDestination(j_compress_ptr cinfo, __ZRStream* stream) {
  Bind(stream);
  mDestination.pub.init_destination = &InitDest;
  mDestination.pub.empty_output_buffer = &EmptyOutputBuffer;
  mDestination.pub.term_destination = &TermDest;
  cinfo->dest = &mDestination.pub;
}

void ImageFormatJPEGDataSrc::Fail(j_common_ptr cinfo, int code) {
  cinfo->err->msg_code = code;
  cinfo->err->error_exit(cinfo);
  __builtin_unreachable();  // the adapter's error exit never returns
}

void ImageFormatJPEGDataSrc::InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<Source*>(cinfo->src)->owner->mStartOfFile = true;
}

boolean ImageFormatJPEGDataSrc::FillBuffer(j_decompress_ptr cinfo) {
  ImageFormatJPEGDataSrc* self = reinterpret_cast<Source*>(cinfo->src)->owner;
  size_t got = 0;
  if ((self->mStreamResult = ZRStreamRead(self->mStream, self->mBuffer.data(), kBufferSize, &got)) != 0)
    Fail(reinterpret_cast<j_common_ptr>(cinfo), kReadFailed);
  if (got == 0) {
    self->mRanDry = true;
    self->mSource.pub.next_input_byte = kEndOfImage;
    self->mSource.pub.bytes_in_buffer = sizeof(kEndOfImage);
  } else {
    self->mSource.pub.next_input_byte = self->mBuffer.data();
    self->mSource.pub.bytes_in_buffer = got;
  }
  self->mStartOfFile = false;
  return TRUE;
}

void ImageFormatJPEGDataSrc::SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  // With 10000 bytes buffered and 40000 to skip, 30000 remain after one round; a full refill of
  // 32768 then ends the loop and leaves 2768 to read.
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillBuffer(cinfo);
    // At the end of the data only the end-of-image marker is left to read.
    if (src->next_input_byte == kEndOfImage) return;
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

void ImageFormatJPEGDataSrc::TermSource(j_decompress_ptr) {}

void ImageFormatJPEGDataSrc::InitDest(j_compress_ptr cinfo) {
  ImageFormatJPEGDataSrc* self = reinterpret_cast<Destination*>(cinfo->dest)->owner;
  self->mDestination.pub.next_output_byte = self->mBuffer.data();
  self->mDestination.pub.free_in_buffer = kBufferSize;
}

boolean ImageFormatJPEGDataSrc::EmptyOutputBuffer(j_compress_ptr cinfo) {
  ImageFormatJPEGDataSrc* self = reinterpret_cast<Destination*>(cinfo->dest)->owner;
  // The whole buffer is written whatever free_in_buffer says: libjpeg calls this when the buffer
  // is full and need not have updated the manager's fields.
  if ((self->mStreamResult = ZRStreamWrite(self->mStream, self->mBuffer.data(), kBufferSize)) != 0)
    Fail(reinterpret_cast<j_common_ptr>(cinfo), kWriteFailed);
  InitDest(cinfo);
  return TRUE;
}

void ImageFormatJPEGDataSrc::TermDest(j_compress_ptr cinfo) {
  ImageFormatJPEGDataSrc* self = reinterpret_cast<Destination*>(cinfo->dest)->owner;
  // With 32000 bytes still free, the last 768 are written; a buffer that was just emptied gives 0
  // and no write.
  const size_t used = kBufferSize - self->mDestination.pub.free_in_buffer;
  if (used > 0 && (self->mStreamResult = ZRStreamWrite(self->mStream, self->mBuffer.data(), used)) != 0)
    Fail(reinterpret_cast<j_common_ptr>(cinfo), kWriteFailed);
}

// libjpeg's source and destination managers over a stream: bytes move through one 32 KB
// buffer. A stream that fails raises libjpeg's error exit with the adapter's own message
// codes; a source that runs dry hands libjpeg an end-of-image marker, so that the decoder
// stops reading there instead of failing, and remembers it (RanDry): the reader decides
// whether the data it had was the whole picture.
#pragma once

#include <ZRCore/CBaseStream.h>

#include <stddef.h>
#include <stdio.h>

#include <jpeglib.h>

#include <vector>

class ImageFormatJPEGDataSrc {
 public:
  static constexpr size_t kBufferSize = 32768;
  // The message codes raised through the error exit for a failed stream read and write.
  static constexpr int kReadFailed = 36;
  static constexpr int kWriteFailed = 37;

  ImageFormatJPEGDataSrc();
  ~ImageFormatJPEGDataSrc();
  ImageFormatJPEGDataSrc(const ImageFormatJPEGDataSrc&) = delete;
  ImageFormatJPEGDataSrc& operator=(const ImageFormatJPEGDataSrc&) = delete;

  // Binds the stream (borrowed, retained) and hands libjpeg the matching manager.
  void AttachSource(j_decompress_ptr cinfo, __ZRStream* stream);
  void AttachDestination(j_compress_ptr cinfo, __ZRStream* stream);

  // Whether the stream ended while libjpeg still asked for bytes since AttachSource.
  bool RanDry() const { return mRanDry; }
  // The stream's own code for the read or write that failed (kReadFailed, kWriteFailed):
  // what the caller reports, a full disk as a full disk. 0 before any failure.
  int32_t StreamResult() const { return mStreamResult; }

 private:
  struct Source {
    jpeg_source_mgr pub;
    ImageFormatJPEGDataSrc* owner;
  };
  struct Destination {
    jpeg_destination_mgr pub;
    ImageFormatJPEGDataSrc* owner;
  };

  void Bind(__ZRStream* stream);
  static void InitSource(j_decompress_ptr cinfo);
  static boolean FillBuffer(j_decompress_ptr cinfo);
  static void SkipInputData(j_decompress_ptr cinfo, long count);
  static void TermSource(j_decompress_ptr cinfo);
  static void InitDest(j_compress_ptr cinfo);
  static boolean EmptyOutputBuffer(j_compress_ptr cinfo);
  static void TermDest(j_compress_ptr cinfo);
  [[noreturn]] static void Fail(j_common_ptr cinfo, int code);

  Source mSource{};
  Destination mDestination{};
  std::vector<JOCTET> mBuffer;
  bool mStartOfFile = false;
  bool mRanDry = false;
  int32_t mStreamResult = 0;
  __ZRStream* mStream = nullptr;  // owned
};

// The format adapter for PNG files and streams (type 8). Every PNG becomes a document with
// one layer that carries a transparency plane; a document is written from its first
// layer's image with its resolution and its colour profile (an iCCP chunk), and no other
// ancillary chunk; a file's iCCP chunk gives the document its profile, sRGB when it has none.
//
// libpng reports fatal errors by jumping back to the setjmp of the call that drives it; the
// jumps cross only libpng's own frames and our read and write procedures, which hold no
// objects with destructors. Everything that must be freed afterwards lives in the adapter.
// One thread uses an adapter at a time.
#pragma once

#include "CImageFormat.h"

#include <png.h>

#include <vector>

class CImageFormatPNG : public CImageFormat {
 public:
  CImageFormatPNG() = default;
  ~CImageFormatPNG() override;

  int32_t Open(CFURLRef location, CFStringRef mode) override;
  int32_t Open(__ZRStream* stream) override;
  int32_t Close() override;
  int32_t CreateDoc(__ZRDoc*& doc) override;
  int32_t SaveDoc(__ZRDoc* doc) override;

  static CImageFormat* Create();

 private:
  struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_uint_32 ppiX = 0;
    png_uint_32 ppiY = 0;
  };

  // The libpng-driving steps; each returns -1 when libpng reported an error.
  int32_t ReadHeader(Header& header);
  int32_t ReadRows(__ZRImage* image, ZRImageIOFlags writeFlags, ZRImageIOFlags readFlags, int32_t passes);
  // `icc` (borrowed, may be null): the profile written with the samples.
  int32_t WriteImage(__ZRImage* image, int32_t bitDepth, int32_t colorType, int32_t unit, png_uint_32 ppmX,
                     png_uint_32 ppmY, ZRImageIOFlags readFlags, CFDataRef icc);
  void DestroyStructs();

  static void ReadProc(png_structp png, png_bytep data, size_t length);
  static void WriteProc(png_structp png, png_bytep data, size_t length);
  static void FlushProc(png_structp png);
  [[noreturn]] static void ErrorProc(png_structp png, png_const_charp message);

  __ZRStream* mStream = nullptr;  // owned
  png_structp mPng = nullptr;     // owned: destroyed as it was made (read or write)
  png_infop mInfo = nullptr;      // owned with mPng
  bool mWriting = false;
  std::vector<uint8_t> mRow;      // one row as libpng hands it over or takes it
};

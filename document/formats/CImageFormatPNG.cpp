/*
 * Reads and writes PNG files through libpng, with the bytes passing through a ZRStream. A read
 * goes from Open to CreateDoc, which takes the header, sets up conversions to grey or RGB with
 * alpha, fills one layer row by row, turns it upright and attaches a profile. SaveDoc writes the
 * image of the first layer. The libpng structures, the direction flag and the row buffer are
 * members shared by these steps, and libpng errors come back as a long jump to the setjmp armed
 * last.
 */
#include "CImageFormatPNG.h"

#include "ImageFormatICC.h"

#include "ImageFormatRegistry.h"
#include "MetaDataBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace {

const ImageFormatRegistration kRegisterPNG{kZRImageFormatPNG, kAnyImpl, &CImageFormatPNG::Create};

constexpr double kMetresPerInch = 0.0254;


// A palette file counts as RGB because CreateDoc has libpng expand the indices. An unknown type
// gives kZRColorSpaceNone, on which CreateDoc gives up.
ZRColorSpaceType ColorSpaceOfType(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return kZRColorSpaceGray;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return kZRColorSpaceRGB;
    default:
      return kZRColorSpaceNone;
  }
}

// The colour type that stores an image of that many planes (grey, grey and alpha, RGB,
// RGB and alpha); -1 for any other count.
int ColorTypeOfPlanes(int32_t planes) {
  switch (planes) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    case 4: return PNG_COLOR_TYPE_RGB_ALPHA;
    default: return -1;
  }
}

// The row conversion: `resize` between 8-bit file samples and a 16-bit image, else the byte
// swap of 16-bit samples, else none.
ZRImageIOFlags IOFlags(bool resize, ZRImageIOFlags resizeFlag, int32_t depth, ZRImageIOFlags swapFlag) {
  // Resizing wins over swapping. An 8-bit file held at 16 bits has a depth of 16 here, yet its
  // file samples are single bytes with nothing to swap.
  if (resize) return resizeFlag;
  return depth == 16 ? swapFlag : ZRImageIOFlags{0};
}

}  // namespace

CImageFormat* CImageFormatPNG::Create() { return new (std::nothrow) CImageFormatPNG(); }

CImageFormatPNG::~CImageFormatPNG() {
  // libpng's structures hold a pointer to this object and go before the stream they work through.
  DestroyStructs();
  if (mStream) ZRStreamRelease(mStream);
}

void CImageFormatPNG::DestroyStructs() {
  if (!mPng) return;
  // The flag must still describe the existing structures, since libpng has a separate destroy call
  // for each direction. That is why CreateDoc and SaveDoc call this before they change mWriting.
  if (mWriting)
    png_destroy_write_struct(&mPng, &mInfo);
  else
    png_destroy_read_struct(&mPng, &mInfo, nullptr);
  // Cleared so that a second call, from the destructor for example, returns at once.
  mPng = nullptr;
  mInfo = nullptr;
}

int32_t CImageFormatPNG::Open(CFURLRef location, CFStringRef mode) {
  SetFilePath(location);
  __ZRStream* stream = ZRStreamCreateForFile(location, mode);
  if (!stream) return kZRAllocationErr;
  const int32_t result = Open(stream);
  // The other Open took a reference of its own, so the one from the creation is dropped whether or
  // not opening succeeded.
  ZRStreamRelease(stream);
  return result;
}

int32_t CImageFormatPNG::Open(__ZRStream* stream) {
  if (!stream) return kZRBadArgumentErr;
  // Retained before the old one is released, so that opening the stream already held does not
  // destroy it.
  ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  return ZRStreamOpen(mStream);
}

int32_t CImageFormatPNG::Close() { return mStream ? ZRStreamClose(mStream) : 0; }

// ---- libpng procedures ----------------------------------------------------------------------

void CImageFormatPNG::ReadProc(png_structp png, png_bytep data, size_t length) {
  auto* self = static_cast<CImageFormatPNG*>(png_get_io_ptr(png));
  size_t got = 0;
  // A short read is an error too: libpng expects the full length and has no way to be told of
  // less. png_error does not return.
  if (ZRStreamRead(self->mStream, data, length, &got) != 0 || got != length) png_error(png, "Read Error");
}

void CImageFormatPNG::WriteProc(png_structp png, png_bytep data, size_t length) {
  auto* self = static_cast<CImageFormatPNG*>(png_get_io_ptr(png));
  if (ZRStreamWrite(self->mStream, data, length) != 0) png_error(png, "Write Error");
}

// An empty procedure is given on purpose: with a null one libpng would use its default, which
// treats the io pointer as a C FILE.
void CImageFormatPNG::FlushProc(png_structp) {}

// libpng's own handler would print the message; the read or write that jumps back reports
// -1 instead, which the framework logs.
void CImageFormatPNG::ErrorProc(png_structp png, png_const_charp message) {
  // The message is stored in a statement of its own, so its temporary strings are destroyed before
  // the jump, which runs no destructors.
  if (auto* self = static_cast<CImageFormatPNG*>(png_get_error_ptr(png)))
    self->SetLastErrorText(std::string("PNG: ") + (message ? message : ""));
  // libpng does not allow an error handler to return.
  png_longjmp(png, 1);
}

// ---- Reading --------------------------------------------------------------------------------

int32_t CImageFormatPNG::ReadHeader(Header& header) {
  // A libpng error in the calls below arrives here as a second, non-zero return from setjmp.
  if (setjmp(png_jmpbuf(mPng))) return -1;
  png_set_read_fn(mPng, this, &ReadProc);
  // Sides beyond what a document holds are refused before any row is allocated.
  png_set_user_limits(mPng, kZRDocMaxDimension, kZRDocMaxDimension);
  // Reads the chunks up to the image data, which includes the density and the profile asked for
  // later.
  png_read_info(mPng, mInfo);
  png_get_IHDR(mPng, mInfo, &header.width, &header.height, &header.bitDepth, &header.colorType, &header.interlace,
               nullptr, nullptr);
  // Both are 0 when the file gives no density in metres; CreateDoc then falls back to 72.
  header.ppiX = png_get_x_pixels_per_inch(mPng, mInfo);
  header.ppiY = png_get_y_pixels_per_inch(mPng, mInfo);
  return 0;
}

// Moves the rows from libpng into the image through mRow, which the caller has sized. writeFlags
// convert from file samples to image samples and readFlags do the opposite, so that an interlaced
// row goes back to libpng in its own format.
int32_t CImageFormatPNG::ReadRows(__ZRImage* image, ZRImageIOFlags writeFlags, ZRImageIOFlags readFlags,
                                  int32_t passes) {
  const ZRRect bounds = ZRImageGetBounds(image);
  if (setjmp(png_jmpbuf(mPng))) return -1;
  for (int32_t pass = 0; pass < passes; ++pass) {
    for (int32_t y = 0; y < bounds.height; ++y) {
      const ZRRect row{bounds.x, bounds.y + y, bounds.width, 1};
      // An interlaced file fills each row over several passes: libpng adds the pass's
      // pixels to what the row already holds, so the row comes back out of the image.
      if (pass > 0) {
        const int32_t result = ZRImageRead2(image, row, 0, -1, mRow.data(), 0, readFlags);
        if (result != 0) return result;
      }
      png_bytep at = mRow.data();
      // The buffer is passed as the row and not as the display row, so libpng touches the pixels
      // of the current pass alone and keeps the others.
      png_read_rows(mPng, &at, nullptr, 1);
      int32_t result = ZRImageWrite2(image, row, 0, -1, mRow.data(), 0, writeFlags);
      // Counts rows over all passes to match the total given to the stage: with 100 rows and 7
      // passes, row 5 of pass 2 is 205 of 700. A non-zero answer, such as a cancel, ends the read.
      if (result == 0) result = ZRProgressDoProgressUpdateStage(GetProgress(), bounds.height * pass + y);
      if (result != 0) return result;
    }
  }
  // Reads on to the end of the file, so damage after the last row still fails the read.
  png_read_end(mPng, nullptr);
  return 0;
}

int32_t CImageFormatPNG::CreateDoc(__ZRDoc*& doc) {
  doc = nullptr;
  if (!mStream) return kZRBadArgumentErr;
  // Structures left from an earlier read or write go first, while mWriting still matches them.
  DestroyStructs();
  mWriting = false;
  mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &ErrorProc, nullptr);
  if (mPng) mInfo = png_create_info_struct(mPng);
  if (!mPng || !mInfo) return kZRAllocationErr;

  Header header;
  int32_t result = ReadHeader(header);
  if (result != 0) return result;
  const ZRColorSpaceType space = ColorSpaceOfType(header.colorType);
  if (space == kZRColorSpaceNone) return -1;
  // A density counts only when both directions have one; otherwise both become 72.
  const double densityX = header.ppiX && header.ppiY ? header.ppiX : 72.0;
  const double densityY = header.ppiX && header.ppiY ? header.ppiY : 72.0;

  // The jump target set in ReadHeader ended with that call, so a new one is needed before libpng
  // is used again.
  if (setjmp(png_jmpbuf(mPng))) return -1;
  // libpng hands out one sample per byte or two: palette indices become their RGB entries
  // (indices beyond the palette are checked by libpng), grey of 1, 2 and 4 bits becomes 8
  // bits, and a colour type without alpha gets an opaque one.
  if (header.colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(mPng);
  if (header.colorType == PNG_COLOR_TYPE_GRAY && header.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(mPng);
  if (header.colorType == PNG_COLOR_TYPE_GRAY || header.colorType == PNG_COLOR_TYPE_RGB ||
      header.colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_filler(mPng, header.bitDepth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
  // Gives 7 passes for an interlaced file and 1 for any other. It has to be called before the
  // update below.
  const int32_t passes = png_set_interlace_handling(mPng);
  // Applies the conversions to the info structure; without it the next three calls would describe
  // the samples as stored in the file.
  png_read_update_info(mPng, mInfo);
  const int32_t channels = png_get_channels(mPng, mInfo);
  const int32_t fileDepth = png_get_bit_depth(mPng, mInfo);
  const size_t fileRowBytes = png_get_rowbytes(mPng, mInfo);
  const int32_t planes = space == kZRColorSpaceGray ? 2 : 4;
  // Checks that libpng delivers what the row buffer is sized for. An RGB file of 16 bits, 100
  // pixels wide, must give 4 channels and 100 * 4 * 2 = 800 bytes a row.
  if (channels != planes || (fileDepth != 8 && fileDepth != 16) ||
      fileRowBytes != static_cast<size_t>(header.width) * planes * (fileDepth / 8))
    return -1;

  const bool widen = fileDepth == 8 && GetOptions() && ZRImageFormatOptionsGetLoad16Bit(GetOptions());
  const int32_t depth = widen ? 16 : fileDepth;
  ZRRect rect{0, 0, static_cast<int32_t>(header.width), static_cast<int32_t>(header.height)};
  doc = ZRDocCreateWithParams(rect, space, depth, planes, 1, densityX, densityY);
  if (!doc) return kZRAllocationErr;
  ZRDocSetImageFormat(doc, kZRImageFormatPNG);
  ZRDocSetOriginalDepth(doc, fileDepth);
  // Marks a document whose 16 bits came from an 8-bit file; SaveDoc looks for this value and
  // writes 8 bits again.
  if (widen) ZRDocSetOptions(doc, static_cast<ZRDocOption>(2));
  // PNG samples are big-endian; an 8-bit file held at 16 bits is widened on the way in.
  const ZRImageIOFlags writeFlags = IOFlags(widen, kZRImageIOWrite8Into16, depth, kZRImageIOSwapBytes);
  const ZRImageIOFlags readFlags = IOFlags(widen, kZRImageIORead16As8, depth, kZRImageIOSwapBytesAlt);

  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  // Set before the sidecar is read, so these are starting values.
  if (meta) {
    metabridge::SetBitsPerSample(meta, header.bitDepth);
    metabridge::SetOrientation(meta, 1);
    metabridge::SetResolutionUnit(meta, 1);
    metabridge::SetResolution(meta, densityX, densityY);
  }
  // A document without a path has no sidecar to look for.
  if (GetFilePath()) ReadSidecarFile(GetFilePath(), doc);
  result = ReconcileMetaData(doc);
  if (result != 0) {
    ZRLogUTF8("PNG metadata reconciliation failed: (%d).\n", result);
    return result;
  }

  CFStringRef name = CreateLayerName(GetFilePath());
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, rect, true, 1, 0, -1);
  CFRelease(name);
  if (!layer) return kZRAllocationErr;
  result = ZRLayerCreateImage(layer);
  if (result != 0) return result;
  __ZRImage* image = ZRLayerGetImage(layer);
  // mRow and the conversions count on this number of planes, so a different image is refused
  // before any row is written.
  if (!image || ZRImageGetNumPlanes(image) != planes) return kZRInvalidDataErr;
  try {
    // Sized by the document's depth. For a widened file that is twice what libpng writes: 800
    // bytes for 100 RGB pixels that fill 400.
    mRow.assign(static_cast<size_t>(header.width) * planes * (depth / 8), 0);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }

  __ZRProgress* progress = GetProgress();
  result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, rect.height * passes);
  if (result == 0) result = ReadRows(image, writeFlags, readFlags, passes);
  if (result != 0) return result;

  // The orientation asked for in the options wins over the one in the metadata, and without either
  // the image is taken as upright.
  int32_t orientation = 1;
  if (meta) metabridge::GetOrientation(meta, orientation);
  const int32_t asked = GetOptions() ? ZRImageFormatOptionsGetOrientation(GetOptions()) : 0;
  if (asked != 0) orientation = asked;
  if (orientation >= 2) {
    const ZRImageDataSourceType source =
        GetOptions() ? ZRImageFormatOptionsGetDataSourceType(GetOptions()) : kZRImageDataSourceTiled;
    __ZRImage* upright = nullptr;
    result = CreateOrientedImage(image, orientation, source, upright);
    if (result != 0) return result;
    ZRLayerSetImage(layer, upright);
    ZRImageRelease(upright);
    // A quarter turn exchanges the sides: 300 by 200 becomes 200 by 300. The layer, the document
    // and the metadata all take their size from this rectangle, so it is corrected before they do.
    if (orientation == 6 || orientation == 8) std::swap(rect.width, rect.height);
    result = ZRLayerSetBounds(layer, rect);
    if (result != 0) return result;
  }
  ZRDocSetBounds(doc, rect);
  ZRDocSetFilterRect(doc, rect);
  if (meta) metabridge::SetDimensions(meta, ZRSize{rect.width, rect.height});
  // The profile of an iCCP chunk, else sRGB, which a PNG without one is taken to be in.
  ZRColorProfileStandardProfile code = 0;
  png_charp iccName = nullptr;
  int iccCompression = 0;
  png_bytep iccBytes = nullptr;
  png_uint_32 iccLength = 0;
  // The name and the bytes belong to libpng's info structure and are not freed here; CFDataCreate
  // makes its own copy.
  if (png_get_iCCP(mPng, mInfo, &iccName, &iccCompression, &iccBytes, &iccLength) != 0 && iccBytes && iccLength > 0) {
    CFDataRef icc = CFDataCreate(nullptr, iccBytes, static_cast<CFIndex>(iccLength));
    if (icc) {
      code = imageformat::SetProfileFromICC(doc, icc);
      CFRelease(icc);
    }
  }
  // Also reached when the file had a profile but SetProfileFromICC answered 0.
  if (code == 0) {
    code = kZRColorProfileSRGB;
    if (__ZRColorProfile* profile = ZRColorProfileCreateStandard(kZRColorProfileSRGB)) {
      ZRDocSetColorProfile(doc, profile);
      ZRColorProfileRelease(profile);
    }
  }
  if (meta) ZRMetaDataSetColorSpace(meta, code);
  return ZRProgressDoProgressEndStage(progress);
}

// ---- Writing --------------------------------------------------------------------------------

int32_t CImageFormatPNG::WriteImage(__ZRImage* image, int32_t bitDepth, int32_t colorType, int32_t unit,
                                    png_uint_32 ppmX, png_uint_32 ppmY, ZRImageIOFlags readFlags, CFDataRef icc) {
  const ZRRect bounds = ZRImageGetBounds(image);
  if (setjmp(png_jmpbuf(mPng))) return -1;
  png_set_write_fn(mPng, this, &WriteProc, &FlushProc);
  // Header, density and profile are set in the info structure first, because png_write_info puts
  // them into the file ahead of the rows.
  png_set_IHDR(mPng, mInfo, static_cast<png_uint_32>(bounds.width), static_cast<png_uint_32>(bounds.height), bitDepth,
               colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (unit != 0) png_set_pHYs(mPng, mInfo, ppmX, ppmY, PNG_RESOLUTION_METER);
  // The samples mean nothing without their profile: it goes along in an iCCP chunk, when it
  // is one of their colour space (a grey photo read without a profile is tagged sRGB). A
  // profile libpng refuses all the same is left out, not the file.
  const bool grey = (colorType & PNG_COLOR_MASK_COLOR) == 0;
  // Bytes 16 to 19 of an ICC header name the colour space of the data, hence the minimum length of
  // 20. "RGB " is padded with a space to four characters.
  if (icc && CFDataGetLength(icc) >= 20 &&
      std::memcmp(CFDataGetBytePtr(icc) + 16, grey ? "GRAY" : "RGB ", 4) == 0) {
    // Turns libpng's complaint about a profile into a warning; otherwise it would jump back to the
    // setjmp above and end the write.
    png_set_benign_errors(mPng, 1);
    png_set_iCCP(mPng, mInfo, "ICC profile", PNG_COMPRESSION_TYPE_BASE, CFDataGetBytePtr(icc),
                 static_cast<png_uint_32>(CFDataGetLength(icc)));
  }
  png_write_info(mPng, mInfo);
  for (int32_t y = 0; y < bounds.height; ++y) {
    int32_t result = ZRImageRead2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, -1, mRow.data(), 0,
                                  readFlags);
    if (result != 0) return result;
    png_bytep at = mRow.data();
    png_write_rows(mPng, &at, 1);
    result = ZRProgressDoProgressUpdateStage(GetProgress(), y);
    if (result != 0) return result;
  }
  png_write_end(mPng, nullptr);
  return 0;
}

// Writes the image of layer 0; other layers are not looked at. The kind and depth are checked
// before libpng is set up, so an unsuitable document is refused before anything is written.
int32_t CImageFormatPNG::SaveDoc(__ZRDoc* doc) {
  if (!mStream || !doc) return kZRBadArgumentErr;
  __ZRLayer* layer = ZRDocGetLayerCount(doc) > 0 ? ZRDocGetLayerAtIndex(doc, 0) : nullptr;
  __ZRImage* image = layer ? ZRLayerGetImage(layer) : nullptr;
  if (!image) return kZRNotFoundErr;
  const int32_t depth = ZRImageGetDepth(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int colorType = ColorTypeOfPlanes(planes);
  // PNG holds 8 and 16-bit integer samples of grey or RGB, each with or without alpha.
  if (colorType < 0) return kZRUnsupportedKindErr;
  if (depth != 8 && depth != 16) return kZRUnsupportedDepthErr;
  // Set for a document that CreateDoc widened from 8 bits, so that it is saved at the depth it
  // came with.
  const bool narrow = depth == 16 && ZRDocGetOptions(doc) == static_cast<ZRDocOption>(2);
  const int32_t bitDepth = narrow ? 8 : depth;
  const ZRImageIOFlags readFlags = IOFlags(narrow, kZRImageIORead16As8, depth, kZRImageIOSwapBytesAlt);

  // pHYs holds pixels per metre; a density that rounds to nothing is left out.
  const int32_t unit = ZRDocGetDensityUnit(doc);
  png_uint_32 ppmX = 0;
  png_uint_32 ppmY = 0;
  if (unit == 1 || unit == 2) {
    const double x = ZRDocGetDensityX(doc);
    const double y = ZRDocGetDensityY(doc);
    // Unit 1 is per inch and unit 2 per centimetre. 72 per inch gives 72 / 0.0254 = 2834.6, and
    // with 0.5 added the cast yields 2835; 30 per centimetre gives exactly 3000.
    const double toMetre = unit == 2 ? 100.0 : 1.0 / kMetresPerInch;
    const double add = unit == 2 ? 0.0 : 0.5;
    // Zero, negative or huge densities are left out: a value beyond 32 bits could not be cast.
    if (x > 0 && y > 0 && x * toMetre < 4294967295.0 && y * toMetre < 4294967295.0) {
      ppmX = static_cast<png_uint_32>(x * toMetre + add);
      ppmY = static_cast<png_uint_32>(y * toMetre + add);
    }
  }
  // WriteImage only tests this for zero, as both values are per metre by now.
  const int32_t physUnit = (ppmX != 0 && ppmY != 0) ? unit : 0;

  DestroyStructs();
  mWriting = true;
  mPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &ErrorProc, nullptr);
  if (mPng) mInfo = png_create_info_struct(mPng);
  if (!mPng || !mInfo) return kZRAllocationErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  try {
    // Uses the image's depth, not the file's, so a narrowed row fills half the buffer.
    mRow.assign(static_cast<size_t>(bounds.width) * planes * (depth / 8), 0);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  __ZRProgress* progress = GetProgress();
  int32_t result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, bounds.height);
  CFDataRef icc = ZRDocGetColorProfile(doc) ? ZRColorProfileGetICCData(ZRDocGetColorProfile(doc)) : nullptr;
  if (result == 0) result = WriteImage(image, bitDepth, colorType, physUnit, ppmX, ppmY, readFlags, icc);
  // The data is ours to release, and that happens before the result is looked at so that a failed
  // write does not leak it.
  if (icc) CFRelease(icc);
  if (result != 0) return result;
  result = ZRProgressDoProgressEndStage(progress);
  // Asking for the length pushes buffered bytes out, so a full disk shows here.
  int64_t length = 0;
  if (result == 0) result = ZRStreamGetLength2(mStream, length);
  return result;
}

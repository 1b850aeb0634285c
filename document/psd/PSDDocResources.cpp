// The image resources of PSD and PSB files, read and written.
#include "PSDDoc.h"

#include "ImageFormatICC.h"

#include "MetaDataBridge.h"
#include "PSDResourceBlock.h"
#include "PSDSupport.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <cmath>
#include <cstring>

namespace {

// The thumbnail's picture size.
constexpr int32_t kThumbnailWidth = 160;
constexpr int32_t kThumbnailHeight = 120;

// Writes one complete resource: Begin opens the block, the bytes follow, End closes it. After a
// failure the remaining steps are skipped and the first error is returned. With a length of 0,
// `bytes` is not used and the block stays empty.
int32_t WriteBlock(__ZRStream* stream, int16_t id, const void* bytes, size_t length) {
  PSDResourceBlock block;
  int32_t result = block.Begin(stream, id);
  if (result == 0 && length > 0) result = ZRStreamWrite(stream, bytes, length);
  if (result == 0) result = block.End();
  return result;
}

// `data` must not be null, since Core Foundation reads it at once; callers test for that first.
int32_t WriteData(__ZRStream* stream, int16_t id, CFDataRef data) {
  return WriteBlock(stream, id, CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)));
}

// A metadata block that cannot be parsed is logged and left: the picture still opens.
void ReadMetaDataBlock(__ZRMetaData* meta, int16_t id, CFDataRef data, bool skipThumbnail) {
  int32_t result = 0;
  switch (id) {
    case psd::kRsrcIDXMP:
      result = ZRMetaDataSetRawXMP(meta, data, kZRMetaDataParse);
      break;
    case psd::kRsrcIDIptc:
      // IPTC returns from its own case, so a failure is logged once with the data size and does
      // not reach the general log call below.
      if (ZRMetaDataSetRawIptc(meta, data, kZRMetaDataParse) != 0)
        ZRLogUTF8("Failed to parse IPTC-IIM Data size=%d.", static_cast<int>(CFDataGetLength(data)));
      return;
    case psd::kRsrcIDExif:
      result = ZRMetaDataLoadData(meta, data, kZRMetaDataKindExif, !skipThumbnail);
      break;
    case psd::kRsrcIDIptcDigest:
      result = ZRMetaDataSetIptcDigest(meta, data);
      break;
    default:
      break;
  }
  if (result != 0) ZR_LOG_EVENT(result);
}

// The EXIF resource holds the TIFF structure itself, without the "Exif" header JPEG files
// put before it.
int32_t WriteExifData(__ZRStream* stream, CFDataRef exif) {
  static const UInt8 kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  const CFIndex length = CFDataGetLength(exif);
  const UInt8* bytes = CFDataGetBytePtr(exif);
  // The length is tested first because memcmp reads six bytes. With 106 bytes that begin with the
  // header, 100 are written, starting at the TIFF structure; data without the header goes out
  // whole.
  if (length >= 6 && std::memcmp(bytes, kHeader, 6) == 0)
    return WriteBlock(stream, psd::kRsrcIDExif, bytes + 6, static_cast<size_t>(length - 6));
  return WriteData(stream, psd::kRsrcIDExif, exif);
}

}  // namespace

// Walks the resource section block by block and hands each one to ReadResource. A nonzero `length`
// means the stream already stands at the first block; 0 means the section's own 32-bit length
// comes first and is read here. On success the stream is left at the end of the section.
int32_t PSDDoc::ReadResourceBlocks(__ZRStream* stream, uint64_t length) {
  // PSD numbers are big-endian, so this must come before the first read, including that of the
  // section length.
  ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
  int32_t result = 0;
  // The readers below store what they find in mDoc, so a document must exist before the first
  // block. The local reference is given up once SetDoc has it.
  if (!mDoc) {
    __ZRDoc* doc = ZRDocCreate();
    if (!doc) return kZRAllocationErr;
    SetDoc(doc);
    ZRDocRelease(doc);
  }
  if (length == 0) {
    uint32_t section = 0;
    if ((result = ZRStreamReadUInt32(stream, section)) != 0) return result;
    length = section;
  }
  if ((result = PSDSupport::RequireBytes(stream, length)) != 0) return result;
  int64_t sectionStart = 0;
  if ((result = ZRStreamGetPos2(stream, sectionStart)) != 0) return result;
  const int64_t sectionEnd = sectionStart + static_cast<int64_t>(length);

  int64_t position = sectionStart;
  // A block header takes at least 12 bytes; fewer left are padding.
  while (sectionEnd - position >= 12) {
    uint32_t signature = 0;
    int16_t id = 0;
    uint32_t dataLength = 0;
    CFStringRef name = nullptr;
    result = ZRStreamReadUInt32(stream, signature);
    if (result == 0) result = ZRStreamReadInt16(stream, id);
    if (result == 0) result = PSDSupport::ReadPascalStringCopy(stream, name, 2);
    // The name is only stepped over. It is released before `result` is tested, so an error return
    // cannot leak it.
    if (name) CFRelease(name);
    if (result == 0) result = ZRStreamReadUInt32(stream, dataLength);
    if (result != 0) return result;
    int64_t dataStart = 0;
    if ((result = ZRStreamGetPos2(stream, dataStart)) != 0) return result;
    // This has to come before the length test: past the section the remainder is negative, and
    // even a block with no data would then be reported as invalid instead of ending the loop
    // quietly.
    if (dataStart > sectionEnd) break;  // the header ran over the section: nothing more to read
    // Compared in 64 bits, so a length near 4 GB cannot wrap. Past this point each reader may rely
    // on `length` bytes lying inside the section.
    if (int64_t{dataLength} > sectionEnd - dataStart) return PSDSupport::Invalid();
    if ((result = ReadResource(stream, id, dataLength)) != 0) return result;
    // A reader that stopped early leaves the rest of its block, and an odd block its pad.
    position = dataStart + dataLength;
    // Data of odd length is followed by one pad byte: 5 bytes starting at 100 end at 105, and the
    // next block starts at 106. If the section itself ends at 105, the position stays there.
    if ((dataLength & 1) && position < sectionEnd) ++position;
    if ((result = ZRStreamSetPos2(stream, position)) != 0) return result;
  }
  // Reached also after the early break or with a few bytes left over, so whatever reads next
  // starts at the section's end in each case.
  return ZRStreamSetPos2(stream, sectionEnd);
}

// Chooses the reader for one resource. A reader may stop anywhere, because ReadResourceBlocks sets
// the position itself afterwards. A nonzero result ends the whole section, so content that can be
// done without must return 0.
int32_t PSDDoc::ReadResource(__ZRStream* stream, int16_t id, uint32_t length) {
  const bool skipMeta = SkipMetaData();
  const bool skipThumbnail = skipMeta || (mOptions && ZRImageFormatOptionsGetSkipThumbnail(mOptions));
  __ZRMetaData* meta = ZRDocGetMetaData(mDoc);
  switch (id) {
    case psd::kRsrcIDResolution:
      // Nothing this reader meets ends the reading of the resources.
      ReadResolution(stream);
      return 0;
    // The index counts records in file order: AddDocumentLayer compares it with `fileIndex` to
    // choose the target layer. It is stored only after a successful read, so a failure leaves the
    // earlier value.
    case psd::kRsrcIDTargetLayerIndex: {
      if (length < 2) return 0;
      int16_t index = -1;
      const int32_t result = ZRStreamReadInt16(stream, index);
      if (result == 0) mTargetLayerIndex = index;
      return result;
    }
    case psd::kRsrcIDThumbnail:
      return skipThumbnail ? 0 : ReadThumbnail(stream, length);
    case psd::kRsrcIDICCProfile:
      return ReadICCProfile(stream, length);
    case psd::kRsrcIDAlphaNamesUnicode:
      return ReadAlphaNames(stream, length);
    case psd::kRsrcIDXMP:
    case psd::kRsrcIDIptc:
    case psd::kRsrcIDExif:
    case psd::kRsrcIDIptcDigest: {
      // The digest alone is still taken when metadata is skipped. Without a metadata object there
      // is nowhere to store any of the four.
      if (!meta || (skipMeta && id != psd::kRsrcIDIptcDigest)) return 0;
      // An MD5 digest is 16 bytes long; a block of another size is passed over without an error.
      if (id == psd::kRsrcIDIptcDigest && length != 16) return 0;
      CFDataRef data = nullptr;
      const int32_t result = ZRStreamReadDataCopy(stream, length, data);
      if (result != 0) return result;
      ReadMetaDataBlock(meta, id, data, skipThumbnail);
      CFRelease(data);
      return 0;
    }
    case psd::kRsrcIDVersionInfo: {
      // A version word, then whether the image data holds the real merged picture.
      if (length < 5) return 0;
      uint32_t version = 0;
      // The five bytes needed are the 32-bit version and this flag. Any nonzero value counts as
      // held.
      uint8_t held = 1;
      size_t got = 0;
      int32_t result = ZRStreamReadUInt32(stream, version);
      if (result == 0) result = ZRStreamRead(stream, &held, 1, &got);
      // A read can succeed and still deliver nothing; without this test the initial 1 would pass
      // for a value from the file.
      if (result == 0 && got != 1) result = kZRStreamEndOfDataErr;
      if (result == 0) mMergedImageHeld = held != 0;
      return result;
    }
    case psd::kRsrcIDClippingPathName:
      // Status 1 also decides what happens to the layers: ReadLayerInfo keeps them only while the
      // status is 2. A clipping path met before the layers are read therefore makes it remove them
      // all.
      ZRDocSetStatus(mDoc, 1);
      return 0;
    case psd::kRsrcIDSmart:
      return ReadSmartResource(stream, length);
    default:
      return 0;
  }
}

// Reads all the fields before it stores any, so a short block or an unknown unit cannot leave the
// document with half of the new values. ReadResource ignores the result.
int32_t PSDDoc::ReadResolution(__ZRStream* stream) {
  int32_t horizontal = 0, vertical = 0;
  int16_t horizontalUnit = 0, widthUnit = 0, verticalUnit = 0, heightUnit = 0;
  int32_t result = ZRStreamReadInt32(stream, horizontal);
  if (result == 0) result = ZRStreamReadInt16(stream, horizontalUnit);
  if (result == 0) result = ZRStreamReadInt16(stream, widthUnit);
  if (result != 0) return result;
  // An unknown unit: the document keeps the densities and units it had.
  if (horizontalUnit < 0 || horizontalUnit > 2) return 0;
  // The vertical unit is read only to reach the height unit behind it; the horizontal unit governs
  // both axes.
  if ((result = ZRStreamReadInt32(stream, vertical)) == 0) result = ZRStreamReadInt16(stream, verticalUnit);
  if (result == 0) result = ZRStreamReadInt16(stream, heightUnit);
  if (result != 0) return result;
  // The file holds pixels per inch whatever unit it names.
  double x = horizontal / 65536.0;
  // The densities are 16.16 fixed point: 19660800 / 65536 is 300 pixels per inch. With unit 2 that
  // becomes 300 / 2.54, about 118.11 per centimetre. WriteResolution does the reverse.
  double y = vertical / 65536.0;
  if (horizontalUnit == 2) {
    x /= 2.54;
    y /= 2.54;
  }
  mDensityUnit = horizontalUnit;
  mDensityX = x;
  mDensityY = y;
  mWidthUnit = widthUnit;
  mHeightUnit = heightUnit;
  ZRDocSetDensityUnit(mDoc, horizontalUnit);
  ZRDocSetDensityX(mDoc, x);
  ZRDocSetDensityY(mDoc, y);
  ZRDocSetSizeUnitX(mDoc, static_cast<int8_t>(widthUnit));
  ZRDocSetSizeUnitY(mDoc, static_cast<int8_t>(heightUnit));
  return 0;
}

// The header is six 32-bit and two 16-bit numbers, 28 bytes, with the picture's bytes behind it. A
// header that is cut short just means no thumbnail, but a byte count larger than the block is an
// error that ends the resources.
int32_t PSDDoc::ReadThumbnail(__ZRStream* stream, uint32_t length) {
  uint32_t values[6] = {};
  int32_t result = 0;
  for (uint32_t& value : values)
    if (result == 0) result = ZRStreamReadUInt32(stream, value);
  uint16_t bitsPerPixel = 0, planes = 0;
  if (result == 0) result = ZRStreamReadUInt16(stream, bitsPerPixel);
  if (result == 0) result = ZRStreamReadUInt16(stream, planes);
  if (result != 0 || length < 28) return 0;
  // The first word tells which count applies: the sixth word if it is nonzero, the fifth if it is
  // 0.
  const uint32_t count = values[0] != 0 ? values[5] : values[4];
  // `length` is at least 28 here, so the unsigned subtraction cannot wrap. A block of 1028 bytes
  // allows a count of up to 1000.
  if (count > length - 28) return PSDSupport::Invalid();
  CFDataRef data = nullptr;
  if ((result = ZRStreamReadDataCopy(stream, count, data)) != 0) return result;
  __ZRImage* thumbnail = nullptr;
  // A thumbnail that cannot be decoded is only a missing thumbnail.
  if (ZRImageFormatCreateImageFromData(data, kZRImageFormatJPEG, &thumbnail) == 0 && thumbnail)
    ZRDocSetThumbnail(mDoc, thumbnail);
  if (thumbnail) ZRImageRelease(thumbnail);
  CFRelease(data);
  return 0;
}

int32_t PSDDoc::ReadICCProfile(__ZRStream* stream, uint32_t length) {
  CFDataRef data = nullptr;
  const int32_t result = ZRStreamReadDataCopy(stream, length, data);
  if (result != 0) return result;
  const ZRColorProfileStandardProfile code = imageformat::SetProfileFromICC(mDoc, data);
  CFRelease(data);
  // `code` is not an error value: nonzero names a standard profile, which is noted in the metadata
  // as well, if there is any. With 0 the metadata's colour space is left alone.
  if (code != 0 && ZRDocGetMetaData(mDoc)) ZRMetaDataSetColorSpace(ZRDocGetMetaData(mDoc), code);
  return 0;
}

// Appends the names to mAlphaNames in file order until fewer than 4 bytes are left, too few for
// another string's character count. The position is taken from the stream after each name, since
// names differ in length. If one fails, those before it stay in the array.
int32_t PSDDoc::ReadAlphaNames(__ZRStream* stream, uint32_t length) {
  int64_t start = 0;
  int32_t result = ZRStreamGetPos2(stream, start);
  int64_t position = start;
  while (result == 0 && position - start + 4 <= int64_t{length}) {
    CFStringRef name = nullptr;
    if ((result = PSDSupport::ReadUnicodeStringCopy(stream, false, name)) != 0) break;
    CFArrayAppendValue(mAlphaNames, name);
    CFRelease(name);
    result = ZRStreamGetPos2(stream, position);
  }
  return result;
}

int32_t PSDDoc::ReadSmartResource(__ZRStream* stream, uint32_t length) {
  if (length == 0) return 0;
  int64_t position = 0;
  int32_t result = ZRStreamGetPos2(stream, position);
  // The resource's reader checks its counts against the bytes of its own stream: it gets
  // exactly the block's bytes.
  __ZRStream* block = nullptr;
  if (result == 0) result = ZRStreamCreateSubStream(stream, position, length, &block);
  if (result == 0) result = ZRStreamOpen(block);
  // Creating and opening share this exit, so the sub-stream is released only if it was made.
  if (result != 0) {
    if (block) ZRStreamRelease(block);
    return result;
  }
  // The byte order is set on the sub-stream itself, before the resource is loaded from it.
  ZRStreamSetByteOrder(block, kZRStreamByteOrderBigEndian);
  __ZRSmartRSRC* resource = ZRSmartRSRCCreate();
  if (!resource) result = kZRAllocationErr;
  if (result == 0) result = ZRSmartRSRCLoad(resource, block);
  // Only a resource that loaded completely reaches the metadata. The local reference is released
  // below in either case.
  if (result == 0 && ZRDocGetMetaData(mDoc)) ZRMetaDataSetSmartRSRC(ZRDocGetMetaData(mDoc), resource);
  if (resource) ZRSmartRSRCRelease(resource);
  ZRStreamRelease(block);
  return result;
}

// Densities are written per inch, so a density of 100 per centimetre becomes 100 * 2.54 * 65536 =
// 16646144, which is 254 per inch. The document has one density unit, and it is written for both
// axes.
int32_t PSDDoc::WriteResolution(__ZRStream* stream) {
  const int32_t unit = ZRDocGetDensityUnit(mDoc);
  const double scale = unit == kZRDocDensityUnitCentimetre ? 2.54 : 1.0;
  const double x = std::trunc(ZRDocGetDensityX(mDoc) * scale * 65536.0);
  const double y = std::trunc(ZRDocGetDensityY(mDoc) * scale * 65536.0);
  // Converting a double outside the int32_t range is undefined in C++, so the value is clamped
  // first. A density of 40000 would need 2621440000 and is written as 2147483647, just under 32768
  // per inch.
  const auto fixed = [](double value) {
    return static_cast<int32_t>(std::fmax(std::fmin(value, 2147483647.0), -2147483648.0));
  };
  PSDResourceBlock block;
  int32_t result = block.Begin(stream, psd::kRsrcIDResolution);
  if (result == 0) result = ZRStreamWriteInt32(stream, fixed(x));
  if (result == 0) result = ZRStreamWriteInt16(stream, static_cast<int16_t>(unit));
  if (result == 0) result = ZRStreamWriteInt16(stream, ZRDocGetSizeUnitX(mDoc));
  if (result == 0) result = ZRStreamWriteInt32(stream, fixed(y));
  if (result == 0) result = ZRStreamWriteInt16(stream, static_cast<int16_t>(unit));
  if (result == 0) result = ZRStreamWriteInt16(stream, ZRDocGetSizeUnitY(mDoc));
  if (result == 0) result = block.End();
  return result;
}

int32_t PSDDoc::WriteICCProfile(__ZRStream* stream) {
  __ZRColorProfile* profile = ZRDocGetColorProfile(mDoc);
  CFDataRef data = profile && ZRColorProfileIsValid(profile) ? ZRColorProfileGetICCData(profile) : nullptr;
  // A document with no valid profile gets no block, and that counts as success.
  if (!data) return 0;
  const int32_t result = WriteData(stream, psd::kRsrcIDICCProfile, data);
  CFRelease(data);
  return result;
}

int32_t PSDDoc::WriteResourceThumbnail(__ZRStream* stream) {
  // The composite held by this object is preferred to the document's. It is only borrowed here and
  // not released.
  __ZRImage* composite = mCompositeImage ? mCompositeImage : ZRDocGetCompositeImage(mDoc);
  if (!composite) return 0;
  __ZRImage* small = nullptr;
  int32_t result = ZRImageFormatCreateThumbnailFromImage(composite, kThumbnailWidth, kThumbnailHeight, &small);
  CFDataRef jpeg = nullptr;
  if (result == 0) result = ZRImageFormatSaveImageToData(small, kZRImageFormatJPEG, &jpeg);
  // The size is taken before the small image is released, because the block header needs it later.
  const int32_t width = small ? ZRImageGetWidth(small) : 0;
  const int32_t height = small ? ZRImageGetHeight(small) : 0;
  if (small) ZRImageRelease(small);
  // The preview picture is optional: without a JPEG writer in this build, or for a
  // composite the JPEG writer cannot store (grey, floating point), the file goes without it.
  if (result == kZRObjectNotObtainedErr || result == kZRUnsupportedDepthAppErr || result == kZRUnsupportedDepthErr ||
      result == kZRUnsupportedKindErr) {
    if (jpeg) CFRelease(jpeg);
    return 0;
  }
  if (result != 0) return result;
  PSDResourceBlock block;
  result = block.Begin(stream, psd::kRsrcIDThumbnail);
  // Rows of 24-bit pixels are rounded up to a multiple of 4 bytes: a width of 90 gives (2160 + 31)
  // / 32 * 4 = 272, though the pixels take 270.
  const uint32_t rowBytes = static_cast<uint32_t>((width * 24 + 31) / 32 * 4);
  // The leading 1 makes ReadThumbnail take its byte count from the sixth word, the JPEG length.
  // The order of the six words must match that reader.
  const uint32_t values[6] = {1,
                              static_cast<uint32_t>(width),
                              static_cast<uint32_t>(height),
                              rowBytes,
                              static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3,
                              static_cast<uint32_t>(CFDataGetLength(jpeg))};
  for (uint32_t value : values)
    if (result == 0) result = ZRStreamWriteUInt32(stream, value);
  if (result == 0) result = ZRStreamWriteUInt16(stream, 24);
  if (result == 0) result = ZRStreamWriteUInt16(stream, 1);
  if (result == 0) result = ZRStreamWrite(stream, CFDataGetBytePtr(jpeg), static_cast<size_t>(CFDataGetLength(jpeg)));
  if (result == 0) result = block.End();
  CFRelease(jpeg);
  return result;
}

int32_t PSDDoc::WriteSmartResource(__ZRStream* stream) {
  __ZRMetaData* meta = ZRDocGetMetaData(mDoc);
  __ZRSmartRSRC* resource = meta ? ZRMetaDataGetSmartRSRC(meta) : nullptr;
  // `made` holds a resource created just for this write, and only that one is released at the end;
  // one from the metadata is borrowed.
  __ZRSmartRSRC* made = resource ? nullptr : ZRDocCreateSmartRSRC(mDoc);
  if (!resource) resource = made;
  if (!resource) return 0;
  // Serialised aside first: a resource whose thumbnails no image writer of this build can
  // encode is left out rather than written in part.
  __ZRStream* memory = ZRStreamCreateForData(nullptr);
  int32_t result = memory ? ZRStreamOpen(memory) : kZRAllocationErr;
  if (result == 0) {
    ZRStreamSetByteOrder(memory, kZRStreamByteOrderBigEndian);
    result = ZRSmartRSRCSave(resource, memory);
  }
  // The error is turned into success only if it came from the steps before the block. A failure
  // while writing the block itself is still returned. The data belongs to the memory stream, so
  // that is released afterwards.
  if (result == 0 && ZRStreamGetData(memory)) result = WriteData(stream, psd::kRsrcIDSmart, ZRStreamGetData(memory));
  else if (result == kZRObjectNotObtainedErr) result = 0;
  if (memory) ZRStreamRelease(memory);
  if (made) ZRSmartRSRCRelease(made);
  return result;
}

// Stores the target as an index in file order, which runs opposite to the document's: with 5
// layers, document index 1 is written as 5 - 1 - 1 = 3. Without a target or layers, no block is
// written.
int32_t PSDDoc::WriteTargetLayer(__ZRStream* stream) {
  __ZRLayer* target = ZRDocGetTargetLayer(mDoc);
  const int32_t count = ZRDocGetLayerCount(mDoc);
  if (!target || count < 1) return 0;
  const int32_t index = ZRDocGetIndexOfLayer(mDoc, target);
  if (index < 0) return 0;
  PSDResourceBlock block;
  int32_t result = block.Begin(stream, psd::kRsrcIDTargetLayerIndex);
  if (result == 0) result = ZRStreamWriteInt16(stream, static_cast<int16_t>(count - 1 - index));
  if (result == 0) result = block.End();
  return result;
}

// Writes the kinds of metadata chosen by `mask`. It also changes the document: the orientation in
// its metadata is set to 1 before XMP and EXIF are produced, so both carry the new value.
int32_t PSDDoc::WriteResourceMetaData(__ZRStream* stream, uint32_t mask) {
  __ZRMetaData* meta = ZRDocGetMetaData(mDoc);
  if (!meta) return 0;
  // The pixels are written upright.
  metabridge::SetOrientation(meta, 1);
  const bool all = (mask & psd::kMetaMaskAll) != 0;
  // The first step that fails ends the metadata and is the result.
  int32_t result = 0;
  if (all || (mask & psd::kMetaMaskXMP)) {
    CFDataRef xmp = nullptr;
    result = ZRMetaDataGetXMP(meta, &xmp, 0);
    if (result == 0 && xmp) result = WriteData(stream, psd::kRsrcIDXMP, xmp);
    if (xmp) CFRelease(xmp);
    if (result != 0) return result;
  }
  if (all || (mask & psd::kMetaMaskExif)) {
    CFDataRef exif = nullptr;
    result = ZRMetaDataCreateExifData(meta, kZRMetaDataKindExif, &exif);
    if (result == 0 && exif) result = WriteExifData(stream, exif);
    if (exif) CFRelease(exif);
    if (result != 0) return result;
  }
  CFDataRef iptc = (all || (mask & psd::kMetaMaskIptc)) ? ZRMetaDataGetIptcCopy(meta, false) : nullptr;
  // A failure here does not return at once, unlike the two steps above, because `iptc` still has
  // to be released at the end.
  if (iptc && CFDataGetLength(iptc) > 0) result = WriteData(stream, psd::kRsrcIDIptc, iptc);
  // The digest describes the IPTC block written beside it.
  if (result == 0 && (all || (mask & (psd::kMetaMaskIptc | psd::kMetaMaskIptcDigest)))) {
    uint8_t digest[16];
    // When an IPTC block was written, its MD5 is computed afresh, so the two agree even after
    // edits. Otherwise, with no IPTC data or with only the digest asked for, the stored digest is
    // passed on if there is one.
    if (iptc && CFDataGetLength(iptc) > 0) {
      result = ZRUtilsCalculateMD5(iptc, digest);
      if (result == 0) result = WriteBlock(stream, psd::kRsrcIDIptcDigest, digest, sizeof(digest));
    } else if (CFDataRef stored = ZRMetaDataGetIptcDigest(meta)) {
      result = WriteData(stream, psd::kRsrcIDIptcDigest, stored);
    }
  }
  if (iptc) CFRelease(iptc);
  return result;
}

// Writes a length of 0 first and fills it in once the blocks are out, so the stream must allow
// going back. Steps with nothing to store return 0 and add no block; the first error stops the
// rest and leaves the length at 0.
int32_t PSDDoc::WriteResources(__ZRStream* stream) {
  int64_t lengthPosition = 0;
  int32_t result = ZRStreamGetPos2(stream, lengthPosition);
  if (result == 0) result = ZRStreamWriteUInt32(stream, 0);
  if (result == 0) result = WriteResolution(stream);
  if (result == 0) result = WriteICCProfile(stream);
  if (result == 0) result = WriteResourceThumbnail(stream);
  if (result == 0) result = WriteSmartResource(stream);
  if (result == 0) result = WriteTargetLayer(stream);
  if (result == 0) result = WriteResourceMetaData(stream, psd::kMetaMaskAll);
  int64_t end = 0;
  if (result == 0) result = ZRStreamGetPos2(stream, end);
  // The length does not count its own four bytes: with the field at 30 and the end at 1034, 1000
  // is stored.
  if (result == 0)
    result = PSDSupport::UpdateUInt32(stream, lengthPosition, static_cast<uint32_t>(end - lengthPosition - 4));
  return result;
}

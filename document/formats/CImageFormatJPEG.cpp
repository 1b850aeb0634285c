#include "CImageFormatJPEG.h"

#include "CExifFormat.h"
#include "ImageFormatICC.h"
#include "ImageFormatRegistry.h"
#include "MetaDataBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <jerror.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// From this quality on, JPEGs are written without chroma subsampling (4:4:4).
constexpr int32_t kFullChromaQuality = 90;

const ImageFormatRegistration kRegisterJPEG{kZRImageFormatJPEG, kAnyImpl, &CImageFormatJPEG::Create};

constexpr int kAPP1 = JPEG_APP0 + 1;
constexpr int kAPP2 = JPEG_APP0 + 2;
constexpr int kAPP13 = JPEG_APP0 + 13;
const char kExifSignature[] = "Exif";
const char kXMPSignature[] = "http://ns.adobe.com/xap/1.0/";
const char kICCSignature[] = "ICC_PROFILE";
const char kPhotoshopSignature[] = "Photoshop 3.0";
constexpr size_t kICCHeader = sizeof(kICCSignature) + 2;  // signature, zero, sequence number, count

std::string Utf8Text(CFStringRef text) {
  char buffer[1024];
  return CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "";
}

// A small-thumbnail request declines images larger than this in either direction.
constexpr JDIMENSION kSmallThumbnailLimit = 300;
// Rows decoded and written together; progress is reported after each band.
constexpr int32_t kBandRows = 64;

// What libjpeg may allocate for one file: its working memory, and for a file of several
// scans the coefficients of the whole picture, 128 bytes a block. A Huffman-coded block
// takes at least one bit of the file, so a file of n bytes holds at most 8n blocks: beyond
// 1024 bytes a byte of file no real data needs the memory.
constexpr int64_t kDecoderAllowanceBytes = int64_t{64} << 20;
constexpr int64_t kCoefficientBytesPerFileByte = 1024;

// Arithmetic coding can take far less than a bit a block. Measured on files of libjpeg's
// own arithmetic encoder (baseline and progressive, qualities 5 to 95): photographs and
// pictures made to be flat (smooth gradients, a sky with a trace of noise) take at most
// 160 blocks a byte; a picture of one colour takes its headers and a few bytes whatever its
// size (213 bytes at 4000 x 4000 as at 8000 x 8000). So an arithmetic-coded file of n
// bytes is held to 1024 blocks a byte, and to at least 1 Mi blocks whatever its bytes (the
// 64 Mi samples the decoder's own allowance stands for; a picture of one colour up to
// about 44 megapixels at 4:2:0): no byte count tells a larger picture of one colour from a
// few bytes that declare one.
constexpr int64_t kArithmeticBlocksPerFileByte = 1024;
constexpr int64_t kArithmeticAllowanceBlocks = int64_t{1} << 20;
// The coefficients of one block, as libjpeg keeps them for a file of several scans.
constexpr int64_t kCoefficientBytesPerBlock = 128;

// ⌊log2 q⌋ of the quotient, 0 for a quotient of 0 or 1.
int32_t Log2Floor(uint32_t q) {
  int32_t n = 0;
  while (q > 1) {
    q >>= 1;
    ++n;
  }
  return n;
}

// The DCT scale that still delivers at least the requested size: 1, 2, 4 or 8.
int32_t PreviewScaleDenominator(JDIMENSION width, JDIMENSION height, int32_t wantW, int32_t wantH) {
  const int32_t sw = Log2Floor(width / static_cast<uint32_t>(wantW));
  const int32_t sh = Log2Floor(height / static_cast<uint32_t>(wantH));
  return std::min(1 << std::min(sw, sh), 8);
}

}  // namespace

CImageFormat* CImageFormatJPEG::Create() { return new (std::nothrow) CImageFormatJPEG(); }

CImageFormatJPEG::CImageFormatJPEG() {
  jpeg_std_error(&mError);
  mError.error_exit = &ErrorExit;
  mError.output_message = &OutputMessage;
  mError.emit_message = &EmitMessage;
}

CImageFormatJPEG::~CImageFormatJPEG() {
  TearDownDecompress();
  TearDownCompress();
  if (mStream) ZRStreamRelease(mStream);
  if (mFileName) CFRelease(mFileName);
  if (mExif) mExif->Release();
}

int32_t CImageFormatJPEG::Open(CFURLRef location, CFStringRef mode) {
  SetFilePath(location);
  __ZRStream* stream = ZRStreamCreateForFile(location, mode);
  if (!stream) return kZRAllocationErr;
  const int32_t result = Open(stream);
  ZRStreamRelease(stream);
  if (result == 0 && location) {
    if (mFileName) CFRelease(mFileName);
    mFileName = CreateLayerName(location);
  }
  return result;
}

int32_t CImageFormatJPEG::Open(__ZRStream* stream) {
  if (!stream) return kZRBadArgumentErr;
  ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  const int32_t result = ZRStreamOpen(mStream);
  if (result == 0) ZRStreamSetCaching(mStream, false);
  return result;
}

int32_t CImageFormatJPEG::Close() { return mStream ? ZRStreamClose(mStream) : 0; }

// ---- The library's error exit ---------------------------------------------------------------

void CImageFormatJPEG::ErrorExit(j_common_ptr cinfo) {
  auto* self = static_cast<CImageFormatJPEG*>(cinfo->client_data);
  self->mLibraryCode = cinfo->err->msg_code;
  char message[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, message);
  self->SetLastErrorText(std::string("JPEG: ") + message);
  std::longjmp(self->mJump, 1);
}

// Warnings about data the decoder could skip stay out of the process's error output.
void CImageFormatJPEG::OutputMessage(j_common_ptr) {}

// Warnings are counted, as libjpeg's own handler does, and one of them kept: the entropy
// decoder reports, once a data segment, that it reached a marker while it still needed
// bits. A whole segment never needs bits past its end, so whatever the marker (the end of
// the image, a restart, another scan, tables, garbage), the blocks from there on are made
// of no bytes at all.
void CImageFormatJPEG::EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  if (cinfo->err->msg_code == JWRN_HIT_MARKER && cinfo->client_data && cinfo->is_decompressor)
    static_cast<CImageFormatJPEG*>(cinfo->client_data)->NoteScanEnded(reinterpret_cast<j_decompress_ptr>(cinfo));
  ++cinfo->err->num_warnings;
}

void CImageFormatJPEG::NoteScanEnded(j_decompress_ptr cinfo) {
  if (cinfo->input_scan_number == mLastEndedScan) return;
  mLastEndedScan = cinfo->input_scan_number;
  ++mScansEnded;
  // The rows of blocks before the one being decoded came whole from the scan's bytes;
  // the one being decoded holds some of them, and is kept only when it is all there is.
  mReachedIMCURows = std::max<int64_t>({mReachedIMCURows, cinfo->input_iMCU_row, 1});
}

int32_t CImageFormatJPEG::LibraryResult() const {
  // A failed read or write of the stream is reported with the stream's own code.
  const bool streamFailed = mLibraryCode == ImageFormatJPEGDataSrc::kReadFailed || mLibraryCode == ImageFormatJPEGDataSrc::kWriteFailed;
  if (streamFailed && mDataSrc.StreamResult() != 0) return mDataSrc.StreamResult();
  return mLibraryCode != 0 ? mLibraryCode : -1;
}

bool CImageFormatJPEG::DataEndedEarly() const {
  if (mScansEnded > 0 || mScansMissing) return true;
  // The arithmetic decoder stops at a marker without a word, and reads past the end of a
  // whole scan as well: there the end of the data while libjpeg still asked for bytes is
  // all there is to go by.
  return mDataSrc.RanDry() && mDecompress && mDecompress->arith_code;
}

int64_t CImageFormatJPEG::RowsGiven() const {
  const int64_t height = mDecompress->output_height;
  // A scan of arithmetic-coded data read as it comes stops where its source ran dry.
  if (mDecompress->arith_code && mDataSrc.RanDry() && !jpeg_has_multiple_scans(mDecompress))
    return mDecompress->output_scanline;
  // Each scan covers the whole picture: one that reached its end gave every row something.
  if (mScansEnded == 0 || mScansEnded < mDecompress->input_scan_number) return height;
  const int64_t perIMCURow = int64_t{mDecompress->max_v_samp_factor} * mDecompress->min_DCT_scaled_size;
  return std::min(height, mReachedIMCURows * perIMCURow);
}

// The most rows a file can fill from its bytes. A file of one Huffman-coded scan: every
// block takes at least two bits (the shortest codes of its DC difference and of its end of
// block), so a file of n bytes holds at most 4n blocks. An arithmetic-coded file, of one
// scan or several: the blocks its bytes can hold as measured (kArithmeticBlocksPerFileByte,
// kArithmeticAllowanceBlocks), since its decoder takes a scan that ends early as a run of
// zero data and no marker tells where. Beyond them the image is never made: a few bytes
// declaring a huge picture need no store for it. A Huffman-coded file of several scans is
// held to the decoder's memory allowance instead: for those, every row.
int64_t CImageFormatJPEG::RowsTheBytesCanFill() const {
  const int64_t height = mDecompress->output_height;
  const bool arithmetic = mDecompress->arith_code;
  if (!arithmetic && jpeg_has_multiple_scans(mDecompress)) return height;
  int64_t blocksPerIMCURow = 0;
  for (int c = 0; c < mDecompress->num_components; ++c)
    blocksPerIMCURow += int64_t{mDecompress->comp_info[c].width_in_blocks} * mDecompress->comp_info[c].v_samp_factor;
  if (blocksPerIMCURow <= 0) return height;
  const int64_t blocks = arithmetic ? ArithmeticBlocksHeld() : std::min<int64_t>(mStreamLength, INT64_MAX / 8) * 4;
  const int64_t iMCURows = blocks / blocksPerIMCURow + 1;  // and the row where they end
  const int64_t perIMCURow = int64_t{mDecompress->max_v_samp_factor} * mDecompress->min_DCT_scaled_size;
  return iMCURows > height / std::max<int64_t>(perIMCURow, 1) ? height : std::min(height, iMCURows * perIMCURow);
}

bool CImageFormatJPEG::CoefficientsFit() const {
  if (!jpeg_has_multiple_scans(mDecompress)) return true;
  int64_t blocks = 0;
  for (int c = 0; c < mDecompress->num_components; ++c) {
    const jpeg_component_info& info = mDecompress->comp_info[c];
    const int64_t h = std::max(info.h_samp_factor, 1), v = std::max(info.v_samp_factor, 1);
    blocks += (int64_t{info.width_in_blocks} + h - 1) / h * h * ((int64_t{info.height_in_blocks} + v - 1) / v * v);
  }
  return blocks <= mDecompress->mem->max_memory_to_use / kCoefficientBytesPerBlock;
}

int64_t CImageFormatJPEG::ArithmeticBlocksHeld() const {
  const int64_t perByte = std::min<int64_t>(mStreamLength, INT64_MAX / kArithmeticBlocksPerFileByte / kCoefficientBytesPerBlock);
  return std::max(kArithmeticAllowanceBlocks, perByte * kArithmeticBlocksPerFileByte);
}

// Whether some coefficient of some component never came in any scan: a progressive file
// that ended before its last scans, whatever marker closed it.
bool CImageFormatJPEG::CoefficientsMissing() const {
  if (!mDecompress->progressive_mode || !mDecompress->coef_bits) return false;
  for (int c = 0; c < mDecompress->num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (mDecompress->coef_bits[c][k] < 0) return true;
  return false;
}

// ---- Reading --------------------------------------------------------------------------------

int32_t CImageFormatJPEG::SetUpDecompress() {
  TearDownDecompress();
  mDecompress = static_cast<jpeg_decompress_struct*>(std::calloc(1, sizeof(jpeg_decompress_struct)));
  if (!mDecompress) return kZRAllocationErr;
  mDecompress->err = &mError;
  mDecompress->client_data = this;
  mScansEnded = 0;
  mLastEndedScan = -1;
  mReachedIMCURows = 0;
  mScansMissing = false;
  if (setjmp(mJump)) return LibraryResult();
  jpeg_create_decompress(mDecompress);
  mDataSrc.AttachSource(mDecompress, mStream);
  jpeg_save_markers(mDecompress, kAPP2, 0xFFFF);
  jpeg_save_markers(mDecompress, kAPP1, 0xFFFF);
  jpeg_save_markers(mDecompress, kAPP13, 0xFFFF);
  jpeg_read_header(mDecompress, TRUE);
  return 0;
}

int32_t CImageFormatJPEG::StartDecompress(bool fastPreview, int32_t scaleDenominator) {
  if (setjmp(mJump)) return LibraryResult();
  mDecompress->scale_num = 1;
  mDecompress->scale_denom = static_cast<unsigned int>(scaleDenominator);
  if (fastPreview) {
    mDecompress->dct_method = JDCT_IFAST;
    mDecompress->do_fancy_upsampling = TRUE;
  }
  // The decoder turns YCbCr and grey into RGB; CMYK and YCCK it can only hand out as CMYK.
  const bool cmyk = mDecompress->jpeg_color_space == JCS_CMYK || mDecompress->jpeg_color_space == JCS_YCCK;
  mDecompress->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(mDecompress);
  // Beyond this libjpeg fails (it has no backing store) instead of taking memory for a
  // picture the file's bytes cannot hold: for arithmetic coding, the coefficients of the
  // blocks its bytes can hold.
  const int64_t perByte = std::min(mStreamLength, (INT64_MAX - kDecoderAllowanceBytes) / kCoefficientBytesPerFileByte);
  int64_t coefficients = perByte * kCoefficientBytesPerFileByte;
  if (mDecompress->arith_code) coefficients = std::max(coefficients, ArithmeticBlocksHeld() * kCoefficientBytesPerBlock);
  mDecompress->mem->max_memory_to_use = static_cast<long>(kDecoderAllowanceBytes + coefficients);
  return 0;
}

// Rows go into the image a band at a time: one write per band costs the tiled store far
// less than one per row, and the band is small beside the image. Only the rows the file's
// bytes reached are made: a file of one scan is decoded as its data comes, and once the
// scan's data has ended the rows stop; a file of several scans has been read whole by the
// time rows come out, and stops where the farthest scan ended.
int32_t CImageFormatJPEG::DecodeRows(__ZRImage* image, int32_t components, bool addAlpha, ZRImageIOFlags flags,
                                     int32_t& decoded) {
  decoded = 0;
  const ZRRect bounds = ZRImageGetBounds(image);
  __ZRProgress* progress = GetProgress();
  const size_t width = static_cast<size_t>(bounds.width);
  const size_t rowBytes = width * static_cast<size_t>(components + (addAlpha ? 1 : 0));
  if (setjmp(mJump)) return LibraryResult();
  jpeg_start_decompress(mDecompress);
  mDecompressStarted = true;
  mScansMissing = CoefficientsMissing();
  // The band holds the image's planes; the decoder must fill exactly its colour part.
  if (mDecompress->output_components != components || mDecompress->output_width != static_cast<JDIMENSION>(bounds.width) ||
      mDecompress->output_height < static_cast<JDIMENSION>(bounds.height))
    return kZRInvalidDataErr;
  int64_t given = RowsGiven();
  for (int32_t top = 0; top < bounds.height && top < given; top += kBandRows) {
    const int32_t rows = std::min(kBandRows, bounds.height - top);
    for (int32_t r = 0; r < rows; ++r) mRowPointers[static_cast<size_t>(r)] = mRow.data() + rowBytes * r;
    int32_t done = 0;
    while (done < rows && top + done < given) {
      const JDIMENSION got = jpeg_read_scanlines(mDecompress, mRowPointers.data() + done, static_cast<JDIMENSION>(rows - done));
      if (got == 0) return kZRInvalidDataErr;
      done += static_cast<int32_t>(got);
      given = RowsGiven();
    }
    done = static_cast<int32_t>(std::min<int64_t>(done, given - top));
    if (done <= 0) break;
    if (addAlpha) {
      // Pixels move back from the last one, each followed by an opaque alpha sample.
      for (int32_t r = 0; r < done; ++r) {
        JSAMPLE* row = mRowPointers[static_cast<size_t>(r)];
        for (size_t x = width; x-- > 0;) {
          JSAMPLE* to = row + x * (components + 1);
          std::memmove(to, row + x * components, static_cast<size_t>(components));
          to[components] = 0xFF;
        }
      }
    }
    int32_t result = ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + top, bounds.width, done}, 0, -1, mRow.data(),
                                   static_cast<int32_t>(rowBytes), flags);
    if (result == 0) result = ZRProgressDoProgressUpdateStage(progress, static_cast<int32_t>(mDecompress->output_scanline));
    if (result != 0) return result;
    decoded = top + done;
  }
  return 0;
}

int32_t CImageFormatJPEG::KeepDecodedRows(__ZRDoc* doc, __ZRLayer* layer, int32_t rows) {
  __ZRImage* image = ZRLayerGetImage(layer);
  const ZRRect bounds = ZRImageGetBounds(image);
  const ZRRect kept{bounds.x, bounds.y, bounds.width, rows};
  __ZRImage* cut = nullptr;
  int32_t result = ZRImageCreateWithParams2(kept, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                            ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image),
                                            ZRImageGetDataSourceType(image), &cut);
  if (result == 0) result = ZRImageGetImage(image, kept, cut);
  if (result == 0) {
    ZRLayerSetImage(layer, cut);
    result = ZRLayerSetBounds(layer, kept);
  }
  if (cut) ZRImageRelease(cut);
  if (result != 0) return result;
  // The document's full-size bounds shrink by the same share when a preview was decoded at
  // a scale.
  const ZRRect full = ZRDocGetBounds(doc);
  const int64_t outputRows = std::max<int64_t>(mDecompress->output_height, 1);
  const int64_t fullRows = (int64_t{rows} * full.height + outputRows - 1) / outputRows;
  ZRDocSetBounds(doc, ZRRect{full.x, full.y, full.width, static_cast<int32_t>(std::max<int64_t>(fullRows, 1))});
  ZRDocSetFilterRect(doc, kept);
  return 0;
}

void CImageFormatJPEG::TearDownDecompress() {
  if (!mDecompress) return;
  // A library error while finishing changes nothing: the structure goes either way.
  if (mDecompressStarted && mDecompress->output_scanline >= mDecompress->output_height && setjmp(mJump) == 0)
    jpeg_finish_decompress(mDecompress);
  mDecompressStarted = false;
  jpeg_destroy_decompress(mDecompress);
  std::free(mDecompress);
  mDecompress = nullptr;
}

CFDataRef CImageFormatJPEG::CopyMarkerData(int marker, const char* signature, size_t skip) const {
  const size_t signatureLength = std::strlen(signature);
  CFMutableDataRef joined = nullptr;
  for (jpeg_saved_marker_ptr m = mDecompress->marker_list; m; m = m->next) {
    if (m->marker != marker || m->data_length <= signatureLength + skip ||
        std::memcmp(m->data, signature, signatureLength) != 0)
      continue;
    if (!joined) joined = CFDataCreateMutable(nullptr, 0);
    if (!joined) return nullptr;
    CFDataAppendBytes(joined, m->data + signatureLength + skip,
                      static_cast<CFIndex>(m->data_length - signatureLength - skip));
  }
  return joined;
}

// The chunks are joined by their sequence numbers, whatever order the file has them in; a
// profile with a missing, repeated or miscounted chunk is left unread.
CFDataRef CImageFormatJPEG::CopyICCProfile() const {
  jpeg_saved_marker_ptr chunks[256] = {};
  int count = 0;
  for (jpeg_saved_marker_ptr m = mDecompress->marker_list; m; m = m->next) {
    if (m->marker != kAPP2 || m->data_length <= kICCHeader || std::memcmp(m->data, kICCSignature, sizeof(kICCSignature)) != 0)
      continue;
    const int sequence = m->data[kICCHeader - 2];
    const int total = m->data[kICCHeader - 1];
    if (total == 0 || (count != 0 && total != count) || sequence < 1 || sequence > total || chunks[sequence])
      return nullptr;
    count = total;
    chunks[sequence] = m;
  }
  if (count == 0) return nullptr;
  CFMutableDataRef joined = CFDataCreateMutable(nullptr, 0);
  for (int i = 1; joined && i <= count; ++i) {
    if (!chunks[i]) {
      CFRelease(joined);
      return nullptr;
    }
    CFDataAppendBytes(joined, chunks[i]->data + kICCHeader, static_cast<CFIndex>(chunks[i]->data_length - kICCHeader));
  }
  return joined;
}

// The first failure of the Photoshop resources and the EXIF block is the result; the
// caller only logs it.
int32_t CImageFormatJPEG::ReadMarkers(__ZRDoc* doc) {
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  const bool loadThumbnail = !(GetOptions() && ZRImageFormatOptionsGetSkipThumbnail(GetOptions()) == 1);
  if (CFDataRef icc = CopyICCProfile()) {
    const ZRColorProfileStandardProfile code = imageformat::SetProfileFromICC(doc, icc);
    if (code != 0 && meta) ZRMetaDataSetColorSpace(meta, code);
    mNoEmbeddedProfile = false;
    CFRelease(icc);
  }
  if (!meta) return 0;
  int32_t result = ReadPhotoshopResources(meta, loadThumbnail);
  // The EXIF block from its TIFF header on.
  if (CFDataRef exif = CopyMarkerData(kAPP1, kExifSignature, 2)) {
    const int32_t exifResult = ReadExif(doc, meta, exif, loadThumbnail);
    if (result == 0) result = exifResult;
    CFRelease(exif);
  }
  if (CFDataRef xmp = CopyMarkerData(kAPP1, kXMPSignature, 1)) {
    ZRMetaDataSetRawXMP(meta, xmp, kZRMetaDataParse);
    CFRelease(xmp);
  }
  return result;
}

// The IPTC block, its digest and XMP of the Photoshop resources; EXIF fields they carry
// are loaded through an EXIF block built from them.
int32_t CImageFormatJPEG::ReadPhotoshopResources(__ZRMetaData* meta, bool loadThumbnail) {
  CFDataRef resources = CopyMarkerData(kAPP13, kPhotoshopSignature, 1);
  if (!resources) return 0;
  __ZRDoc* blocks = nullptr;
  int32_t result = ZRImageFormatCreateDocFromPSDResource(CFDataGetBytePtr(resources),
                                                         static_cast<uint32_t>(CFDataGetLength(resources)), &blocks);
  __ZRMetaData* from = blocks ? ZRDocGetMetaData(blocks) : nullptr;
  if (result == 0 && from) {
    if (CFDataRef xmp = ZRMetaDataGetRawXMP(from)) result = ZRMetaDataSetRawXMP(meta, xmp, kZRMetaDataParse);
    // The digest the resources store, not the one computed for their IPTC block, which
    // replaces it in Global when the block comes after it.
    if (CFDataRef digest = ZRMetaDataGetStoredIptcDigest(from)) ZRMetaDataSetIptcDigest(meta, digest);
    if (CFDataRef iptc = ZRMetaDataGetRawIptc(from)) {
      if (ZRMetaDataSetRawIptc(meta, iptc, kZRMetaDataParse) != 0) {
        ZRLogUTF8("Failed to parse IPTC-IIM for %s Data size=%d.", LocationText().c_str(),
                  static_cast<int>(CFDataGetLength(iptc)));
      }
    }
    if (result == 0 && ZRMetaDataHasNameSpaceTags(from, kZRMetaDataNameSpaceEXIF)) {
      CFDataRef exif = nullptr;
      result = ZRMetaDataCreateExifData(from, kZRMetaDataKindExif, &exif);
      if (result == 0 && exif) result = ZRMetaDataLoadData(meta, exif, kZRMetaDataKindExif, loadThumbnail);
      if (exif) CFRelease(exif);
    }
  }
  if (blocks) ZRDocRelease(blocks);
  CFRelease(resources);
  return result;
}

std::string CImageFormatJPEG::LocationText() const {
  return GetFilePath() ? Utf8Text(CFURLGetString(GetFilePath())) : std::string("a stream");
}

int32_t CImageFormatJPEG::ReadExif(__ZRDoc* doc, __ZRMetaData* meta, CFDataRef exif, bool loadThumbnail) {
  int32_t result = ZRMetaDataLoadData(meta, exif, kZRMetaDataKindExif, loadThumbnail);
  if (result != 0) {
    ZRLogUTF8("Could not process the EXIF for %s.", LocationText().c_str());
    return result;
  }
  if (mExif) mExif->Release();
  mExif = new (std::nothrow) CExifFormat();
  if (!mExif || mExif->LoadFromData(exif) != 0) return 0;
  if (__ZRImage* thumbnail = ZRMetaDataGetThumbnail(meta)) ZRDocSetThumbnail(doc, thumbnail);
  __ZRColorProfile* profile = ZRDocGetColorProfile(doc);
  if (CFDataRef icc = ZRColorProfileGetICCData(profile)) {
    const ZRColorProfileStandardProfile code = imageformat::SetProfileFromICC(doc, icc);
    if (code != 0) ZRMetaDataSetColorSpace(meta, code);
    CFRelease(icc);
  } else if (ZRDocGetColorSpaceType(doc) == kZRColorSpaceRGB) {
    // Without a profile, the EXIF colour space names the picture's.
    CFStringRef name = mExif->GetColorProfileName();
    ZRColorProfileStandardProfile standard = 0;
    if (name && CFEqual(name, kZRColorProfileNameSRGB)) standard = kZRColorProfileSRGB;
    if (name && CFEqual(name, kZRColorProfileNameAdobeRGB1998)) standard = kZRColorProfileAdobeRGB1998;
    if (standard != 0) {
      if (__ZRColorProfile* made = ZRColorProfileCreateStandard(standard)) {
        ZRDocSetColorProfile(doc, made);
        ZRColorProfileRelease(made);
      }
      ZRMetaDataSetColorSpace(meta, standard);
    } else if (name && profile) {
      ZRColorProfileSetICCName(profile, name);
    }
  }
  if (ZRDocGetDensityX(doc) == 72.0) {
    ZRDocSetDensityUnit(doc, mExif->GetResUnit());
    ZRDocSetDensityX(doc, mExif->GetResX());
    ZRDocSetDensityY(doc, mExif->GetResY());
  }
  return 0;
}

int32_t CImageFormatJPEG::UpdateMetaData(__ZRDoc* doc) {
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (!meta) return 0;
  metabridge::SetDimensions(meta, ZRSize{static_cast<int32_t>(mDecompress->image_width),
                                         static_cast<int32_t>(mDecompress->image_height)});
  if (mDecompress->density_unit != 0) {
    const int32_t unit = mDecompress->density_unit == 3 ? 2 : mDecompress->density_unit;
    if (metabridge::SetResolutionUnit(meta, unit) != 0) {
      ZRLogUTF8("Error setting JPG resolution units. Value = %d.\n", static_cast<int>(mDecompress->density_unit));
      return 0;
    }
    metabridge::SetResolution(meta, mDecompress->X_density, mDecompress->Y_density);
  }
  uint32_t code = 0;
  const bool hasSpace = ZRMetaDataGetColorSpace(meta, &code) && code != 0;
  if (hasSpace || !mNoEmbeddedProfile) {
    if (!ZRColorProfileIsValid(ZRDocGetColorProfile(doc))) {
      __ZRColorProfile* profile = ZRColorProfileCreateStandard(hasSpace ? code : kZRColorProfileSRGB);
      if (!profile) profile = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
      if (profile) {
        ZRDocSetColorProfile(doc, profile);
        ZRColorProfileRelease(profile);
      }
    }
  } else {
    // Without a profile or a colour space, a camera's file name that begins with "_" marks
    // an Adobe RGB picture.
    const bool adobe = mFileName && CFStringHasPrefix(mFileName, CFSTR("_"));
    const ZRColorProfileStandardProfile standard = adobe ? kZRColorProfileAdobeRGB1998 : kZRColorProfileSRGB;
    ZRMetaDataSetColorSpace(meta, standard);
    if (__ZRColorProfile* profile = ZRColorProfileCreateStandard(standard)) {
      ZRDocSetColorProfile(doc, profile);
      ZRColorProfileRelease(profile);
    }
  }
  metabridge::SetCompressedBitsPerPixel(meta, 8);
  metabridge::SetBitsPerSample(meta, 8);
  return 0;
}

int32_t CImageFormatJPEG::CreateDoc(__ZRDoc*& doc) {
  doc = nullptr;
  if (!mStream) return kZRBadArgumentErr;
  __ZRImageFormatOptions* options = GetOptions();
  const ZRImageDataSourceType source = options ? ZRImageFormatOptionsGetDataSourceType(options) : kZRImageDataSourceTiled;
  const bool wantMetaData = !(options && ZRImageFormatOptionsGetNoMetaData(options));
  int64_t length = 0;
  int32_t result = ZRStreamGetLength2(mStream, length);
  if (result != 0) return result;
  if (length == 0) return -1;
  mStreamLength = length;
  doc = ZRDocCreate();
  if (!doc) return kZRAllocationErr;
  struct Finally {
    CImageFormatJPEG* self;
    ~Finally() { self->TearDownDecompress(); }
  } finally{this};
  result = SetUpDecompress();
  if (result != 0) return result;

  bool fastPreview = false;
  int32_t scale = 1;
  if (options) {
    const ZRSize wanted = ZRImageFormatOptionsGetRequestedPreviewSize(options);
    const int32_t types = ZRImageFormatOptionsGetPreviewTypes(options);
    if (wanted.width > 0 && wanted.height > 0) {
      scale = PreviewScaleDenominator(mDecompress->image_width, mDecompress->image_height, wanted.width, wanted.height);
      fastPreview = true;
    } else if ((types & 0x48) == 0x48 &&
               (mDecompress->image_width > kSmallThumbnailLimit || mDecompress->image_height > kSmallThumbnailLimit)) {
      return 0;
    } else if (types != 0) {
      fastPreview = true;
    }
  }
  result = StartDecompress(fastPreview, scale);
  if (result != 0) return result;

  const ZRRect rect{0, 0, static_cast<int32_t>(mDecompress->output_width), static_cast<int32_t>(mDecompress->output_height)};
  const ZRRect full{0, 0, static_cast<int32_t>(mDecompress->image_width), static_cast<int32_t>(mDecompress->image_height)};
  if (rect.width <= 0 || rect.height <= 0 || full.width > kZRDocMaxDimension || full.height > kZRDocMaxDimension)
    return kZRInvalidDataErr;
  const bool widen = options && ZRImageFormatOptionsGetLoad16Bit(options);
  const int32_t depth = widen ? 16 : 8;
  if (widen) ZRDocSetOptions(doc, static_cast<ZRDocOption>(2));
  const bool cmyk = mDecompress->out_color_space == JCS_CMYK;
  const ZRColorSpaceType space = cmyk ? kZRColorSpaceCMYK : kZRColorSpaceRGB;
  const int32_t components = cmyk ? 4 : 3;
  ZRDocSetImageFormat(doc, kZRImageFormatJPEG);
  ZRDocSetImageMode2(doc, space, depth);
  ZRDocSetOriginalDepth(doc, 8);
  ZRDocSetBounds(doc, full);
  ZRDocSetFilterRect(doc, rect);
  if (mDecompress->density_unit != 0) {
    ZRDocSetDensityUnit(doc, mDecompress->density_unit < 3 ? mDecompress->density_unit : 0);
    ZRDocSetDensityX(doc, mDecompress->X_density);
    ZRDocSetDensityY(doc, mDecompress->Y_density);
  }

  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (wantMetaData) {
    if (ReadMarkers(doc) != 0 && mFileName) {
      const std::string name = Utf8Text(mFileName);
      ZRLogUTF8("Error read jpeg markers for %s", name.c_str());
    }
    result = ReconcileMetaData(doc);
    if (result != 0) {
      ZRLogUTF8("JPEG metadata reconciliation failed: (%d).\n", result);
      return result;
    }
    __ZRColorProfile* profile = ZRDocGetColorProfile(doc);
    if (meta && ZRColorProfileIsValid(profile) && ZRColorProfileGetStandard(profile) == kZRColorProfileOther)
      ZRMetaDataSetColorSpace(meta, kZRColorProfileOther);
  }
  UpdateMetaData(doc);

  int32_t orientation = 1;
  if (meta) metabridge::GetOrientation(meta, orientation);
  if (options && ZRImageFormatOptionsGetOrientation(options) != 0) orientation = ZRImageFormatOptionsGetOrientation(options);
  mOrientation = orientation;
  result = OrientThumbnail(doc, mOrientation);
  if (result != 0) return result;
  OrientDimensions(doc, mOrientation);
  if (options && ZRImageFormatOptionsGetMetaDataOnly(options)) return 0;

  // A file of several scans keeps the coefficients of its whole picture: when they pass
  // what the decoder may take, libjpeg refuses it once it starts, so the image it would
  // fill is never made (a store in memory would take it all at once).
  if (!CoefficientsFit()) {
    SetLastErrorText("JPEG: its scans declare more blocks than its bytes can hold");
    return kZRInvalidDataErr;
  }
  const bool addAlpha = options && ZRImageFormatOptionsGetAddTransparency(options);
  CFStringRef name = mFileName ? static_cast<CFStringRef>(CFRetain(mFileName)) : CFSTR("");
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, rect, true, addAlpha ? 1 : 0, 0, -1);
  CFRelease(name);
  if (!layer) return kZRAllocationErr;
  const int32_t planes = components + (addAlpha ? 1 : 0);
  __ZRImage* image = nullptr;
  const ZRRect filled{rect.x, rect.y, rect.width, static_cast<int32_t>(RowsTheBytesCanFill())};
  result = ZRImageCreateWithParams2(filled, depth, planes, space, addAlpha ? 1 : 0, source, &image);
  if (result != 0) return result;
  ZRLayerSetImage(layer, image);
  ZRImageRelease(image);
  if (addAlpha) ZRDocSetImagePlanes(doc, planes);
  try {
    mRow.assign(static_cast<size_t>(rect.width) * planes * static_cast<size_t>(kBandRows), 0);
    mRowPointers.assign(static_cast<size_t>(kBandRows), nullptr);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  __ZRProgress* progress = GetProgress();
  result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, rect.height);
  if (result != 0) return result;
  int32_t decoded = 0;
  result = DecodeRows(image, components, addAlpha, depth == 16 ? ZRImageIOFlags{kZRImageIOWrite8Into16} : 0, decoded);
  if (result != 0) return result;
  if (DataEndedEarly() || decoded < rect.height) {
    // Shown as what it is: the rows the data gave, never a plain success.
    if (decoded <= 0) return kZRInvalidDataErr;
    if (decoded < rect.height && (result = KeepDecodedRows(doc, layer, decoded)) != 0) return result;
    ZRDocSetStatus(doc, 1);
    ZRLogUTF8("JPEG %s ends early: %d of its %d rows were read.", LocationText().c_str(), static_cast<int>(decoded),
              static_cast<int>(rect.height));
  }
  result = ZRProgressDoProgressEndStage(progress);
  if (result != 0) return result;
  return OrientImage(doc, mOrientation, source);
}

int32_t CImageFormatJPEG::ExtractExifFromJPEG(__ZRStream* stream, CFDataRef& exif) {
  exif = nullptr;
  CImageFormatJPEG reader;
  int32_t result = reader.Open(stream);
  if (result == 0) result = reader.SetUpDecompress();
  if (result != 0) return -1;
  exif = reader.CopyMarkerData(kAPP1, kExifSignature, 2);
  return 0;
}

// ---- Writing --------------------------------------------------------------------------------

int32_t CImageFormatJPEG::SetUpCompress(int32_t width, int32_t height, int32_t components, J_COLOR_SPACE space,
                                        int32_t quality, __ZRDoc* doc) {
  TearDownCompress();
  mCompress = static_cast<jpeg_compress_struct*>(std::calloc(1, sizeof(jpeg_compress_struct)));
  if (!mCompress) return kZRAllocationErr;
  mCompress->err = &mError;
  mCompress->client_data = this;
  if (setjmp(mJump)) return LibraryResult();
  jpeg_create_compress(mCompress);
  mDataSrc.AttachDestination(mCompress, mStream);
  mCompress->image_width = static_cast<JDIMENSION>(width);
  mCompress->image_height = static_cast<JDIMENSION>(height);
  mCompress->input_components = components;
  mCompress->in_color_space = space;
  jpeg_set_defaults(mCompress);
  jpeg_set_quality(mCompress, quality, TRUE);
  if (space == JCS_CMYK) jpeg_set_colorspace(mCompress, JCS_YCCK);
  // At the high qualities the colour keeps its full resolution: halving it costs more than
  // the quality setting gives back at colour edges.
  if (quality >= kFullChromaQuality) {
    for (int i = 0; i < mCompress->num_components; ++i) {
      mCompress->comp_info[i].h_samp_factor = 1;
      mCompress->comp_info[i].v_samp_factor = 1;
    }
  }
  const int32_t unit = ZRDocGetDensityUnit(doc);
  mCompress->density_unit = static_cast<UINT8>(unit >= 0 && unit <= 2 ? unit : 0);
  mCompress->X_density = static_cast<UINT16>(std::clamp(ZRDocGetDensityX(doc), 0.0, 65535.0));
  mCompress->Y_density = static_cast<UINT16>(std::clamp(ZRDocGetDensityY(doc), 0.0, 65535.0));
  jpeg_start_compress(mCompress, TRUE);
  return 0;
}

int32_t CImageFormatJPEG::WriteMarker(int marker, const char* signature, CFDataRef data, bool chunked, bool mayCut) {
  if (!signature) return -1;
  if (!data || CFDataGetLength(data) == 0) return 0;
  const size_t signatureLength = std::strlen(signature);
  const size_t most = 65501 - signatureLength;
  const UInt8* bytes = CFDataGetBytePtr(data);
  size_t length = static_cast<size_t>(CFDataGetLength(data));
  // "Exif" is followed by two zero bytes, every other signature by one.
  const size_t pad = std::strcmp(signature, kExifSignature) == 0 ? 2 : 1;
  size_t pieces = 1;
  if (chunked) {
    pieces = (length + most - 1) / most;
    if (pieces > 255) return kZRBlockTooLongErr;  // the chunk counters are single bytes
  } else if (length >= 65505) {
    if (!mayCut) return kZRBlockTooLongErr;
    length = most;
  }
  std::vector<JOCTET> segment;
  try {
    segment.reserve(signatureLength + 3 + std::min(length, most + 3));
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  if (setjmp(mJump)) return LibraryResult();
  for (size_t i = 0; i < pieces; ++i) {
    segment.assign(signature, signature + signatureLength);
    segment.push_back(0);
    const size_t start = chunked ? i * most : 0;
    const size_t count = chunked ? std::min(most, length - start) : length;
    if (chunked) {
      segment.push_back(static_cast<JOCTET>(i + 1));
      segment.push_back(static_cast<JOCTET>(pieces));
    } else if (pad == 2) {
      segment.push_back(0);
    }
    segment.insert(segment.end(), bytes + start, bytes + start + count);
    jpeg_write_marker(mCompress, marker, segment.data(), static_cast<unsigned int>(segment.size()));
  }
  return 0;
}

int32_t CImageFormatJPEG::WriteMarkers(__ZRDoc* doc, J_COLOR_SPACE space) {
  int32_t result = 0;
  if (CFDataRef icc = ZRColorProfileGetICCData(ZRDocGetColorProfile(doc))) {
    result = WriteMarker(kAPP2, kICCSignature, icc, true, false);
    CFRelease(icc);
  }
  if (result != 0) return result;
  bool wroteResources = false;
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  __ZRImageFormatOptions* options = GetOptions();
  const bool writeMetaData = meta && !(options && ZRImageFormatOptionsGetNoMetaData(options));
  if (writeMetaData) {
    if (!(options && ZRImageFormatOptionsGetSkipThumbnail(options) == 1)) {
      __ZRImage* thumbnail = nullptr;
      result = ZRImageFormatCreateThumbnailFromImage(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)), 160, 120, &thumbnail);
      if (result != 0) return result;
      ZRMetaDataSetThumbnail(meta, thumbnail);
      ZRImageRelease(thumbnail);
    }
    CFDataRef exif = nullptr;
    result = ZRMetaDataCreateExifData(meta, kZRMetaDataKindExif, &exif);
    // The block comes with its "Exif" header, which the marker writes itself.
    if (result == 0 && exif && CFDataGetLength(exif) > 6) {
      CFDataRef body = CFDataCreate(nullptr, CFDataGetBytePtr(exif) + 6, CFDataGetLength(exif) - 6);
      result = body ? WriteMarker(kAPP1, kExifSignature, body, false, false) : kZRAllocationErr;
      if (body) CFRelease(body);
    }
    if (exif) CFRelease(exif);
    if (result != 0) return result;
    // A packet too long for one segment is left out whole rather than cut mid-packet.
    CFDataRef xmp = nullptr;
    if (ZRMetaDataGetXMP(meta, &xmp, 0) == 0 && xmp) {
      result = WriteMarker(kAPP1, kXMPSignature, xmp, false, false);
      if (result == kZRBlockTooLongErr) {
        ZRLogUTF8("XMP packet of %ld bytes is too long for one JPEG marker and was left out.\n",
                  static_cast<long>(CFDataGetLength(xmp)));
        result = 0;
      }
    }
    if (xmp) CFRelease(xmp);
    if (result != 0) return result;
    if (CFDataRef iptc = ZRMetaDataGetIptcCopy(meta, false)) {
      CFRelease(iptc);
      CFDataRef resources = nullptr;
      result = ZRImageFormatCreatePSDResource(doc, 0x10, &resources);
      if (result == 0) result = WriteMarker(kAPP13, kPhotoshopSignature, resources, false, false);
      wroteResources = result == 0 && resources;
      if (resources) CFRelease(resources);
      if (result != 0) return result;
    }
  }
  if (space == JCS_CMYK && !wroteResources) {
    // A CMYK file always carries an image-resource segment; without IPTC it holds one
    // empty block (id 0, no name, no data).
    static const JOCTET kEmptyResources[26] = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0',
                                               0,   '8', 'B', 'I', 'M', 0,   0,   0,   0,   0,   0,   0,   0};
    if (setjmp(mJump)) return LibraryResult();
    jpeg_write_marker(mCompress, kAPP13, kEmptyResources, sizeof(kEmptyResources));
  }
  return 0;
}

int32_t CImageFormatJPEG::EncodeRows(__ZRImage* image, int32_t components, ZRImageIOFlags flags) {
  const ZRRect bounds = ZRImageGetBounds(image);
  __ZRProgress* progress = GetProgress();
  if (setjmp(mJump)) return LibraryResult();
  for (int32_t y = 0; y < bounds.height; ++y) {
    // The colour planes only: an alpha plane after them stays in the image.
    int32_t result = ZRImageRead2(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, components - 1,
                                  mRow.data(), 0, flags);
    if (result != 0) return result;
    JSAMPROW row = mRow.data();
    jpeg_write_scanlines(mCompress, &row, 1);
    result = ZRProgressDoProgressUpdateStage(progress, static_cast<int32_t>(mCompress->next_scanline));
    if (result != 0) return result;
  }
  return 0;
}

int32_t CImageFormatJPEG::FinishCompress() {
  if (setjmp(mJump)) return LibraryResult();
  jpeg_finish_compress(mCompress);
  return 0;
}

void CImageFormatJPEG::TearDownCompress() {
  if (!mCompress) return;
  jpeg_destroy_compress(mCompress);
  std::free(mCompress);
  mCompress = nullptr;
}

int32_t CImageFormatJPEG::SaveDoc(__ZRDoc* doc) {
  if (!mStream || !doc) return kZRBadArgumentErr;
  const int32_t quality = GetOptions() ? ZRImageFormatOptionsGetJpegQuality(GetOptions()) : 100;
  __ZRLayer* layer = ZRDocGetLayerCount(doc) > 0 ? ZRDocGetLayerAtIndex(doc, 0) : nullptr;
  __ZRImage* image = layer ? ZRLayerGetImage(layer) : nullptr;
  if (!image) return kZRNotFoundErr;
  int32_t result = SyncMetaDataForWrite(doc, true);
  if (result != 0) return result;
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (planes <= 2) {
    ZR_LOG_EVENT(kZRUnsupportedDepthAppErr);
    return kZRUnsupportedDepthAppErr;
  }
  const int32_t components = planes - (ZRImageGetTransparency(image) > 0 ? 1 : 0);
  J_COLOR_SPACE space = JCS_UNKNOWN;
  switch (ZRDocGetColorSpaceType(doc)) {
    case kZRColorSpaceGray: space = JCS_GRAYSCALE; break;
    case kZRColorSpaceRGB: space = JCS_RGB; break;
    case kZRColorSpaceCMYK: space = JCS_CMYK; break;
    default: break;
  }
  // The encoder reads exactly the colour samples of its colour space from each row.
  const bool matches = (space == JCS_RGB && components == 3) || (space == JCS_CMYK && components == 4) ||
                       (space == JCS_GRAYSCALE && components == 1) || (space == JCS_UNKNOWN && components <= 4);
  if (!matches) return kZRUnsupportedKindErr;
  const int32_t depth = ZRImageGetDepth(image);
  if (depth != 8 && depth != 16) return kZRUnsupportedDepthErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  try {
    mRow.assign(static_cast<size_t>(bounds.width) * components, 0);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  struct Finally {
    CImageFormatJPEG* self;
    ~Finally() { self->TearDownCompress(); }
  } finally{this};
  result = SetUpCompress(bounds.width, bounds.height, components, space, quality, doc);
  if (result == 0) result = WriteMarkers(doc, space);
  __ZRProgress* progress = GetProgress();
  if (result == 0) result = ZRProgressDoProgressBeginStage(progress, 0, nullptr, bounds.height);
  if (result == 0) result = EncodeRows(image, components, depth == 16 ? ZRImageIOFlags{kZRImageIORead16As8} : 0);
  if (result == 0) result = FinishCompress();
  if (result == 0) result = ZRProgressDoProgressEndStage(progress);
  // Asking for the length pushes buffered bytes out, so a full disk shows here.
  int64_t length = 0;
  if (result == 0) result = ZRStreamGetLength2(mStream, length);
  return result;
}

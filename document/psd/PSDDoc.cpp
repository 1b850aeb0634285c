/*
 * Runs the reading and writing of a whole PSD or PSB document and handles the file header itself.
 * Read takes the sections in file order, since each continues where the stream stands, and the
 * header fills the version, size, depth and mode that later steps use. Write first has
 * PrepareWrite derive those fields from the document, then writes the sections in the same order.
 * Results are integers with 0 for success, and the first failure ends the work, except for a
 * merged image that is only an extra.
 */
#include "PSDDoc.h"

#include "MetaDataBridge.h"
#include "PSDSupport.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

namespace {

// Logs the refusal and returns -1, the result for header values and colour tables that are not
// read.
int32_t Refused() {
  ZR_LOG_EVENT(-1);
  return -1;
}

ZRColorSpaceType ColorSpaceOfMode(int32_t mode) {
  switch (mode) {
    case psd::kModeBitmap: return 4;
    case psd::kModeGrayscale: return kZRColorSpaceGray;
    case psd::kModeIndexed: return 5;
    case psd::kModeRGB: return kZRColorSpaceRGB;
    case psd::kModeCMYK: return kZRColorSpaceCMYK;
    case psd::kModeMultichannel: return 6;
    case psd::kModeDuotone: return 7;
    case psd::kModeLab: return 8;
    default: return 0;
  }
}

}  // namespace

PSDDoc::PSDDoc() : mAlphaNames(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks)) {}

PSDDoc::~PSDDoc() {
  for (PSDLayerRec* record : mLayers) record->Release();
  if (mDoc) ZRDocRelease(mDoc);
  if (mProgress) ZRProgressRelease(mProgress);
  if (mOptions) ZRImageFormatOptionsRelease(mOptions);
  if (mCompositeImage) ZRImageRelease(mCompositeImage);
  if (mAlphaNames) CFRelease(mAlphaNames);
}

void PSDDoc::SetDoc(__ZRDoc* doc) {
  // Retaining the new document before releasing the old one keeps it alive when both are the same;
  // the two setters below use the same order.
  if (doc) ZRDocRetain(doc);
  if (mDoc) ZRDocRelease(mDoc);
  mDoc = doc;
}

void PSDDoc::SetProgress(__ZRProgress* progress) {
  if (progress) ZRProgressRetain(progress);
  if (mProgress) ZRProgressRelease(mProgress);
  mProgress = progress;
}

void PSDDoc::SetOptions(__ZRImageFormatOptions* options) {
  if (options) ZRImageFormatOptionsRetain(options);
  if (mOptions) ZRImageFormatOptionsRelease(mOptions);
  mOptions = options;
}

void PSDDoc::AddLayer(PSDLayerRec* record) {
  record->AddRef();
  mLayers.push_back(record);
}

PSDLayerRec* PSDDoc::GetLayerWithUniqueID(CFStringRef uniqueID) const {
  // Searches in file order: of records sharing an id the first added is returned, and records
  // without an id are passed over.
  if (!uniqueID) return nullptr;
  for (PSDLayerRec* record : mLayers)
    if (record->GetUniqueID() && CFStringCompare(record->GetUniqueID(), uniqueID, 0) == kCFCompareEqualTo) return record;
  return nullptr;
}

// Judges by count alone: a channel beyond the mode's colours is taken as transparency, so RGB with
// 4 channels has it and with 3 does not. Other modes give false. CalcBaseImageChannels relies on
// this only when there are no alpha names.
bool PSDDoc::GetHasTransparency() const {
  return (mColorMode == psd::kModeRGB && mChannelCount >= 4) || (mColorMode == psd::kModeCMYK && mChannelCount >= 5) ||
         (mColorMode == psd::kModeGrayscale && mChannelCount >= 2);
}

bool PSDDoc::SkipMetaData() const {
  // The answer depends on mColorMode, so the header must be read or the write prepared before this
  // is asked.
  return (mOptions && ZRImageFormatOptionsGetNoMetaData(mOptions)) || mColorMode == psd::kModeCMYK;
}

int32_t PSDDoc::ReadHeader(__ZRStream* stream) {
  uint16_t version = 0, channels = 0, depth = 0, mode = 0;
  uint32_t rows = 0, columns = 0;
  uint8_t reserved[6];
  int32_t result = ZRStreamReadUInt32(stream, mSignature);
  if (result == 0) result = ZRStreamReadUInt16(stream, version);
  size_t got = 0;
  if (result == 0) result = ZRStreamRead(stream, reserved, sizeof(reserved), &got);
  if (result == 0 && got != sizeof(reserved)) result = kZRStreamEndOfDataErr;
  if (result == 0) result = ZRStreamReadUInt16(stream, channels);
  if (result == 0) result = ZRStreamReadUInt32(stream, rows);
  if (result == 0) result = ZRStreamReadUInt32(stream, columns);
  if (result == 0) result = ZRStreamReadUInt16(stream, depth);
  if (result == 0) result = ZRStreamReadUInt16(stream, mode);
  if (result != 0) return result;

  if (mSignature != psd::kTagSignature) return Refused();
  if (version != psd::kVersionPSD && version != psd::kVersionPSB) return Refused();
  mVersion = version;
  // Signed 64-bit, so the unsigned rows and columns compare at full width: 4294967295 is refused
  // here and never reaches the casts to int32_t below.
  const int64_t maxSide = version == psd::kVersionPSB ? psd::kMaxPSBDimension : psd::kMaxPSDDimension;
  if (channels < 1 || channels > psd::kMaxChannels) return Refused();
  if (rows < 1 || columns < 1 || rows > maxSide || columns > maxSide) return Refused();
  // 1-bit and 32-bit files are not read.
  if (depth != 8 && depth != 16) return Refused();
  mChannelCount = channels;
  mDepth = depth;
  mWorkingDepth = depth;
  mColorMode = mode;

  if (mOptions && depth == 16 && ZRImageFormatOptionsGetLoad15Bit(mOptions)) ZRDocSetOptions(mDoc, kZRDocOption15Bit);
  // An 8-bit file loaded at 16 bits keeps mDepth 8 for the samples in the file, while
  // mWorkingDepth becomes 16 for the images; mPromote is handed to the pixel storage that reads
  // one into the other.
  if (mOptions && depth == 8 && ZRImageFormatOptionsGetLoad16Bit(mOptions)) {
    ZRDocSetOptions(mDoc, kZRDocOptionHandledAt16Bit);
    mWorkingDepth = 16;
    mPromote = true;
  }
  __ZRMetaData* meta = ZRDocGetMetaData(mDoc);
  if (meta) {
    metabridge::SetBitsPerSample(meta, depth);
    metabridge::SetSamplesPerPixel(meta, channels);
  }
  ZRDocSetImageFormat(mDoc, version == psd::kVersionPSB ? kZRImageFormatPSB : kZRImageFormatPSD);
  mRect = ZRRect{0, 0, static_cast<int32_t>(columns), static_cast<int32_t>(rows)};
  ZRSize stored{0, 0};
  if (meta && !metabridge::GetDimensions(meta, stored)) metabridge::SetDimensions(meta, ZRSize{mRect.width, mRect.height});
  ZRDocSetBounds(mDoc, mRect);
  ZRDocSetFilterRect(mDoc, mRect);
  ZRDocSetImageMode2(mDoc, ColorSpaceOfMode(mode), mWorkingDepth);
  // The document model has no mode for this depth in this colour mode (32-bit grey or
  // CMYK): its layers could not hold the file's samples.
  if (ZRDocGetDepth(mDoc) != mWorkingDepth) return Refused();
  ZRDocSetOriginalDepth(mDoc, depth);
  ZRDocSetImagePlanes(mDoc, channels);
  return 0;
}

// A valid profile already in the document is kept, which is why this runs after the resources.
// Otherwise the metadata's colour space picks a standard profile, with sRGB when that is missing,
// 0, kZRColorProfileOther or cannot be created. The code tried last goes back into the metadata.
void PSDDoc::SetDefaultProfile() {
  if (ZRColorProfileIsValid(ZRDocGetColorProfile(mDoc))) return;
  __ZRMetaData* meta = ZRDocGetMetaData(mDoc);
  uint32_t code = 0;
  if (!meta || !ZRMetaDataGetColorSpace(meta, &code) || code == 0 || code == kZRColorProfileOther)
    code = kZRColorProfileSRGB;
  __ZRColorProfile* profile = ZRColorProfileCreateStandard(code);
  if (!profile) {
    code = kZRColorProfileSRGB;
    profile = ZRColorProfileCreateStandard(code);
  }
  if (profile) {
    ZRDocSetColorProfile(mDoc, profile);
    ZRColorProfileRelease(profile);
  }
  if (meta) ZRMetaDataSetColorSpace(meta, code);
}

int32_t PSDDoc::Read(__ZRStream* stream, bool reconcile) {
  ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
  int32_t result = ZRStreamGetLength2(stream, mStreamLength);
  if (result != 0) return result;
  if (!mDoc) return kZRBadArgumentErr;
  if ((result = ReadHeader(stream)) != 0) return result;

  uint32_t colorModeLength = 0;
  if ((result = ZRStreamReadUInt32(stream, colorModeLength)) != 0) return result;
  // Indexed and duotone files with a colour table are not read.
  if (colorModeLength != 0) return Refused();
  if ((result = ReadResourceBlocks(stream, 0)) != 0) return result;
  if (reconcile && ZRDocGetMetaData(mDoc) && (result = metabridge::Reconcile(ZRDocGetMetaData(mDoc))) != 0) return result;
  SetDefaultProfile();
  // Alpha channels beyond colour and transparency have no place in the document: such a
  // file opens as its composite.
  bool hasTransparency = false;
  // With 5 channels and the alpha names Transparency and Alpha 1, the base is 5 - 2 + 1 = 4; that
  // differs from 5, so the status becomes 1.
  if (CalcBaseImageChannels(hasTransparency) != mChannelCount) ZRDocSetStatus(mDoc, 1);

  bool alwaysComposite = false;
  bool mergedImage = false;
  if (mOptions) {
    mCompositeOnly = ZRImageFormatOptionsGetCompositeOnly(mOptions) != 0;
    alwaysComposite = ZRImageFormatOptionsGetAlwaysLoadComposite(mOptions) != 0;
    mergedImage = ZRImageFormatOptionsGetLoadMergedImage(mOptions) != 0;
    // The image data comes last in the file, so a wish for the composite overrides stopping after
    // the metadata.
    if (ZRImageFormatOptionsGetMetaDataOnly(mOptions) && !alwaysComposite) return 0;
  }
  if ((result = ReadLayerAndMaskInfo(stream)) != 0) return result;
  // In these cases the composite is required, so failing to read it fails the whole read.
  if (alwaysComposite || mCompositeOnly || ZRDocGetLayerCount(mDoc) == 0 || ZRDocGetStatus(mDoc) != 2) {
    if ((result = ReadComposite(stream)) != 0) return result;
  } else if (mergedImage && mMergedImageHeld) {
    // The merged picture beside the layers is a help, not the file: one that cannot be
    // read leaves the layers for the caller to composite.
    result = ReadComposite(stream);
    // A cancel still ends the read and is not taken for an unreadable picture.
    if (result == kUserCancelledErr) return result;
    if (result != 0) {
      ZRLogWithParams(1, CFSTR("ZRDocument"), result, CFSTR("PSDDoc::Read() merged image left out "));
      ZRDocSetCompositeImage(mDoc, nullptr);
    }
  }
  // A target already set is kept; otherwise the top layer, index 0, becomes it.
  if (ZRDocGetLayerCount(mDoc) > 0 && !ZRDocGetTargetLayer(mDoc))
    ZRDocSetTargetLayer(mDoc, ZRDocGetLayerAtIndex(mDoc, 0));
  return 0;
}

// Depends on PrepareWrite for the version, channel count, size and depth. Height goes before
// width, matching the rows and columns of ReadHeader.
int32_t PSDDoc::WriteHeader(__ZRStream* stream) {
  const ZRColorSpaceType space = ZRDocGetColorSpaceType(mDoc);
  // Grey documents are written as greyscale files: an RGB header over one channel would
  // not be a file any reader takes.
  mColorMode = space == kZRColorSpaceCMYK ? psd::kModeCMYK : space == kZRColorSpaceGray ? psd::kModeGrayscale : psd::kModeRGB;
  const uint8_t reserved[6] = {};
  int32_t result = ZRStreamWriteUInt32(stream, psd::kTagSignature);
  if (result == 0) result = ZRStreamWriteUInt16(stream, static_cast<uint16_t>(mVersion));
  if (result == 0) result = ZRStreamWrite(stream, reserved, sizeof(reserved));
  if (result == 0) result = ZRStreamWriteUInt16(stream, static_cast<uint16_t>(mChannelCount));
  if (result == 0) result = ZRStreamWriteUInt32(stream, static_cast<uint32_t>(mRect.height));
  if (result == 0) result = ZRStreamWriteUInt32(stream, static_cast<uint32_t>(mRect.width));
  if (result == 0) result = ZRStreamWriteUInt16(stream, static_cast<uint16_t>(mDepth));
  if (result == 0) result = ZRStreamWriteUInt16(stream, static_cast<uint16_t>(mColorMode));
  return result;
}

int32_t PSDDoc::Write(__ZRStream* stream, ZRImageFormatType type) {
  if (!mDoc) return kZRBadArgumentErr;
  ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
  // Comes before the first write because it can refuse the document for its depth, size or channel
  // count, and then no byte has been written.
  int32_t result = PrepareWrite(type);
  if (result == 0) result = WriteHeader(stream);
  // A zero length means no colour table follows, the only form Read accepts.
  if (result == 0) result = ZRStreamWriteUInt32(stream, 0);  // colour mode data
  if (result == 0) result = WriteResources(stream);
  if (result == 0) result = WriteLayerAndMaskInfo(stream);
  if (result == 0) result = WriteComposite(stream);
  return result;
}

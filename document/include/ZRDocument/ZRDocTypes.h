// The value types and opaque handles of the document library's interface. Every handle is
// the model object itself (a CBaseCore object); callers never see the classes' insides.
#pragma once

#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

class CImageDoc;
typedef CImageDoc __ZRDoc;
class CImageLayer;
typedef CImageLayer __ZRLayer;
class CImageMask;
typedef CImageMask __ZRMask;
class CImageAlpha;
class CImageSelection;
class CImageChannel;
class CImageLayerSmartItem;
typedef CImageLayerSmartItem __ZRLayerSmartItem;
class CImageLayerSmartInfo;
typedef CImageLayerSmartInfo __ZRLayerSmartInfo;
class SmartRSRC;
typedef SmartRSRC __ZRSmartRSRC;
class SmartRSRCLayer;
typedef SmartRSRCLayer __ZRSmartRSRCLayer;
class SmartRSRCItem;
typedef SmartRSRCItem __ZRSmartRSRCItem;
class CImageDocRawData;
class MetaData;
typedef MetaData __ZRMetaData;

// The raw engine's record of decoded raw data. Its layout belongs to the engine; the
// document library reads only the fields its raw-development data names.
struct ZRLumexData;

// What a channel holds.
typedef int32_t ZRChannelType;
enum : ZRChannelType {
  kZRChannelTypeColor = 1,
  kZRChannelTypeAlpha = 2,
  kZRChannelTypeLayerMask = 3,
  kZRChannelTypeTransparency = 4,
};

// The kinds of channel group a document hands out (ZRDocGetImage and its siblings), also
// stamped on the images of masks. ZRImageType itself is the image store's.
enum : ZRImageType {
  kZRImageTypeLayer = 1,
  kZRImageTypeSelection = 2,
  kZRImageTypeNewSelection = 3,
  kZRImageTypeAlphaGroup = 4,
  kZRImageTypeLayerMask = 5,
  kZRImageTypeInvertedLayerMask = 6,
};

// A layer's blend mode: the four-character key of the PSD format read as a big-endian
// number ("norm", "mul ", "scrn" ...). Layers store any value.
typedef int32_t ZRBlendMode;
enum : ZRBlendMode {
  kZRBlendModeNormal = 0x6E6F726D,  // "norm"
};

// Document options.
typedef int32_t ZRDocOption;
enum : ZRDocOption {
  kZRDocOption15Bit = 1,          // 16-bit samples hold the 15-bit range 0 .. 32768
  kZRDocOptionHandledAt16Bit = 2, // the document is handled at 16 bits per channel
};

// The file format a document was read from or is to be written as.
typedef int32_t ZRImageFormatType;
enum : ZRImageFormatType {
  kZRImageFormatNone = 0,
  kZRImageFormatJPEG = 2,
  kZRImageFormatTIFF = 3,
  kZRImageFormatPSD = 4,
  kZRImageFormatRaw = 5,
  kZRImageFormatJPEG2000 = 6,
  kZRImageFormatPSB = 7,
  kZRImageFormatPNG = 8,
  kZRImageFormatDNG = 9,
};

// Density units of documents.
enum : int32_t {
  kZRDocDensityUnitNone = 0,
  kZRDocDensityUnitInch = 1,
  kZRDocDensityUnitCentimetre = 2,
};

// The largest width or height a document, group or channel may have: the PSB format's
// limit. Records that cross from another process are refused beyond it.
constexpr int32_t kZRDocMaxDimension = 300000;

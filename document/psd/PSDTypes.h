// The constants of the PSD (version 1) and PSB (version 2) file format as this program
// reads and writes it, and the limits every count from a file is held to.
#pragma once

#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

namespace psd {

constexpr uint32_t FourCC(const char (&code)[5]) { return ZRFourCharCode(code); }

constexpr uint32_t kTagSignature = FourCC("8BPS");       // file header
constexpr uint32_t kTagBlockSignature = FourCC("8BIM");  // resources, blend data, tagged blocks
constexpr uint32_t kTagBlockSignature64 = FourCC("8B64");
constexpr uint32_t kTagUnicodeString = FourCC("luni");
constexpr uint32_t kTagLayer16 = FourCC("Lr16");
constexpr uint32_t kTagSmartItems = FourCC("mvSo");
constexpr uint32_t kTagSmartPixels = FourCC("mvSp");
constexpr uint32_t kBlendNormal = FourCC("norm");

typedef int32_t PSDVersionType;
enum : PSDVersionType { kVersionPSD = 1, kVersionPSB = 2 };

typedef int16_t PSDCompressionType;
enum : PSDCompressionType {
  kCompressionRaw = 0,
  kCompressionRLE = 1,
  kCompressionZip = 2,
  kCompressionZipPrediction = 3,
};

typedef int16_t PSDColorModeType;
enum : PSDColorModeType {
  kModeBitmap = 0,
  kModeGrayscale = 1,
  kModeIndexed = 2,
  kModeRGB = 3,
  kModeCMYK = 4,
  kModeMultichannel = 7,
  kModeDuotone = 8,
  kModeLab = 9,
};

// Image resources this program knows.
enum : int16_t {
  kRsrcIDResolution = 1005,
  kRsrcIDTargetLayerIndex = 1024,
  kRsrcIDIptc = 1028,
  kRsrcIDThumbnail = 1036,
  kRsrcIDICCProfile = 1039,
  kRsrcIDAlphaNamesUnicode = 1045,
  kRsrcIDVersionInfo = 1057,
  kRsrcIDExif = 1058,
  kRsrcIDXMP = 1060,
  kRsrcIDIptcDigest = 1061,
  kRsrcIDClippingPathName = 2999,
  kRsrcIDSmart = 0x6969,
};

// Metadata resource mask bits.
enum : uint32_t {
  kMetaMaskAll = 0x01,
  kMetaMaskThumbnail = 0x02,
  kMetaMaskExif = 0x04,
  kMetaMaskXMP = 0x08,
  kMetaMaskIptc = 0x10,
  kMetaMaskIptcDigest = 0x20,
};

// Limits of the format.
constexpr int32_t kMaxChannels = 56;
constexpr int64_t kMaxPSDDimension = 30000;
constexpr int64_t kMaxPSBDimension = 300000;
// The farthest a layer's or mask's edge may lie from the origin: where the document model
// keeps positions.
constexpr int32_t kMaxPosition = 1 << 30;
// The longest Unicode string read (names, alpha channel names, unique ids).
constexpr uint32_t kMaxUnicodeUnits = 1024;
// The smallest layer record: bounds, channel count, blend signature and key, opacity,
// clipping, flags, filler and the extra-data length.
constexpr int64_t kMinLayerRecordBytes = 34;
// Deflate never expands more than about 1032 to 1: a plane larger than that many times its
// compressed data cannot be in the data (a hostile size, refused before any work).
constexpr int64_t kMaxZipRatio = 1032;
// PackBits turns 2 bytes into at most 128.
constexpr int64_t kMaxRLERatio = 64;

// Layer flag bits.
enum : uint8_t {
  kLayerFlagHidden = 0x02,
  kLayerFlagBit4Valid = 0x08,
  kLayerFlagIrrelevant = 0x10,
};

// The progress stages of reading and writing.
enum : int32_t { kStageLayers = 3, kStageComposite = 4 };

}  // namespace psd

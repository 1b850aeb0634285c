#pragma once
// The colour family of a frame and the labels of its generic components (alpha, masks):
// every panel and screen of the frame uses it. A frame has gScreenCounts[code] colour
// screens plus one screen per label.
#include <ResizeEngine/ColorFormats.h>

#include <cstdint>

class DataBuffer;

constexpr unsigned kMaxImageComponents = 24;
constexpr unsigned kNumColorSpaceCodes = 11;
extern const uint8_t gScreenCounts[kNumColorSpaceCodes];

class KWAVColorSpace {
 public:
  KWAVColorSpace() = default;
  KWAVColorSpace(uint8_t code, uint8_t labelCount);
  KWAVColorSpace(EImageColorFormat format, uint8_t labelCount);
  KWAVColorSpace(const KWAVColorSpace& other) { *this = other; }
  ~KWAVColorSpace();

  // Copies code, count and lengths, and refers to the other's label bytes without owning them.
  KWAVColorSpace& operator=(const KWAVColorSpace& other);
  // Code, count or a label length differ; label bytes are not compared.
  bool operator!=(const KWAVColorSpace& other) const;
  bool operator==(const KWAVColorSpace& other) const { return !(*this != other); }

  static uint8_t ColorFormatToSpace(EImageColorFormat format);
  static EImageColorFormat ColorSpaceToFormat(uint8_t code);

  void GetGenericLabelLengths(uint32_t* lengths) const;
  // Copies all label bytes to target at its position; the copy's result.
  uint32_t GetGenericLabels(DataBuffer* target) const;
  // Stores the lengths (labelCount of them) and copies their total from source at its
  // position into a new owned buffer; 1 or the copy's error on failure.
  uint32_t SetGenericLabels(const uint32_t* lengths, DataBuffer* source);
  // Replaces a label buffer that is only referred to by an owned copy.
  uint32_t CloneGenericLabels();
  uint64_t TotalLabelLength() const;
  uint32_t NumScreens() const {
    return (colorSpaceCode < kNumColorSpaceCodes ? gScreenCounts[colorSpaceCode] : 0) + labelCount;
  }

  uint8_t colorSpaceCode = 0;
  uint8_t labelCount = 0;
  uint32_t labelLengths[kMaxImageComponents] = {};
  bool ownsLabels = false;
  DataBuffer* labels = nullptr;  // owned when ownsLabels

 private:
  void ReleaseLabels();
};

/*
 * Declares the top-level reader, which owns the image reader and the tag readers by value.
 * References from the accessors therefore live as long as this object, but what they show changes
 * when SetBuffer or Reset runs.
 */
#pragma once
// The file: the signature, the header size, the file's tags block and the image.
#include "KWAVComponentReader.h"
#include "KWAVHeaderTagReader.h"
#include "KWAVImageReader.h"

class KWAVFileReader : public KWAVComponentReader {
 public:
  uint32_t SetBuffer(DataBuffer* buffer, uint32_t offset) override;
  uint32_t ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) override;
  uint32_t TotalSize() override;
  uint32_t GetNumSegments() override;
  uint32_t GetSegmentSize(uint16_t segment) override;
  // The one image is parsed by SetBuffer itself, so there is nothing to select here.
  uint32_t SetSubComponent(uint32_t, bool) override { return kNotUsed; }
  void Reset() override;

  uint32_t HeaderSize() const { return mHeaderSize; }
  uint16_t BuildNumber() const { return mBuildNumber; }
  uint32_t ActualSize() const;
  KWAVImageReader& ImageReader() { return mImageReader; }
  KWAVHeaderTagReader& ColorTablesTag() { return mColorTables; }
  KWAVHeaderTagReader& CurveTag() { return mCurve; }
  KWAVHeaderTagReader& UserDataTag() { return mUserData; }

 private:
  static constexpr uint32_t kNotUsed = 4;
  KWAVImageReader mImageReader;
  uint32_t mHeaderSize = 0;
  uint16_t mBuildNumber = 0;
  // ProcessHeaderTag fills these three and Reset clears them; a tag absent from the file leaves
  // its reader without content.
  KWAVHeaderTagReader mColorTables;
  KWAVHeaderTagReader mCurve;
  KWAVHeaderTagReader mUserData;
};

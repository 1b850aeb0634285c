#pragma once
// One header tag of a header's tags block, and one user-data entry of a user-data tag.
// Each owns its content.
#include <ResizeEngine/DataBuffer.h>

#include <cstdint>
#include <memory>

class KWAVHeaderTagWriter {
 public:
  // content: +1, owned from now on.
  KWAVHeaderTagWriter(uint8_t id, DataBuffer* content) : mId(id), mContent(content) {}
  // Writes the tag packed (deflated) when that is shorter than the raw content, else raw.
  // 0, the packer's error, or the target's status.
  uint32_t Write(DataBuffer& target);
  uint8_t Id() const { return mId; }
  uint32_t ContentLength() const { return mContent ? mContent->mLength : 0; }

 private:
  uint8_t mId;
  std::unique_ptr<DataBuffer> mContent;
};

class KWAVUserDataTagWriter {
 public:
  // content: +1, owned from now on.
  KWAVUserDataTagWriter(uint32_t id, DataBuffer* content) : mId(id), mContent(content) {}
  // The id (4 bytes, little-endian), the packed length, the bytes.
  uint32_t Write(DataBuffer& target);
  uint32_t Id() const { return mId; }

 private:
  uint32_t mId;
  std::unique_ptr<DataBuffer> mContent;
};

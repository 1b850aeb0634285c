#pragma once
// One header tag found while a header's tags block was parsed: only recorded then; its
// content is copied out (and unpacked when packed) on the first query, and kept for
// later queries until the component is parsed again.
#include <ResizeEngine/StaticDataBuffer.h>

#include <cstdint>
#include <memory>

class KWAVHeaderTagReader {
 public:
  // Forgets the tag and its content; 0.
  uint32_t Clear();
  void Deallocate() { mContent.reset(); }
  // source is positioned at the first byte after the tag's length number; borrowed, it
  // must stay alive (and may only grow) while the tag is in use. 0 or 3.
  uint32_t SetTag(uint8_t id, uint32_t length, DataBuffer* source);
  // Where the content can be read: a buffer holding exactly the content, at offset 0.
  // 3 while the content is not all present, 4 when it is damaged, or the unpacking error.
  uint32_t Extract(DataBuffer*& buffer, uint32_t& offset);

  bool Present() const { return mContentLength != 0; }
  uint8_t Id() const { return mId; }
  uint32_t ContentLength() const { return mContentLength; }

 private:
  uint8_t mId = 0;
  uint32_t mStoredLength = 0;
  uint32_t mContentLength = 0;
  uint32_t mContentPosition = 0;
  DataBuffer* mSource = nullptr;
  std::unique_ptr<StaticDataBuffer> mContent;
};

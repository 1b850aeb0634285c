#pragma once
// The base of the readers of the KWAV component tree (file, image, frame, panel,
// screen). Each reader parses its component's header from a stream and hands each
// sub-component's stream to the reader of the level below. An input that ends inside a
// header is a normal state (3): the caller appends data and parses again.
#include "KWAVColorSpace.h"
#include "KWAVComponentCache.h"

#include <cstdint>
#include <memory>

class DataBuffer;

class KWAVComponentReader {
 public:
  virtual ~KWAVComponentReader();

  // Bytes that surely hold a "p", "q" or "P" panel header with its interleave info.
  virtual uint32_t EstimatedHeaderSize(uint32_t screens) const { return 120 * screens + 21; }
  // buffer: borrowed; the caller keeps it alive and only appends to it.
  virtual uint32_t SetBuffer(DataBuffer* buffer, uint32_t offset) = 0;
  // A tag of this component's tags block (buffer positioned at its content); 4 for an id
  // the level does not keep.
  virtual uint32_t ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) = 0;
  // 0 stands for a size that the input does not give yet.
  virtual uint32_t TotalSize() = 0;
  virtual uint32_t GetNumSegments() = 0;
  virtual uint32_t GetSegmentSize(uint16_t segment) = 0;
  virtual uint32_t SetNumSubComponents(uint32_t count);
  virtual uint32_t SetSubComponent(uint32_t n, bool headerOnly) = 0;
  virtual uint32_t ReadHeaderTags();
  virtual void Reset();
  virtual uint32_t ReadColorSpace(KWAVColorSpace& colorSpace);

  bool HeaderComplete() const { return mHeaderComplete; }
  // proxy: borrowed; receives the tags of this component's header.
  void SetHeaderTagProxy(KWAVComponentReader* proxy) { mHeaderTagProxy = proxy; }
  uint32_t NumSubComponents() const { return mNumSubComponents; }
  KWAVComponentCache* Cache() { return mSubCache.get(); }

 protected:
  // The common start of SetBuffer: store, reset, position at the component's start.
  void Begin(DataBuffer* buffer, uint32_t offset);

  DataBuffer* mBuffer = nullptr;
  uint32_t mOffset = 0;
  uint32_t mNumSubComponents = 0;
  int32_t mCurrentSubComponent = -1;
  std::unique_ptr<KWAVComponentCache> mSubCache;
  KWAVComponentReader* mHeaderTagProxy = nullptr;
  bool mHeaderComplete = false;
};

#pragma once
// The base of the writers of the KWAV component tree (file, image, frame, panel,
// screen). Each writer decides its header form, measures itself by writing into a
// counting buffer, and once asked for its bytes renders itself into one buffer of
// exactly its size and drops its children; from then on it answers from those bytes and
// its kept segment table.
#include "Interleaver.h"
#include "KWAVColorSpace.h"
#include "KWAVHeaderTagWriter.h"
#include "StrandInfo.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class DataBuffer;

class KWAVComponentWriter {
 public:
  virtual ~KWAVComponentWriter();

  virtual const char* rttiName() const { return "KWAVComponentWriter"; }
  virtual void SetOnly(bool only);
  virtual bool HasHeaderSegment() const { return true; }
  virtual bool AddingHeaderSegment() const { return false; }
  virtual uint16_t GetNumSegments();
  uint32_t GetSegmentSize(uint16_t segment);
  // sizes: room for kMaxStrandSegments + 1 entries.
  virtual void GetSegmentSizes(uint32_t* sizes);
  float GetSegmentPercentage(uint16_t segment);
  // The length of the header segment below this writer.
  virtual uint32_t GetHeaderSizeRecursive(uint32_t& size) = 0;
  // Frames and images: their header, or their single child's header segment when they
  // write none; otherwise their header plus every child's segment 0.
  uint32_t HeaderSegmentOfChildren(uint32_t& size);
  uint32_t GetHeaderSize(uint32_t& size);
  virtual uint32_t GetSubComponentSize(uint32_t& size);
  virtual uint32_t MakeBuffer();
  virtual uint32_t WriteHeader(DataBuffer& target) = 0;
  virtual uint32_t WriteSubComponents(DataBuffer& target);
  uint32_t SetupInterleaver();
  virtual KWAVComponentWriter* AllocateSubItem() = 0;

  uint32_t GetSize(uint32_t& size);
  uint32_t GetBuffer(DataBuffer*& buffer);
  uint32_t Write(DataBuffer& target);
  // content: +1, owned from now on. Header tags are kept newest first.
  uint32_t AddHeaderTag(uint8_t id, DataBuffer* content);
  uint32_t AddUserDataTag(uint32_t id, DataBuffer* content);
  uint32_t MakeSubArray(uint32_t count);
  uint32_t WriteHeaderTags(DataBuffer& target);
  uint32_t WriteInterleaveInfo(DataBuffer& target);
  static uint32_t WriteColorSpace(const KWAVColorSpace& colorSpace, DataBuffer& target);
  uint32_t MakeUserDataTag();
  uint32_t WriteUserDataTags(DataBuffer& target);
  // Moves this writer's first header tag to the front of its only child's tags and
  // drops the others: used where a component writes no header of its own.
  void HandTagToChild();
  void dump(int depth);

  bool IsRendered() const { return mRendered != nullptr; }
  uint32_t NumSubComponents() const { return uint32_t(mSubArray.size()); }
  KWAVComponentWriter* SubComponent(uint32_t n) { return n < mSubArray.size() ? mSubArray[n].get() : nullptr; }
  uint16_t NumPreserveSegments() const { return mNumPreserveSegments; }
  bool Only() const { return mOnly; }
  uint32_t NumTags() const { return uint32_t(mTags.size()); }

 protected:
  std::vector<std::unique_ptr<KWAVComponentWriter>> mSubArray;
  bool mOnly = false;
  std::deque<std::unique_ptr<KWAVHeaderTagWriter>> mTags;
  std::vector<std::unique_ptr<KWAVUserDataTagWriter>> mUserData;
  uint16_t mNumSegments = 0;
  uint32_t mSegmentSizes[kMaxStrandSegments + 1] = {};
  uint16_t mNumPreserveSegments = 0;
  uint32_t mHeaderSize = 0;
  std::unique_ptr<DataBuffer> mRendered;
  std::unique_ptr<Interleaver> mInterleaver;
};

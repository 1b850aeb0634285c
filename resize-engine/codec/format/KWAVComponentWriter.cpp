/*
 * Turns a tree of components into bytes. GetSize counts first, by running WriteHeader on a
 * counting buffer and adding the children's sizes; MakeBuffer allocates that much and runs
 * WriteHeader again on the real target, so both runs must give the same bytes. SetupInterleaver
 * renders the children and, for two or more, lays out how their segments are mixed, which the
 * segment queries rely on. Rendering consumes tags and children, so a writer has to be filled
 * before its bytes are asked for.
 */
#include "KWAVComponentWriter.h"

#include "CountingDataBuffer.h"
#include "KWAVHeaderTags.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <new>

namespace {

// The packed bit is masked out, so a tag gets the same name with or without it; nullptr stands for
// an unknown id.
const char* TagName(uint32_t id) {
  switch (id & ~uint32_t(kTagPackedBit)) {
    case kTagColormap: return "kTagColormap";
    case kTagBuildNumber: return "kTagBuildNumber";
    case kTagCurve: return "kTagCurve";
    case kTagUserData: return "kTagUserData";
    default: return nullptr;
  }
}

}  // namespace

// Defined where DataBuffer is a complete type, which the unique_ptr holding the rendered bytes
// needs.
KWAVComponentWriter::~KWAVComponentWriter() = default;

// A child counts as the only one when this writer does and has no other child, so the flag reaches
// down through single children and stops at the first branching.
void KWAVComponentWriter::SetOnly(bool only) {
  mOnly = only;
  for (size_t i = 0; i < mSubArray.size(); ++i)
    if (mSubArray[i]) mSubArray[i]->SetOnly(i == 0 && only && mSubArray.size() == 1);
}

// With several children the count comes from the interleaver and is 0 until SetupInterleaver has
// run. A header segment of this writer adds one, and the cap matches the size of the segment
// tables.
uint16_t KWAVComponentWriter::GetNumSegments() {
  if (mRendered) return mNumSegments;
  uint32_t count = 0;
  if (mSubArray.empty()) return AddingHeaderSegment() ? 1 : 0;
  if (mSubArray.size() == 1) count = mSubArray[0]->GetNumSegments();
  else count = mInterleaver ? mInterleaver->NumSegments() : 0;
  if (AddingHeaderSegment()) ++count;
  return uint16_t(std::min<uint32_t>(count, kMaxStrandSegments + 1));
}

// Uses the mHeaderSize that GetHeaderSize last counted, so the header has to be measured first.
void KWAVComponentWriter::GetSegmentSizes(uint32_t* sizes) {
  const uint16_t n = GetNumSegments();
  if (mRendered) {
    std::copy(mSegmentSizes, mSegmentSizes + n, sizes);
    return;
  }
  uint32_t children[kMaxStrandSegments + 1] = {};
  uint16_t childCount = 0;
  if (mSubArray.size() == 1) {
    childCount = mSubArray[0]->GetNumSegments();
    mSubArray[0]->GetSegmentSizes(children);
  } else if (mSubArray.size() > 1 && mInterleaver) {
    childCount = mInterleaver->NumSegments();
    for (uint16_t k = 0; k < childCount; ++k)
      children[k] = uint32_t(std::min<uint64_t>(mInterleaver->TotalSegmentSize(k), 0xFFFFFFFFu));
  }
  if (AddingHeaderSegment()) {
    // A header of 50 over child segments 10 and 200 gives 50, 10, 200 when it forms its own
    // segment; otherwise it joins the first one and gives 60, 200.
    sizes[0] = mHeaderSize;
    for (uint16_t k = 0; k + 1 < n; ++k) sizes[k + 1] = children[k];
  } else {
    for (uint16_t k = 0; k < n; ++k) sizes[k] = children[k];
    if (n > 0) sizes[0] += mHeaderSize;
  }
}

uint32_t KWAVComponentWriter::GetSegmentSize(uint16_t segment) {
  uint32_t sizes[kMaxStrandSegments + 1] = {};
  const uint16_t n = GetNumSegments();
  GetSegmentSizes(sizes);
  return segment < n ? sizes[segment] : 0;
}

// The share is cumulative and leaves out the header segment: sizes 20, 100, 300 with a header
// segment give 0.25 for segment 1 and 1.0 for segment 2. The result is 0 when there is nothing
// besides the header.
float KWAVComponentWriter::GetSegmentPercentage(uint16_t segment) {
  const uint16_t n = GetNumSegments();
  const uint16_t h = HasHeaderSegment() ? 1 : 0;
  if (h >= n) return 0.0f;
  uint32_t sizes[kMaxStrandSegments + 1] = {};
  GetSegmentSizes(sizes);
  uint64_t total = 0, part = 0;
  for (uint16_t k = h; k < n; ++k) {
    total += sizes[k];
    if (k <= segment) part += sizes[k];
  }
  return total == 0 ? 0.0f : float(part) / float(total);
}

// Runs the real WriteHeader, so whatever that sets up, such as a packed user data tag or an
// interleaver, is kept for the later real write.
uint32_t KWAVComponentWriter::GetHeaderSize(uint32_t& size) {
  CountingDataBuffer counter;
  const uint32_t r = WriteHeader(counter);
  if (r != 0) return r;
  mHeaderSize = size = counter.mLength;
  return 0;
}

// A header of 40 over two children whose segment 0 takes 12 and 15 bytes gives 67. The sum is kept
// in 64 bits and refused above 0x7FFFFFFF.
uint32_t KWAVComponentWriter::HeaderSegmentOfChildren(uint32_t& size) {
  uint32_t header = 0;
  const uint32_t r = GetHeaderSize(header);
  if (r != 0) return r;
  if (header == 0 && mSubArray.size() == 1) return mSubArray[0]->GetHeaderSizeRecursive(size);
  uint64_t total = header;
  for (auto& child : mSubArray) total += child->GetSegmentSize(0);
  if (total > 0x7FFFFFFF) return kKWAVBufferFull;
  size = uint32_t(total);
  return 0;
}

// Interleaving only reorders the children's bytes, so the body is as long as the plain sum of
// their sizes.
uint32_t KWAVComponentWriter::GetSubComponentSize(uint32_t& size) {
  uint64_t total = 0;
  for (auto& child : mSubArray) {
    uint32_t s = 0;
    const uint32_t r = child->GetSize(s);
    if (r != 0) return r;
    total += s;
  }
  if (total > 0x7FFFFFFF) return kKWAVBufferFull;
  size = uint32_t(total);
  return 0;
}

uint32_t KWAVComponentWriter::GetSize(uint32_t& size) {
  if (mRendered) {
    size = mRendered->mLength;
    return 0;
  }
  uint32_t header = 0, body = 0;
  uint32_t r = GetHeaderSize(header);
  if (r == 0) r = GetSubComponentSize(body);
  if (r != 0) return r;
  if (uint64_t(header) + body > 0x7FFFFFFF) return kKWAVBufferFull;
  size = header + body;
  return 0;
}

// Does nothing once rendered, so it can be called before any use of the bytes.
uint32_t KWAVComponentWriter::MakeBuffer() {
  if (mRendered) return 0;
  uint32_t size = 0;
  uint32_t r = GetSize(size);
  if (r != 0) return r;
  std::unique_ptr<DynamicDataBuffer> buffer(new (std::nothrow) DynamicDataBuffer());
  if (!buffer || buffer->Allocate(size) != 0) return kKWAVAllocationFailed;
  if ((r = WriteHeader(*buffer)) != 0) return r;
  // The tags are in the header bytes now, and their content is freed before the body is written.
  mTags.clear();
  mUserData.clear();
  // The table must be filled while mRendered is still null and the children exist: both calls then
  // work it out from the children and the interleaver, which are dropped below.
  mNumSegments = GetNumSegments();
  GetSegmentSizes(mSegmentSizes);
  if ((r = WriteSubComponents(*buffer)) != 0) return r;
  // Set after all writes have succeeded, so a failed attempt does not pass for a rendered writer.
  mRendered = std::move(buffer);
  mSubArray.clear();
  mInterleaver.reset();
  return 0;
}

// The buffer stays owned by this writer; on failure the caller's pointer is left unchanged.
uint32_t KWAVComponentWriter::GetBuffer(DataBuffer*& buffer) {
  const uint32_t r = MakeBuffer();
  if (r == 0) buffer = mRendered.get();
  return r;
}

// Without a rendered buffer the parts go straight to the target and no copy of the whole is kept.
uint32_t KWAVComponentWriter::Write(DataBuffer& target) {
  if (mRendered) {
    // Rewinding lets the same bytes be written more than once.
    mRendered->Rewind();
    uint32_t count = mRendered->mLength;
    const uint32_t r = target.Copy(*mRendered, count);
    return r != 0 ? r : target.mStatus;
  }
  const uint32_t r = WriteHeader(target);
  return r != 0 ? r : WriteSubComponents(target);
}

// Renders each child, because interleaving needs finished bytes and final segment sizes. An
// existing interleaver ends the call at once, so the layout is made a single time.
uint32_t KWAVComponentWriter::SetupInterleaver() {
  if (mInterleaver || mSubArray.empty()) return 0;
  if (mSubArray.size() == 1) {
    // One child's stream is written unchanged, with no interleaver; but how many leading
    // segments it keeps apart (its own header segment among them) still goes up to the
    // parent, whose interleaver must not merge or move them: otherwise a header segment
    // lands among the coded data after the header size was counted.
    KWAVComponentWriter& child = *mSubArray[0];
    DataBuffer* rendered = nullptr;
    const uint32_t r = child.GetBuffer(rendered);
    if (r != 0) return r;
    // Computed afresh rather than incremented, since this branch runs again on later calls: a
    // child with 1 preserved segment and a header segment here give 2 each time.
    mNumPreserveSegments = uint16_t(child.NumPreserveSegments() + (AddingHeaderSegment() ? 1 : 0));
    return 0;
  }
  std::unique_ptr<Interleaver> interleaver(new (std::nothrow) Interleaver(uint32_t(mSubArray.size()), 1));
  if (!interleaver || interleaver->Allocate() != 0) return kKWAVAllocationFailed;
  uint16_t preserve = 0;
  for (uint32_t n = 0; n < mSubArray.size(); ++n) {
    KWAVComponentWriter& child = *mSubArray[n];
    DataBuffer* rendered = nullptr;
    const uint32_t r = child.GetBuffer(rendered);
    if (r != 0) return r;
    uint32_t sizes[kMaxStrandSegments + 1] = {};
    const uint16_t count = std::min<uint16_t>(child.GetNumSegments(), kMaxStrandSegments);
    child.GetSegmentSizes(sizes);
    interleaver->SetBuffer(n, rendered, count, sizes);
    // The child that keeps the most leading segments apart decides for all of them: 1, 2 and 1
    // give 2.
    preserve = std::max(preserve, child.NumPreserveSegments());
  }
  mNumPreserveSegments = preserve;
  // The interleaver sees the children's segments alone, so it gets the count without this writer's
  // header segment; that one is added afterwards, for the parent's use.
  interleaver->ComputeChunks(preserve);
  if (AddingHeaderSegment()) ++mNumPreserveSegments;
  mInterleaver = std::move(interleaver);
  return 0;
}

// Calls SetupInterleaver itself, so it also works for a header that wrote no interleave
// information.
uint32_t KWAVComponentWriter::WriteSubComponents(DataBuffer& target) {
  if (mSubArray.empty()) return 0;
  if (mSubArray.size() == 1) return mSubArray[0]->Write(target);
  uint32_t r = SetupInterleaver();
  if (r != 0) return r;
  r = (*mInterleaver)(target);
  return r != 0 ? r : target.mStatus;
}

uint32_t KWAVComponentWriter::AddHeaderTag(uint8_t id, DataBuffer* content) {
  std::unique_ptr<KWAVHeaderTagWriter> tag(new (std::nothrow) KWAVHeaderTagWriter(id, content));
  if (!tag) {
    // When the allocation fails no tag has taken over the content, so it is freed here: the caller
    // gives up ownership on failure too.
    delete content;
    return kKWAVAllocationFailed;
  }
  mTags.push_front(std::move(tag));
  return 0;
}

uint32_t KWAVComponentWriter::AddUserDataTag(uint32_t id, DataBuffer* content) {
  std::unique_ptr<KWAVUserDataTagWriter> entry(new (std::nothrow) KWAVUserDataTagWriter(id, content));
  if (!entry) {
    delete content;
    return kKWAVAllocationFailed;
  }
  try {
    // User data entries keep the order in which they were added, unlike header tags. If push_back
    // fails, entry still owns the content and frees it.
    mUserData.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return kKWAVAllocationFailed;
  }
  return 0;
}

// Replaces earlier children, and the interleaver with them because it was laid out for their
// buffers. The subclass picks the type of child; after a failure there are no children at all.
uint32_t KWAVComponentWriter::MakeSubArray(uint32_t count) {
  mSubArray.clear();
  mInterleaver.reset();
  try {
    for (uint32_t i = 0; i < count; ++i) {
      std::unique_ptr<KWAVComponentWriter> child(AllocateSubItem());
      // A null child takes the same way out as a failed push_back, so both clear the array.
      if (!child) throw std::bad_alloc();
      mSubArray.push_back(std::move(child));
    }
  } catch (const std::bad_alloc&) {
    mSubArray.clear();
    return kKWAVAllocationFailed;
  }
  return 0;
}

// Folds all user data entries into one header tag, measuring them first to allocate the exact
// length. The list is emptied afterwards, so the second header run finds nothing to fold and does
// not add the tag twice.
uint32_t KWAVComponentWriter::MakeUserDataTag() {
  if (mUserData.empty()) return 0;
  CountingDataBuffer counter;
  uint32_t r = WriteUserDataTags(counter);
  if (r != 0) return r;
  std::unique_ptr<DynamicDataBuffer> content(new (std::nothrow) DynamicDataBuffer());
  if (!content || content->Allocate(counter.mLength) != 0) return kKWAVAllocationFailed;
  if ((r = WriteUserDataTags(*content)) != 0) return r;
  mUserData.clear();
  return AddHeaderTag(kTagUserData, content.release());
}

uint32_t KWAVComponentWriter::WriteUserDataTags(DataBuffer& target) {
  uint32_t r = KWAVPackedNumber::Write(target, uint32_t(mUserData.size()));
  if (r != 0) return r;
  for (auto& entry : mUserData)
    if ((r = entry->Write(target)) != 0) return r;
  return target.mStatus;
}

uint32_t KWAVComponentWriter::WriteHeaderTags(DataBuffer& target) {
  // Must come before the count is written, as it may add a tag: 2 header tags and 3 user data
  // entries are written as 3 tags, the user data first.
  uint32_t r = MakeUserDataTag();
  if (r != 0) return r;
  if ((r = KWAVPackedNumber::Write(target, uint32_t(mTags.size()))) != 0) return r;
  for (auto& tag : mTags)
    if ((r = tag->Write(target)) != 0) return r;
  return target.mStatus;
}

void KWAVComponentWriter::HandTagToChild() {
  // Packed first, so that user data, when there is any, is the front tag that goes to the child.
  MakeUserDataTag();
  if (!mTags.empty() && mSubArray.size() == 1 && mSubArray[0]) {
    // The move leaves an empty pointer in the deque, which the clear below removes.
    mSubArray[0]->mTags.push_front(std::move(mTags.front()));
  }
  mTags.clear();
}

// Writes what KWAVComponentCache::ReadInterleaveInfo reads.
uint32_t KWAVComponentWriter::WriteInterleaveInfo(DataBuffer& target) {
  // Needed first in both forms: it renders a single child, whose length is written next, or
  // creates the interleaver that is asked below.
  uint32_t r = SetupInterleaver();
  if (r != 0) return r;
  if (mSubArray.empty()) return 0;
  if (mSubArray.size() == 1) {
    uint32_t size = 0;
    if ((r = mSubArray[0]->GetSize(size)) != 0) return r;
    // A segment count of 0 announces the single form, in which just the length of the child's
    // stream follows.
    if ((r = KWAVPackedNumber::WriteByte(target, 0)) != 0) return r;
    return KWAVPackedNumber::Write(target, size);
  }
  const uint16_t segments = mInterleaver->NumSegments();
  if ((r = KWAVPackedNumber::Write(target, segments)) != 0) return r;
  // All intervals come before all sizes, child by child, as the reader's tables expect: 3 children
  // with 2 segments give 6 intervals and then 6 sizes after the count.
  for (uint32_t n = 0; n < mSubArray.size(); ++n)
    for (uint16_t k = 0; k < segments; ++k)
      if ((r = KWAVPackedNumber::Write(target, mInterleaver->GetChunk(n, k))) != 0) return r;
  for (uint32_t n = 0; n < mSubArray.size(); ++n)
    for (uint16_t k = 0; k < segments; ++k)
      if ((r = KWAVPackedNumber::Write(target, mInterleaver->GetSegmentSize(n, k))) != 0) return r;
  return target.mStatus;
}

// Writes code, label count, label lengths and then the label bytes, the order in which
// ReadColorSpace takes them.
uint32_t KWAVComponentWriter::WriteColorSpace(const KWAVColorSpace& colorSpace, DataBuffer& target) {
  uint32_t r = KWAVPackedNumber::WriteByte(target, colorSpace.colorSpaceCode);
  if (r == 0) r = KWAVPackedNumber::WriteByte(target, colorSpace.labelCount);
  // The loop stops at the first failed write and stays inside the labelLengths array.
  for (unsigned i = 0; r == 0 && i < colorSpace.labelCount && i < kMaxImageComponents; ++i)
    r = KWAVPackedNumber::Write(target, colorSpace.labelLengths[i]);
  if (r != 0) return r;
  if ((r = colorSpace.GetGenericLabels(&target)) != 0) return r;
  return target.mStatus;
}

// Logs this writer and then its children, each one level deeper. A rendered writer has given up
// children and tags, so its entry ends with its segment table and zero counts.
void KWAVComponentWriter::dump(int depth) {
  char pad[64];
  // Depth 2 indents by 7 blanks; from depth 21 on the indent stays at 63, which leaves room in pad
  // for the terminating zero.
  const int spaces = std::min(1 + 3 * depth, 63);
  std::fill(pad, pad + spaces, ' ');
  pad[spaces] = '\0';
  MavrelErrors::LogEntry("%s----- dumping %s %p ----->\n", pad, rttiName(), static_cast<void*>(this));
  MavrelErrors::LogEntry("%sonly header           = %s\n", pad, mOnly ? "TRUE" : "FALSE");
  MavrelErrors::LogEntry("%smHeaderSize           = %d\n", pad, int(mHeaderSize));
  MavrelErrors::LogEntry("%smNumTags              = %d\n", pad, int(mTags.size()));
  MavrelErrors::LogEntry("%smNumUserDataTags      = %d\n", pad, int(mUserData.size()));
  MavrelErrors::LogEntry("%smNumPreserveSegments  = %d\n", pad, int(mNumPreserveSegments));
  const uint16_t segments = GetNumSegments();
  uint32_t sizes[kMaxStrandSegments + 1] = {};
  GetSegmentSizes(sizes);
  MavrelErrors::LogEntry("%smNumSegments          = %d\n", pad, int(segments));
  for (uint16_t k = 0; k < segments; ++k)
    MavrelErrors::LogEntry("%s   segment[%d] size     = %d\n", pad, int(k), int(sizes[k]));
  MavrelErrors::LogEntry("%smNumTags              = %d\n", pad, int(mTags.size()));
  for (auto& tag : mTags) {
    const char* name = TagName(tag->Id());
    if (name) MavrelErrors::LogEntry("%s   tagID = %s, data size=%d\n", pad, name, int(tag->ContentLength()));
    else MavrelErrors::LogEntry("%s   tagID = UNKNOWN (=%d)!, data size=%d\n", pad, int(tag->Id()), int(tag->ContentLength()));
  }
  MavrelErrors::LogEntry("%smNumUserDataTags      = %d\n", pad, int(mUserData.size()));
  for (auto& entry : mUserData) {
    const char* name = TagName(entry->Id());
    if (name) MavrelErrors::LogEntry("%s   tagID = %s, data size=%d\n", pad, name, 0);
    else MavrelErrors::LogEntry("%s   tagID = UNKNOWN (=%d)!, data size=%d\n", pad, int(entry->Id()), 0);
  }
  MavrelErrors::LogEntry("%smNumSubComponents     = %d\n", pad, int(mSubArray.size()));
  for (auto& child : mSubArray) child->dump(depth + 1);
  MavrelErrors::LogEntry("%s<---------------------------------------------\n", pad);
}

// Byte buffers. Mutable data grows in place; the pointer from CFDataGetBytePtr or
// CFDataGetMutableBytePtr stays valid until the next change of the data's bytes or
// length, and is never null (an empty buffer still has a valid address).
//
// Ranges that reach outside the bytes are cut to their overlap with the data (see
// CFRangeClamp.h); negative lengths are ignored. A mutation of immutable data does nothing.
//
// Thread safety: data has no lock. Any number of threads may read data that no thread
// changes; mutable data being changed must not be touched by other threads.
#include <CoreFoundation/CFData.h>

#include "CFInternal.h"
#include "CFRangeClamp.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
// How many leading bytes a description shows before it elides the rest.
constexpr size_t kDescribedBytes = 64;
}  // namespace

struct __CFData : __CFObject {
  explicit __CFData(bool mutableData) : __CFObject(kZRCFTypeIDData), isMutable(mutableData) {
    // A non-null address even while empty, for callers that test the byte pointer.
    bytes.reserve(1);
  }

  bool equalTo(const __CFObject& other) const override { return bytes == static_cast<const __CFData&>(other).bytes; }
  CFHashCode hashValue() const override { return qHashBits(bytes.data(), bytes.size()); }
  // Hexadecimal in groups of four bytes, "<0102abcd 05>"; long data shows its first bytes
  // and its length.
  QString description() const override {
    QString text = QStringLiteral("<");
    const size_t shown = bytes.size() < kDescribedBytes ? bytes.size() : kDescribedBytes;
    for (size_t i = 0; i < shown; ++i) {
      if (i > 0 && i % 4 == 0) text += QLatin1Char(' ');
      text += QStringLiteral("%1").arg(static_cast<uint>(bytes[i]), 2, 16, QLatin1Char('0'));
    }
    if (shown < bytes.size()) text += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    text += QLatin1Char('>');
    return text;
  }

  CFIndex length() const { return static_cast<CFIndex>(bytes.size()); }

  // Replaces [span) by `newLength` bytes from `newBytes` (borrowed; may point into this
  // data's own bytes, or be null to insert zeros).
  void replace(ZRCFSpan span, const UInt8* newBytes, CFIndex newLength) {
    const size_t count = static_cast<size_t>(newLength);
    // Bytes from inside this buffer are copied out first: the erase and insert below move
    // them, and growing may reallocate. (std::less orders any two pointers.)
    const UInt8* storage = bytes.data();
    const bool fromInside = newBytes && !std::less<const UInt8*>()(newBytes, storage) &&
                            std::less<const UInt8*>()(newBytes, storage + bytes.capacity());
    std::vector<UInt8> copied;
    if (fromInside) {
      copied.assign(newBytes, newBytes + count);
      newBytes = copied.data();
    }
    bytes.erase(bytes.begin() + span.begin, bytes.begin() + span.end);
    if (newBytes) {
      bytes.insert(bytes.begin() + span.begin, newBytes, newBytes + count);
    } else {
      bytes.insert(bytes.begin() + span.begin, count, 0);
    }
  }

  std::vector<UInt8> bytes;
  const bool isMutable;
};

namespace {

const __CFData* asData(CFDataRef data) {
  return zrcfIsType(data, kZRCFTypeIDData) ? static_cast<const __CFData*>(static_cast<const __CFObject*>(data)) : nullptr;
}

// Null unless `data` is mutable data.
__CFData* asMutableData(CFMutableDataRef data) {
  if (!zrcfIsType(data, kZRCFTypeIDData)) return nullptr;
  auto* object = static_cast<__CFData*>(static_cast<__CFObject*>(data));
  return object->isMutable ? object : nullptr;
}

// `bytes` is borrowed and copied; a null pointer or negative length gives empty data.
__CFData* createData(const UInt8* bytes, CFIndex length, bool mutableData, CFIndex capacity) {
  auto* data = new __CFData(mutableData);
  const CFIndex count = bytes && length > 0 ? length : 0;
  data->bytes.reserve(static_cast<size_t>(count > capacity ? count : capacity));
  data->bytes.assign(bytes, bytes + count);
  return data;
}

}  // namespace

CFTypeID CFDataGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDData;
} CF_CATCH_RETURN(0)

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) try {
  const ZRLibraryCall call;
  return createData(bytes, length, false, 0);
} CF_CATCH_RETURN(nullptr)

CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef, const UInt8* bytes, CFIndex length, CFAllocatorRef) try {
  const ZRLibraryCall call;
  return createData(bytes, length, false, 0);
} CF_CATCH_RETURN(nullptr)

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef theData) try {
  const ZRLibraryCall call;
  const __CFData* source = asData(theData);
  return source ? createData(source->bytes.data(), source->length(), false, 0) : nullptr;
} CF_CATCH_RETURN(nullptr)

// The capacity is a hint for the first allocation; the data grows past it as needed.
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex capacity) try {
  const ZRLibraryCall call;
  return createData(nullptr, 0, true, capacity);
} CF_CATCH_RETURN(nullptr)

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDataRef theData) try {
  const ZRLibraryCall call;
  const __CFData* source = asData(theData);
  return source ? createData(source->bytes.data(), source->length(), true, capacity) : nullptr;
} CF_CATCH_RETURN(nullptr)

CFIndex CFDataGetLength(CFDataRef theData) try {
  const ZRLibraryCall call;
  const __CFData* data = asData(theData);
  return data ? data->length() : 0;
} CF_CATCH_RETURN(0)

const UInt8* CFDataGetBytePtr(CFDataRef theData) try {
  const ZRLibraryCall call;
  const __CFData* data = asData(theData);
  return data ? data->bytes.data() : nullptr;
} CF_CATCH_RETURN(nullptr)

// Null for immutable data.
UInt8* CFDataGetMutableBytePtr(CFMutableDataRef theData) try {
  const ZRLibraryCall call;
  __CFData* data = asMutableData(theData);
  return data ? data->bytes.data() : nullptr;
} CF_CATCH_RETURN(nullptr)

// Copies the clamped range to buffer[0 ..); the rest of the caller's buffer is left alone.
void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer) try {
  const ZRLibraryCall call;
  const __CFData* data = asData(theData);
  if (!data || !buffer) return;
  const ZRCFSpan span = zrcfClampRange(range, data->length());
  std::copy(data->bytes.begin() + span.begin, data->bytes.begin() + span.end, buffer);
} CF_CATCH_VOID

void CFDataSetLength(CFMutableDataRef theData, CFIndex length) try {
  const ZRLibraryCall call;
  __CFData* data = asMutableData(theData);
  if (!data || length < 0) return;
  data->bytes.resize(static_cast<size_t>(length), 0);
} CF_CATCH_VOID

void CFDataIncreaseLength(CFMutableDataRef theData, CFIndex extraLength) try {
  const ZRLibraryCall call;
  __CFData* data = asMutableData(theData);
  if (!data || extraLength <= 0) return;
  data->bytes.resize(data->bytes.size() + static_cast<size_t>(extraLength), 0);
} CF_CATCH_VOID

void CFDataAppendBytes(CFMutableDataRef theData, const UInt8* bytes, CFIndex length) try {
  const ZRLibraryCall call;
  __CFData* data = asMutableData(theData);
  if (!data || !bytes || length <= 0) return;
  data->replace({data->length(), data->length()}, bytes, length);
} CF_CATCH_VOID

// The clamped range is replaced by `newLength` bytes (zeros when `newBytes` is null); a
// range that starts past the end inserts at the end.
void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8* newBytes, CFIndex newLength) try {
  const ZRLibraryCall call;
  __CFData* data = asMutableData(theData);
  if (!data) return;
  data->replace(zrcfClampRange(range, data->length()), newBytes, newLength > 0 ? newLength : 0);
} CF_CATCH_VOID

void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range) try {
  const ZRLibraryCall call;
  __CFData* data = asMutableData(theData);
  if (!data) return;
  data->replace(zrcfClampRange(range, data->length()), nullptr, 0);
} CF_CATCH_VOID

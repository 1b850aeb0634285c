// Ordered arrays with caller callbacks.
//
// Ownership: the array holds what the retain callback returned for each stored value and
// hands that to the release callback when the value leaves (removal, replacement or the
// array's end). Without callbacks the array stores plain pointers and owns nothing.
//
// Out-of-range arguments are caller errors that never touch memory outside the array:
// ranges are cut to their overlap with the array (see CFRangeClamp.h), a single index
// outside the array makes the call do nothing (a get gives null), and an insertion index
// past the end appends.
//
// Thread safety: an array has no lock. Any number of threads may read an array that no
// thread changes; a mutable array being changed must not be touched by other threads.
// Only the reference count (CFRetain/CFRelease) is atomic.
#include <CoreFoundation/CFArray.h>

#include "CFCollectionDescription.h"
#include "CFInternal.h"
#include "CFRangeClamp.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const void* retainType(CFAllocatorRef, const void* value) { return CFRetain(value); }
void releaseType(CFAllocatorRef, const void* value) { CFRelease(value); }

}  // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, retainType, releaseType, CFCopyDescription, CFEqual};

struct __CFArray : __CFObject {
  // `callBacks` is copied; null means plain pointers (all callbacks null).
  __CFArray(const CFArrayCallBacks* arrayCallBacks, bool mutableArray)
      : __CFObject(kZRCFTypeIDArray), isMutable(mutableArray) {
    if (arrayCallBacks) callBacks = *arrayCallBacks;
  }
  ~__CFArray() override {
    for (const void* value : values) releaseValue(value);
  }

  bool equalTo(const __CFObject& other) const override {
    const auto& that = static_cast<const __CFArray&>(other);
    if (values.size() != that.values.size()) return false;
    for (size_t i = 0; i < values.size(); ++i) {
      if (!valuesEqual(values[i], that.values[i])) return false;
    }
    return true;
  }
  CFHashCode hashValue() const override { return values.size(); }
  QString description() const override {
    if (values.empty()) return QStringLiteral("()");
    QString text = QStringLiteral("(\n");
    for (size_t i = 0; i < values.size(); ++i) {
      text += zrcfDescriptionIndent();
      text += zrcfIndentNested(zrcfElementDescription(callBacks.copyDescription, values[i]));
      text += i + 1 < values.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    text += QLatin1Char(')');
    return text;
  }

  // What the array stores for `value` (borrowed): the retain callback's result, which the
  // array then owns.
  const void* retainValue(const void* value) const { return callBacks.retain ? callBacks.retain(nullptr, value) : value; }
  // Room for one more value without a reallocation (capacity doubles, as push_back's
  // does), so that a value is retained only once storing it can no longer fail: a failed
  // allocation then leaves no reference behind.
  void reserveOneMore() {
    if (values.size() == values.capacity()) values.reserve(values.empty() ? 4 : values.size() * 2);
  }
  // Gives up the array's hold on a stored value.
  void releaseValue(const void* value) const {
    if (callBacks.release) callBacks.release(nullptr, value);
  }
  // Identity first, so a value always matches itself whatever the equal callback says.
  bool valuesEqual(const void* a, const void* b) const { return a == b || (callBacks.equal && callBacks.equal(a, b)); }

  CFIndex count() const { return static_cast<CFIndex>(values.size()); }

  // Replaces [span) by `newValues` (borrowed, `newCount` of them). The new values are
  // retained before the old ones are released, so replacing a value by itself keeps it.
  void replace(ZRCFSpan span, const void* const* newValues, CFIndex newCount) {
    std::vector<const void*> incoming;
    incoming.reserve(static_cast<size_t>(newCount));
    for (CFIndex i = 0; i < newCount; ++i) incoming.push_back(retainValue(newValues[i]));
    std::vector<const void*> outgoing(values.begin() + span.begin, values.begin() + span.end);
    values.erase(values.begin() + span.begin, values.begin() + span.end);
    values.insert(values.begin() + span.begin, incoming.begin(), incoming.end());
    // Released last: a release callback may run arbitrary code, and the array is already
    // in its final state by now.
    for (const void* value : outgoing) releaseValue(value);
  }

  CFArrayCallBacks callBacks{};
  std::vector<const void*> values;
  const bool isMutable;
};

namespace {

const __CFArray* asArray(CFArrayRef array) {
  return zrcfIsType(array, kZRCFTypeIDArray) ? static_cast<const __CFArray*>(static_cast<const __CFObject*>(array)) : nullptr;
}

// Null unless `array` is a mutable array.
__CFArray* asMutableArray(CFMutableArrayRef array) {
  if (!zrcfIsType(array, kZRCFTypeIDArray)) return nullptr;
  auto* object = static_cast<__CFArray*>(static_cast<__CFObject*>(array));
  return object->isMutable ? object : nullptr;
}

// The index of the first (or, with `fromEnd`, the last) value in the clamped range that
// matches `value`, or kCFNotFound.
CFIndex indexOfValue(CFArrayRef theArray, CFRange range, const void* value, bool fromEnd) {
  const __CFArray* array = asArray(theArray);
  if (!array) return kCFNotFound;
  const ZRCFSpan span = zrcfClampRange(range, array->count());
  if (fromEnd) {
    for (CFIndex i = span.end; i-- > span.begin;) {
      if (array->valuesEqual(array->values[static_cast<size_t>(i)], value)) return i;
    }
  } else {
    for (CFIndex i = span.begin; i < span.end; ++i) {
      if (array->valuesEqual(array->values[static_cast<size_t>(i)], value)) return i;
    }
  }
  return kCFNotFound;
}

bool comesBefore(CFComparatorFunction comparator, void* context, const void* a, const void* b) {
  return comparator(a, b, context) < 0;
}

// Stable merge sort of values[begin, end). Written out rather than std::stable_sort so that
// a comparator that is not a strict weak order (a caller bug) only gives an odd order and
// never walks outside the range.
void mergeSort(std::vector<const void*>& values, size_t begin, size_t end, std::vector<const void*>& scratch,
               CFComparatorFunction comparator, void* context) {
  if (end - begin < 2) return;
  const size_t middle = begin + (end - begin) / 2;
  mergeSort(values, begin, middle, scratch, comparator, context);
  mergeSort(values, middle, end, scratch, comparator, context);
  scratch.clear();
  size_t left = begin;
  size_t right = middle;
  while (left < middle && right < end) {
    // Take from the right only when strictly smaller: equal values keep their order.
    if (comesBefore(comparator, context, values[right], values[left])) {
      scratch.push_back(values[right++]);
    } else {
      scratch.push_back(values[left++]);
    }
  }
  while (left < middle) scratch.push_back(values[left++]);
  while (right < end) scratch.push_back(values[right++]);
  std::copy(scratch.begin(), scratch.end(), values.begin() + static_cast<std::ptrdiff_t>(begin));
}

__CFArray* createArray(const void* const* values, CFIndex numValues, const CFArrayCallBacks* callBacks, bool mutableArray,
                       CFIndex capacity) {
  auto* array = new __CFArray(callBacks, mutableArray);
  const CFIndex count = values && numValues > 0 ? numValues : 0;
  array->values.reserve(static_cast<size_t>(count > capacity ? count : capacity));
  for (CFIndex i = 0; i < count; ++i) array->values.push_back(array->retainValue(values[i]));
  return array;
}

}  // namespace

CFTypeID CFArrayGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDArray;
} CF_CATCH_RETURN(0)

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) try {
  const ZRLibraryCall call;
  return createArray(values, numValues, callBacks, false, 0);
} CF_CATCH_RETURN(nullptr)

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray) try {
  const ZRLibraryCall call;
  const __CFArray* source = asArray(theArray);
  if (!source) return nullptr;
  return createArray(source->values.data(), source->count(), &source->callBacks, false, 0);
} CF_CATCH_RETURN(nullptr)

// The capacity is a hint for the first allocation; the array grows past it as needed.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks) try {
  const ZRLibraryCall call;
  return createArray(nullptr, 0, callBacks, true, capacity > 0 ? capacity : 0);
} CF_CATCH_RETURN(nullptr)

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFArrayRef theArray) try {
  const ZRLibraryCall call;
  const __CFArray* source = asArray(theArray);
  if (!source) return nullptr;
  return createArray(source->values.data(), source->count(), &source->callBacks, true, capacity > 0 ? capacity : 0);
} CF_CATCH_RETURN(nullptr)

CFIndex CFArrayGetCount(CFArrayRef theArray) try {
  const ZRLibraryCall call;
  const __CFArray* array = asArray(theArray);
  return array ? array->count() : 0;
} CF_CATCH_RETURN(0)

CFIndex CFArrayGetCountOfValue(CFArrayRef theArray, CFRange range, const void* value) try {
  const ZRLibraryCall call;
  const __CFArray* array = asArray(theArray);
  if (!array) return 0;
  const ZRCFSpan span = zrcfClampRange(range, array->count());
  CFIndex matches = 0;
  for (CFIndex i = span.begin; i < span.end; ++i) {
    if (array->valuesEqual(array->values[static_cast<size_t>(i)], value)) ++matches;
  }
  return matches;
} CF_CATCH_RETURN(0)

Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void* value) try {
  const ZRLibraryCall call;
  return indexOfValue(theArray, range, value, false) != kCFNotFound;
} CF_CATCH_RETURN(false)

const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) try {
  const ZRLibraryCall call;
  const __CFArray* array = asArray(theArray);
  if (!array || idx < 0 || idx >= array->count()) return nullptr;
  return array->values[static_cast<size_t>(idx)];
} CF_CATCH_RETURN(nullptr)

// Fills values[0 .. n) with the n values of the clamped range; the rest of the caller's
// buffer is left alone.
void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void** values) try {
  const ZRLibraryCall call;
  const __CFArray* array = asArray(theArray);
  if (!array || !values) return;
  const ZRCFSpan span = zrcfClampRange(range, array->count());
  for (CFIndex i = span.begin; i < span.end; ++i) values[i - span.begin] = array->values[static_cast<size_t>(i)];
} CF_CATCH_VOID

void CFArrayApplyFunction(CFArrayRef theArray, CFRange range, CFArrayApplierFunction applier, void* context) try {
  const ZRLibraryCall call;
  const __CFArray* array = asArray(theArray);
  if (!array || !applier) return;
  const ZRCFSpan span = zrcfClampRange(range, array->count());
  // The count is read again on every step, so an applier that (wrongly) shrinks the array
  // ends the walk instead of reading past the end.
  for (CFIndex i = span.begin; i < span.end && i < array->count(); ++i) applier(array->values[static_cast<size_t>(i)], context);
} CF_CATCH_VOID

CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void* value) try {
  const ZRLibraryCall call;
  return indexOfValue(theArray, range, value, false);
} CF_CATCH_RETURN(kCFNotFound)

CFIndex CFArrayGetLastIndexOfValue(CFArrayRef theArray, CFRange range, const void* value) try {
  const ZRLibraryCall call;
  return indexOfValue(theArray, range, value, true);
} CF_CATCH_RETURN(kCFNotFound)

// The first index of the clamped range whose value is not less than `value` (the
// comparator is called as comparator(element, value, context)): the index of the first
// equal value when there is one, else the index where `value` belongs, which is the end
// of the range when `value` is greater than all of it.
CFIndex CFArrayBSearchValues(CFArrayRef theArray, CFRange range, const void* value, CFComparatorFunction comparator,
                             void* context) try {
  const ZRLibraryCall call;
  const __CFArray* array = asArray(theArray);
  if (!array || !comparator) return range.location;
  const ZRCFSpan span = zrcfClampRange(range, array->count());
  CFIndex low = span.begin;
  CFIndex high = span.end;
  while (low < high) {
    const CFIndex middle = low + (high - low) / 2;
    if (comesBefore(comparator, context, array->values[static_cast<size_t>(middle)], value)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
} CF_CATCH_RETURN(kCFNotFound)

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array) return;
  array->reserveOneMore();
  array->values.push_back(array->retainValue(value));
} CF_CATCH_VOID

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array || idx < 0) return;
  if (idx > array->count()) idx = array->count();
  array->reserveOneMore();
  array->values.insert(array->values.begin() + idx, array->retainValue(value));
} CF_CATCH_VOID

// An index equal to the count appends.
void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array || idx < 0 || idx > array->count()) return;
  if (idx == array->count()) {
    array->reserveOneMore();
    array->values.push_back(array->retainValue(value));
    return;
  }
  const void* stored = array->retainValue(value);
  const void* previous = array->values[static_cast<size_t>(idx)];
  array->values[static_cast<size_t>(idx)] = stored;
  array->releaseValue(previous);
} CF_CATCH_VOID

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array || idx < 0 || idx >= array->count()) return;
  const void* removed = array->values[static_cast<size_t>(idx)];
  array->values.erase(array->values.begin() + idx);
  array->releaseValue(removed);
} CF_CATCH_VOID

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array) return;
  std::vector<const void*> removed;
  removed.swap(array->values);
  for (const void* value : removed) array->releaseValue(value);
} CF_CATCH_VOID

// The clamped range is replaced; a null `newValues` inserts nothing (a pure deletion).
void CFArrayReplaceValues(CFMutableArrayRef theArray, CFRange range, const void** newValues, CFIndex newCount) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array) return;
  // With nothing to remove the new values go in at the range's location, held inside the
  // array (a location past the end inserts at the end).
  array->replace(zrcfClampRange(range, array->count()), newValues, newValues && newCount > 0 ? newCount : 0);
} CF_CATCH_VOID

void CFArrayExchangeValuesAtIndices(CFMutableArrayRef theArray, CFIndex idx1, CFIndex idx2) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array || idx1 < 0 || idx2 < 0 || idx1 >= array->count() || idx2 >= array->count()) return;
  std::swap(array->values[static_cast<size_t>(idx1)], array->values[static_cast<size_t>(idx2)]);
} CF_CATCH_VOID

void CFArraySortValues(CFMutableArrayRef theArray, CFRange range, CFComparatorFunction comparator, void* context) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  if (!array || !comparator) return;
  const ZRCFSpan span = zrcfClampRange(range, array->count());
  std::vector<const void*> scratch;
  scratch.reserve(static_cast<size_t>(span.length()));
  mergeSort(array->values, static_cast<size_t>(span.begin), static_cast<size_t>(span.end), scratch, comparator, context);
} CF_CATCH_VOID

void CFArrayAppendArray(CFMutableArrayRef theArray, CFArrayRef otherArray, CFRange otherRange) try {
  const ZRLibraryCall call;
  __CFArray* array = asMutableArray(theArray);
  const __CFArray* other = asArray(otherArray);
  if (!array || !other) return;
  const ZRCFSpan span = zrcfClampRange(otherRange, other->count());
  // Copied first: `other` may be this very array.
  const std::vector<const void*> incoming(other->values.begin() + span.begin, other->values.begin() + span.end);
  array->replace({array->count(), array->count()}, incoming.data(), static_cast<CFIndex>(incoming.size()));
} CF_CATCH_VOID

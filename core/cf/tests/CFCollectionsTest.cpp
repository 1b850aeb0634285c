// Arrays and dictionaries: ownership through callbacks, identity before equality, order,
// the Add/Replace/Set rules, binary search, stable sort and clamped ranges.
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include "CFInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <utility>
#include <vector>

namespace {

// Records every callback the collections make, so a test can prove who owns what.
struct CallLog {
  // Retains are only counted, while releases are also listed in order, so released.back() names
  // the value that was let go last.
  int retains = 0;
  int releases = 0;
  int equalCalls = 0;
  std::vector<const void*> released;
};
// The callbacks get no context pointer, so the logs have to be globals. Array values and
// dictionary values share gValues; dictionary keys have a log of their own.
CallLog gKeys;
CallLog gValues;

// A collection stores what its retain callback returns. Returning the pointer unchanged lets the
// tests compare stored values with the addresses of their own variables.
const void* countValueRetain(CFAllocatorRef, const void* value) {
  ++gValues.retains;
  return value;
}
void countValueRelease(CFAllocatorRef, const void* value) {
  ++gValues.releases;
  gValues.released.push_back(value);
}
const void* countKeyRetain(CFAllocatorRef, const void* value) {
  ++gKeys.retains;
  return value;
}
void countKeyRelease(CFAllocatorRef, const void* value) {
  ++gKeys.releases;
  gKeys.released.push_back(value);
}
// An equal callback that never agrees: only the identity test can find anything.
Boolean neverEqual(const void*, const void*) {
  ++gValues.equalCalls;
  return false;
}
// Compares the ints the pointers point at.
Boolean intsEqual(const void* a, const void* b) { return *static_cast<const int*>(a) == *static_cast<const int*>(b); }
// Goes together with intsEqual: ints that compare equal must hash alike, or a lookup with a twin
// at another address could miss the stored key.
CFHashCode intHash(const void* value) { return static_cast<CFHashCode>(*static_cast<const int*>(value)); }
// Makes all keys collide, so the hash cannot help to tell them apart.
CFHashCode constantHash(const void*) { return 7; }
// Compares instead of subtracting, which could overflow for ints far apart. It reads just the int
// at the start of the value, so it also works on a struct whose first member is an int key.
CFComparisonResult compareInts(const void* a, const void* b, void*) {
  const int x = *static_cast<const int*>(a);
  const int y = *static_cast<const int*>(b);
  return x < y ? kCFCompareLessThan : (x > y ? kCFCompareGreaterThan : kCFCompareEqualTo);
}

// The slots are version, retain, release, description and equal. A null equal means that values
// match by address, so two ints with the same content count as different here.
const CFArrayCallBacks kCountingArray = {0, countValueRetain, countValueRelease, nullptr, nullptr};
const CFArrayCallBacks kNeverEqualArray = {0, nullptr, nullptr, nullptr, neverEqual};
const CFArrayCallBacks kIntArray = {0, nullptr, nullptr, nullptr, intsEqual};
// Key callbacks have a sixth slot for the hash. With equal and hash both null, keys are told apart
// by address.
const CFDictionaryKeyCallBacks kCountingKeys = {0, countKeyRetain, countKeyRelease, nullptr, nullptr, nullptr};
const CFDictionaryValueCallBacks kCountingValues = {0, countValueRetain, countValueRelease, nullptr, nullptr};

class CollectionsTest : public ::testing::Test {
 protected:
  // The logs outlive a single test, so they are cleared before each one. Without this the exact
  // counts would depend on which tests ran earlier.
  void SetUp() override {
    gKeys = CallLog();
    gValues = CallLog();
  }
};

// Returns a new reference with a retain count of 1, which the caller has to release.
CFNumberRef makeInt(int value) { return CFNumberCreate(nullptr, kCFNumberIntType, &value); }
CFNumberRef makeDouble(double value) { return CFNumberCreate(nullptr, kCFNumberDoubleType, &value); }

// The pointers are borrowed: nothing is retained, so they are good only while their targets live.
std::vector<const void*> arrayValues(CFArrayRef array) {
  std::vector<const void*> values(static_cast<size_t>(CFArrayGetCount(array)));
  CFArrayGetValues(array, CFRangeMake(0, CFArrayGetCount(array)), values.data());
  return values;
}

// Works only for arrays whose values point at ints; on an array of CF objects it would read the
// object's memory as an int.
std::vector<int> arrayInts(CFArrayRef array) {
  std::vector<int> ints;
  for (const void* value : arrayValues(array)) ints.push_back(*static_cast<const int*>(value));
  return ints;
}

// CFCopyDescription hands over its text, so it is released once the QString has been taken from
// it.
QString describe(CFTypeRef value) {
  CFStringRef text = CFCopyDescription(value);
  const QString result = zrcfQString(text);
  CFRelease(text);
  return result;
}

// ---------------------------------------------------------------------------------------
// Arrays

TEST_F(CollectionsTest, ArrayRetainsOnInsertAndReleasesOnEveryExit) {
  int a = 1, b = 2, c = 3, d = 4;
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCountingArray);
  CFArrayAppendValue(array, &a);
  CFArrayAppendValue(array, &b);
  // Inserting at the front gives c, a, b, which is why index 1 below is a and index 0 is c.
  CFArrayInsertValueAtIndex(array, 0, &c);
  EXPECT_EQ(gValues.retains, 3);
  EXPECT_EQ(gValues.releases, 0);

  CFArraySetValueAtIndex(array, 1, &d);  // replaces a
  EXPECT_EQ(gValues.retains, 4);
  ASSERT_EQ(gValues.released, std::vector<const void*>({&a}));

  // Leaves d, b, so the range of one at index 0 that is replaced next covers just d.
  CFArrayRemoveValueAtIndex(array, 0);  // c
  EXPECT_EQ(gValues.released.back(), &c);

  const void* replacement[] = {&a, &c};
  CFArrayReplaceValues(array, CFRangeMake(0, 1), replacement, 2);  // d -> a, c
  // Four retains so far plus one each for a and c. The array now holds a, c, b, which reads 1, 3,
  // 2.
  EXPECT_EQ(gValues.retains, 6);
  EXPECT_EQ(gValues.released.back(), &d);
  EXPECT_EQ(arrayInts(array), std::vector<int>({1, 3, 2}));

  // Copies hold their own references, with the source's callbacks.
  CFArrayRef copy = CFArrayCreateCopy(nullptr, array);
  CFMutableArrayRef mutableCopy = CFArrayCreateMutableCopy(nullptr, 0, array);
  // Each of the two copies retains three values: 6 + 3 + 3 = 12.
  EXPECT_EQ(gValues.retains, 12);
  CFArrayAppendValue(mutableCopy, &d);
  EXPECT_EQ(gValues.retains, 13);

  CFRelease(copy);
  CFRelease(mutableCopy);
  // Emptying the array and then releasing it must not release its values twice. In total 13
  // retains meet 13 releases: 3 from the edits, 3 from the copy, 4 from the mutable copy and 3
  // from here.
  CFArrayRemoveAllValues(array);
  CFRelease(array);
  EXPECT_EQ(gValues.retains, gValues.releases);
}

TEST_F(CollectionsTest, ArrayOfCFTypesOwnsItsValues) {
  CFNumberRef number = makeInt(5);
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(array, number);
  // One reference belongs to the test and one to the array.
  EXPECT_EQ(CFGetRetainCount(number), 2);
  // Storing the same object over itself must not free it on the way.
  CFArraySetValueAtIndex(array, 0, number);
  EXPECT_EQ(CFGetRetainCount(number), 2);
  const void* same[] = {number};
  // Replacing a range with the value it already holds must also come out even, with one retain for
  // one release.
  CFArrayReplaceValues(array, CFRangeMake(0, 1), same, 1);
  EXPECT_EQ(CFGetRetainCount(number), 2);
  CFRelease(array);
  EXPECT_EQ(CFGetRetainCount(number), 1);
  CFRelease(number);
}

TEST_F(CollectionsTest, ArrayWithoutCallBacksHoldsPlainPointers) {
  CFNumberRef number = makeInt(5);
  CFNumberRef equalNumber = makeInt(5);
  const void* values[] = {number};
  CFArrayRef array = CFArrayCreate(nullptr, values, 1, nullptr);
  // Null callbacks mean no retain, so the count stays at the creator's 1 and the number has to
  // outlive the array.
  EXPECT_EQ(CFGetRetainCount(number), 1);
  // Equality is identity: an equal but distinct number is not there.
  EXPECT_TRUE(CFArrayContainsValue(array, CFRangeMake(0, 1), number));
  EXPECT_FALSE(CFArrayContainsValue(array, CFRangeMake(0, 1), equalNumber));
  // Without a description callback the array cannot ask the value for its text, so it prints the
  // address.
  EXPECT_TRUE(describe(array).startsWith(QStringLiteral("(\n    <0x")));
  CFRelease(array);
  CFRelease(number);
  CFRelease(equalNumber);
}

TEST_F(CollectionsTest, ArraySearchesTestIdentityBeforeEqual) {
  // aTwin holds the same int as a at another address, which separates a match by pointer from a
  // match by content. In the array, a sits at 0, 2 and 4, and b at 1 and 3.
  int a = 1, b = 2, aTwin = 1;
  const void* values[] = {&a, &b, &a, &b, &a};
  // This array can find a value only by its pointer, because its equal callback refuses
  // everything. The other one has a callback that compares the ints.
  CFArrayRef never = CFArrayCreate(nullptr, values, 5, &kNeverEqualArray);
  CFArrayRef byValue = CFArrayCreate(nullptr, values, 5, &kIntArray);
  const CFRange all = CFRangeMake(0, 5);
  struct Case {
    const char* what;
    CFArrayRef array;
    const void* value;
    CFIndex count, first, last;
  } cases[] = {
      {"same pointer, equal says no", never, &a, 3, 0, 4},
      {"equal twin, equal says no", never, &aTwin, 0, kCFNotFound, kCFNotFound},
      {"equal twin, equal compares ints", byValue, &aTwin, 3, 0, 4},
      {"same pointer b", never, &b, 2, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CFArrayGetCountOfValue(c.array, all, c.value), c.count);
    EXPECT_EQ(CFArrayContainsValue(c.array, all, c.value), c.count > 0);
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(c.array, all, c.value), c.first);
    EXPECT_EQ(CFArrayGetLastIndexOfValue(c.array, all, c.value), c.last);
  }
  // Searches stay inside the range they are given.
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(never, CFRangeMake(1, 3), &a), 2);
  // The range covers indices 0 to 3, so the last a inside it is at 2, although the array has
  // another at 4.
  EXPECT_EQ(CFArrayGetLastIndexOfValue(never, CFRangeMake(0, 4), &a), 2);
  EXPECT_EQ(CFArrayGetCountOfValue(never, CFRangeMake(1, 2), &a), 1);
  CFRelease(never);
  CFRelease(byValue);
}

// The result is the index of a match, or the place where the value would go to keep the order. For
// 3, stored at 1 and 2, the first of them is expected. For 4, which is absent, the answer is 3,
// just before the 5.
TEST_F(CollectionsTest, ArrayBinarySearchGivesMatchOrInsertionPoint) {
  int storage[] = {1, 3, 3, 5, 7};
  const void* values[5];
  for (int i = 0; i < 5; ++i) values[i] = &storage[i];
  CFArrayRef array = CFArrayCreate(nullptr, values, 5, nullptr);
  struct Case {
    // The answer stays within the range, its end included. With {1, 3}, covering indices 1 to 3, a
    // 0 gives 1 and a 7 gives 4, the end of the range. An empty range gives its own start, so {2,
    // 0} yields 2.
    CFRange range;
    int value;
    CFIndex expected;
  } cases[] = {
      {{0, 5}, 0, 0}, {{0, 5}, 1, 0}, {{0, 5}, 2, 1}, {{0, 5}, 3, 1}, {{0, 5}, 4, 3},
      {{0, 5}, 6, 4}, {{0, 5}, 7, 4}, {{0, 5}, 8, 5}, {{1, 3}, 0, 1}, {{1, 3}, 6, 4},
      {{1, 3}, 7, 4}, {{2, 0}, 9, 2}, {{0, 0}, 9, 0}, {{3, 100}, 9, 5},  // clamped to the array
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.range.location << "+" << c.range.length << " value " << c.value);
    // The array has no callbacks, so the comparator alone reads the values. The probe is passed as
    // a pointer to an int, just like the stored values.
    EXPECT_EQ(CFArrayBSearchValues(array, c.range, &c.value, compareInts, nullptr), c.expected);
  }
  CFRelease(array);
}

TEST_F(CollectionsTest, ArraySortIsStableAndStaysInItsRange) {
  // Values are (key, arrival) pairs; the comparator looks at the key only.
  struct Item {
    int key;
    int arrival;
  };
  std::vector<Item> items;
  std::mt19937 random(42);
  // Only five different keys for 200 items, so many items tie and a sort that reorders ties would
  // show up. The seed is fixed, which makes each run use the same data.
  for (int i = 0; i < 200; ++i) items.push_back({static_cast<int>(random() % 5), i});
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, nullptr);
  // The array keeps the addresses of the vector's elements. The vector is complete before this
  // loop and must not grow afterwards, because reallocation would leave the array with dangling
  // pointers.
  for (const Item& item : items) CFArrayAppendValue(array, &item);
  // Covers indices 10 to 189, so the first ten and the last ten items have to stay where they are.
  CFArraySortValues(array, CFRangeMake(10, 180), compareInts, nullptr);  // key is the first int

  std::vector<Item> expected = items;
  // std::stable_sort on a copy of the items serves as the reference, over the same half-open span
  // from 10 to 190.
  std::stable_sort(expected.begin() + 10, expected.begin() + 190, [](const Item& x, const Item& y) { return x.key < y.key; });
  const std::vector<const void*> sorted = arrayValues(array);
  ASSERT_EQ(sorted.size(), expected.size());
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Item& item = *static_cast<const Item*>(sorted[i]);
    // No two items share an arrival number, so comparing it identifies the item itself, which
    // comparing keys would not do for ties.
    EXPECT_EQ(item.arrival, expected[i].arrival) << "position " << i;
  }
  CFRelease(array);
}

// std::sort and its relatives require a strict weak ordering and have undefined behaviour without
// one. CFArraySortValues is held to more here: a comparator that contradicts itself may spoil the
// order but must not lose, repeat or overrun values.
TEST_F(CollectionsTest, ArraySortSurvivesAnInconsistentComparator) {
  int storage[64];
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, nullptr);
  for (int i = 0; i < 64; ++i) {
    storage[i] = i;
    CFArrayAppendValue(array, &storage[i]);
  }
  // Says "less" for every pair, both ways round: the order is meaningless, but every value
  // must still be there exactly once.
  CFArraySortValues(
      array, CFRangeMake(0, 64), [](const void*, const void*, void*) { return kCFCompareLessThan; }, nullptr);
  // Sorted with a proper order, the values must be exactly 0 to 63; a lost or doubled pointer
  // would shift at least one of them.
  std::vector<int> ints = arrayInts(array);
  std::sort(ints.begin(), ints.end());
  for (int i = 0; i < 64; ++i) EXPECT_EQ(ints[static_cast<size_t>(i)], i);
  CFRelease(array);
}

TEST_F(CollectionsTest, ArrayEditing) {
  // Each int equals its index, so the lists read back show directly which pointers the array
  // holds.
  int v[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCountingArray);
  for (int i = 0; i < 4; ++i) CFArrayAppendValue(array, &v[i]);  // 0 1 2 3

  const void* two[] = {&v[6], &v[7]};
  CFArrayReplaceValues(array, CFRangeMake(1, 2), two, 2);
  EXPECT_EQ(arrayInts(array), std::vector<int>({0, 6, 7, 3}));
  // A null pointer is accepted because the count is 0: nothing is read from it.
  CFArrayReplaceValues(array, CFRangeMake(1, 2), nullptr, 0);  // deletion
  EXPECT_EQ(arrayInts(array), std::vector<int>({0, 3}));
  CFArrayReplaceValues(array, CFRangeMake(1, 0), two, 2);  // insertion
  EXPECT_EQ(arrayInts(array), std::vector<int>({0, 6, 7, 3}));

  CFArrayExchangeValuesAtIndices(array, 0, 3);
  EXPECT_EQ(arrayInts(array), std::vector<int>({3, 6, 7, 0}));

  // Source and destination are the same array, so the values must be read correctly even though
  // appending can move the storage. Indices 1 and 2 hold 6 and 7, which then also appear at the
  // end.
  CFArrayAppendArray(array, array, CFRangeMake(1, 2));  // from itself
  EXPECT_EQ(arrayInts(array), std::vector<int>({3, 6, 7, 0, 6, 7}));

  int sum = 0;
  // The function gets no capture, so the running total travels through the context pointer. The
  // range covers indices 2 to 4, holding 7, 0 and 6.
  CFArrayApplyFunction(
      array, CFRangeMake(2, 3), [](const void* value, void* context) { *static_cast<int*>(context) += *static_cast<const int*>(value); },
      &sum);
  EXPECT_EQ(sum, 7 + 0 + 6);

  CFRelease(array);
  EXPECT_EQ(gValues.retains, gValues.releases);
}

TEST_F(CollectionsTest, ArrayClampsRangesAndIgnoresBadIndices) {
  int v[4] = {0, 1, 2, 3};
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCountingArray);
  for (int& value : v) CFArrayAppendValue(array, &value);

  EXPECT_EQ(CFArrayGetValueAtIndex(array, -1), nullptr);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 4), nullptr);
  EXPECT_EQ(CFArrayGetCountOfValue(array, CFRangeMake(2, 100), &v[3]), 1);
  // The range runs from -5 up to index 0, so after clamping just the first value is left.
  EXPECT_EQ(CFArrayGetCountOfValue(array, CFRangeMake(-5, 6), &v[0]), 1);
  // Adding location and length would overflow a CFIndex, so the end of the range cannot be found
  // by a plain sum before clamping.
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(array, CFRangeMake(LONG_MAX, LONG_MAX), &v[0]), kCFNotFound);

  // The slots start as null so that an untouched one can be recognised. The range asks for ten
  // values and the buffer has four slots; this fits because just index 3 lies inside the array.
  const void* got[4] = {nullptr, nullptr, nullptr, nullptr};
  CFArrayGetValues(array, CFRangeMake(3, 10), got);  // only the one value inside
  EXPECT_EQ(got[0], &v[3]);
  EXPECT_EQ(got[1], nullptr);

  // Index 9 is neither inside the array nor equal to its count, so removing, setting and
  // exchanging there change nothing. For the exchange one valid index is not enough.
  CFArrayRemoveValueAtIndex(array, 9);
  CFArraySetValueAtIndex(array, 9, &v[0]);
  CFArrayExchangeValuesAtIndices(array, 0, 9);
  EXPECT_EQ(arrayInts(array), std::vector<int>({0, 1, 2, 3}));

  // The order of these two calls matters: the insert raises the count from 4 to 5, and that makes
  // 5 the index at which the set may append.
  CFArrayInsertValueAtIndex(array, 99, &v[0]);  // past the end appends
  CFArraySetValueAtIndex(array, 5, &v[1]);      // at the count appends
  EXPECT_EQ(arrayInts(array), std::vector<int>({0, 1, 2, 3, 0, 1}));

  CFArrayReplaceValues(array, CFRangeMake(4, 100), nullptr, 0);  // cut to the tail
  EXPECT_EQ(arrayInts(array), std::vector<int>({0, 1, 2, 3}));
  // Starts at the last value with a huge length; after clamping, one value is appended and the
  // array does not go on to copy what it has just added.
  CFArrayAppendArray(array, array, CFRangeMake(3, LONG_MAX));
  EXPECT_EQ(arrayInts(array), std::vector<int>({0, 1, 2, 3, 3}));

  CFRelease(array);
  EXPECT_EQ(gValues.retains, gValues.releases);
}

TEST_F(CollectionsTest, ImmutableArrayRejectsMutation) {
  int a = 1, b = 2;
  const void* values[] = {&a};
  CFArrayRef array = CFArrayCreate(nullptr, values, 1, &kCountingArray);
  // The cast gets past the compiler only. The object is still the immutable one, so the refusal
  // has to happen at run time inside each call.
  auto* forced = const_cast<CFMutableArrayRef>(array);
  CFArrayAppendValue(forced, &b);
  CFArraySetValueAtIndex(forced, 0, &b);
  CFArrayRemoveValueAtIndex(forced, 0);
  CFArrayRemoveAllValues(forced);
  CFArraySortValues(forced, CFRangeMake(0, 1), compareInts, nullptr);
  EXPECT_EQ(arrayInts(array), std::vector<int>({1}));
  // Just the retain from creation is counted: a refused append or set must not keep a reference to
  // b.
  EXPECT_EQ(gValues.retains, 1);
  CFRelease(array);
}

TEST_F(CollectionsTest, ArrayEqualityHashAndDescription) {
  CFNumberRef one = makeInt(1);
  CFNumberRef oneReal = makeDouble(1.0);
  CFNumberRef two = makeInt(2);
  const void* ab[] = {one, two};
  // Holds a real 1.0 where the first list has an integer 1. CFEqual treats these numbers as equal,
  // so the arrays must be equal too, although their elements are different objects.
  const void* abTwin[] = {oneReal, two};
  const void* ba[] = {two, one};
  CFArrayRef first = CFArrayCreate(nullptr, ab, 2, &kCFTypeArrayCallBacks);
  CFArrayRef twin = CFArrayCreate(nullptr, abTwin, 2, &kCFTypeArrayCallBacks);
  CFArrayRef reversed = CFArrayCreate(nullptr, ba, 2, &kCFTypeArrayCallBacks);
  CFArrayRef shorter = CFArrayCreate(nullptr, ab, 1, &kCFTypeArrayCallBacks);
  EXPECT_TRUE(CFEqual(first, twin));
  EXPECT_FALSE(CFEqual(first, reversed));
  EXPECT_FALSE(CFEqual(first, shorter));
  // The hash is the number of values. That satisfies the rule that equal arrays hash alike, and
  // arrays of the same length with other contents collide.
  EXPECT_EQ(CFHash(first), 2u);
  EXPECT_EQ(CFHash(shorter), 1u);

  EXPECT_EQ(describe(first), QStringLiteral("(\n    1,\n    2\n)"));
  const void* nested[] = {first, CFSTR("x")};
  CFArrayRef outer = CFArrayCreate(nullptr, nested, 2, &kCFTypeArrayCallBacks);
  // Each level of nesting indents by four more spaces, and the closing bracket of the inner array
  // lines up with its opening one.
  EXPECT_EQ(describe(outer), QStringLiteral("(\n    (\n        1,\n        2\n    ),\n    x\n)"));
  CFArrayRef empty = CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks);
  EXPECT_EQ(describe(empty), QStringLiteral("()"));

  // The casts give the braced list a single element type. The arrays hold references of their own,
  // so the numbers may be released here in any order relative to them.
  for (CFTypeRef object : {(CFTypeRef)first, (CFTypeRef)twin, (CFTypeRef)reversed, (CFTypeRef)shorter, (CFTypeRef)outer,
                           (CFTypeRef)empty, (CFTypeRef)one, (CFTypeRef)oneReal, (CFTypeRef)two}) {
    CFRelease(object);
  }
}

// ---------------------------------------------------------------------------------------
// Dictionaries

std::vector<std::pair<int, int>> dictionaryInts(CFDictionaryRef dictionary) {
  const CFIndex count = CFDictionaryGetCount(dictionary);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  // The two buffers run in parallel: the same index in both belongs to one pair. The pairs are
  // returned unsorted, so comparing the result with an expected list checks the dictionary's order
  // as well as its content.
  CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < keys.size(); ++i) pairs.emplace_back(*static_cast<const int*>(keys[i]), *static_cast<const int*>(values[i]));
  return pairs;
}

TEST_F(CollectionsTest, DictionaryRetainsOnInsertAndReleasesOnEveryExit) {
  int k1 = 1, k2 = 2, v1 = 10, v2 = 20, v3 = 30;
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCountingKeys, &kCountingValues);
  CFDictionaryAddValue(dictionary, &k1, &v1);
  CFDictionaryAddValue(dictionary, &k2, &v2);
  EXPECT_EQ(gKeys.retains, 2);
  EXPECT_EQ(gValues.retains, 2);

  CFDictionaryAddValue(dictionary, &k1, &v3);  // present: nothing happens
  EXPECT_EQ(gKeys.retains, 2);
  EXPECT_EQ(gValues.retains, 2);

  CFDictionarySetValue(dictionary, &k1, &v3);  // the value changes, the key stays
  EXPECT_EQ(gKeys.retains, 2);
  EXPECT_EQ(gValues.retains, 3);
  // The old value is released exactly once, and no key release is expected.
  EXPECT_EQ(gValues.released, std::vector<const void*>({&v1}));

  // Removal gives up both halves of the pair.
  CFDictionaryRemoveValue(dictionary, &k2);
  EXPECT_EQ(gKeys.released, std::vector<const void*>({&k2}));
  EXPECT_EQ(gValues.released.back(), &v2);

  CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, dictionary);  // keeps the callbacks
  // One pair is left to copy, so one more key is retained. After k2 is added to the copy, freezing
  // it retains two keys: 4 + 2 = 6.
  EXPECT_EQ(gKeys.retains, 3);
  CFDictionarySetValue(copy, &k2, &v2);
  EXPECT_EQ(gKeys.retains, 4);
  CFDictionaryRef frozen = CFDictionaryCreateCopy(nullptr, copy);
  EXPECT_EQ(gKeys.retains, 6);

  CFRelease(frozen);
  // The copy is emptied before it is released, so the final totals also show that a removed pair
  // is not released again.
  CFDictionaryRemoveAllValues(copy);
  CFRelease(copy);
  CFRelease(dictionary);
  EXPECT_EQ(gKeys.retains, gKeys.releases);
  EXPECT_EQ(gValues.retains, gValues.releases);
}

TEST_F(CollectionsTest, DictionaryAddReplaceSetRules) {
  // Each case starts from the single pair 1 = 100 and does one operation. A result of 200 under
  // key 1 means that the value was overwritten.
  int k1 = 1, k2 = 2, a = 100, b = 200;
  enum Op { kAdd, kReplace, kSet };
  struct Case {
    const char* what;
    Op op;
    int* key;
    int* value;
    std::vector<std::pair<int, int>> expected;
  } cases[] = {
      {"add to a present key keeps the old value", kAdd, &k1, &b, {{1, 100}}},
      {"add a new key", kAdd, &k2, &b, {{1, 100}, {2, 200}}},
      {"replace a present key", kReplace, &k1, &b, {{1, 200}}},
      {"replace does not add", kReplace, &k2, &b, {{1, 100}}},
      {"set a present key", kSet, &k1, &b, {{1, 200}}},
      {"set a new key", kSet, &k2, &b, {{1, 100}, {2, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dictionary for each case keeps the result of one operation from reaching the next.
    CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
    CFDictionaryAddValue(dictionary, &k1, &a);
    if (c.op == kAdd) CFDictionaryAddValue(dictionary, c.key, c.value);
    if (c.op == kReplace) CFDictionaryReplaceValue(dictionary, c.key, c.value);
    if (c.op == kSet) CFDictionarySetValue(dictionary, c.key, c.value);
    EXPECT_EQ(dictionaryInts(dictionary), c.expected);
    CFRelease(dictionary);
  }
}

TEST_F(CollectionsTest, DictionarySettingTheSameValueAgainKeepsItAlive) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFNumberRef value = makeInt(42);
  CFDictionarySetValue(dictionary, CFSTR("answer"), value);
  CFRelease(value);  // the dictionary holds the only reference now
  // The stored object and the new one are the same, and its count is 1. Releasing the old value
  // before retaining the new one would free the object in between, so the retain must come first.
  CFDictionarySetValue(dictionary, CFSTR("answer"), value);
  CFDictionaryReplaceValue(dictionary, CFSTR("answer"), value);
  ASSERT_EQ(CFDictionaryGetValue(dictionary, CFSTR("answer")), value);
  // Each retain was matched by a release, so the dictionary's one reference is left.
  EXPECT_EQ(CFGetRetainCount(value), 1);
  EXPECT_EQ(describe(value), QStringLiteral("42"));
  CFRelease(dictionary);
}

TEST_F(CollectionsTest, DictionaryLookupsTestIdentityBeforeEqual) {
  // keyTwin has the same content and the same hash as key, but another address, so a dictionary
  // working by identity must not find it.
  int key = 1, keyTwin = 1, value = 5;
  // Every key hashes alike and no two are ever equal: only identity finds a key.
  const CFDictionaryKeyCallBacks keys = {0, nullptr, nullptr, nullptr, neverEqual, constantHash};
  const CFDictionaryValueCallBacks values = {0, nullptr, nullptr, nullptr, neverEqual};
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &keys, &values);
  CFDictionarySetValue(dictionary, &key, &value);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, &key), &value);
  EXPECT_TRUE(CFDictionaryContainsKey(dictionary, &key));
  EXPECT_EQ(CFDictionaryGetCountOfKey(dictionary, &key), 1);
  // Searching by value follows the same rule: the value's equal callback refuses, and the pointer
  // alone gives the match.
  EXPECT_TRUE(CFDictionaryContainsValue(dictionary, &value));
  EXPECT_EQ(CFDictionaryGetCountOfValue(dictionary, &value), 1);
  EXPECT_FALSE(CFDictionaryContainsKey(dictionary, &keyTwin));
  const void* found = nullptr;
  EXPECT_FALSE(CFDictionaryGetValueIfPresent(dictionary, &keyTwin, &found));
  CFDictionarySetValue(dictionary, &key, &value);  // the same key again: still one pair
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
  CFDictionaryRemoveValue(dictionary, &key);
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 0);
  CFRelease(dictionary);
}

TEST_F(CollectionsTest, DictionaryWithoutCallBacksUsesAddresses) {
  int key = 1, keyTwin = 1, value = 5;
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
  CFDictionarySetValue(dictionary, &key, &value);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, &key), &value);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, &keyTwin), nullptr);
  CFRelease(dictionary);
}

TEST_F(CollectionsTest, DictionaryKeepsKeysAndValuesInInsertionOrder) {
  // Values run up to 199 + 100 = 299, hence 300 ints. The vector is never resized, because the
  // dictionary stores the addresses of its elements.
  std::vector<int> storage(300);
  for (int i = 0; i < 300; ++i) storage[static_cast<size_t>(i)] = i;
  const CFDictionaryKeyCallBacks intKeys = {0, nullptr, nullptr, nullptr, intsEqual, intHash};
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &intKeys, nullptr);
  std::vector<std::pair<int, int>> expected;
  for (int i = 0; i < 200; ++i) {
    // 37 and 200 have no common factor, so each key from 0 to 199 turns up exactly once, in the
    // order 0, 37, 74 and so on.
    const int key = (i * 37) % 200;  // not in numeric order
    CFDictionarySetValue(dictionary, &storage[static_cast<size_t>(key)], &storage[static_cast<size_t>(key + 100)]);
    expected.emplace_back(key, key + 100);
  }
  // Takes out the 67 multiples of 3, which are scattered through the insertion order, so the gaps
  // must close without moving the remaining pairs.
  for (int key = 0; key < 200; key += 3) {
    CFDictionaryRemoveValue(dictionary, &storage[static_cast<size_t>(key)]);
    expected.erase(std::find_if(expected.begin(), expected.end(), [key](const auto& pair) { return pair.first == key; }));
  }
  // Key 0 was removed as a multiple of 3, so this is a fresh insertion. Key 1 was not removed, so
  // setting it below is an update in place.
  CFDictionarySetValue(dictionary, &storage[0], &storage[0]);  // back again: goes last
  expected.emplace_back(0, 0);
  CFDictionarySetValue(dictionary, &storage[1], &storage[7]);  // a new value keeps its place
  std::find_if(expected.begin(), expected.end(), [](const auto& pair) { return pair.first == 1; })->second = 7;

  EXPECT_EQ(dictionaryInts(dictionary), expected);
  std::vector<std::pair<int, int>> applied;
  // A lambda without captures converts to a plain function pointer, so the vector is handed in as
  // the context. The walk has to follow the same order as CFDictionaryGetKeysAndValues.
  CFDictionaryApplyFunction(
      dictionary,
      [](const void* key, const void* value, void* context) {
        static_cast<std::vector<std::pair<int, int>>*>(context)->emplace_back(*static_cast<const int*>(key),
                                                                             *static_cast<const int*>(value));
      },
      &applied);
  EXPECT_EQ(applied, expected);
  CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, dictionary);
  EXPECT_EQ(dictionaryInts(copy), expected);
  CFRelease(copy);
  CFRelease(dictionary);
}

// Random adds, sets, replaces and removes over a small key space, checked step by step
// against a plain list in insertion order: exercises the removal markers, compaction and
// growth of the hash index.
TEST_F(CollectionsTest, DictionaryMatchesAReferenceModelUnderChurn) {
  constexpr int kKeys = 64;
  // The first half of the storage serves as keys, 0 to 63, and the second half as values, 64 to
  // 127. A key that turned up as a value, or the reverse, would be noticed at once.
  std::vector<int> storage(kKeys * 2);
  for (int i = 0; i < kKeys * 2; ++i) storage[static_cast<size_t>(i)] = i;
  const CFDictionaryKeyCallBacks intKeys = {0, countKeyRetain, countKeyRelease, nullptr, intsEqual, intHash};
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &intKeys, &kCountingValues);
  std::vector<std::pair<int, int>> model;
  // The fixed seed replays the same steps on each run, so the step number in a failure message
  // leads back to the same state.
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    const int key = static_cast<int>(random() % kKeys);
    const int value = kKeys + static_cast<int>(random() % kKeys);
    // Looked up before the dictionary changes, so the iterator describes the state in which the
    // step begins. The model is edited only after the dictionary call and the iterator is not used
    // afterwards.
    auto found = std::find_if(model.begin(), model.end(), [key](const auto& pair) { return pair.first == key; });
    // A distinct int with the same value as the key, so lookups go through the callbacks.
    int probe = key;
    switch (random() % 4) {
      case 0:
        // Passes the key from storage, because an add may keep the pointer it is given and probe
        // is gone when the step ends.
        CFDictionaryAddValue(dictionary, &storage[static_cast<size_t>(key)], &storage[static_cast<size_t>(value)]);
        if (found == model.end()) model.emplace_back(key, value);
        break;
      case 1:
        // A new key must be one that outlives the step; a present one is found by value.
        CFDictionarySetValue(dictionary, found == model.end() ? &storage[static_cast<size_t>(key)] : &probe,
                             &storage[static_cast<size_t>(value)]);
        if (found == model.end()) {
          model.emplace_back(key, value);
        } else {
          found->second = value;
        }
        break;
      case 2:
        // probe can be used here because a replace never adds a pair: at most the value is stored,
        // and the key already in place stays.
        CFDictionaryReplaceValue(dictionary, &probe, &storage[static_cast<size_t>(value)]);
        if (found != model.end()) found->second = value;
        break;
      default:
        CFDictionaryRemoveValue(dictionary, &probe);
        // Erasing from the vector keeps the order of the pairs behind it, just as the dictionary
        // must.
        if (found != model.end()) model.erase(found);
        break;
    }
    // ASSERT stops the test at the first wrong step; after that the two would stay apart and
    // thousands of later messages would say nothing new.
    ASSERT_EQ(CFDictionaryGetCount(dictionary), static_cast<CFIndex>(model.size())) << "step " << step;
    // Comparing all pairs costs time in proportion to the size, so it is done on every 97th step,
    // while the count is checked on each one.
    if (step % 97 == 0) {
      ASSERT_EQ(dictionaryInts(dictionary), model) << "step " << step;
    }
  }
  EXPECT_EQ(dictionaryInts(dictionary), model);
  // Goes through the whole key space, so keys that should be absent are checked as well. The
  // address of the loop variable is the probe, so a hit must come from the hash and equal
  // callbacks.
  for (int key = 0; key < kKeys; ++key) {
    auto found = std::find_if(model.begin(), model.end(), [key](const auto& pair) { return pair.first == key; });
    const void* value = CFDictionaryGetValue(dictionary, &key);
    if (found == model.end()) {
      EXPECT_EQ(value, nullptr);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*static_cast<const int*>(value), found->second);
    }
  }
  CFRelease(dictionary);
  EXPECT_EQ(gKeys.retains, gKeys.releases);
  EXPECT_EQ(gValues.retains, gValues.releases);
}

TEST_F(CollectionsTest, LargeDictionaryOfNumbersFindsEveryKey) {
  constexpr int kCount = 100000;
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (int i = 0; i < kCount; ++i) {
    CFNumberRef key = makeInt(i);
    // The same number serves as key and as value. After the release below, the dictionary's own
    // references keep it alive.
    CFDictionarySetValue(dictionary, key, key);
    CFRelease(key);
  }
  ASSERT_EQ(CFDictionaryGetCount(dictionary), kCount);
  for (int i = 0; i < kCount; i += 2) {
    // A real number with the same value is the same key.
    CFNumberRef probe = makeDouble(i);
    // This works only if the real and the integer number hash alike as well as compare equal;
    // otherwise the search would look in the wrong place.
    CFDictionaryRemoveValue(dictionary, probe);
    CFRelease(probe);
  }
  EXPECT_EQ(CFDictionaryGetCount(dictionary), kCount / 2);
  // The even keys were removed and the odd ones must remain. Each probe is a new number object, so
  // a hit depends on the value and not on the address.
  for (int i = 0; i < kCount; ++i) {
    CFNumberRef probe = makeInt(i);
    const void* value = CFDictionaryGetValue(dictionary, probe);
    if (i % 2 == 0) {
      EXPECT_EQ(value, nullptr) << i;
    } else {
      // The null test comes first, so a missing key is reported as a failure without calling
      // CFEqual on null.
      EXPECT_TRUE(value && CFEqual(value, probe)) << i;
    }
    CFRelease(probe);
  }
  CFRelease(dictionary);
}

TEST_F(CollectionsTest, CopyStringKeyCallBacksStoreAnImmutableCopy) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFMutableStringRef key = zrcfCreateMutableString(QStringLiteral("name"));
  // The key is mutable when it goes in. Retaining it would tie the stored key to later edits, and
  // a changed text would no longer fit the hash it was filed under.
  CFDictionarySetValue(dictionary, key, CFSTR("first"));
  key->text = QStringLiteral("changed");  // the caller changes its string afterwards

  EXPECT_TRUE(CFEqual(CFDictionaryGetValue(dictionary, CFSTR("name")), CFSTR("first")));
  EXPECT_EQ(CFDictionaryGetValue(dictionary, CFSTR("changed")), nullptr);
  const void* storedKey = nullptr;
  // The dictionary holds one pair, so room for a single key is enough. Null for the second buffer
  // means that the values are not wanted.
  CFDictionaryGetKeysAndValues(dictionary, &storedKey, nullptr);
  ASSERT_NE(storedKey, nullptr);
  EXPECT_NE(storedKey, key);
  EXPECT_FALSE(static_cast<const __CFString*>(storedKey)->isMutable);
  // A count of 1 shows that the dictionary kept no reference to the caller's string, only to its
  // own copy.
  EXPECT_EQ(CFGetRetainCount(key), 1);

  // Keys that are not strings are retained, not copied.
  CFNumberRef numberKey = makeInt(3);
  CFDictionarySetValue(dictionary, numberKey, CFSTR("three"));
  // The test's reference plus the dictionary's; the second one goes away when the dictionary is
  // released.
  EXPECT_EQ(CFGetRetainCount(numberKey), 2);
  CFRelease(dictionary);
  EXPECT_EQ(CFGetRetainCount(numberKey), 1);
  CFRelease(numberKey);
  CFRelease(key);
}

TEST_F(CollectionsTest, DictionaryCreateWithRepeatedKeysKeepsTheLastValue) {
  // k and kTwin are equal as ints but have different addresses, so the two entries of the key list
  // collide through intsEqual.
  int k = 1, kTwin = 1, a = 10, b = 20;
  const CFDictionaryKeyCallBacks intKeys = {0, nullptr, nullptr, nullptr, intsEqual, intHash};
  const void* keys[] = {&k, &kTwin};
  const void* values[] = {&a, &b};
  CFDictionaryRef dictionary = CFDictionaryCreate(nullptr, keys, values, 2, &intKeys, nullptr);
  // One pair is left, with the value of the later entry. The extra brackets around the expected
  // list keep the macro from splitting it at its commas.
  EXPECT_EQ(dictionaryInts(dictionary), (std::vector<std::pair<int, int>>{{1, 20}}));
  CFRelease(dictionary);
}

TEST_F(CollectionsTest, ImmutableDictionaryRejectsMutation) {
  int k = 1, v = 2, other = 3;
  const void* keys[] = {&k};
  const void* values[] = {&v};
  CFDictionaryRef dictionary = CFDictionaryCreate(nullptr, keys, values, 1, &kCountingKeys, &kCountingValues);
  auto* forced = const_cast<CFMutableDictionaryRef>(dictionary);
  // The four calls cover an update, a new key, a single removal and a full removal; none of them
  // may change the pair or touch the callbacks.
  CFDictionarySetValue(forced, &k, &other);
  CFDictionaryAddValue(forced, &other, &other);
  CFDictionaryRemoveValue(forced, &k);
  CFDictionaryRemoveAllValues(forced);
  EXPECT_EQ(dictionaryInts(dictionary), (std::vector<std::pair<int, int>>{{1, 2}}));
  CFRelease(dictionary);
  // One retain at creation and one release at the end. Had a refused call retained or released a
  // key, these counts would be higher.
  EXPECT_EQ(gKeys.retains, 1);
  EXPECT_EQ(gKeys.releases, 1);
}

TEST_F(CollectionsTest, DictionaryEqualityHashAndDescription) {
  CFNumberRef one = makeInt(1);
  CFNumberRef oneReal = makeDouble(1.0);
  const void* keys[] = {CFSTR("a"), CFSTR("b")};
  // The same two pairs in the other order, with 1.0 in place of 1. Equality must ignore the order
  // of insertion and compare numbers by value.
  const void* reversedKeys[] = {CFSTR("b"), CFSTR("a")};
  const void* values[] = {one, CFSTR("x")};
  const void* reversedValues[] = {CFSTR("x"), oneReal};
  const void* otherValues[] = {one, CFSTR("y")};
  auto make = [](const void** k, const void** v, CFIndex n) {
    return CFDictionaryCreate(nullptr, k, v, n, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  };
  CFDictionaryRef first = make(keys, values, 2);
  CFDictionaryRef reversed = make(reversedKeys, reversedValues, 2);
  CFDictionaryRef different = make(keys, otherValues, 2);
  // A count of 1 takes just the first pair, so this dictionary is a true subset of first.
  CFDictionaryRef smaller = make(keys, values, 1);
  EXPECT_TRUE(CFEqual(first, reversed));
  EXPECT_FALSE(CFEqual(first, different));
  // Checked in both directions, because walking the smaller dictionary and finding each of its
  // pairs in the larger one would wrongly report a match.
  EXPECT_FALSE(CFEqual(first, smaller));
  EXPECT_FALSE(CFEqual(smaller, first));
  EXPECT_EQ(CFHash(first), 2u);

  // The pairs appear in insertion order, and each ends with a semicolon, unlike the commas between
  // array values.
  EXPECT_EQ(describe(first), QStringLiteral("{\n    a = 1;\n    b = x;\n}"));
  const void* outerKeys[] = {CFSTR("inner")};
  const void* outerValues[] = {smaller};
  CFDictionaryRef outer = make(outerKeys, outerValues, 1);
  EXPECT_EQ(describe(outer), QStringLiteral("{\n    inner = {\n        a = 1;\n    };\n}"));
  // Null lists are accepted because the count of 0 means that nothing is read from them.
  CFDictionaryRef empty = make(nullptr, nullptr, 0);
  EXPECT_EQ(describe(empty), QStringLiteral("{}"));

  for (CFTypeRef object : {(CFTypeRef)first, (CFTypeRef)reversed, (CFTypeRef)different, (CFTypeRef)smaller, (CFTypeRef)outer,
                           (CFTypeRef)empty, (CFTypeRef)one, (CFTypeRef)oneReal}) {
    CFRelease(object);
  }
}

}  // namespace

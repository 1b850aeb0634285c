// Key-value dictionaries with caller callbacks.
//
// Layout: the pairs sit in a vector in the order they were first added (a removed pair
// leaves a hole until the next compaction), and an open-addressing table of entry indices
// finds a key in O(1). Every walk (CFDictionaryGetKeysAndValues, ApplyFunction, the
// description) follows the vector, so keys and values come out in one and the same order:
// insertion order.
//
// Ownership: the dictionary holds what the key and value retain callbacks returned and
// hands those to the release callbacks when a pair leaves or a value is replaced. When a
// key is already present, AddValue, ReplaceValue and SetValue keep the stored key.
//
// Thread safety: a dictionary has no lock. Any number of threads may read a dictionary
// that no thread changes; a mutable dictionary being changed must not be touched by other
// threads. Only the reference count (CFRetain/CFRelease) is atomic.
#include <CoreFoundation/CFDictionary.h>

#include "CFCollectionDescription.h"
#include "CFInternal.h"

#include <algorithm>
#include <vector>

namespace {

const void* retainDictionaryType(CFAllocatorRef, const void* value) { return CFRetain(value); }
void releaseDictionaryType(CFAllocatorRef, const void* value) { CFRelease(value); }

// Strings are stored as an immutable copy, so that a caller changing its mutable string
// afterwards cannot move the key under the dictionary's hash table; other keys are retained.
const void* copyStringKey(CFAllocatorRef, const void* key) {
  if (CFGetTypeID(key) == CFStringGetTypeID()) {
    if (CFStringRef copy = CFStringCreateCopy(nullptr, static_cast<CFStringRef>(key))) return copy;
  }
  return CFRetain(key);
}

}  // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, retainDictionaryType, releaseDictionaryType, CFCopyDescription, CFEqual, CFHash};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {0, copyStringKey, releaseDictionaryType, CFCopyDescription, CFEqual, CFHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, retainDictionaryType, releaseDictionaryType, CFCopyDescription, CFEqual};

struct __CFDictionary : __CFObject {
  struct Entry {
    const void* key;
    const void* value;
    CFHashCode hash;  // of the stored key
    bool live;
  };
  static constexpr std::ptrdiff_t kEmptySlot = -1;
  static constexpr std::ptrdiff_t kRemovedSlot = -2;

  // The callbacks are copied; null means plain pointers (all callbacks null).
  __CFDictionary(const CFDictionaryKeyCallBacks* keys, const CFDictionaryValueCallBacks* values, bool mutableDictionary)
      : __CFObject(kZRCFTypeIDDictionary), isMutable(mutableDictionary) {
    if (keys) keyCallBacks = *keys;
    if (values) valueCallBacks = *values;
  }
  ~__CFDictionary() override {
    for (const Entry& entry : entries) {
      if (entry.live) releasePair(entry.key, entry.value);
    }
  }

  bool equalTo(const __CFObject& other) const override {
    const auto& that = static_cast<const __CFDictionary&>(other);
    if (liveCount != that.liveCount) return false;
    for (const Entry& entry : entries) {
      if (!entry.live) continue;
      const Entry* match = that.find(entry.key);
      if (!match || !valuesEqual(entry.value, match->value)) return false;
    }
    return true;
  }
  CFHashCode hashValue() const override { return liveCount; }
  QString description() const override {
    if (liveCount == 0) return QStringLiteral("{}");
    QString text = QStringLiteral("{\n");
    for (const Entry& entry : entries) {
      if (!entry.live) continue;
      text += zrcfDescriptionIndent();
      text += zrcfIndentNested(zrcfElementDescription(keyCallBacks.copyDescription, entry.key));
      text += QStringLiteral(" = ");
      text += zrcfIndentNested(zrcfElementDescription(valueCallBacks.copyDescription, entry.value));
      text += QStringLiteral(";\n");
    }
    text += QLatin1Char('}');
    return text;
  }

  CFHashCode hashKey(const void* key) const {
    return keyCallBacks.hash ? keyCallBacks.hash(key) : static_cast<CFHashCode>(reinterpret_cast<uintptr_t>(key));
  }
  // Identity first, so a key or value always matches itself whatever the callback says.
  bool keysEqual(const void* a, const void* b) const { return a == b || (keyCallBacks.equal && keyCallBacks.equal(a, b)); }
  bool valuesEqual(const void* a, const void* b) const {
    return a == b || (valueCallBacks.equal && valueCallBacks.equal(a, b));
  }
  // What the dictionary stores for a borrowed key or value; the dictionary owns the result.
  const void* retainKey(const void* key) const { return keyCallBacks.retain ? keyCallBacks.retain(nullptr, key) : key; }
  const void* retainValue(const void* value) const {
    return valueCallBacks.retain ? valueCallBacks.retain(nullptr, value) : value;
  }
  void releaseValue(const void* value) const {
    if (valueCallBacks.release) valueCallBacks.release(nullptr, value);
  }
  void releasePair(const void* key, const void* value) const {
    if (keyCallBacks.release) keyCallBacks.release(nullptr, key);
    releaseValue(value);
  }

  // Spreads caller hashes (small integers, counts, addresses with zero low bits) over the
  // table's low bits, which pick the first slot.
  static size_t firstSlot(CFHashCode hash, size_t mask) {
    uint64_t x = hash;
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return static_cast<size_t>(x) & mask;
  }

  // The slot holding `key` (borrowed), or -1.
  std::ptrdiff_t findSlot(const void* key, CFHashCode hash) const {
    if (slotTable.empty()) return -1;
    const size_t mask = slotTable.size() - 1;
    size_t slot = firstSlot(hash, mask);
    for (size_t probes = 0; probes < slotTable.size(); ++probes, slot = (slot + 1) & mask) {
      const std::ptrdiff_t index = slotTable[slot];
      if (index == kEmptySlot) return -1;
      if (index >= 0) {
        const Entry& entry = entries[static_cast<size_t>(index)];
        if (entry.hash == hash && keysEqual(entry.key, key)) return static_cast<std::ptrdiff_t>(slot);
      }
    }
    return -1;
  }
  const Entry* find(const void* key) const {
    if (liveCount == 0) return nullptr;
    const std::ptrdiff_t slot = findSlot(key, hashKey(key));
    return slot < 0 ? nullptr : &entries[static_cast<size_t>(slotTable[static_cast<size_t>(slot)])];
  }
  Entry* find(const void* key) { return const_cast<Entry*>(static_cast<const __CFDictionary*>(this)->find(key)); }

  // Drops the holes left by removals and rebuilds the slot table for at least
  // `expectedCount` pairs at a load of one half or less. Everything new is made before
  // anything is replaced, so a failed allocation leaves the dictionary as it was.
  void rebuild(size_t expectedCount) {
    const bool compact = liveCount != entries.size();
    std::vector<Entry> compacted;
    if (compact) {
      compacted.reserve(liveCount);
      for (const Entry& entry : entries) {
        if (entry.live) compacted.push_back(entry);
      }
    }
    const std::vector<Entry>& kept = compact ? compacted : entries;
    size_t capacity = 8;
    while (capacity < expectedCount * 2) capacity *= 2;
    std::vector<std::ptrdiff_t> table(capacity, kEmptySlot);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < kept.size(); ++i) {
      size_t slot = firstSlot(kept[i].hash, mask);
      while (table[slot] != kEmptySlot) slot = (slot + 1) & mask;
      table[slot] = static_cast<std::ptrdiff_t>(i);
    }
    if (compact) entries.swap(compacted);
    slotTable.swap(table);
    usedSlots = entries.size();
  }

  // Adds a pair whose key is known to be absent; `key` and `value` are borrowed and
  // retained here. The room is made first and the pair retained last, so a failed
  // allocation leaves neither the dictionary changed nor a reference behind. Equal keys
  // hash alike, so the borrowed key's hash is the stored key's.
  void insertNew(const void* key, const void* value) {
    const CFHashCode hash = hashKey(key);
    if ((usedSlots + 1) * 2 > slotTable.size()) rebuild(liveCount + 1);
    if (entries.size() == entries.capacity()) entries.reserve(entries.empty() ? 8 : entries.size() * 2);
    const void* storedKey = retainKey(key);  // a copying key callback may fail: nothing is held yet
    const void* storedValue = retainValue(value);
    const size_t mask = slotTable.size() - 1;
    size_t slot = firstSlot(hash, mask);
    while (slotTable[slot] >= 0) slot = (slot + 1) & mask;
    if (slotTable[slot] == kEmptySlot) ++usedSlots;
    slotTable[slot] = static_cast<std::ptrdiff_t>(entries.size());
    entries.push_back({storedKey, storedValue, hash, true});
    ++liveCount;
  }

  // Stores `value` (borrowed) in place of the entry's value. The new value is retained
  // before the old one is released, so setting the same object again keeps it alive.
  void replaceValue(Entry& entry, const void* value) {
    const void* stored = retainValue(value);
    const void* previous = entry.value;
    entry.value = stored;
    releaseValue(previous);
  }

  void remove(const void* key) {
    const std::ptrdiff_t slot = findSlot(key, hashKey(key));
    if (slot < 0) return;
    Entry& entry = entries[static_cast<size_t>(slotTable[static_cast<size_t>(slot)])];
    const void* removedKey = entry.key;
    const void* removedValue = entry.value;
    entry.live = false;
    slotTable[static_cast<size_t>(slot)] = kRemovedSlot;
    --liveCount;
    if (entries.size() > 2 * liveCount + 8) rebuild(liveCount);
    // Released last: the caller's key may be the stored key, and a release callback may run
    // arbitrary code; the dictionary is consistent by now.
    releasePair(removedKey, removedValue);
  }

  void removeAll() {
    std::vector<Entry> removed;
    removed.swap(entries);
    slotTable.clear();
    usedSlots = 0;
    liveCount = 0;
    for (const Entry& entry : removed) {
      if (entry.live) releasePair(entry.key, entry.value);
    }
  }

  CFDictionaryKeyCallBacks keyCallBacks{};
  CFDictionaryValueCallBacks valueCallBacks{};
  std::vector<Entry> entries;
  size_t liveCount = 0;
  // Power-of-two table of indices into `entries`, kEmptySlot or kRemovedSlot; kept at most
  // half full counting removal markers (`usedSlots`), so every probe ends at an empty slot.
  std::vector<std::ptrdiff_t> slotTable;
  size_t usedSlots = 0;
  const bool isMutable;
};

namespace {

const __CFDictionary* asDictionary(CFDictionaryRef dictionary) {
  return zrcfIsType(dictionary, kZRCFTypeIDDictionary)
             ? static_cast<const __CFDictionary*>(static_cast<const __CFObject*>(dictionary))
             : nullptr;
}

// Null unless `dictionary` is a mutable dictionary.
__CFDictionary* asMutableDictionary(CFMutableDictionaryRef dictionary) {
  if (!zrcfIsType(dictionary, kZRCFTypeIDDictionary)) return nullptr;
  auto* object = static_cast<__CFDictionary*>(static_cast<__CFObject*>(dictionary));
  return object->isMutable ? object : nullptr;
}

// A copy of `source` (borrowed) with its callbacks and pairs, in the same order.
__CFDictionary* copyDictionary(const __CFDictionary& source, bool mutableDictionary, CFIndex capacity) {
  auto* copy = new __CFDictionary(&source.keyCallBacks, &source.valueCallBacks, mutableDictionary);
  const size_t expected = std::max(source.liveCount, capacity > 0 ? static_cast<size_t>(capacity) : 0);
  copy->entries.reserve(expected);
  copy->rebuild(expected);
  for (const __CFDictionary::Entry& entry : source.entries) {
    if (entry.live) copy->insertNew(entry.key, entry.value);
  }
  return copy;
}

}  // namespace

CFTypeID CFDictionaryGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDDictionary;
} CF_CATCH_RETURN(0)

// When a key occurs twice among the inputs, the first key object stays and the last value
// wins, as if the pairs were set one after the other.
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) try {
  const ZRLibraryCall call;
  auto* dictionary = new __CFDictionary(keyCallBacks, valueCallBacks, false);
  const CFIndex count = keys && values && numValues > 0 ? numValues : 0;
  dictionary->entries.reserve(static_cast<size_t>(count));
  dictionary->rebuild(static_cast<size_t>(count));
  for (CFIndex i = 0; i < count; ++i) {
    if (auto* entry = dictionary->find(keys[i])) {
      dictionary->replaceValue(*entry, values[i]);
    } else {
      dictionary->insertNew(keys[i], values[i]);
    }
  }
  return dictionary;
} CF_CATCH_RETURN(nullptr)

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef theDict) try {
  const ZRLibraryCall call;
  const __CFDictionary* source = asDictionary(theDict);
  return source ? copyDictionary(*source, false, 0) : nullptr;
} CF_CATCH_RETURN(nullptr)

// The capacity is a hint for the first allocation; the dictionary grows past it as needed.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity, const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) try {
  const ZRLibraryCall call;
  auto* dictionary = new __CFDictionary(keyCallBacks, valueCallBacks, true);
  if (capacity > 0) {
    dictionary->entries.reserve(static_cast<size_t>(capacity));
    dictionary->rebuild(static_cast<size_t>(capacity));
  }
  return dictionary;
} CF_CATCH_RETURN(nullptr)

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDictionaryRef theDict) try {
  const ZRLibraryCall call;
  const __CFDictionary* source = asDictionary(theDict);
  return source ? copyDictionary(*source, true, capacity) : nullptr;
} CF_CATCH_RETURN(nullptr)

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) try {
  const ZRLibraryCall call;
  const __CFDictionary* dictionary = asDictionary(theDict);
  return dictionary ? static_cast<CFIndex>(dictionary->liveCount) : 0;
} CF_CATCH_RETURN(0)

CFIndex CFDictionaryGetCountOfKey(CFDictionaryRef theDict, const void* key) try {
  const ZRLibraryCall call;
  return CFDictionaryContainsKey(theDict, key) ? 1 : 0;
} CF_CATCH_RETURN(0)

CFIndex CFDictionaryGetCountOfValue(CFDictionaryRef theDict, const void* value) try {
  const ZRLibraryCall call;
  const __CFDictionary* dictionary = asDictionary(theDict);
  if (!dictionary) return 0;
  CFIndex matches = 0;
  for (const auto& entry : dictionary->entries) {
    if (entry.live && dictionary->valuesEqual(entry.value, value)) ++matches;
  }
  return matches;
} CF_CATCH_RETURN(0)

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key) try {
  const ZRLibraryCall call;
  const __CFDictionary* dictionary = asDictionary(theDict);
  return dictionary && dictionary->find(key);
} CF_CATCH_RETURN(false)

Boolean CFDictionaryContainsValue(CFDictionaryRef theDict, const void* value) try {
  const ZRLibraryCall call;
  return CFDictionaryGetCountOfValue(theDict, value) > 0;
} CF_CATCH_RETURN(false)

// Borrowed; null when the key is absent (or the stored value is null).
const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) try {
  const ZRLibraryCall call;
  const __CFDictionary* dictionary = asDictionary(theDict);
  if (!dictionary) return nullptr;
  const auto* entry = dictionary->find(key);
  return entry ? entry->value : nullptr;
} CF_CATCH_RETURN(nullptr)

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key, const void** value) try {
  const ZRLibraryCall call;
  const __CFDictionary* dictionary = asDictionary(theDict);
  if (!dictionary) return false;
  const auto* entry = dictionary->find(key);
  if (!entry) return false;
  if (value) *value = entry->value;
  return true;
} CF_CATCH_RETURN(false)

// Either buffer may be null; each that is given receives count entries, in insertion order.
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values) try {
  const ZRLibraryCall call;
  const __CFDictionary* dictionary = asDictionary(theDict);
  if (!dictionary) return;
  size_t out = 0;
  for (const auto& entry : dictionary->entries) {
    if (!entry.live) continue;
    if (keys) keys[out] = entry.key;
    if (values) values[out] = entry.value;
    ++out;
  }
} CF_CATCH_VOID

void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier, void* context) try {
  const ZRLibraryCall call;
  const __CFDictionary* dictionary = asDictionary(theDict);
  if (!dictionary || !applier) return;
  // Indexed and re-checked on every step, so an applier that (wrongly) changes the
  // dictionary cannot make the walk read freed storage.
  for (size_t i = 0; i < dictionary->entries.size(); ++i) {
    const auto& entry = dictionary->entries[i];
    if (entry.live) applier(entry.key, entry.value, context);
  }
} CF_CATCH_VOID

// Adds the pair only when the key is absent.
void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void* key, const void* value) try {
  const ZRLibraryCall call;
  __CFDictionary* dictionary = asMutableDictionary(theDict);
  if (!dictionary || dictionary->find(key)) return;
  dictionary->insertNew(key, value);
} CF_CATCH_VOID

// Adds the pair, or replaces the value of a present key (the stored key stays).
void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value) try {
  const ZRLibraryCall call;
  __CFDictionary* dictionary = asMutableDictionary(theDict);
  if (!dictionary) return;
  if (auto* entry = dictionary->find(key)) {
    dictionary->replaceValue(*entry, value);
  } else {
    dictionary->insertNew(key, value);
  }
} CF_CATCH_VOID

// Replaces the value only when the key is present.
void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void* key, const void* value) try {
  const ZRLibraryCall call;
  __CFDictionary* dictionary = asMutableDictionary(theDict);
  if (!dictionary) return;
  if (auto* entry = dictionary->find(key)) dictionary->replaceValue(*entry, value);
} CF_CATCH_VOID

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key) try {
  const ZRLibraryCall call;
  __CFDictionary* dictionary = asMutableDictionary(theDict);
  if (dictionary) dictionary->remove(key);
} CF_CATCH_VOID

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) try {
  const ZRLibraryCall call;
  __CFDictionary* dictionary = asMutableDictionary(theDict);
  if (dictionary) dictionary->removeAll();
} CF_CATCH_VOID

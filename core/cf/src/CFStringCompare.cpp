// Comparison and search of strings under the kCFCompare* options.
//
// The insensitive options work on a comparison key: the text cut into clusters (a base
// character with the combining marks that follow it, or single code points when only
// case is ignored), each cluster decomposed (nonliteral, diacritic-insensitive), stripped
// of its marks (diacritic-insensitive), with wide and narrow forms mapped to plain ones
// (width-insensitive) and case-folded (case-insensitive). Comparison compares keys;
// search matches keys but only on cluster boundaries, so a found range always covers
// whole characters of the searched text and never the base of "é" alone.
#include "CFStringPrivate.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr CFStringCompareFlags kKeyOptions =
    kCFCompareCaseInsensitive | kCFCompareNonliteral | kCFCompareDiacriticInsensitive | kCFCompareWidthInsensitive;
constexpr CFStringCompareFlags kClusterOptions =
    kCFCompareNonliteral | kCFCompareDiacriticInsensitive | kCFCompareWidthInsensitive;

bool isMark(char32_t cp) {
  switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
  }
}

char32_t codePointAt(const QChar* units, CFIndex i, CFIndex end, CFIndex* size) {
  const char16_t unit = units[i].unicode();
  if (QChar::isHighSurrogate(unit) && i + 1 < end && units[i + 1].isLowSurrogate()) {
    *size = 2;
    return QChar::surrogateToUcs4(unit, units[i + 1].unicode());
  }
  *size = 1;
  return unit;
}

// The end of the cluster that starts at i.
CFIndex clusterEnd(const QChar* units, CFIndex i, CFIndex end, CFStringCompareFlags options) {
  CFIndex size;
  codePointAt(units, i, end, &size);
  i += size;
  if (!(options & kClusterOptions)) return i;
  while (i < end) {
    const char32_t cp = codePointAt(units, i, end, &size);
    if (!isMark(cp)) break;
    i += size;
  }
  return i;
}

// The comparison key of a text: of one cluster when searching, of a whole text when
// comparing (where no positions need mapping back).
QString textKey(const QString& cluster, CFStringCompareFlags options) {
  QString key = cluster;
  if (options & (kCFCompareNonliteral | kCFCompareDiacriticInsensitive)) {
    key = key.normalized(QString::NormalizationForm_D);
  }
  if (options & (kCFCompareDiacriticInsensitive | kCFCompareWidthInsensitive)) {
    QString kept;
    kept.reserve(key.size());
    const QChar* units = key.constData();
    for (CFIndex i = 0; i < key.size();) {
      CFIndex size;
      const char32_t cp = codePointAt(units, i, key.size(), &size);
      if ((options & kCFCompareDiacriticInsensitive) && isMark(cp)) {
        // dropped
      } else if ((options & kCFCompareWidthInsensitive) &&
                 (QChar::decompositionTag(cp) == QChar::Wide || QChar::decompositionTag(cp) == QChar::Narrow)) {
        kept.append(QChar::decomposition(cp));
      } else {
        kept.append(units + i, int(size));
      }
      i += size;
    }
    key = kept;
  }
  if (options & kCFCompareCaseInsensitive) key = key.toCaseFolded();
  return key;
}

// A searchable key: the key text, and for each key unit the source cluster it came from.
struct Key {
  QString text;
  std::vector<CFIndex> sourceStart;  // per key unit: start of its cluster in the source
  std::vector<CFIndex> sourceEnd;    // per key unit: end of its cluster in the source
  std::vector<bool> clusterStart;    // per key unit: first unit of its cluster's key
};

// The key of source[begin, end), cluster by cluster; withMap also records where each key
// unit came from.
Key buildKey(const QString& source, CFIndex begin, CFIndex end, CFStringCompareFlags options, bool withMap) {
  Key key;
  const QChar* units = source.constData();
  auto map = [&](CFIndex from, CFIndex to, int keyUnits) {
    if (!withMap) return;
    for (int k = 0; k < keyUnits; ++k) {
      key.sourceStart.push_back(from);
      key.sourceEnd.push_back(to);
      key.clusterStart.push_back(k == 0);
    }
  };
  key.text.reserve(int(end - begin));
  for (CFIndex i = begin; i < end;) {
    if (!(options & kClusterOptions)) {
      // Case only: code point by code point, without building a string for each.
      CFIndex size;
      const char32_t folded = QChar::toCaseFolded(uint(codePointAt(units, i, end, &size)));
      if (QChar::requiresSurrogates(folded)) {
        key.text.append(QChar(QChar::highSurrogate(folded)));
        key.text.append(QChar(QChar::lowSurrogate(folded)));
        map(i, i + size, 2);
      } else {
        key.text.append(QChar(char16_t(folded)));
        map(i, i + size, 1);
      }
      i += size;
      continue;
    }
    const CFIndex next = clusterEnd(units, i, end, options);
    const QString part = textKey(QString(units + i, int(next - i)), options);
    key.text.append(part);
    map(i, next, part.size());
    i = next;
  }
  return key;
}

int digitAt(const QString& text, CFIndex i) {
  const QChar unit = text.at(int(i));
  return unit.category() == QChar::Number_DecimalDigit ? unit.digitValue() : -1;
}

// Unit by unit; with numeric set, a run of digits in both texts compares by its value.
int compareKeys(const QString& a, const QString& b, bool numeric) {
  CFIndex i = 0, j = 0;
  const CFIndex na = a.size(), nb = b.size();
  while (i < na && j < nb) {
    if (numeric && digitAt(a, i) >= 0 && digitAt(b, j) >= 0) {
      CFIndex ia = i, jb = j;
      while (ia < na && digitAt(a, ia) == 0) ++ia;  // leading zeros carry no value
      while (jb < nb && digitAt(b, jb) == 0) ++jb;
      CFIndex ea = ia, eb = jb;
      while (ea < na && digitAt(a, ea) >= 0) ++ea;
      while (eb < nb && digitAt(b, eb) >= 0) ++eb;
      if (ea - ia != eb - jb) return ea - ia < eb - jb ? -1 : 1;
      for (; ia < ea; ++ia, ++jb) {
        const int da = digitAt(a, ia), db = digitAt(b, jb);
        if (da != db) return da < db ? -1 : 1;
      }
      i = ea, j = eb;
      continue;
    }
    const char16_t ua = a.at(int(i)).unicode(), ub = b.at(int(j)).unicode();
    if (ua != ub) return ua < ub ? -1 : 1;
    ++i, ++j;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

CFComparisonResult toResult(int order) {
  return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

int compareLocalized(const QString& a, const QString& b, CFStringCompareFlags options) {
  // The collator sees the texts with diacritics and widths already folded, since it has
  // no such options of its own.
  const CFStringCompareFlags folding = options & (kCFCompareDiacriticInsensitive | kCFCompareWidthInsensitive);
  const QString ka = folding ? textKey(a, folding) : a;
  const QString kb = folding ? textKey(b, folding) : b;
  // Qt's C locale has no collation (it compares code units), which would make the
  // localized order the literal one; English collates by the plain Unicode rules.
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
  QCollator collator{locale};
  collator.setCaseSensitivity((options & kCFCompareCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive);
  collator.setNumericMode((options & kCFCompareNumerically) != 0);
  return collator.compare(ka, kb);
}

// Literal search of needle inside [begin, end) of text, by units.
bool findLiteral(const QString& text, CFIndex begin, CFIndex end, const QString& needle, bool backwards, bool anchored,
                 CFIndex* at) {
  const CFIndex n = needle.size();
  if (n > end - begin) return false;
  const QChar* units = text.constData();
  auto matchesAt = [&](CFIndex i) {
    for (CFIndex k = 0; k < n; ++k) {
      if (units[i + k] != needle.at(int(k))) return false;
    }
    return true;
  };
  if (anchored) {
    const CFIndex i = backwards ? end - n : begin;
    if (!matchesAt(i)) return false;
    *at = i;
    return true;
  }
  if (backwards) {
    for (CFIndex i = end - n; i >= begin; --i) {
      if (matchesAt(i)) return *at = i, true;
    }
  } else {
    for (CFIndex i = begin; i + n <= end; ++i) {
      if (matchesAt(i)) return *at = i, true;
    }
  }
  return false;
}

}  // namespace

CFComparisonResult zrcfCompareText(const QString& text, CFRange range, const QString& other, CFStringCompareFlags options) {
  range = zrcfClampedRange(range, text.size());
  const QString first = text.mid(int(range.location), int(range.length));
  int order;
  if (options & kCFCompareLocalized) {
    order = compareLocalized(first, other, options);
  } else if (options & kKeyOptions) {
    order = compareKeys(textKey(first, options), textKey(other, options), options & kCFCompareNumerically);
  } else {
    order = compareKeys(first, other, options & kCFCompareNumerically);
  }
  // Forced ordering: texts that the options call equal but that differ still get an
  // order, the literal one, so that sorting with these options is deterministic.
  if (order == 0 && (options & kCFCompareForcedOrdering)) order = compareKeys(first, other, false);
  return toResult(order);
}

bool zrcfFindText(const QString& text, CFRange range, const QString& needle, CFStringCompareFlags options, CFRange* found) {
  if (needle.isEmpty()) return false;
  range = zrcfClampedRange(range, text.size());
  const bool backwards = options & kCFCompareBackwards;
  const bool anchored = options & kCFCompareAnchored;
  const CFIndex begin = range.location, end = range.location + range.length;

  if (!(options & kKeyOptions)) {
    CFIndex at;
    if (!findLiteral(text, begin, end, needle, backwards, anchored, &at)) return false;
    if (found) *found = CFRangeMake(at, needle.size());
    return true;
  }

  const Key hay = buildKey(text, begin, end, options, true);
  const QString pattern = buildKey(needle, 0, needle.size(), options, false).text;
  const CFIndex n = pattern.size(), total = hay.text.size();
  if (n == 0 || n > total) return false;
  auto matchesAt = [&](CFIndex i) {
    if (!hay.clusterStart[i]) return false;
    if (i + n < total && !hay.clusterStart[i + n]) return false;
    for (CFIndex k = 0; k < n; ++k) {
      if (hay.text.at(int(i + k)) != pattern.at(int(k))) return false;
    }
    return true;
  };
  CFIndex at = -1;
  if (anchored) {
    const CFIndex i = backwards ? total - n : 0;
    if (matchesAt(i)) at = i;
  } else if (backwards) {
    for (CFIndex i = total - n; i >= 0 && at < 0; --i) {
      if (matchesAt(i)) at = i;
    }
  } else {
    for (CFIndex i = 0; i + n <= total && at < 0; ++i) {
      if (matchesAt(i)) at = i;
    }
  }
  if (at < 0) return false;
  const CFIndex location = hay.sourceStart[at];
  if (found) *found = CFRangeMake(location, hay.sourceEnd[at + n - 1] - location);
  return true;
}

// --- Public interface ---

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions) try {
  const ZRLibraryCall call;
  const QString first = zrcfQString(zrcfStringOf(theString1));
  return zrcfCompareText(first, CFRangeMake(0, first.size()), zrcfQString(zrcfStringOf(theString2)), compareOptions);
} CF_CATCH_RETURN({})

CFComparisonResult CFStringCompareWithOptions(CFStringRef theString1, CFStringRef theString2, CFRange rangeToCompare,
                                              CFStringCompareFlags compareOptions) try {
  const ZRLibraryCall call;
  const QString first = zrcfQString(zrcfStringOf(theString1));
  return zrcfCompareText(first, rangeToCompare, zrcfQString(zrcfStringOf(theString2)), compareOptions);
} CF_CATCH_RETURN({})

CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions) try {
  const ZRLibraryCall call;
  CFRange result = CFRangeMake(kCFNotFound, 0);
  const __CFString* string = zrcfStringOf(theString);
  const __CFString* needle = zrcfStringOf(stringToFind);
  if (!string || !needle) return result;
  if (!zrcfFindText(string->text, CFRangeMake(0, string->text.size()), needle->text, compareOptions, &result)) {
    result = CFRangeMake(kCFNotFound, 0);
  }
  return result;
} CF_CATCH_RETURN({})

Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                CFStringCompareFlags searchOptions, CFRange* result) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  const __CFString* needle = zrcfStringOf(stringToFind);
  if (!string || !needle) return false;
  return zrcfFindText(string->text, rangeToSearch, needle->text, searchOptions, result);
} CF_CATCH_RETURN(false)

Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  const __CFString* part = zrcfStringOf(prefix);
  if (!string || !part) return false;
  return zrcfFindText(string->text, CFRangeMake(0, string->text.size()), part->text, kCFCompareAnchored, nullptr);
} CF_CATCH_RETURN(false)

Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  const __CFString* part = zrcfStringOf(suffix);
  if (!string || !part) return false;
  return zrcfFindText(string->text, CFRangeMake(0, string->text.size()), part->text,
                      kCFCompareAnchored | kCFCompareBackwards, nullptr);
} CF_CATCH_RETURN(false)

// --- Every match in a range ---

namespace {

// Successive matches: each search resumes after the previous match (before it, when
// searching backwards), so matches never overlap; an anchored search keeps matching only
// while the matches follow one another from the anchored end.
std::vector<CFRange> findAll(const QString& text, CFRange range, const QString& needle, CFStringCompareFlags options) {
  std::vector<CFRange> matches;
  range = zrcfClampedRange(range, text.size());
  CFIndex begin = range.location, end = range.location + range.length;
  CFRange match;
  while (zrcfFindText(text, CFRangeMake(begin, end - begin), needle, options, &match) && match.length > 0) {
    matches.push_back(match);
    if (options & kCFCompareBackwards) {
      end = match.location;
    } else {
      begin = match.location + match.length;
    }
  }
  return matches;
}

// The values of a find-results array: pointers to CFRange records, shared between the
// arrays that hold them through the array callbacks below.
struct SharedRange {
  CFRange range;  // first member: the value pointer is a pointer to the range
  std::atomic<CFIndex> references{1};
};

const void* retainSharedRange(CFAllocatorRef, const void* value) {
  static_cast<SharedRange*>(const_cast<void*>(value))->references.fetch_add(1, std::memory_order_relaxed);
  return value;
}

void releaseSharedRange(CFAllocatorRef, const void* value) {
  auto* shared = static_cast<SharedRange*>(const_cast<void*>(value));
  if (shared->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shared;
}

CFStringRef describeSharedRange(const void* value) {
  const CFRange& range = static_cast<const SharedRange*>(value)->range;
  return zrcfCreateString(QStringLiteral("{%1, %2}").arg(range.location).arg(range.length));
}

Boolean equalSharedRanges(const void* a, const void* b) {
  const CFRange& x = static_cast<const SharedRange*>(a)->range;
  const CFRange& y = static_cast<const SharedRange*>(b)->range;
  return x.location == y.location && x.length == y.length;
}

const CFArrayCallBacks kSharedRangeCallBacks = {0, retainSharedRange, releaseSharedRange, describeSharedRange,
                                                equalSharedRanges};

}  // namespace

CFArrayRef CFStringCreateArrayWithFindResults(CFAllocatorRef alloc, CFStringRef theString, CFStringRef stringToFind,
                                              CFRange rangeToSearch, CFStringCompareFlags compareOptions) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  const __CFString* needle = zrcfStringOf(stringToFind);
  if (!string || !needle) return nullptr;
  const std::vector<CFRange> matches = findAll(string->text, rangeToSearch, needle->text, compareOptions);
  if (matches.empty()) return nullptr;
  std::vector<const void*> values;
  values.reserve(matches.size());
  for (const CFRange& match : matches) {
    auto* shared = new SharedRange();
    shared->range = match;
    values.push_back(shared);
  }
  CFArrayRef array = CFArrayCreate(alloc, values.data(), CFIndex(values.size()), &kSharedRangeCallBacks);
  for (const void* value : values) releaseSharedRange(nullptr, value);  // the array holds its own references
  return array;
} CF_CATCH_RETURN(nullptr)

CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind, CFStringRef replacementString,
                               CFRange rangeToSearch, CFStringCompareFlags compareOptions) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  const __CFString* needle = zrcfStringOf(stringToFind);
  const __CFString* replacement = zrcfStringOf(replacementString);
  if (!string || !needle || !replacement) return 0;
  std::vector<CFRange> matches = findAll(string->text, rangeToSearch, needle->text, compareOptions);
  std::sort(matches.begin(), matches.end(), [](const CFRange& a, const CFRange& b) { return a.location > b.location; });
  const QString with = replacement->text;  // a copy: the replacement may be this very string
  for (const CFRange& match : matches) string->text.replace(int(match.location), int(match.length), with);
  return CFIndex(matches.size());
} CF_CATCH_RETURN(kCFNotFound)

// Clamping of caller ranges for the array and data families.
//
// An index range that reaches outside an object is a caller error. Rather than touch
// memory outside the object, every range-taking function works on the part of the range
// that lies inside [0, count): a range partly out of bounds is cut down to its overlap,
// one wholly outside (or with a negative length) is empty.
#pragma once

#include <CoreFoundation/CFBase.h>

struct ZRCFSpan {
  CFIndex begin;
  CFIndex end;
  CFIndex length() const { return end - begin; }
};

// The overlap of `range` with [0, count). When nothing overlaps (an empty or negative
// length, or a range wholly outside), the result is empty and sits at the range's
// location held inside [0, count], which is where an insertion for that range goes.
// Never overflows, whatever the range holds.
inline ZRCFSpan zrcfClampRange(CFRange range, CFIndex count) {
  if (count < 0) count = 0;
  const CFIndex begin = range.location < 0 ? 0 : (range.location > count ? count : range.location);
  if (range.length <= 0) return {begin, begin};
  CFIndex end;
  // The length is positive here, so only a large location can overflow: the end is then past count.
  if (__builtin_add_overflow(range.location, range.length, &end)) end = count;
  if (end > count) end = count;
  if (end < begin) end = begin;
  return {begin, end};
}

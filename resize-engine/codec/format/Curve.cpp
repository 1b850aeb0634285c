/*
 * Keeps curve points in a singly linked list sorted by file size and estimates one axis from the
 * other. Add, the deletions and Empty keep mNumPoints equal to the list's length, which the index
 * walks and Interpret rely on. The lookups and both interpolations share the helpers below, which
 * take the axis as a member pointer. The list owns its points, so a pointer handed out by a Get
 * method is valid only until that point is deleted.
 */
#include "Curve.h"

#include "KWAVResults.h"

#include <new>

namespace {

// The two axes of a point, so that one interpolation serves both directions.
struct Axes {
  Fraction CurvePoint::*key;
  Fraction CurvePoint::*value;
};
constexpr Axes kByDisplayScale{&CurvePoint::mDisplayScale, &CurvePoint::mFileSize};
constexpr Axes kByFileSize{&CurvePoint::mFileSize, &CurvePoint::mDisplayScale};

// Returns the last point before the first one that is not below v, or null. This is the nearest
// lower neighbour only where the axis rises along the list; the list is sorted by file size, so
// lookups by display scale depend on scales rising with it.
CurvePoint* Smaller(CurvePoint* head, Fraction CurvePoint::*axis, Fraction v) {
  CurvePoint* found = nullptr;
  for (CurvePoint* p = head; p && p->*axis < v; p = p->mNext) found = p;
  return found;
}

CurvePoint* Larger(CurvePoint* head, Fraction CurvePoint::*axis, Fraction v) {
  for (CurvePoint* p = head; p; p = p->mNext)
    if (p->*axis > v) return p;
  return nullptr;
}

CurvePoint* Exact(CurvePoint* head, Fraction CurvePoint::*axis, Fraction v) {
  for (CurvePoint* p = head; p; p = p->mNext)
    if (p->*axis == v) return p;
  return nullptr;
}

// Tries an exact match first, then interpolation between two neighbours, then extrapolation from
// the two points nearest the end that key lies beyond. Results are clamped to 0 to 65535, and out
// is left untouched on failure.
uint32_t Interpret(CurvePoint* head, uint32_t count, const Axes& a, Fraction key, Fraction& out) {
  if (count < 2) return kKWAVCurvePointMissing;
  if (CurvePoint* e = Exact(head, a.key, key)) {
    out = e->*a.value;
    return 0;
  }
  CurvePoint* s = Smaller(head, a.key, key);
  CurvePoint* l = Larger(head, a.key, key);
  if (s && l) {
    // The strict comparisons in Smaller and Larger keep the divisor above zero. Between (100, 200)
    // and (300, 600), key 150 gives t = 0.25, a step of 100 and the value 300.
    const float t = float(int32_t(key) - int32_t(s->*a.key)) / float(int32_t(l->*a.key) - int32_t(s->*a.key));
    const float step = float(int32_t(l->*a.value) - int32_t(s->*a.value)) * t;
    int32_t v = int32_t(s->*a.value) + int32_t(step);
    out = Fraction(v < 0 ? 0 : v > 65535 ? 65535 : v);
    return 0;
  }
  if (s) {
    // Key lies above the points, so the line through the last two is extended: (100, 200) and
    // (300, 600) give 600 + 100 * 400 / 200 = 800 for key 400. The product of two 16-bit
    // differences can exceed 32 bits, hence int64_t.
    CurvePoint* p = Smaller(head, a.key, s->*a.key);
    if (!p) return kKWAVCurvePointMissing;
    const int64_t v = int64_t(s->*a.value) + (int64_t(key) - s->*a.key) * (int64_t(s->*a.value) - p->*a.value) /
                                                 (int64_t(s->*a.key) - p->*a.key);
    out = Fraction(v < 0 ? 0 : v > 65535 ? 65535 : v);
    return 0;
  }
  if (l) {
    // Key lies below the points, so the line through the first two runs backwards: with (100, 200)
    // and (300, 600), key 50 gives 200 - 50 * 400 / 200 = 100.
    CurvePoint* n = Larger(head, a.key, l->*a.key);
    if (!n) return kKWAVCurvePointMissing;
    const int64_t v = int64_t(l->*a.value) - (int64_t(l->*a.key) - key) * (int64_t(n->*a.value) - l->*a.value) /
                                                 (int64_t(n->*a.key) - l->*a.key);
    out = Fraction(v < 0 ? 0 : v > 65535 ? 65535 : v);
    return 0;
  }
  return kKWAVCurvePointMissing;
}

}  // namespace

uint32_t Curve::Add(const Fraction& fileSize, const Fraction& displayScale) {
  // Neither coordinate may occur twice. Adding an identical point again succeeds without a second
  // entry.
  if (CurvePoint* same = Exact(mCurvePoint, &CurvePoint::mDisplayScale, displayScale))
    return same->mFileSize == fileSize ? 0 : uint32_t(kKWAVCurvePointConflict);
  if (CurvePoint* same = Exact(mCurvePoint, &CurvePoint::mFileSize, fileSize))
    return same->mDisplayScale == displayScale ? 0 : uint32_t(kKWAVCurvePointConflict);
  auto* point = new (std::nothrow) CurvePoint{fileSize, displayScale, nullptr};
  if (!point) return kKWAVAllocationFailed;
  // Walking the links rather than the points lets insertion at the head, in the middle and at the
  // end take the same path.
  CurvePoint** link = &mCurvePoint;
  while (*link && (*link)->mFileSize <= fileSize) link = &(*link)->mNext;
  point->mNext = *link;
  *link = point;
  ++mNumPoints;
  return 0;
}

uint32_t Curve::Delete(unsigned int index) {
  if (index >= mNumPoints) return kKWAVCurvePointMissing;
  CurvePoint* p = mCurvePoint;
  for (unsigned int i = 0; i < index; ++i) p = p->mNext;
  Delete(p);
  return 0;
}

// Matches by address, so null or a pointer that is not in this list changes nothing.
void Curve::Delete(CurvePoint* point) {
  for (CurvePoint** link = &mCurvePoint; *link; link = &(*link)->mNext) {
    if (*link == point) {
      *link = point->mNext;
      delete point;
      --mNumPoints;
      return;
    }
  }
}

uint32_t Curve::DeleteByFileSize(const Fraction& fileSize) {
  CurvePoint* p = Exact(mCurvePoint, &CurvePoint::mFileSize, fileSize);
  if (!p) return kKWAVCurvePointMissing;
  Delete(p);
  return 0;
}

uint32_t Curve::DeleteByDisplayScale(const Fraction& displayScale) {
  CurvePoint* p = Exact(mCurvePoint, &CurvePoint::mDisplayScale, displayScale);
  if (!p) return kKWAVCurvePointMissing;
  Delete(p);
  return 0;
}

uint32_t Curve::GetPoint(unsigned int index, Fraction& fileSize, Fraction& displayScale) const {
  if (index >= mNumPoints) return kKWAVCurvePointMissing;
  CurvePoint* p = mCurvePoint;
  for (unsigned int i = 0; i < index; ++i) p = p->mNext;
  fileSize = p->mFileSize;
  displayScale = p->mDisplayScale;
  return 0;
}

void Curve::Empty() {
  while (mCurvePoint) {
    CurvePoint* next = mCurvePoint->mNext;
    delete mCurvePoint;
    mCurvePoint = next;
  }
  mNumPoints = 0;
}

void Curve::GetExactFileSize(const Fraction& f, CurvePoint*& p) const { p = Exact(mCurvePoint, &CurvePoint::mFileSize, f); }
void Curve::GetExactDisplayScale(const Fraction& d, CurvePoint*& p) const { p = Exact(mCurvePoint, &CurvePoint::mDisplayScale, d); }
void Curve::GetSmallerFileSize(const Fraction& f, CurvePoint*& p) const { p = Smaller(mCurvePoint, &CurvePoint::mFileSize, f); }
void Curve::GetLargerFileSize(const Fraction& f, CurvePoint*& p) const { p = Larger(mCurvePoint, &CurvePoint::mFileSize, f); }
void Curve::GetSmallerDisplayScale(const Fraction& d, CurvePoint*& p) const { p = Smaller(mCurvePoint, &CurvePoint::mDisplayScale, d); }
void Curve::GetLargerDisplayScale(const Fraction& d, CurvePoint*& p) const { p = Larger(mCurvePoint, &CurvePoint::mDisplayScale, d); }

uint32_t Curve::InterpretFileSize(const Fraction& displayScale, Fraction& fileSize) const {
  return Interpret(mCurvePoint, mNumPoints, kByDisplayScale, displayScale, fileSize);
}

uint32_t Curve::InterpretDisplayScale(const Fraction& fileSize, Fraction& displayScale) const {
  return Interpret(mCurvePoint, mNumPoints, kByFileSize, fileSize, displayScale);
}

// Exact equality and printing of geometry records, so EXPECT_EQ can compare them and show
// the fields on failure. Float fields compare with ==: use these only where the result is
// exact.
#pragma once

#include "ZRAffineTransform.h"
#include "ZRGeometry.h"

#include <ostream>

inline bool operator==(const ZRPoint& a, const ZRPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const ZRPointF& a, const ZRPointF& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const ZRSize& a, const ZRSize& b) { return ZRSizeEqual(a, b); }
inline bool operator==(const ZRRect& a, const ZRRect& b) { return ZRRectEqual(a, b); }
inline bool operator==(const ZRRectF& a, const ZRRectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator==(const ZRAffineTransform& l, const ZRAffineTransform& r) {
  return l.a == r.a && l.b == r.b && l.c == r.c && l.d == r.d && l.tx == r.tx && l.ty == r.ty;
}

inline std::ostream& operator<<(std::ostream& os, const ZRPoint& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const ZRPointF& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const ZRSize& s) {
  return os << "(" << s.width << " x " << s.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const ZRRect& r) {
  return os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const ZRRectF& r) {
  return os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const ZRAffineTransform& t) {
  return os << "[" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", "
            << t.ty << "]";
}

#pragma once
// The size curve of a progressive file: points pairing a fraction of the file's data
// with the display scale at which that much data shows the frame without visible loss,
// in increasing order of file size. Fractions are in units of 1/65535.
#include <cstdint>

using Fraction = uint16_t;

struct CurvePoint {
  Fraction mFileSize = 0;
  Fraction mDisplayScale = 0;
  CurvePoint* mNext = nullptr;
};

class Curve {
 public:
  // Curves read from files never hold more points than this (ours hold at most 7).
  static constexpr uint32_t kMaxPoints = 256;

  Curve() = default;
  ~Curve() { Empty(); }
  Curve(const Curve&) = delete;
  Curve& operator=(const Curve&) = delete;

  // 0; 52 when a point with the same display scale (or file size) but another file size
  // (or display scale) exists; 1 when memory runs out.
  uint32_t Add(const Fraction& fileSize, const Fraction& displayScale);
  uint32_t Delete(unsigned int index);  // 51 when out of range
  void Delete(CurvePoint* point);
  uint32_t DeleteByFileSize(const Fraction& fileSize);
  uint32_t DeleteByDisplayScale(const Fraction& displayScale);
  uint32_t GetPoint(unsigned int index, Fraction& fileSize, Fraction& displayScale) const;
  void Empty();
  uint32_t NumPoints() const { return mNumPoints; }

  void GetExactFileSize(const Fraction& f, CurvePoint*& point) const;
  void GetExactDisplayScale(const Fraction& d, CurvePoint*& point) const;
  void GetSmallerFileSize(const Fraction& f, CurvePoint*& point) const;
  void GetLargerFileSize(const Fraction& f, CurvePoint*& point) const;
  void GetSmallerDisplayScale(const Fraction& d, CurvePoint*& point) const;
  void GetLargerDisplayScale(const Fraction& d, CurvePoint*& point) const;

  // The file size that shows displayScale (interpolated or extrapolated), and back.
  // 51 with fewer than two points or no neighbours to work from.
  uint32_t InterpretFileSize(const Fraction& displayScale, Fraction& fileSize) const;
  uint32_t InterpretDisplayScale(const Fraction& fileSize, Fraction& displayScale) const;

 private:
  uint32_t mNumPoints = 0;
  CurvePoint* mCurvePoint = nullptr;
};

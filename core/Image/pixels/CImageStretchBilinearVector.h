// The vector forms of the bilinear row (CImageStretchBilinearKernel.h states the rule):
// SSE2 one pixel per vector, AVX2 two pixels per vector where the processor has it
// (chosen once, at run time; the build targets plain x86-64). Both compute exactly the
// operations of the scalar form, in the same order and precision (no fused multiply-add),
// so the results are the same bit for bit; the clamp is moved before the truncation,
// where it gives the same integer (a sum below 0 truncates and shifts to 0 or below; one
// at or above 4 * max + 3 shifts to max or above).
//
// Pixels are loaded and stored as 4 samples: a 3-plane pixel whose load would reach past
// the source row's last sample, and the last pixel of a row (whose store would reach past
// the row), are made by the scalar form.
#pragma once

#include "CImageStretchBilinearKernel.h"

#include <stdint.h>

class CImageStretchBilinearVector {
 public:
  // Single precision rows of 3 or 4 planes (8-bit: 4 planes only); false, with nothing
  // made, for other layouts.
  static bool Row(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                  const CImageStretchBilinearColumns<float>& columns, float fy);
  static bool Row(const uint16_t* row0, const uint16_t* row1, uint16_t* out, int32_t planes,
                  const CImageStretchBilinearColumns<float>& columns, float fy);
  static bool Row(const float* row0, const float* row1, float* out, int32_t planes,
                  const CImageStretchBilinearColumns<float>& columns, float fy);
  // Double precision rows of 8-bit images with 3 planes; false for other layouts, or
  // without AVX2.
  static bool Row(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                  const CImageStretchBilinearColumns<double>& columns, double fy);

  // With false, the SSE2 forms serve even where the processor has AVX2 (for tests that
  // hold both forms to the scalar rule, and for diagnostics). Affects later calls.
  static void SetAVX2Allowed(bool allowed);

  // The half form over a whole row, any plane count (fx and gx of `columns` unused).
  static void HalfRow(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                      const CImageStretchBilinearColumns<float>& columns);
  static void HalfRow(const uint16_t* row0, const uint16_t* row1, uint16_t* out, int32_t planes,
                      const CImageStretchBilinearColumns<float>& columns);
  static void HalfRow(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                      const CImageStretchBilinearColumns<double>& columns);
  // Two half rows of the same columns, a (from a0, a1 into aOut) and b, made side by
  // side; the same pixels as two HalfRow calls.
  static void HalfRows(const uint8_t* a0, const uint8_t* a1, uint8_t* aOut, const uint8_t* b0, const uint8_t* b1,
                       uint8_t* bOut, int32_t planes, const CImageStretchBilinearColumns<float>& columns);
  static void HalfRows(const uint16_t* a0, const uint16_t* a1, uint16_t* aOut, const uint16_t* b0, const uint16_t* b1,
                       uint16_t* bOut, int32_t planes, const CImageStretchBilinearColumns<float>& columns);
  static void HalfRows(const uint8_t* a0, const uint8_t* a1, uint8_t* aOut, const uint8_t* b0, const uint8_t* b1,
                       uint8_t* bOut, int32_t planes, const CImageStretchBilinearColumns<double>& columns);
};

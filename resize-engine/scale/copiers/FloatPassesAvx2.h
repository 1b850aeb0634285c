// The two passes of the 8-bit floating-point bicubic copier in 256-bit vector form, for
// processors that have them (checked at run time; the build itself targets the baseline).
// Each lane does the same IEEE operations in the same order as the baseline forms, so the
// results are identical; no fused multiply-add is used.
#pragma once

#include <cstddef>
#include <stdint.h>

namespace avx2 {

// True when the processor runs the functions below (and they are allowed).
bool Available();
// Allows or forbids the wide forms (allowed at start): the tests check the baseline forms
// on processors that have both.
void Allow(bool allowed);

// The pass across for one block of 8 source rows (rows: sample x of row k at x * 8 + k):
// every destination column's taps summed, normalised, and written into the intermediate's
// column blocks (block b at temp + b * blockStride, row r0 + k at + (r0 + k) * 8).
void ColumnsBlock(const float* rows, const int32_t* first, const uint16_t* count, const float* normalize,
                  const float* weights, uint32_t stride, uint32_t destinationWidth, float* temp, size_t blockStride,
                  uint32_t r0, uint32_t validRows);

// Converts eight rows of 8-bit samples (sample x of row k at rows[k][x], each row holding
// width samples) into a row block (sample x of row k at block[x * 8 + k]): the samples done,
// all of them from a width of 8 on, none below.
uint32_t GatherRows(const uint8_t* const* rows, uint32_t width, float* block);

// The pass down into one destination row of bytes (contiguous samples): the row's taps
// over the intermediate's column blocks, rounded half up, clamped to [minimum, maximum]
// (minimum >= 0) and truncated.
void RowOfBytes(const float* tile, size_t blockStride, const float* weights, uint32_t count, float normalize,
                uint8_t* out, uint32_t width, float minimum, float maximum);

}  // namespace avx2

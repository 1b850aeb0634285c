// The fractal zoom's hot loops in 256-bit vector form, for processors that have it (checked
// at run time with the other wide forms, avx2::Available): the main block search for every
// sample width, the corrections of a placed block, and the 8- and 16-bit screens of domain
// means and penalties. Integer arithmetic only, so each gives exactly what the
// one-sample-at-a-time forms give.
#pragma once

#include <cstddef>
#include <stdint.h>

namespace avx2 {

// The candidate table the search is given: row dy + 8 for the row offsets dy = -8 .. 7, in
// it column dx + kZoomIndexCentre for the column offsets dx = -24 .. 23; an entry is the
// candidate's place in the search order (0 .. 127), or INT32_MAX where there is none.
constexpr int kZoomIndexRows = 16;
constexpr int kZoomIndexColumns = 48;
constexpr int kZoomIndexCentre = 24;

// All candidate domains of the 4 x 4 block at (y, x) of a width x height source (width at
// least 23, height at least 8), with block mean m, compared through the range and mean
// screens (and the penalty screen when not null) that share screenPitch. Returns the best
// candidate's key, its cost (penalty plus weighed error) times 128 plus its place in the
// search order, so that the smallest key is the cheapest and, among equals, the earliest;
// INT32_MAX when no candidate lies inside the source.
int32_t ZoomBestDomain8(const uint8_t* block, ptrdiff_t blockPitch, int32_t m, const uint8_t* range,
                        const uint8_t* mean, const uint16_t* penalty, ptrdiff_t screenPitch, int y, int x, int width,
                        int height, const int32_t* indexTable);

// The same for 16-bit samples. The key is 64-bit (cost * 128 + place), INT64_MAX when no
// candidate lies inside the source. spread is the screen of ZoomSpreadRow16 (null: every
// candidate takes the 64-bit errors): where the block and a row of candidates keep their
// differences small, that row is compared sixteen candidates at a time in 16 bits, else
// eight at a time with 64-bit errors. keyTable is indexTable in 64 bits, with INT64_MAX
// where there is no candidate.
int64_t ZoomBestDomain16(const uint16_t* block, ptrdiff_t blockPitch, int32_t m, const uint16_t* range,
                         const uint16_t* mean, const uint16_t* penalty, const uint16_t* spread, ptrdiff_t screenPitch,
                         int y, int x, int width, int height, const int32_t* indexTable, const int64_t* keyTable);
// The same for signed 32-bit samples of at most 17 bits (differences within +-262140).
int64_t ZoomBestDomain32(const int32_t* block, ptrdiff_t blockPitch, int32_t m, const int32_t* range,
                         const int32_t* mean, const uint16_t* penalty, ptrdiff_t screenPitch, int y, int x, int width,
                         int height, const int32_t* indexTable);

// The corrections of the four quads (2 x 2 sub-blocks) of an 8-bit 4 x 4 destination block
// against the range block they enlarge (block; its samples (1, 1), (1, 2), (2, 1), (2, 2)
// are the quads' centres). With gradient: first the 2 x 2 gradient correction of every quad,
// held to minimum .. maximum (the sample range). Then the mean correction at full strength:
// each quad moved by its centre minus its rounded mean (rounded half up, -1 rounding to 0),
// kept within the centre's 3 x 3 extremes, for at most 10 rounds and until a round moves it
// by nothing.
void ZoomCorrectBlock8(const uint8_t* block, ptrdiff_t blockPitch, uint8_t* destination, ptrdiff_t destinationPitch,
                       bool gradient, int32_t minimum, int32_t maximum);
// The same for 16-bit and 32-bit samples (of at most 17 signed bits).
void ZoomCorrectBlock16(const uint16_t* block, ptrdiff_t blockPitch, uint16_t* destination,
                        ptrdiff_t destinationPitch, bool gradient, int32_t minimum, int32_t maximum);
void ZoomCorrectBlock32(const int32_t* block, ptrdiff_t blockPitch, int32_t* destination, ptrdiff_t destinationPitch,
                        bool gradient, int32_t minimum, int32_t maximum);

// The placement of a 16-bit domain's central 4 x 4 samples with the contrast product:
// destination = the offset plus the product the P table holds for the sample with that
// factor, held to minimum .. maximum (what the trunc table holds).
void ZoomMappedCopy16(const uint16_t* source, ptrdiff_t sourcePitch, uint16_t* destination, ptrdiff_t destinationPitch,
                      int32_t offset, float factor, int32_t minimum, int32_t maximum);
// ZoomMappedCopy16 and then ZoomCorrectBlock16 with the range block `block` (which shares
// the domain's pitch), the placed samples passed on in registers.
void ZoomPlaceAndCorrect16(const uint16_t* domain, ptrdiff_t sourcePitch, const uint16_t* block, uint16_t* destination,
                           ptrdiff_t destinationPitch, int32_t offset, float factor, bool gradient, int32_t minimum,
                           int32_t maximum);

// For every column x of a row of blocks (source at its first sample, four rows of width
// samples): the sum of the column's four samples at sums[2x] and the sum of their squares
// at sums[2x + 1].
void ZoomColumnSums8(const uint8_t* source, ptrdiff_t sourcePitch, int width, int64_t* sums);
void ZoomColumnSums16(const uint16_t* source, ptrdiff_t sourcePitch, int width, int64_t* sums);

// One row y of the 8-bit screens the search needs, for x = 0 .. width - 8 (width at least
// 8): source points at sample (y, 0) with 8 rows below it, range and mean at screen row y
// with the rows y + 2, y + 4 and y + 6 of the range below it.
// The mean of the domain: the rounded mean of the 16 range samples (y + 2i, x + 2j).
void ZoomMeanRow8(const uint8_t* range, ptrdiff_t screenPitch, int width, uint8_t* mean);
// The penalty of the domain: (the larger distance of its 8 x 8 source extremes from its
// mean, less the larger distance of its range samples from that mean) squared. columnMax
// and columnMin are scratch rows of width samples.
void ZoomPenaltyRow8(const uint8_t* source, ptrdiff_t sourcePitch, const uint8_t* range, const uint8_t* mean,
                     ptrdiff_t screenPitch, int width, uint8_t* columnMax, uint8_t* columnMin, uint16_t* penalty);

// The same two rows for 16-bit samples (penalties held to 65535).
void ZoomMeanRow16(const uint16_t* range, ptrdiff_t screenPitch, int width, uint16_t* mean);
// One row of the spreads of the 16-bit domains: the largest distance of a domain's 16
// range samples from its mean, held to 32767 (mean as ZoomMeanRow16 left it).
void ZoomSpreadRow16(const uint16_t* range, const uint16_t* mean, ptrdiff_t screenPitch, int width, uint16_t* spread);
void ZoomPenaltyRow16(const uint16_t* source, ptrdiff_t sourcePitch, const uint16_t* range, const uint16_t* mean,
                      ptrdiff_t screenPitch, int width, uint16_t* columnMax, uint16_t* columnMin, uint16_t* penalty);

}  // namespace avx2

#pragma once
// Where the bits of a KWAV file go: an RGB picture is cut into the encoder's panels, each
// at the padded size the encoder would keep, converted to the reversible YUV and
// transformed as the encoder does, and each screen is coded by the significance coder.
// The bytes of every coded segment are split into the fields the stream is made of (low
// band, root flags, addresses, signs, refinement bits, low-bit pass), counted from the
// coefficients, the addresses being what remains. Beside the addresses and the low-bit
// pass stands what an adaptive coder with a small context (the neighbours already
// significant, the parent) would need for the same information: the empirical entropy of
// the same decisions, a bound that a context-modelling arithmetic coder approaches and
// the format's static codes cannot.
#include <cstdint>
#include <vector>

// Prints the budget of lossless and of visual coding of one picture (rows of 8-bit RGB).
void PrintBitBudget(const char* name, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);

// The lossless bytes of one picture coded in uniform panel grids of several sides, each
// beside the encoder's own grid: what choosing the grid per picture could save when the
// coding itself has no choice left (order, codes and modes follow from the coefficients).
// Prints one line; returns the best grid's bytes over the own grid's (0 on a failure).
double PrintPanelGrids(const char* name, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);

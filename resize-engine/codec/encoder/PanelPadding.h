#pragma once
// The coded sizes a wavelet panel may be padded to. The number of wavelet levels a panel
// gets follows from its coded size (WaveletTransform::Levels), and how well the
// significance coder does depends on that number: on photographs four levels often code
// smaller than six, and which is best varies from panel to panel. The panel encoder codes
// each candidate and keeps the smallest; the decoder reads the coded size from the panel
// record, so any of them decodes.
#include <cstdint>

struct PanelPadding {
  struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
  };
  static constexpr uint32_t kMaxCandidates = 4;

  // The candidates for a width x height panel, each a multiple of 8 that holds it, one per
  // number of levels, the fewest samples of that number of levels; the first is the panel
  // raised to the next multiple of 8, the only one when that has six levels. Returns how
  // many (0 for an empty panel).
  static uint32_t Candidates(uint32_t width, uint32_t height, Size (&sizes)[kMaxCandidates]);
  // The largest candidate side for a panel side: what the work stores must hold.
  static uint32_t LargestSide(uint32_t side);
};

#include "DocModes.h"

namespace docmodes {

ModeInfo InfoForMode(int32_t mode) {
  switch (mode) {
    case 0: return {3, 1, 8, 0};
    case 1: return {1, 1, 8, 1};
    case 2: return {1, 1, 8, 0};
    case 3: return {3, 1, 8, 2};
    case 4: return {4, 1, 8, 3};
    case 5:
    case 6:
    case 7: return {3, 1, 8, 0};
    case 8: return {1, 1, 8, 0};
    case 9: return {3, 1, 8, 8};
    case 10: return {1, 2, 16, 1};
    case 11: return {3, 2, 16, 2};
    case 12: return {3, 2, 16, 8};
    case 13: return {4, 2, 16, 3};
    case 14: return {3, 1, 8, 0};
    case 15: return {3, 2, 16, 0};
    case 16: return {3, 4, 32, 2};
    case 17: return {3, 4, 32, 0};
    case 18: return {1, 2, 16, 2};
    default: return {3, 1, 8, 0};
  }
}

int16_t ModeForColorSpace(ZRColorSpaceType colorSpace, int32_t depth) {
  // Columns: depth 8 (and any other), 16, 32.
  static constexpr int16_t kGray[] = {1, 10, 1};
  static constexpr int16_t kRGB[] = {3, 11, 16};
  static constexpr int16_t kCMYK[] = {4, 13, 4};
  static constexpr int16_t kLab[] = {9, 12, 9};
  const int column = depth == 16 ? 1 : (depth == 32 ? 2 : 0);
  switch (colorSpace) {
    case 1: return kGray[column];
    case 2: return kRGB[column];
    case 3: return kCMYK[column];
    case 5: return 5;
    case 8: return kLab[column];
    case 9: return 18;
    default: return 3;
  }
}

}  // namespace docmodes

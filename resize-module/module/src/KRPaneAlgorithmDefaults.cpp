/*
 * Looks up the texture values of a photo type by its position: Landscape, type 3, gives amount 4
 * and threshold 50, with method and smoothness 0.
 */
#include "KRPaneAlgorithm.h"

bool KRPaneAlgorithm::defaultsForImageType(int imageType, int& algorithm, int& amount, int& threshold,
                                           int& smoothness) {
  // General Purpose, Low-Res JPG, Portrait, Landscape, High Detail.
  static const struct {
    int amount, threshold;
  } kTypes[] = {{3, 25}, {2, 10}, {3, 20}, {4, 50}, {4, 100}};
  // The upper bound is the last row of kTypes and has to move with it.
  if (imageType < 0 || imageType > 4) return false;
  algorithm = 0;
  amount = kTypes[imageType].amount;
  threshold = kTypes[imageType].threshold;
  smoothness = 0;
  return true;
}

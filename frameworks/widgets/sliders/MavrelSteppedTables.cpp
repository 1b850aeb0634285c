/*
 * Builds the tables by joining runs of even steps. A run leaves out its end, so the next run can
 * start on that number without repeating it, and the last number is added by hand or by an end
 * just past it.
 */
#include "MavrelSteppedTables.h"

#include <cmath>

namespace {

// Appends from `from` (included) up to `to` (excluded) by `step`.
void Run(std::vector<int>& out, int from, int to, int step) {
  for (int v = from; v < to; v += step) out.push_back(v);
}

}  // namespace

namespace MavrelSteppedTables {

std::vector<int> minus100ToPlus100() {
  std::vector<int> out;
  Run(out, -100, -50, 5);
  Run(out, -50, -10, 2);
  Run(out, -10, 10, 1);
  Run(out, 10, 50, 2);
  Run(out, 50, 100, 5);
  out.push_back(100);
  return out;
}

std::vector<int> minus400ToPlus400() {
  std::vector<int> out;
  Run(out, -400, -100, 10);
  const std::vector<int> middle = minus100ToPlus100();
  // The middle table's closing 100 is dropped because the next run starts with it.
  out.insert(out.end(), middle.begin(), middle.end() - 1);
  Run(out, 100, 400, 10);
  out.push_back(400);
  return out;
}

std::vector<int> zeroTo100() {
  std::vector<int> out;
  Run(out, 0, 101, 1);
  return out;
}

std::vector<int> zeroTo200() {
  std::vector<int> out;
  Run(out, 0, 100, 1);
  // The end is 201 so that 200 itself is included; the table has 151 entries.
  Run(out, 100, 201, 2);
  return out;
}

std::vector<int> zeroTo64() {
  std::vector<int> out;
  Run(out, 0, 65, 1);
  return out;
}

std::vector<double> point1To60() {
  // Tenths counted as integers, so every entry is the nearest double to its decimal.
  std::vector<double> out;
  for (int tenths = 1; tenths < 10; ++tenths) out.push_back(tenths / 10.0);
  // Starts at 2 halves, the 1.0 that the tenths stopped short of, and ends at 9.5.
  for (int halves = 2; halves < 20; ++halves) out.push_back(halves / 2.0);
  for (int v = 10; v <= 60; ++v) out.push_back(v);
  return out;
}

std::vector<int> brushSizes() {
  return {1,  2,  3,  4,  5,   6,   8,   10,  12,  15,  20,  25,  30,  35,  40,  50,
          60, 70, 80, 90, 100, 125, 150, 175, 200, 250, 300, 400, 500, 600, 800, 1000};
}

}  // namespace MavrelSteppedTables

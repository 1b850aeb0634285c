// Binary search over a vector kept sorted by a three-way compare function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The index of the element that compares equal to `key` (found set true), or the index
// where `key` would be inserted to keep the order (found set false). `compare(a, b, null)`
// is negative, 0 or positive as a sorts before, with or after b.
template <typename T, typename Compare>
int32_t SortedIndexOf(const std::vector<T*>& elements, const T* key, Compare compare, bool* found) {
  size_t low = 0;
  size_t high = elements.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int32_t order = compare(elements[middle], key, nullptr);
    if (order == 0) {
      if (found) *found = true;
      return static_cast<int32_t>(middle);
    }
    if (order < 0)
      low = middle + 1;
    else
      high = middle;
  }
  if (found) *found = false;
  return static_cast<int32_t>(low);
}

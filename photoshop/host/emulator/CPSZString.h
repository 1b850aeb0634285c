// A host Unicode string of the ZString suite, reference counted by the suite's AddRef and
// Release.
#pragma once

#include <atomic>
#include <string>

struct CPSZString {
  std::u16string text;
  std::atomic<int32_t> references{1};
};

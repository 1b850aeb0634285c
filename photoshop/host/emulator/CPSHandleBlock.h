// One handle's block. The handle handed out is the address of `data`, the first member of a
// standard-layout record, so a handle and its block are the same address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

struct CPSHandleBlock {
  char* data = nullptr;       // first member: a Handle points here
  size_t size = 0;            // the size the plug-in sees
  bool locked = false;
  std::vector<char> storage;  // at least one byte, so `data` is never null

  explicit CPSHandleBlock(size_t bytes) : size(bytes), storage(bytes ? bytes : 1) { data = storage.data(); }
  size_t Size() const { return size; }
  void Resize(size_t bytes) {
    storage.resize(bytes ? bytes : 1);
    data = storage.data();
    size = bytes;
  }
  void SetSize(size_t bytes) { size = bytes; }
};
static_assert(std::is_standard_layout_v<CPSHandleBlock>, "a handle is the address of its block");

// A buffer of the buffer procedures.
struct CPSBuffer {
  std::vector<char> storage;
};

// Storage of one cached setting. Numbers and flags are atomics, because other threads
// (catalogue and preview workers) read a few of them directly while the main thread may
// assign them; texts, colours and byte arrays are read and written on the main thread only.
#pragma once

#include <atomic>
#include <stdint.h>
#include <type_traits>

template <typename T>
class KLAtomicSetting {
 public:
  KLAtomicSetting() : mValue(T()) {}
  KLAtomicSetting(T value) : mValue(value) {}  // NOLINT: behaves like the plain value
  KLAtomicSetting(const KLAtomicSetting& other) : mValue(other.mValue.load()) {}
  KLAtomicSetting& operator=(const KLAtomicSetting& other) {
    mValue.store(other.mValue.load());
    return *this;
  }
  KLAtomicSetting& operator=(T value) {
    mValue.store(value);
    return *this;
  }
  operator T() const { return mValue.load(); }  // NOLINT
  T load() const { return mValue.load(); }

 private:
  std::atomic<T> mValue;
};

template <typename T>
using KLSettingValue = std::conditional_t<std::is_arithmetic_v<T>, KLAtomicSetting<T>, T>;

// A four-character code: the four ASCII characters, most significant byte first.
constexpr uint32_t klFourCC(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

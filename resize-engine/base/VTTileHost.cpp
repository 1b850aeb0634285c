/*
 * Provides the host that tiles get their memory and services from, with a plain heap host built
 * in. Default returns the host installed last, and installing null brings the heap host back. Only
 * the address is stored, so an installed host has to outlive its use.
 */
#include <ResizeEngine/VTTileHost.h>

#include <atomic>
#include <new>

namespace {

class HeapTileHost final : public VTTileHost {
 public:
  int32_t allocate(int32_t size, void** data, void** id) const override {
    // Checked before the cast, which would turn a negative size into a huge one.
    if (size <= 0) return -1;
    auto* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (bytes == nullptr) return 1002;
    *data = bytes;
    *id = nullptr;
    return 0;
  }
  bool release(void* data, void*) const override {
    delete[] static_cast<uint8_t*>(data);
    return true;
  }
  int32_t refusedCode() const override { return 1005; }
  int32_t tooLargeCode() const override { return 1005; }
  bool emptyTileNeedsNoBuffer() const override { return true; }
  bool flagAllocates() const override { return true; }
  bool hasColourServices() const override { return false; }
  int32_t convertColour(int16_t, int16_t, int16_t*) const override { return refusedCode(); }
  int32_t debugFolder(char*, size_t) const override { return -1; }
};

const HeapTileHost kHeap;
// Installed before tiles are made; read by every tile's construction.
std::atomic<const VTTileHost*> gDefault{&kHeap};

}  // namespace

const VTTileHost& VTTileHost::Heap() { return kHeap; }

const VTTileHost& VTTileHost::Default() { return *gDefault.load(std::memory_order_acquire); }

bool VTTileHost::Install(const VTTileHost* host) {
  // Pairs with the acquire load in Default: a thread that sees the new pointer also sees the host
  // fully built.
  gDefault.store(host != nullptr ? host : &kHeap, std::memory_order_release);
  return true;
}

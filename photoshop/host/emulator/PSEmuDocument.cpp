/*
 * Answers how a document's pixels are laid out and builds planes and layers to match. The mode
 * number gives the sample depth, and the depth gives the full-scale value. BlankPlane and
 * FullPlane take their size from PlaneBytes, and NewLayer builds on BlankPlane. Layer lookups scan
 * the list and answer null or -1 when nothing matches.
 */
#include <PSEmulator/PSEmuDocument.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

int32_t PSEmuDepthOfMode(int32_t mode) {
  if (mode >= 10 && mode <= 15) return 16;
  if (mode == 16 || mode == 17) return 32;
  return 8;
}

int32_t PSEmuColourPlanesOfMode(int32_t mode) {
  switch (mode) {
    case 3:
    case 9:
    case 11:
    case 12:
    case 16:
      return 3;
    case 4:
    case 13:
      return 4;
    default:
      return 1;
  }
}

int32_t PSEmuContent::Depth() const { return PSEmuDepthOfMode(mode); }

double PSEmuContent::MaxValue() const {
  switch (Depth()) {
    case 16:
      return 32768.0;
    case 32:
      return 1.0;
    default:
      return 255.0;
  }
}

PSEmuLayer* PSEmuContent::LayerWithID(int32_t id) {
  for (PSEmuLayer& layer : layers)
    if (layer.id == id) return &layer;
  return nullptr;
}

const PSEmuLayer* PSEmuContent::LayerWithID(int32_t id) const {
  for (const PSEmuLayer& layer : layers)
    if (layer.id == id) return &layer;
  return nullptr;
}

// Layer indices start at 0 with a background and at 1 without one: index 1 is position 1 in the
// first case and 0 in the second.
int32_t PSEmuContent::PositionOfIndex(int64_t index) const {
  const int64_t position = index - (HasBackground() ? 0 : 1);
  if (position < 0 || position >= static_cast<int64_t>(layers.size())) return -1;
  return static_cast<int32_t>(position);
}

int32_t PSEmuContent::PositionOfID(int32_t id) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

// The swap frees the old storage, and reserve allocates without writing. The advice is given
// before assign touches the pages, and assign stays within the reserved capacity, so the memory is
// not moved afterwards. Only whole 2 MB pages inside the buffer are named: 6 MB starting at 3 MB
// gives 4 MB to 8 MB.
void PSEmuMakeZeroed(std::vector<uint8_t>& bytes, size_t size) {
  std::vector<uint8_t>().swap(bytes);
  bytes.reserve(size);
  constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(bytes.data()) + kHugePage - 1) / kHugePage * kHugePage;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(bytes.data()) + size) / kHugePage * kHugePage;
  // Only advice: where huge pages are not granted the memory works as any other.
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  bytes.assign(size, 0);
}

PSEmuPlane PSEmuContent::BlankPlane() const {
  PSEmuPlane plane;
  PSEmuMakeZeroed(plane.bytes, PlaneBytes());
  return plane;
}

PSEmuPlane PSEmuContent::FullPlane() const {
  PSEmuPlane plane;
  plane.bytes.resize(PlaneBytes());
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  switch (Depth()) {
    case 16: {
      const uint16_t full = 32768;
      for (size_t i = 0; i < count; ++i) std::memcpy(&plane.bytes[i * 2], &full, 2);
      break;
    }
    case 32: {
      const float full = 1.0f;
      for (size_t i = 0; i < count; ++i) std::memcpy(&plane.bytes[i * 4], &full, 4);
      break;
    }
    default:
      std::fill(plane.bytes.begin(), plane.bytes.end(), 255);
      break;
  }
  return plane;
}

// Uses up an id, but does not put the layer into `layers`; the caller has to do that.
PSEmuLayer PSEmuContent::NewLayer(std::u16string name) {
  PSEmuLayer layer;
  layer.id = nextLayerID++;
  layer.name = std::move(name);
  layer.colour.assign(static_cast<size_t>(colourPlanes), BlankPlane());
  layer.transparency = BlankPlane();
  return layer;
}

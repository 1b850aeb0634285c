// The pixel walk shared by the colour translators: rows top to bottom in view order,
// pixels left to right, each view with its own pitch, pixel step, row inversion and
// component order. Samples are read and written at their storage width.
#pragma once

#include <ResizeEngine/ColorTranslator.h>

#include <cstring>

template <typename T>
inline T LoadSample(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
inline void StoreSample(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// One pass per component below the smaller of the two component counts:
// destination = op(source sample).
template <typename S, typename D, typename Op>
void WalkEachComponent(const ImageView& source, const ImageView& destination, Op op) {
  const uint32_t width = source.Width(), height = source.Height();
  if (width == 0 || height == 0) {
    return;
  }
  const unsigned n = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                              : destination.SamplesPerPixel();
  for (unsigned short c = 0; c < n; ++c) {
    const uint8_t* fromRow = source.PixelAddress(c, source.Left(), source.Top());
    uint8_t* toRow = destination.PixelAddress(c, destination.Left(), destination.Top());
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* from = fromRow;
      uint8_t* to = toRow;
      for (uint32_t x = 0; x < width; ++x) {
        StoreSample<D>(to, op(LoadSample<S>(from)));
        from += source.Increment();
        to += destination.Increment();
      }
      fromRow += source.RowStep();
      toRow += destination.RowStep();
    }
  }
}

// One pass over the pixels reading source components 0..NS-1 and writing destination
// components 0..ND-1: op(const S in[NS], D out[ND]).
template <typename S, typename D, unsigned NS, unsigned ND, typename Op>
void WalkPixels(const ImageView& source, const ImageView& destination, Op op) {
  const uint32_t width = source.Width(), height = source.Height();
  if (width == 0 || height == 0) {
    return;
  }
  const uint8_t* fromRow[NS];
  uint8_t* toRow[ND];
  for (unsigned c = 0; c < NS; ++c) {
    fromRow[c] = source.PixelAddress(static_cast<unsigned short>(c), source.Left(), source.Top());
  }
  for (unsigned c = 0; c < ND; ++c) {
    toRow[c] = destination.PixelAddress(static_cast<unsigned short>(c), destination.Left(), destination.Top());
  }
  const unsigned fromStep = source.Increment(), toStep = destination.Increment();
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      S in[NS];
      D out[ND];
      for (unsigned c = 0; c < NS; ++c) in[c] = LoadSample<S>(fromRow[c] + static_cast<size_t>(x) * fromStep);
      op(in, out);
      for (unsigned c = 0; c < ND; ++c) StoreSample<D>(toRow[c] + static_cast<size_t>(x) * toStep, out[c]);
    }
    for (unsigned c = 0; c < NS; ++c) fromRow[c] += source.RowStep();
    for (unsigned c = 0; c < ND; ++c) toRow[c] += destination.RowStep();
  }
}

// A shared translator converting each common component with Op.
template <EImageColorFormat From, EImageColorFormat To, typename S, typename D, D (*Op)(S)>
class ComponentTranslator final : public ColorTranslator {
 public:
  ComponentTranslator() : ColorTranslator(From, To) {}
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override {
    // Through a lambda, so that the walk calls Op directly (inlined), not through a pointer.
    WalkEachComponent<S, D>(source, destination, [](S in) { return Op(in); });
    return 0;
  }
};

// A shared translator converting fixed components pixel by pixel with Op.
template <EImageColorFormat From, EImageColorFormat To, typename S, typename D, unsigned NS, unsigned ND,
          void (*Op)(const S*, D*)>
class PixelTranslator final : public ColorTranslator {
 public:
  PixelTranslator() : ColorTranslator(From, To) {}
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override {
    // Through a lambda, so that the walk calls Op directly (inlined), not through a pointer.
    WalkPixels<S, D, NS, ND>(source, destination, [](const S* in, D* out) { Op(in, out); });
    return 0;
  }
};

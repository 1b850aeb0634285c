#include <PSEngine/VTErrors.h>
#include <PSEngine/VTImageTile.h>

#include <ResizeEngine/STScaler.h>

#include <cstring>
#include <utility>

namespace {

int32_t Width(const VRect& r) { return r.right - r.left; }
int32_t Height(const VRect& r) { return r.bottom - r.top; }

}  // namespace

int32_t VTBlitter::blit(void* destination, const void* source, const VRect& destinationRect, const VRect& sourceRect,
                        int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                        int32_t components, int32_t mode, int32_t flip) {
  int32_t result = 0;
  if (Width(destinationRect) == Width(sourceRect) && Height(destinationRect) == Height(sourceRect)) {
    result = fixedBlit(destination, source, destinationRect, sourceRect, destinationRowBytes, sourceRowBytes,
                       bytesPerComponent, components);
  } else if (mode == 0 || mode == 1) {
    result = stretchBlit(destination, source, destinationRect, sourceRect, destinationRowBytes, sourceRowBytes,
                         bytesPerComponent, components);
  } else if (mode == 2 || mode == 3) {
    result = kwaveBlit(destination, source, destinationRect, sourceRect, destinationRowBytes, sourceRowBytes,
                       bytesPerComponent, components, mode == 2 ? 16 : 0);
  } else {
    return kVTErrBadParam;
  }
  if (flip != 0) mirror(destination, destinationRect, destinationRowBytes, bytesPerComponent * components, flip);
  return result;
}

int32_t VTBlitter::fixedBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                             int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                             int32_t components) {
  if (Width(d) != Width(s) || Height(d) != Height(s)) return kVTErrBadParam;
  const int64_t pixelBytes = static_cast<int64_t>(bytesPerComponent) * components;
  const int64_t rowLength = static_cast<int64_t>(Width(d)) * pixelBytes;
  if (Height(d) <= 0 || rowLength <= 0) return 0;
  for (int32_t row = 0; row < Height(d); ++row) {
    const auto* from = static_cast<const uint8_t*>(source) + static_cast<int64_t>(s.top + row) * sourceRowBytes + s.left * pixelBytes;
    auto* to = static_cast<uint8_t*>(destination) + static_cast<int64_t>(d.top + row) * destinationRowBytes + d.left * pixelBytes;
    std::memmove(to, from, static_cast<size_t>(rowLength));
  }
  return 0;
}

int32_t VTBlitter::stretchBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                               int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                               int32_t components) {
  const int32_t dw = Width(d), dh = Height(d), sw = Width(s), sh = Height(s);
  if (dh < 1 || sw < 1 || sh < 1) return 0;
  const int64_t pixelBytes = static_cast<int64_t>(bytesPerComponent) * components;
  const double xStep = dw > 0 ? static_cast<double>(sw) / dw : 0.0;
  const double yStep = static_cast<double>(sh) / dh;
  const int32_t lastRow = s.top + sh - 1;
  int32_t sourceRow = s.top;
  double yAcc = 0.0;
  for (int32_t row = 0; row < dh; ++row) {
    // The accumulators move on only past 1.0, and a moved row stops short of the last
    // source row: the stretch copies its peers' result exactly.
    while (yAcc > 1.0) {
      if (sourceRow + 1 < lastRow) ++sourceRow;
      yAcc -= 1.0;
    }
    if (dw >= 1) {
      double xAcc = 0.0;
      int32_t sourceColumn = s.left;
      const auto* sourceLine = static_cast<const uint8_t*>(source) + static_cast<int64_t>(sourceRow) * sourceRowBytes;
      auto* to = static_cast<uint8_t*>(destination) + static_cast<int64_t>(d.top + row) * destinationRowBytes + d.left * pixelBytes;
      for (int32_t x = 0; x < dw; ++x, to += pixelBytes) {
        while (xAcc > 1.0) {
          if (sourceColumn + 1 < s.left + sw) ++sourceColumn;  // never past the source row
          xAcc -= 1.0;
        }
        std::memcpy(to, sourceLine + sourceColumn * pixelBytes, static_cast<size_t>(pixelBytes));
        xAcc += xStep;
      }
    }
    yAcc += yStep;
  }
  return 0;
}

namespace {

template <class T>
void MixPixel(const uint8_t* line, const uint8_t* below, int32_t column, int32_t next, int32_t components, double fx, double fy,
              uint8_t* to) {
  for (int32_t k = 0; k < components; ++k) {
    T c, r, d, q;
    std::memcpy(&c, line + (static_cast<int64_t>(column) * components + k) * sizeof(T), sizeof(T));
    std::memcpy(&r, line + (static_cast<int64_t>(next) * components + k) * sizeof(T), sizeof(T));
    std::memcpy(&d, below + (static_cast<int64_t>(column) * components + k) * sizeof(T), sizeof(T));
    std::memcpy(&q, below + (static_cast<int64_t>(next) * components + k) * sizeof(T), sizeof(T));
    const uint32_t hc = c >> 1, hr = r >> 1, hd = d >> 1, hq = q >> 1;
    uint32_t a = static_cast<uint32_t>((hr + hc) * (1.0 - fy) + (hq + hd) * fy);
    uint32_t b = static_cast<uint32_t>((hd + hc) * (1.0 - fx) + (hq + hr) * fx);
    if (sizeof(T) == 2) {
      a &= ~1u;
      b &= ~1u;
    }
    const T value = static_cast<T>((a / 2 + b / 2) & (sizeof(T) == 1 ? 0xFFu : 0xFFFFu));
    std::memcpy(to + k * sizeof(T), &value, sizeof(T));
  }
}

}  // namespace

int32_t VTBlitter::stretchBilinearBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                                       int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                                       int32_t components) {
  const int32_t dw = Width(d), dh = Height(d), sw = Width(s), sh = Height(s);
  if (dh < 1 || dw < 1 || sw < 1 || sh < 1 || (bytesPerComponent != 1 && bytesPerComponent != 2)) return 0;
  const int64_t pixelBytes = static_cast<int64_t>(bytesPerComponent) * components;
  const double xStep = static_cast<double>(sw) / dw, yStep = static_cast<double>(sh) / dh;
  const int32_t lastRow = s.top + sh - 1;
  int32_t sourceRow = s.top;
  double yAcc = 0.0;
  for (int32_t row = 0; row < dh; ++row) {
    while (yAcc > 1.0) {
      if (sourceRow + 1 < lastRow) ++sourceRow;
      yAcc -= 1.0;
    }
    const auto* base = static_cast<const uint8_t*>(source);
    const uint8_t* line = base + static_cast<int64_t>(sourceRow) * sourceRowBytes;
    const uint8_t* below = sourceRow < lastRow ? line + sourceRowBytes : line;
    double xAcc = 0.0;
    int32_t column = s.left;
    auto* to = static_cast<uint8_t*>(destination) + static_cast<int64_t>(d.top + row) * destinationRowBytes + d.left * pixelBytes;
    for (int32_t x = 0; x < dw; ++x, to += pixelBytes) {
      while (xAcc > 1.0) {
        if (column + 1 < s.left + sw) ++column;
        xAcc -= 1.0;
      }
      const int32_t next = column + 1 < s.left + sw ? column + 1 : column;
      if (bytesPerComponent == 1) MixPixel<uint8_t>(line, below, column, next, components, xAcc, yAcc, to);
      else MixPixel<uint16_t>(line, below, column, next, components, xAcc, yAcc, to);
      xAcc += xStep;
    }
    yAcc += yStep;
  }
  return 0;
}

int32_t VTBlitter::kwaveBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                             int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                             int32_t components, int32_t algorithm) {
  uint64_t scaler = 0;
  int32_t result = STOpenScaler(&scaler);
  if (result != 0) return result;
  uint32_t format = 0;
  if (bytesPerComponent == 1 && components == 3) format = 0x2100;
  else if (bytesPerComponent == 1 && components == 1) format = 0x210E;
  else if (bytesPerComponent == 1 && components == 4) format = 0x2110;
  else if (bytesPerComponent == 2 && components == 3) format = 0x2113;
  else if (bytesPerComponent == 2 && components == 4) format = 0x2114;
  if (format == 0) {
    STCloseScaler(scaler);
    return kVTErrBadParam;
  }
  STStartScaleStruct start = {};
  start.StructSize = sizeof start;
  start.InputX = s.left;
  start.InputY = s.top;
  start.InputWidth = static_cast<uint32_t>(Width(s));
  start.InputHeight = static_cast<uint32_t>(Height(s));
  start.OutputX = d.left;
  start.OutputY = d.top;
  start.OutputWidth = static_cast<uint32_t>(Width(d));
  start.OutputHeight = static_cast<uint32_t>(Height(d));
  start.PixelFormat = format;
  start.Algorithm = static_cast<uint32_t>(algorithm);
  start.Banded = 0;
  result = STStartScale(scaler, &start);
  if (result == 0) {
    void* inputPlanes[2] = {const_cast<void*>(source), nullptr};
    void* outputPlanes[2] = {destination, nullptr};
    uint32_t inputRowBytes = static_cast<uint32_t>(sourceRowBytes);
    uint32_t outputRowBytes = static_cast<uint32_t>(destinationRowBytes);
    STScaleImageStruct step = {};
    step.StructSize = sizeof step;
    step.InputPlanes = inputPlanes;
    step.InputRowBytes = &inputRowBytes;
    step.OutputPlanes = outputPlanes;
    step.OutputRowBytes = &outputRowBytes;
    step.StepMode = 2;
    result = STScaleImage(scaler, &step);
    const int32_t ended = STEndScale(scaler);
    if (result == 0) result = ended;
  }
  STCloseScaler(scaler);
  return result;
}

void VTBlitter::mirror(void* destination, const VRect& rect, int32_t rowBytes, int32_t pixelBytes, int32_t flip) {
  const int32_t w = Width(rect), h = Height(rect);
  if (w <= 0 || h <= 0 || pixelBytes <= 0 || pixelBytes > 64) return;
  auto* base = static_cast<uint8_t*>(destination);
  auto at = [&](int32_t x, int32_t y) { return base + static_cast<int64_t>(rect.top + y) * rowBytes + static_cast<int64_t>(rect.left + x) * pixelBytes; };
  uint8_t swap[64];
  auto exchange = [&](uint8_t* a, uint8_t* b) {
    std::memcpy(swap, a, static_cast<size_t>(pixelBytes));
    std::memcpy(a, b, static_cast<size_t>(pixelBytes));
    std::memcpy(b, swap, static_cast<size_t>(pixelBytes));
  };
  const bool across = (flip & 1) != 0, down = (flip & 2) != 0;
  // Each pixel is exchanged with its mirror image once: walk the first half in memory order.
  const int64_t total = static_cast<int64_t>(w) * h;
  for (int64_t i = 0; i < total; ++i) {
    const int32_t x = static_cast<int32_t>(i % w), y = static_cast<int32_t>(i / w);
    const int32_t mx = across ? w - 1 - x : x, my = down ? h - 1 - y : y;
    const int64_t j = static_cast<int64_t>(my) * w + mx;
    if (j > i) exchange(at(x, y), at(mx, my));
  }
}

int16_t generatePCode(const VRect& outer, const VRect& inner) { return VTUtils::generatePCode(outer, inner); }

void* vtmemcpy(void* destination, const void* source, size_t length) { return std::memcpy(destination, source, length); }

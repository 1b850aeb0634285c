/*
 * Copies or scales a rectangle of interleaved pixels from one buffer to another and can flip the
 * result. blit() chooses the way: equal sizes are copied, modes 0 and 1 repeat or skip pixels, and
 * modes 2 and 3 go to the scaler library; a flip then runs in place on the destination.
 * stretchBilinearBlit() is not among blit()'s choices and has to be called directly. Rectangles
 * are pixel offsets from the buffer pointers and row lengths are in bytes. No buffer sizes are
 * passed, so callers must keep the rectangles inside both buffers.
 */
#include <ResizeEngine/VTPixelBlit.h>

#include <ResizeEngine/STScaler.h>

#include <cstring>

namespace VTPixelBlit {

namespace {

// Right and bottom are exclusive. An inverted rectangle gives a negative size, which the blits
// have to test for before using it as a length.
int64_t Width(const VTRect& r) { return r.right - r.left; }
int64_t Height(const VTRect& r) { return r.bottom - r.top; }

template <class T>
void MixPixel(const uint8_t* line, const uint8_t* below, int64_t column, int64_t next, int32_t components, double fx,
              double fy, uint8_t* to) {
  for (int32_t k = 0; k < components; ++k) {
    T c, r, d, q;
    std::memcpy(&c, line + (column * components + k) * static_cast<int64_t>(sizeof(T)), sizeof(T));
    std::memcpy(&r, line + (next * components + k) * static_cast<int64_t>(sizeof(T)), sizeof(T));
    std::memcpy(&d, below + (column * components + k) * static_cast<int64_t>(sizeof(T)), sizeof(T));
    std::memcpy(&q, below + (next * components + k) * static_cast<int64_t>(sizeof(T)), sizeof(T));
    // Halving first keeps the sum of two samples, and so the result, within the range of T. It
    // costs the lowest bit: four samples of 255 become 127 each, a and b are 254, and the result
    // is 254.
    const uint32_t hc = c >> 1, hr = r >> 1, hd = d >> 1, hq = q >> 1;
    uint32_t a = static_cast<uint32_t>((hr + hc) * (1.0 - fy) + (hq + hd) * fy);
    uint32_t b = static_cast<uint32_t>((hd + hc) * (1.0 - fx) + (hq + hr) * fx);
    if (sizeof(T) == 2) {
      a &= ~1u;
      b &= ~1u;
    }
    const T value = static_cast<T>((a / 2 + b / 2) & (sizeof(T) == 1 ? 0xFFu : 0xFFFFu));
    std::memcpy(to + k * static_cast<int64_t>(sizeof(T)), &value, sizeof(T));
  }
}

// Returns 0 for a layout that has no engine format, which engineBlit() turns into a refusal.
uint32_t EngineFormat(int32_t bytesPerComponent, int32_t components, EngineLayouts layouts) {
  if (bytesPerComponent == 1) {
    switch (components) {
      case 1: return 0x210E;
      case 3: return 0x2100;
      case 4: return 0x2110;
      default: return 0;
    }
  }
  if (bytesPerComponent == 2) {
    switch (components) {
      // 16-bit samples of one component have a format only with the resize module's layouts.
      case 1: return layouts == EngineLayouts::kResizeModule ? 0x2115 : 0;
      case 3: return 0x2113;
      case 4: return 0x2114;
      default: return 0;
    }
  }
  return 0;
}

}  // namespace

int32_t blit(void* destination, const void* source, const VTRect& destinationRect, const VTRect& sourceRect,
             int64_t destinationRowBytes, int64_t sourceRowBytes, int32_t bytesPerComponent, int32_t components,
             int32_t mode, int32_t flip, EngineLayouts layouts) {
  int32_t result = 0;
  // Equal sizes are tested before the mode, so a plain copy succeeds with any mode value; an
  // unknown mode is refused only when scaling is needed.
  if (Width(destinationRect) == Width(sourceRect) && Height(destinationRect) == Height(sourceRect)) {
    result = fixedBlit(destination, source, destinationRect, sourceRect, destinationRowBytes, sourceRowBytes,
                       bytesPerComponent, components);
  } else if (mode == 0 || mode == 1) {
    result = stretchBlit(destination, source, destinationRect, sourceRect, destinationRowBytes, sourceRowBytes,
                         bytesPerComponent, components);
  } else if (mode == 2 || mode == 3) {
    result = engineBlit(destination, source, destinationRect, sourceRect, destinationRowBytes, sourceRowBytes,
                        bytesPerComponent, components, mode == 2 ? 16 : 0, layouts);
  } else {
    return kRefused;
  }
  // Flipping afterwards in the destination keeps the three blits free of it. The source is not
  // touched unless the buffers overlap.
  if (flip != 0) mirror(destination, destinationRect, destinationRowBytes, bytesPerComponent * components, flip);
  return result;
}

int32_t fixedBlit(void* destination, const void* source, const VTRect& d, const VTRect& s, int64_t destinationRowBytes,
                  int64_t sourceRowBytes, int32_t bytesPerComponent, int32_t components) {
  if (Width(d) != Width(s) || Height(d) != Height(s)) return kRefused;
  const int64_t pixelBytes = static_cast<int64_t>(bytesPerComponent) * components;
  const int64_t rowLength = Width(d) * pixelBytes;
  // Empty or inverted rectangles succeed without a copy; a negative length must not reach the cast
  // to size_t.
  if (Height(d) <= 0 || rowLength <= 0) return 0;
  for (int64_t row = 0; row < Height(d); ++row) {
    const auto* from = static_cast<const uint8_t*>(source) + (s.top + row) * sourceRowBytes + s.left * pixelBytes;
    auto* to = static_cast<uint8_t*>(destination) + (d.top + row) * destinationRowBytes + d.left * pixelBytes;
    // memmove allows source and destination to overlap within a row. Rows are copied from top to
    // bottom.
    std::memmove(to, from, static_cast<size_t>(rowLength));
  }
  return 0;
}

// Nearest-pixel scaling: each destination pixel is a copy of one source pixel, so any pixel size
// works and no new values arise.
int32_t stretchBlit(void* destination, const void* source, const VTRect& d, const VTRect& s, int64_t destinationRowBytes,
                    int64_t sourceRowBytes, int32_t bytesPerComponent, int32_t components) {
  const int64_t dw = Width(d), dh = Height(d), sw = Width(s), sh = Height(s);
  if (dh < 1 || sw < 1 || sh < 1) return 0;
  const int64_t pixelBytes = static_cast<int64_t>(bytesPerComponent) * components;
  // Source pixels per destination pixel: below 1 when enlarging, above 1 when shrinking. An empty
  // destination width would divide by zero here.
  const double xStep = dw > 0 ? static_cast<double>(sw) / static_cast<double>(dw) : 0.0;
  const double yStep = static_cast<double>(sh) / static_cast<double>(dh);
  const int64_t lastRow = s.top + sh - 1;
  int64_t sourceRow = s.top;
  double yAcc = 0.0;
  for (int64_t row = 0; row < dh; ++row) {
    // The accumulators move on only past 1.0, and a moved row stops short of the last
    // source row.
    while (yAcc > 1.0) {
      if (sourceRow + 1 < lastRow) ++sourceRow;
      yAcc -= 1.0;
    }
    if (dw >= 1) {
      // Restarted for each row, so all rows pick the same columns.
      double xAcc = 0.0;
      int64_t sourceColumn = s.left;
      const auto* sourceLine = static_cast<const uint8_t*>(source) + sourceRow * sourceRowBytes;
      auto* to = static_cast<uint8_t*>(destination) + (d.top + row) * destinationRowBytes + d.left * pixelBytes;
      for (int64_t x = 0; x < dw; ++x, to += pixelBytes) {
        // The test is strict, so reaching exactly 1.0 does not move on yet. Two columns stretched
        // to four have a step of 0.5 and pick columns 0, 0, 0, 1.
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

// Steps through the source as stretchBlit() does, but uses what is left in the accumulators as
// blend weights.
int32_t stretchBilinearBlit(void* destination, const void* source, const VTRect& d, const VTRect& s,
                            int64_t destinationRowBytes, int64_t sourceRowBytes, int32_t bytesPerComponent,
                            int32_t components) {
  const int64_t dw = Width(d), dh = Height(d), sw = Width(s), sh = Height(s);
  // MixPixel handles only 1- and 2-byte samples; for other sizes, as for empty rectangles, nothing
  // is written and the result is 0.
  if (dh < 1 || dw < 1 || sw < 1 || sh < 1 || (bytesPerComponent != 1 && bytesPerComponent != 2)) return 0;
  const int64_t pixelBytes = static_cast<int64_t>(bytesPerComponent) * components;
  const double xStep = static_cast<double>(sw) / static_cast<double>(dw);
  const double yStep = static_cast<double>(sh) / static_cast<double>(dh);
  const int64_t lastRow = s.top + sh - 1;
  int64_t sourceRow = s.top;
  double yAcc = 0.0;
  for (int64_t row = 0; row < dh; ++row) {
    while (yAcc > 1.0) {
      if (sourceRow + 1 < lastRow) ++sourceRow;
      yAcc -= 1.0;
    }
    const auto* base = static_cast<const uint8_t*>(source);
    const uint8_t* line = base + sourceRow * sourceRowBytes;
    // With two or more source rows, sourceRow stops one short of the last, which is therefore read
    // only through `below`. A single row is blended with itself.
    const uint8_t* below = sourceRow < lastRow ? line + sourceRowBytes : line;
    double xAcc = 0.0;
    int64_t column = s.left;
    auto* to = static_cast<uint8_t*>(destination) + (d.top + row) * destinationRowBytes + d.left * pixelBytes;
    for (int64_t x = 0; x < dw; ++x, to += pixelBytes) {
      while (xAcc > 1.0) {
        if (column + 1 < s.left + sw) ++column;
        xAcc -= 1.0;
      }
      // The last column has no right neighbour inside the rectangle and stands in for it.
      const int64_t next = column + 1 < s.left + sw ? column + 1 : column;
      // The loops above leave both accumulators between 0 and 1 inclusive, the range the weights
      // need.
      if (bytesPerComponent == 1) MixPixel<uint8_t>(line, below, column, next, components, xAcc, yAcc, to);
      else MixPixel<uint16_t>(line, below, column, next, components, xAcc, yAcc, to);
      xAcc += xStep;
    }
    yAcc += yStep;
  }
  return 0;
}

// Runs one complete scaler session: open, start, a single scaling step, end, close.
int32_t engineBlit(void* destination, const void* source, const VTRect& d, const VTRect& s, int64_t destinationRowBytes,
                   int64_t sourceRowBytes, int32_t bytesPerComponent, int32_t components, int32_t algorithm,
                   EngineLayouts layouts) {
  const uint32_t format = EngineFormat(bytesPerComponent, components, layouts);
  if (format == 0) return kRefused;
  uint64_t scaler = 0;
  int32_t result = STOpenScaler(&scaler);
  // Nothing was opened, so there is nothing to close; after this point every path reaches
  // STCloseScaler().
  if (result != 0) return result;
  STStartScaleStruct start = {};
  // The remaining fields stay zero from the initialiser.
  start.StructSize = sizeof start;
  start.InputX = static_cast<int32_t>(s.left);
  start.InputY = static_cast<int32_t>(s.top);
  start.InputWidth = static_cast<uint32_t>(Width(s));
  start.InputHeight = static_cast<uint32_t>(Height(s));
  start.OutputX = static_cast<int32_t>(d.left);
  start.OutputY = static_cast<int32_t>(d.top);
  start.OutputWidth = static_cast<uint32_t>(Width(d));
  start.OutputHeight = static_cast<uint32_t>(Height(d));
  start.PixelFormat = format;
  start.Algorithm = static_cast<uint32_t>(algorithm);
  start.Banded = 0;
  // If the start fails, both the scaling step and STEndScale() are skipped.
  result = STStartScale(scaler, &start);
  if (result == 0) {
    // The step structure holds pointers to these arrays and row lengths, so they must outlive the
    // STScaleImage() call. The cast is needed because the plane array has non-const pointers.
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
    // A started session is ended even when the scaling step failed, and the earlier error is the
    // one reported.
    const int32_t ended = STEndScale(scaler);
    if (result == 0) result = ended;
  }
  STCloseScaler(scaler);
  return result;
}

// Bit 1 of `flip` mirrors left to right and bit 2 top to bottom; 3 does both, which turns the
// image by 180 degrees.
void mirror(void* destination, const VTRect& rect, int64_t rowBytes, int32_t pixelBytes, int32_t flip) {
  const int64_t w = Width(rect), h = Height(rect);
  // Pixels above 64 bytes would not fit the exchange buffer, so the rectangle is then left
  // unflipped.
  if (w <= 0 || h <= 0 || pixelBytes <= 0 || pixelBytes > 64) return;
  auto* base = static_cast<uint8_t*>(destination);
  auto at = [&](int64_t x, int64_t y) { return base + (rect.top + y) * rowBytes + (rect.left + x) * pixelBytes; };
  uint8_t swap[64];
  auto exchange = [&](uint8_t* a, uint8_t* b) {
    std::memcpy(swap, a, static_cast<size_t>(pixelBytes));
    std::memcpy(a, b, static_cast<size_t>(pixelBytes));
    std::memcpy(b, swap, static_cast<size_t>(pixelBytes));
  };
  const bool across = (flip & 1) != 0, down = (flip & 2) != 0;
  // Each pixel is exchanged with its mirror image once: walk the first half in memory order.
  const int64_t total = w * h;
  for (int64_t i = 0; i < total; ++i) {
    const int64_t x = i % w, y = i / w;
    const int64_t mx = across ? w - 1 - x : x, my = down ? h - 1 - y : y;
    const int64_t j = my * w + mx;
    // Mirroring twice leads back to the start, so an exchange at both ends would undo itself. For
    // a row of three flipped across, index 0 swaps with 2, index 1 maps to itself, and index 2 is
    // skipped because its partner 0 came earlier.
    if (j > i) exchange(at(x, y), at(mx, my));
  }
}

}  // namespace VTPixelBlit

#pragma once
// Views over the caller's pixel buffers, as a public pixel-format code and the generic
// component count lay them out: the compressor reads its input through them and the
// decompressor writes its output through them, in place, with the caller's strides.
// Only one case needs memory of its own: a format that carries its alpha inside the
// colour buffer with two or more generic components keeps the first generic component in
// a temporary plane (CopyAlphaIn / CopyAlphaOut move it).
//
// The caller's arrays are read for the planes the layout uses only. A CallerViews object
// belongs to one instance and one thread.
#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/ImageStore.h>
#include <ResizeEngine/ImageView.h>

#include <cstdint>
#include <memory>
#include <vector>

class CallerViews {
 public:
  // The generic sample size of a converted format as the codec reads it: the 16-bit RGB,
  // CMYK and Lab formats carry 16-bit generic samples like their colour samples.
  static int16_t GenericSampleSize(const STConvertedFormat& format);
  // Whether the codec can read and write generic components in the format's layout: in the
  // layouts with one store for every component the generic samples have the colour sample
  // size, which the 5-bit RGB formats (16-bit colour, 8-bit generic samples) cannot match.
  static bool GenericLayoutSupported(const STConvertedFormat& format, uint16_t genericCount);

  // Views of width x height over planes and strides (borrowed for the views' life).
  // 0, or 1 when the temporary plane cannot be had.
  uint32_t Build(const STConvertedFormat& format, uint16_t genericCount, void* const* planes, const uint32_t* strides,
                 uint32_t width, uint32_t height);
  void Clear();

  // Alpha-in-colour with two or more generic components: the colour buffer's alpha
  // sample into the temporary plane (compressing) or back (decompressing). 0 otherwise.
  uint32_t CopyAlphaIn() const;
  uint32_t CopyAlphaOut() const;
  bool UsesTemporaryPlane() const { return mTemporary != nullptr; }

  ImageView mColor;    // empty (no store) for a format without colour
  ImageView mGeneric;  // empty without generic components

 private:
  std::unique_ptr<ImageStore> mColorStore;
  std::unique_ptr<ImageStore> mGenericStore;
  std::unique_ptr<uint8_t[]> mTemporary;
  ImageView mAlpha;  // the alpha sample of the colour buffer (temporary-plane case)
};

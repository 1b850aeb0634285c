// Which translator converts which pair of formats. Shared translators are made once, on
// first use, and live until the process ends; per-request ones are new for every call.
// The palette-dither formats as sources are read by the translators of their plain
// formats. ColorGray_16 to ColorRGB_16 is served by the same translator as ColorNone_16 to
// ColorRGB_16, which carries exactly that pair.
#include "DitherColorTranslators.h"
#include "DeepColorTranslators.h"

#include <new>

namespace {

// Gives each translator type one object, however many rows name it: None8ToNone8Translator serves
// ColorNone_8 to ColorCMYK_8 as well as ColorLab_8 to ColorLab_8 through the same address. A
// translator used here therefore cannot tell from its own identity which pair was asked for, and a
// caller must not delete the pointer.
template <typename T>
ColorTranslator* Shared() {
  // Built when a row's function first runs, not when the table is set up. The language makes
  // concurrent first calls wait for a single construction, but it does not guard later use, so a
  // type placed here should keep no state that belongs to one image or one caller.
  static T instance;
  return &instance;
}

// Gives every request its own object, so that state set for one conversion cannot leak into
// another. The caller owns the result and has to release it, unlike a pointer from Shared.
template <typename T>
ColorTranslator* New() {
  // Running out of memory yields null instead of an exception, and Create hands that null on
  // unchanged.
  return new (std::nothrow) T();
}

// One table row: the two formats form the key, and the function says how to obtain the translator.
// Holding a function instead of an object lets the table be constexpr and puts off construction
// until a pair is requested.
struct Pair {
  EImageColorFormat source;
  EImageColorFormat destination;
  // Points to an instance of Shared or New. This choice alone decides the lifetime of what Create
  // returns: the same address on each call, or a new object that the caller must release.
  ColorTranslator* (*make)();
};

// Rows are directional and are not chained. ColorGray_8 to ColorYUVequal_8 is unsupported although
// ColorGray_8 to ColorRGB_8 and ColorRGB_8 to ColorYUVequal_8 are both listed. New is used when
// either side is a ColorRGB_Index format, plain or dithered, or when the destination is
// ColorRGB_5_Dither; the other rows use Shared. Many rows name the same translator, so a change to
// None16ToNone16Translator also reaches the ColorNone_9, ColorNone_12 and ColorCMYK_16 copies.
// Keep each pair unique, because a second row with the same key would never be reached.
constexpr Pair kPairs[] = {
    {ColorNone_8, ColorNone_8, &Shared<None8ToNone8Translator>},
    {ColorNone_8, ColorNone_9, &Shared<None8ToNone9Translator>},
    {ColorNone_8, ColorNone_12, &Shared<None8ToNone12Translator>},
    {ColorNone_8, ColorNone_16, &Shared<None8ToNone16Translator>},
    {ColorNone_8, ColorGray_8, &Shared<None8ToNone8Translator>},
    {ColorNone_8, ColorGray_12, &Shared<None8ToNone12Translator>},
    {ColorNone_8, ColorGray_16, &Shared<None8ToNone16Translator>},
    {ColorNone_8, ColorRGB_Index, &New<Gray8ToRGBIndexTranslator>},
    {ColorNone_8, ColorRGB_Index_Dither, &New<Gray8ToRGBIndexDitherTranslator>},
    {ColorNone_8, ColorRGB_5, &Shared<Gray8ToRGB5Translator>},
    {ColorNone_8, ColorRGB_5_Dither, &New<Gray8ToRGB5DitherTranslator>},
    {ColorNone_8, ColorRGB_8, &Shared<Gray8ToRGBTranslator>},
    {ColorNone_8, ColorCMYK_8, &Shared<None8ToNone8Translator>},
    {ColorNone_8, ColorLab_8, &Shared<None8ToNone8Translator>},
    {ColorNone_8bias128, ColorNone_8bias128, &Shared<None8ToNone8Translator>},
    {ColorNone_8bias128, ColorNone_9, &Shared<None8bias128ToNone9Translator>},
    {ColorNone_9, ColorNone_8, &Shared<None9ToNone8Translator>},
    {ColorNone_9, ColorNone_8bias128, &Shared<None9ToNone8bias128Translator>},
    {ColorNone_9, ColorNone_9, &Shared<None16ToNone16Translator>},
    {ColorNone_9, ColorGray_8, &Shared<None9ToNone8Translator>},
    {ColorNone_9, ColorYUVequal_8, &Shared<None9ToNone8Translator>},
    {ColorNone_9, ColorYUVequal_9, &Shared<None16ToNone16Translator>},
    {ColorNone_9, ColorRGB_Index, &New<None9ToRGBIndexTranslator>},
    {ColorNone_9, ColorRGB_Index_Dither, &New<None9ToRGBIndexDitherTranslator>},
    {ColorNone_9, ColorRGB_5, &Shared<None9ToRGB5Translator>},
    {ColorNone_9, ColorRGB_5_Dither, &New<None9ToRGB5DitherTranslator>},
    {ColorNone_9, ColorRGB_8, &Shared<None9ToRGBTranslator>},
    {ColorNone_9, ColorCMYK_8, &Shared<None9ToNone8Translator>},
    {ColorNone_9, ColorLab_8, &Shared<None9ToNone8Translator>},
    {ColorNone_9double, ColorNone_8, &Shared<None9DToNone8Translator>},
    {ColorNone_9double, ColorNone_9, &Shared<None16ToNone16Translator>},
    {ColorNone_12, ColorNone_12, &Shared<None16ToNone16Translator>},
    {ColorNone_12, ColorGray_12, &Shared<None16ToNone16Translator>},
    {ColorNone_16, ColorNone_16, &Shared<None16ToNone16Translator>},
    {ColorNone_16, ColorNone_17, &Shared<None16ToNone17Translator>},
    {ColorNone_16, ColorGray_16, &Shared<None16ToNone16Translator>},
    {ColorNone_16, ColorRGB_16, &Shared<Gray16ToRGB16Translator>},
    {ColorNone_16, ColorCMYK_16, &Shared<None16ToNone16Translator>},
    {ColorNone_16, ColorLab_16, &Shared<None16ToNone16Translator>},
    {ColorNone_17, ColorNone_16, &Shared<None17ToNone16Translator>},
    {ColorNone_17, ColorNone_17, &Shared<None17ToNone17Translator>},
    {ColorNone_17, ColorGray_16, &Shared<None17ToNone16Translator>},
    {ColorNone_17, ColorRGB_16, &Shared<None17ToRGB16Translator>},
    {ColorNone_17, ColorYUVequal_16, &Shared<None17ToNone16Translator>},
    {ColorNone_17, ColorYUVequal_17, &Shared<None17ToNone17Translator>},
    {ColorNone_17, ColorNone_16bias32768, &Shared<None17ToNone16bias32768Translator>},
    {ColorNone_17, ColorCMYK_16, &Shared<None17ToNone16Translator>},
    {ColorNone_17, ColorLab_16, &Shared<None17ToNone16Translator>},
    {ColorGray_8, ColorNone_8, &Shared<None8ToNone8Translator>},
    {ColorGray_8, ColorNone_9, &Shared<None8ToNone9Translator>},
    {ColorGray_8, ColorNone_12, &Shared<None8ToNone12Translator>},
    {ColorGray_8, ColorNone_16, &Shared<None8ToNone16Translator>},
    {ColorGray_8, ColorGray_8, &Shared<None8ToNone8Translator>},
    {ColorGray_8, ColorGray_12, &Shared<None8ToNone12Translator>},
    {ColorGray_8, ColorGray_16, &Shared<None8ToNone16Translator>},
    {ColorGray_8, ColorRGB_Index, &New<Gray8ToRGBIndexTranslator>},
    {ColorGray_8, ColorRGB_Index_Dither, &New<Gray8ToRGBIndexDitherTranslator>},
    {ColorGray_8, ColorRGB_5, &Shared<Gray8ToRGB5Translator>},
    {ColorGray_8, ColorRGB_5_Dither, &New<Gray8ToRGB5DitherTranslator>},
    {ColorGray_8, ColorRGB_8, &Shared<Gray8ToRGBTranslator>},
    {ColorGray_12, ColorNone_12, &Shared<None16ToNone16Translator>},
    {ColorGray_12, ColorGray_8, &Shared<Gray12ToGray8Translator>},
    {ColorGray_12, ColorGray_12, &Shared<None16ToNone16Translator>},
    {ColorGray_12, ColorGray_16, &Shared<Gray12ToGray16Translator>},
    {ColorGray_12, ColorRGB_Index, &New<Gray12ToRGBIndexTranslator>},
    {ColorGray_12, ColorRGB_Index_Dither, &New<Gray12ToRGBIndexDitherTranslator>},
    {ColorGray_12, ColorRGB_5, &Shared<Gray12ToRGB5Translator>},
    {ColorGray_12, ColorRGB_5_Dither, &New<Gray12ToRGB5DitherTranslator>},
    {ColorGray_12, ColorRGB_8, &Shared<Gray12ToRGBTranslator>},
    {ColorGray_16, ColorNone_16, &Shared<None16ToNone16Translator>},
    {ColorGray_16, ColorNone_17, &Shared<None16ToNone17Translator>},
    {ColorGray_16, ColorGray_8, &Shared<Gray16ToGray8Translator>},
    {ColorGray_16, ColorGray_12, &Shared<Gray16ToGray12Translator>},
    {ColorGray_16, ColorGray_16, &Shared<None16ToNone16Translator>},
    {ColorGray_16, ColorRGB_Index, &New<Gray16ToRGBIndexTranslator>},
    {ColorGray_16, ColorRGB_Index_Dither, &New<Gray16ToRGBIndexDitherTranslator>},
    {ColorGray_16, ColorRGB_5, &Shared<Gray16ToRGB5Translator>},
    {ColorGray_16, ColorRGB_5_Dither, &New<Gray16ToRGB5DitherTranslator>},
    {ColorGray_16, ColorRGB_8, &Shared<Gray16ToRGBTranslator>},
    {ColorGray_16, ColorRGB_16, &Shared<Gray16ToRGB16Translator>},
    {ColorYUVequal_8, ColorNone_9, &Shared<None8ToNone9Translator>},
    {ColorYUVequal_8, ColorGray_8, &Shared<YUV8ToGray8Translator>},
    {ColorYUVequal_8, ColorGray_12, &Shared<YUV8ToGray12Translator>},
    {ColorYUVequal_8, ColorGray_16, &Shared<YUV8ToGray16Translator>},
    {ColorYUVequal_8, ColorYUVequal_8, &Shared<None8ToNone8Translator>},
    {ColorYUVequal_8, ColorRGB_Index, &New<YUV8ToRGBIndexTranslator>},
    {ColorYUVequal_8, ColorRGB_Index_Dither, &New<YUV8ToRGBIndexDitherTranslator>},
    {ColorYUVequal_8, ColorRGB_5, &Shared<YUV8ToRGB5Translator>},
    {ColorYUVequal_8, ColorRGB_5_Dither, &New<YUV8ToRGB5DitherTranslator>},
    {ColorYUVequal_8, ColorRGB_8, &Shared<YUV8ToRGBTranslator>},
    {ColorYUVequal_9, ColorNone_9, &Shared<None16ToNone16Translator>},
    {ColorYUVequal_9, ColorGray_8, &Shared<YUVToGray8Translator>},
    {ColorYUVequal_9, ColorGray_12, &Shared<YUVToGray12Translator>},
    {ColorYUVequal_9, ColorGray_16, &Shared<YUVToGray16Translator>},
    {ColorYUVequal_9, ColorYUVequal_9, &Shared<None16ToNone16Translator>},
    {ColorYUVequal_9, ColorRGB_Index, &New<YUVToRGBIndexTranslator>},
    {ColorYUVequal_9, ColorRGB_Index_Dither, &New<YUVToRGBIndexDitherTranslator>},
    {ColorYUVequal_9, ColorRGB_5, &Shared<YUVToRGB5Translator>},
    {ColorYUVequal_9, ColorRGB_5_Dither, &New<YUVToRGB5DitherTranslator>},
    {ColorYUVequal_9, ColorRGB_8, &Shared<YUVToRGBTranslator>},
    {ColorYUVKequal_9, ColorYUVKequal_9, &Shared<None16ToNone16Translator>},
    {ColorYUVKequal_9, ColorCMYK_8, &Shared<NUVKToCMYKTranslator>},
    {ColorRGB_Index, ColorGray_8, &New<RGBIndexToGray8Translator>},
    {ColorRGB_Index, ColorGray_12, &New<RGBIndexToGray12Translator>},
    {ColorRGB_Index, ColorGray_16, &New<RGBIndexToGray16Translator>},
    {ColorRGB_Index, ColorYUVequal_8, &New<RGBIndexToYUV8Translator>},
    {ColorRGB_Index, ColorYUVequal_9, &New<RGBIndexToYUVTranslator>},
    {ColorRGB_Index, ColorRGB_Index, &New<RGBIndexToRGBIndexTranslator>},
    {ColorRGB_Index, ColorRGB_Index_Dither, &New<RGBIndexToRGBIndexDitherTranslator>},
    {ColorRGB_Index, ColorRGB_5, &New<RGBIndexToRGB5Translator>},
    {ColorRGB_Index, ColorRGB_5_Dither, &New<RGBIndexToRGB5DitherTranslator>},
    {ColorRGB_Index, ColorRGB_8, &New<RGBIndexToRGBTranslator>},
    {ColorRGB_Index_Dither, ColorGray_8, &New<RGBIndexToGray8Translator>},
    {ColorRGB_Index_Dither, ColorGray_12, &New<RGBIndexToGray12Translator>},
    {ColorRGB_Index_Dither, ColorGray_16, &New<RGBIndexToGray16Translator>},
    {ColorRGB_Index_Dither, ColorYUVequal_8, &New<RGBIndexToYUV8Translator>},
    {ColorRGB_Index_Dither, ColorYUVequal_9, &New<RGBIndexToYUVTranslator>},
    {ColorRGB_Index_Dither, ColorRGB_Index, &New<RGBIndexToRGBIndexTranslator>},
    {ColorRGB_Index_Dither, ColorRGB_Index_Dither, &New<RGBIndexToRGBIndexDitherTranslator>},
    {ColorRGB_Index_Dither, ColorRGB_5, &New<RGBIndexToRGB5Translator>},
    {ColorRGB_Index_Dither, ColorRGB_5_Dither, &New<RGBIndexToRGB5DitherTranslator>},
    {ColorRGB_Index_Dither, ColorRGB_8, &New<RGBIndexToRGBTranslator>},
    {ColorRGB_5, ColorYUVequal_8, &Shared<RGB5ToYUV8Translator>},
    {ColorRGB_5, ColorYUVequal_9, &Shared<RGB5ToYUVTranslator>},
    {ColorRGB_5, ColorRGB_5, &Shared<None16ToNone16Translator>},
    {ColorRGB_5, ColorRGB_8, &Shared<RGB5ToRGBTranslator>},
    {ColorRGB_5_Dither, ColorYUVequal_8, &Shared<RGB5ToYUV8Translator>},
    {ColorRGB_5_Dither, ColorYUVequal_9, &Shared<RGB5ToYUVTranslator>},
    {ColorRGB_5_Dither, ColorRGB_5, &Shared<None16ToNone16Translator>},
    {ColorRGB_5_Dither, ColorRGB_8, &Shared<RGB5ToRGBTranslator>},
    {ColorRGB_8, ColorGray_8, &Shared<RGBToGray8Translator>},
    {ColorRGB_8, ColorGray_12, &Shared<RGBToGray12Translator>},
    {ColorRGB_8, ColorGray_16, &Shared<RGBToGray16Translator>},
    {ColorRGB_8, ColorYUVequal_8, &Shared<RGBToYUV8Translator>},
    {ColorRGB_8, ColorYUVequal_9, &Shared<RGBToYUVTranslator>},
    {ColorRGB_8, ColorRGB_Index, &New<RGBToRGBIndexTranslator>},
    {ColorRGB_8, ColorRGB_Index_Dither, &New<RGBToRGBIndexDitherTranslator>},
    {ColorRGB_8, ColorRGB_5, &Shared<RGBToRGB5Translator>},
    {ColorRGB_8, ColorRGB_5_Dither, &New<RGBToRGB5DitherTranslator>},
    {ColorRGB_8, ColorRGB_8, &Shared<RGBToRGBTranslator>},
    {ColorCMYK_8, ColorNone_9, &Shared<None8ToNone9Translator>},
    {ColorCMYK_8, ColorYUVKequal_9, &Shared<CMYKToNUVKTranslator>},
    {ColorCMYK_8, ColorCMYK_8, &Shared<None8ToNone8Translator>},
    {ColorCMYK_8, ColorCMYK_9double, &Shared<CMYKToCMYK9DTranslator>},
    {ColorCMYK_9double, ColorCMYK_8, &Shared<CMYK9DToCMYKTranslator>},
    {ColorCMYK_9double, ColorCMYK_9double, &Shared<None16ToNone16Translator>},
    {ColorLab_8, ColorNone_9, &Shared<None8ToNone9Translator>},
    {ColorLab_8, ColorLab_8, &Shared<None8ToNone8Translator>},
    {ColorRGB_16, ColorRGB_16, &Shared<RGB16ToRGB16Translator>},
    {ColorRGB_16, ColorYUVequal_16, &Shared<RGB16ToYUV16Translator>},
    {ColorRGB_16, ColorYUVequal_17, &Shared<RGB16ToYUV17Translator>},
    {ColorYUVequal_16, ColorNone_17, &Shared<None16ToNone17Translator>},
    {ColorYUVequal_16, ColorRGB_16, &Shared<YUV16ToRGB16Translator>},
    {ColorYUVequal_16, ColorYUVequal_16, &Shared<None16ToNone16Translator>},
    {ColorYUVequal_17, ColorNone_17, &Shared<None17ToNone17Translator>},
    {ColorYUVequal_17, ColorRGB_16, &Shared<YUV17ToRGB16Translator>},
    {ColorYUVequal_17, ColorYUVequal_17, &Shared<None17ToNone17Translator>},
    {ColorNone_16bias32768, ColorNone_17, &Shared<None16bias32768ToNone17Translator>},
    {ColorNone_16bias32768, ColorNone_16bias32768, &Shared<None16ToNone16Translator>},
    {ColorCMYK_16, ColorNone_17, &Shared<None16ToNone17Translator>},
    {ColorCMYK_16, ColorCMYK_16, &Shared<None16ToNone16Translator>},
    {ColorCMYK_16, ColorYUVKequal_17, &Shared<CMYK16ToNUVK17Translator>},
    {ColorYUVKequal_17, ColorCMYK_16, &Shared<NUVK17ToCMYK16Translator>},
    {ColorYUVKequal_17, ColorYUVKequal_17, &Shared<None17ToNone17Translator>},
    {ColorLab_16, ColorNone_17, &Shared<None16ToNone17Translator>},
    {ColorLab_16, ColorLab_16, &Shared<None16ToNone16Translator>},
};

// Scans from the top and stops at the first row whose two formats both match: ColorNone_8 to
// ColorRGB_5_Dither ends at the eleventh row, while a miss walks the whole table. Row order
// affects only the search time as long as the keys are unique.
const Pair* Find(EImageColorFormat source, EImageColorFormat destination) {
  // The loop variable must stay a reference. The address returned below is then that of the table
  // row, which lasts as long as the program; the address of a copy would dangle after the return.
  for (const Pair& pair : kPairs) {
    if (pair.source == source && pair.destination == destination) {
      return &pair;
    }
  }
  // A missing pair is an ordinary answer at this level. Supports reports it as false, while Create
  // treats it as a broken precondition.
  return nullptr;
}

}  // namespace

// Expects a pair that is in the table, so callers that are unsure should ask Supports first.
// Ownership of the result follows the row: pointers from New belong to the caller, pointers from
// Shared do not. For a listed pair, null can only mean that New found no memory.
ColorTranslator* ColorTranslatorFactory::Create(EImageColorFormat source, EImageColorFormat destination) {
  // The destination needs no range check of its own, since a value outside the enumeration matches
  // no row and is caught by the lookup.
  ENGINE_ASSERT(source >= 0 && source < kNumColorFormats);
  const Pair* pair = Find(source, destination);
  // The string literal is never null, so it leaves the condition unchanged and only adds its text
  // to the asserted expression. The check has to stand before the call through pair.
  ENGINE_ASSERT(pair != nullptr && "a pair the engine does not convert");
  return pair->make();
}

// Uses the same lookup as Create, so the two cannot disagree about a pair. It never calls make, so
// asking neither builds a shared translator nor allocates one to release. Values out of range
// simply give false. Direction counts: ColorNone_8 to ColorRGB_8 is true, ColorRGB_8 to
// ColorNone_8 is false.
bool ColorTranslatorFactory::Supports(EImageColorFormat source, EImageColorFormat destination) {
  return Find(source, destination) != nullptr;
}

/*
 * Keeps a table of name, component size, byte width and component count per colour format and
 * answers queries from it. The size, byte and count lookups go through Facts, which asserts a
 * valid format, while EImageColorFormatToString and ValidateFormat take any value and report an
 * unknown one. ValidateFormat holds a view's store against the table, with looser rules for some
 * formats.
 */
#include <ResizeEngine/ColorFormats.h>

#include <ResizeEngine/EngineAssert.h>

#include <cstring>

namespace {

struct FormatFacts {
  const char* name;
  short componentSize;
  unsigned short bytes;
  unsigned short components;
};

// Indexed by the enum value, so the rows must stand in enum order; a row out of place would give
// wrong facts without a compile error. A component count of 0 leaves the number open.
constexpr FormatFacts kFormats[kNumColorFormats] = {
    {"ColorNone_8", 8, 1, 0},           {"ColorNone_8bias128", 8, 1, 0},     {"ColorNone_9", -9, 2, 0},
    {"ColorNone_9double", 9, 2, 0},     {"ColorNone_12", 12, 2, 0},          {"ColorNone_16", 16, 2, 0},
    {"ColorNone_17", -17, 4, 0},        {"ColorGray_8", 8, 1, 1},            {"ColorGray_12", 12, 2, 1},
    {"ColorGray_16", 16, 2, 1},         {"ColorYUVequal_8", 8, 1, 3},        {"ColorYUVequal_9", -9, 2, 3},
    {"ColorYUVKequal_9", -9, 2, 4},     {"ColorRGB_Index", 8, 1, 1},         {"ColorRGB_Index_Dither", 8, 1, 1},
    {"ColorRGB_5", 16, 2, 1},           {"ColorRGB_5_Dither", 16, 2, 1},     {"ColorRGB_8", 8, 1, 3},
    {"ColorCMYK_8", 8, 1, 4},           {"ColorCMYK_9double", 9, 2, 4},      {"ColorLab_8", 8, 1, 3},
    {"ColorRGB_16", 16, 2, 3},          {"ColorYUVequal_16", 16, 2, 3},      {"ColorYUVequal_17", -17, 4, 3},
    {"ColorNone_16bias32768", 16, 2, 0}, {"ColorCMYK_16", 16, 2, 4},         {"ColorYUVKequal_17", -17, 4, 4},
    {"ColorLab_16", 16, 2, 3},
};

const FormatFacts& Facts(EImageColorFormat format) {
  ENGINE_ASSERT(format >= 0 && format < kNumColorFormats);
  return kFormats[format];
}

}  // namespace

void EImageColorFormatToString(EImageColorFormat format, char* buffer) {
  const char* name = format >= 0 && format < kNumColorFormats ? kFormats[format].name : "UNKNOWN COLOR FORMAT!!!";
  // The buffer needs room for 24 characters, the length of the unknown-format text with its
  // terminator.
  std::strcpy(buffer, name);
}

short ComponentSize(EImageColorFormat format) { return Facts(format).componentSize; }

unsigned short ComponentSizeInBytes(EImageColorFormat format) { return Facts(format).bytes; }

unsigned short NumComponents(EImageColorFormat format) { return Facts(format).components; }

bool ValidateFormat(EImageColorFormat format, const ImageView& view) {
  ENGINE_ASSERT(view.Storage() != nullptr);
  if (format < 0 || format >= kNumColorFormats) {
    return false;
  }
  const unsigned n = view.SamplesPerPixel();
  const short s = view.Storage()->ComponentSize();
  const unsigned b = view.Storage()->ComponentSizeInBytes();
  switch (format) {
    // The ColorNone formats are judged by byte width alone, with any number of components.
    case ColorNone_8:
    case ColorNone_8bias128:
      return b == 1;
    case ColorNone_9:
    case ColorNone_9double:
    case ColorNone_12:
    case ColorNone_16:
    case ColorNone_16bias32768:
      return b == 2;
    case ColorNone_17:
      return b == 4;
    case ColorCMYK_9double:
      // The table holds only 9 for this format, so accepting -10 as well takes a case of its own.
      return n == 4 && (s == 9 || s == -10);
    default:
      // Size and count must match exactly, sign included: 9 does not pass for -9.
      return s == kFormats[format].componentSize && n == kFormats[format].components;
  }
}

// Colour conversion of the colour-space suite and the colourServices callback over Little
// CMS: RGB is sRGB, Lab is CIE Lab (D50) encoded as the host's channels (L 0..100 over the
// full range, a and b with the middle value as 0), grey is the sRGB tone of an equal RGB,
// and CMYK (for which no profile ships) is the plain complement with grey component
// replacement. Each conversion goes through Lab.
#include "CPSHost.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>

namespace {

// A null member means that Little CMS could not make the profile or the transform; conversions
// that need it then fail.
struct Transforms {
  cmsHTRANSFORM rgbToLab = nullptr;
  cmsHTRANSFORM labToRgb = nullptr;
};

// Made once, read-only afterwards; Little CMS transforms may be used from any thread.
const Transforms& TheTransforms() {
  // Initialising a function's static is thread-safe in C++, so threads that arrive together still
  // share one pair. The transforms are kept until the process ends.
  static Transforms transforms = [] {
    Transforms t;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    if (srgb && lab) {
      // Without the one-pixel cache, a transform shared between threads keeps no state that
      // changes from call to call.
      t.rgbToLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
      t.labToRgb = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    }
    // A finished transform no longer needs its profiles.
    if (srgb) cmsCloseProfile(srgb);
    if (lab) cmsCloseProfile(lab);
    return t;
  }();
  return transforms;
}

// Four components as fractions 0..1 in the host's colour layout.
using Colour = double[4];

// RGB and Lab use slots 1 to 3, grey slot 3 and CMYK all four. FromRGB writes the same layout,
// with unused slots set to 0.
bool ToRGB(ColorSpace space, const Colour in, double rgb[3]) {
  switch (space) {
    case plugIncolorServicesRGBSpace:
      rgb[0] = in[1], rgb[1] = in[2], rgb[2] = in[3];
      return true;
    case plugIncolorServicesGraySpace:
      rgb[0] = rgb[1] = rgb[2] = in[3];
      return true;
    case plugIncolorServicesCMYKSpace:
      // Black scales what the ink leaves: cyan 0.5 with black 0.5 gives red 0.5 * 0.5 = 0.25.
      for (int c = 0; c < 3; ++c) rgb[c] = (1.0 - in[c]) * (1.0 - in[3]);
      return true;
    case plugIncolorServicesLabSpace: {
      // a and b are stored shifted by 128: a byte of 128 is 128 / 255 as a fraction and comes back
      // as 0.
      const cmsCIELab lab{in[1] * 100.0, in[2] * 255.0 - 128.0, in[3] * 255.0 - 128.0};
      if (!TheTransforms().labToRgb) return false;
      cmsDoTransform(TheTransforms().labToRgb, &lab, rgb, 1);
      // Lab reaches colours outside sRGB, and in floating point these come out below 0 or above 1.
      for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(rgb[c], 0.0, 1.0);
      return true;
    }
    default:
      return false;
  }
}

bool FromRGB(ColorSpace space, const double rgb[3], Colour out) {
  switch (space) {
    case plugIncolorServicesRGBSpace:
      out[0] = 0, out[1] = rgb[0], out[2] = rgb[1], out[3] = rgb[2];
      return true;
    case plugIncolorServicesGraySpace: {
      // The grey of the same lightness.
      double lab[3];
      if (!TheTransforms().rgbToLab) return false;
      cmsDoTransform(TheTransforms().rgbToLab, rgb, lab, 1);
      const cmsCIELab neutral{lab[0], 0.0, 0.0};
      double back[3];
      cmsDoTransform(TheTransforms().labToRgb, &neutral, back, 1);
      out[0] = out[1] = out[2] = 0;
      // A neutral colour has equal red, green and blue apart from rounding, so one of them is
      // enough.
      out[3] = std::clamp(back[1], 0.0, 1.0);
      return true;
    }
    case plugIncolorServicesCMYKSpace: {
      const double k = 1.0 - std::max({rgb[0], rgb[1], rgb[2]});
      // Undoes the formula in ToRGB: for RGB 0.25, 0.5, 0.5 black is 0.5 and cyan (1 - 0.25 - 0.5)
      // / 0.5 = 0.5, with no magenta or yellow. Pure black would divide by zero, so its inks are
      // set to 0.
      for (int c = 0; c < 3; ++c) out[c] = k >= 1.0 ? 0.0 : (1.0 - rgb[c] - k) / (1.0 - k);
      out[3] = k;
      return true;
    }
    case plugIncolorServicesLabSpace: {
      cmsCIELab lab;
      if (!TheTransforms().rgbToLab) return false;
      cmsDoTransform(TheTransforms().rgbToLab, rgb, &lab, 1);
      out[0] = 0;
      out[1] = std::clamp(lab.L / 100.0, 0.0, 1.0);
      out[2] = std::clamp((lab.a + 128.0) / 255.0, 0.0, 1.0);
      out[3] = std::clamp((lab.b + 128.0) / 255.0, 0.0, 1.0);
      return true;
    }
    default:
      return false;
  }
}

// RGB is the common middle step, so a new space needs one case in ToRGB and one in FromRGB. Equal
// spaces return at once, which avoids rounding losses and also accepts a space that neither
// function knows.
bool Convert(ColorSpace from, ColorSpace to, Colour colour) {
  if (from == to) return true;
  double rgb[3];
  return ToRGB(from, colour, rgb) && FromRGB(to, rgb, colour);
}

template <class Sample>
SPErr ConvertAll(ColorSpace from, ColorSpace to, Sample (*colours)[4], int32_t count, double full) {
  if ((!colours && count > 0) || count < 0) return paramErr;
  for (int32_t i = 0; i < count; ++i) {
    Colour colour;
    // `full` is the sample value that stands for 1. The 16-bit scale ends at 32768, so larger
    // samples are cut to it, even when the space does not change.
    for (int c = 0; c < 4; ++c) colour[c] = std::min(colours[i][c] / full, 1.0);
    if (!Convert(from, to, colour)) return paramErr;
    // Rounded, not truncated, so that a value that comes back as 254.999 is stored as 255.
    for (int c = 0; c < 4; ++c) colours[i][c] = static_cast<Sample>(std::lround(colour[c] * full));
  }
  return noErr;
}

SPErr Convert8(ColorSpace from, ColorSpace to, Color8* colours, int16_t count) {
  return ConvertAll<uint8_t>(from, to, colours, count, 255.0);
}

SPErr Convert16(ColorSpace from, ColorSpace to, Color16* colours, int16_t count) {
  return ConvertAll<uint16_t>(from, to, colours, count, 32768.0);
}

SPErr Convert2MonitorRGB(ColorSpace from, Color8* input, Color8* output, int32_t count) {
  if (count < 0 || (count > 0 && (!input || !output))) return paramErr;
  for (int32_t i = 0; i < count; ++i) {
    // Converted in a local copy, so the input stays unchanged unless the caller passes the same
    // array as output. The monitor is taken to be sRGB.
    Color8 colour = {input[i][0], input[i][1], input[i][2], input[i][3]};
    const SPErr error = Convert8(from, plugIncolorServicesRGBSpace, &colour, 1);
    if (error != noErr) return error;
    std::copy(colour, colour + 4, output[i]);
  }
  return noErr;
}

// The record's components are 0..255 in channel order (RGB; C, M, Y, K; L, a, b; grey first).
OSErr ColorServices(ColorServicesInfo* info) {
  // The size must match exactly; a record of another layout is refused before its other fields are
  // read.
  if (!info || info->infoSize != static_cast<int32_t>(sizeof(ColorServicesInfo))) return paramErr;
  if (info->selector != plugIncolorServicesConvertColor) return static_cast<OSErr>(errPlugInHostInsufficient);
  auto layout = [](ColorSpace space, bool in, Color8& colour, int16_t* components) {
    // Maps the record's order to the suite's slots: a grey value in component 0 goes to slot 3,
    // and red goes to slot 1.
    const int offset = space == plugIncolorServicesCMYKSpace ? 0 : space == plugIncolorServicesGraySpace ? 3 : 1;
    const int count = space == plugIncolorServicesCMYKSpace ? 4 : space == plugIncolorServicesGraySpace ? 1 : 3;
    for (int c = 0; c < count; ++c) {
      if (in) colour[offset + c] = static_cast<uint8_t>(std::clamp<int16_t>(components[c], 0, 255));
      else components[c] = colour[offset + c];
    }
    // Components the result space does not use are cleared, so a grey result leaves no old green
    // or blue behind.
    if (!in) for (int c = count; c < 4; ++c) components[c] = 0;
  };
  Color8 colour = {0, 0, 0, 0};
  layout(info->sourceSpace, true, colour, info->colorComponents);
  const SPErr error = Convert8(info->sourceSpace, info->resultSpace, &colour, 1);
  if (error != noErr) return static_cast<OSErr>(error);
  layout(info->resultSpace, false, colour, info->colorComponents);
  // No gamut test is made, so the gamut information is marked as not valid.
  info->resultGamutInfoValid = 0;
  return noErr;
}

const PSColorSpaceSuite1 kSuite = {Convert8, Convert16, Convert2MonitorRGB};

}  // namespace

const PSColorSpaceSuite1* CPSColorSpaceSuite() { return &kSuite; }
ColorServicesProc CPSColorServices() { return ColorServices; }

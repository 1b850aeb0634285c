// The values that travel from the print settings to the pages and the print view: how a
// photo is scaled into the print area, the units the dialog shows lengths in, and the
// intent of the colour conversion. Lengths on paper are thousandths of an inch, origin at
// the paper's top-left corner.
#pragma once

#include <stdint.h>

typedef int32_t KLPrintAreaImageScaleMode;
enum : KLPrintAreaImageScaleMode {
  kPrintAreaImageScaleFill = 0,        // covers the area; the overflow is cropped and can be shifted
  kPrintAreaImageScaleFit = 1,         // all of the photo inside the area
  kPrintAreaImageScaleActualSize = 2,  // the photo's own density; may crop and be shifted
};

typedef int32_t KLPrintAreaUnits;
enum : KLPrintAreaUnits {
  kPrintAreaUnitsInches = 0,
  kPrintAreaUnitsCentimeters = 1,
};

typedef int32_t KLPrintCMRenderingIntent;
enum : KLPrintCMRenderingIntent {
  kPrintCMRenderingIntentRelativeColorimetric = 0,
  kPrintCMRenderingIntentPerceptual = 1,
  kPrintCMRenderingIntentPrinterManaged = 2,  // nothing converted; the printer manages colour
};

typedef int32_t KLPrintDriverPageOrientation;
enum : KLPrintDriverPageOrientation {
  kPrintDriverPagePortrait = 0,
  kPrintDriverPageLandscape = 1,
};

// The print resolutions the program accepts, in pixels per inch: beyond them a page
// becomes too coarse to look at or too large to hold.
constexpr int32_t kPrintMinResolution = 72;
constexpr int32_t kPrintMaxResolution = 720;
constexpr int32_t kPrintDefaultResolution = 300;
// The copies a print run may ask for.
constexpr int32_t kPrintMinCopies = 1;
constexpr int32_t kPrintMaxCopies = 65535;
// Thousandths of an inch to inches and to centimetres.
constexpr double kPrintThousandthsToInches = 0.001;
constexpr double kPrintThousandthsToCentimeters = 0.00254;

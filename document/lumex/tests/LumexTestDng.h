// Small colour-filter-array DNG files written with libtiff for the raw engine's tests and
// the raw readers': 16-bit RGGB data in IFD0, a bright red left half and a dark green right
// half, with the camera's make and model, an orientation, and as asked a linear variant, a
// default scale, a black level, an as-shot neutral, or a lower half that is a neutral
// patch under the as-shot light.
#pragma once

#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace lumextest {

constexpr int kDngWidth = 64;
constexpr int kDngHeight = 48;

struct DngCamera {
  const char* make = "Acme";
  const char* model = "Snapper 5";
  uint16_t orientation = 1;  // 0 leaves the tag out
  // With a focal length, an EXIF directory carries it and its 35 mm equivalent.
  float focalLength = 0;
  uint16_t focalLength35mm = 0;
  // With any of these, the EXIF directory carries them too (a time "YYYY:MM:DD HH:MM:SS").
  double exposureTime = 0;
  double fNumber = 0;
  uint16_t iso = 0;
  const char* dateTimeOriginal = nullptr;
  // With a bottom edge, the ActiveArea tag (top, left, bottom, right): the sensor's masked
  // borders around the picture.
  uint32_t activeArea[4] = {0, 0, 0, 0};
  // Another value than 32803 (colour filter array) makes it a linear DNG: the same samples
  // as one grey plane.
  uint16_t photometric = 32803;
  // With a scale, a DefaultScale tag of it both ways; 2 stands in for the tag that says the
  // data was demosaiced.
  float defaultScale = 0;
  // The camera's response to a neutral under the light it was shot in (R, G, B).
  float asShotNeutral[3] = {1.0f, 1.0f, 1.0f};
  uint16_t blackLevel = 0;
  // With a level, the lower half of the frame is a neutral grey: each photosite reads the
  // black level plus level * its channel's as-shot neutral.
  uint16_t neutralPatchLevel = 0;
};

inline bool WriteCFADng(const std::string& path, const DngCamera& camera = {}) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return false;
  const uint8_t version[4] = {1, 4, 0, 0};
  TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
  TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, version);
  const std::string unique = std::string(camera.make) + " " + camera.model;
  TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, unique.c_str());
  TIFFSetField(tiff, TIFFTAG_MAKE, camera.make);
  TIFFSetField(tiff, TIFFTAG_MODEL, camera.model);
  if (camera.orientation != 0) TIFFSetField(tiff, TIFFTAG_ORIENTATION, camera.orientation);
  const float matrix[9] = {1.0f, 0, 0, 0, 1.0f, 0, 0, 0, 1.0f};
  TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
  TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
  TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, camera.asShotNeutral);
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kDngWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kDngHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, camera.photometric);
  if (camera.defaultScale != 0) {
    const float defaultScale[2] = {camera.defaultScale, camera.defaultScale};
    TIFFSetField(tiff, TIFFTAG_DEFAULTSCALE, defaultScale);
  }
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (camera.activeArea[2] != 0) TIFFSetField(tiff, TIFFTAG_ACTIVEAREA, camera.activeArea);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kDngHeight);
  const uint16_t dimensions[2] = {2, 2};
  TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, dimensions);
  const uint8_t pattern[4] = {0, 1, 1, 2};
  TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
  const uint32_t white = 65535;
  TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
  if (camera.blackLevel != 0) {
    const float black = camera.blackLevel;
    TIFFSetField(tiff, TIFFTAG_BLACKLEVEL, 1, &black);
  }
  std::vector<uint16_t> row(kDngWidth);
  bool written = true;
  for (int y = 0; y < kDngHeight; ++y) {
    for (int x = 0; x < kDngWidth; ++x) {
      const bool red = (y % 2 == 0) && (x % 2 == 0);
      const bool green = (x + y) % 2 == 1;
      uint16_t value = x < kDngWidth / 2 ? (red ? 50000 : 2000) : (green ? 30000 : 1000);
      if (camera.neutralPatchLevel != 0 && y >= kDngHeight / 2) {
        const int channel = red ? 0 : (green ? 1 : 2);
        value = static_cast<uint16_t>(camera.blackLevel +
                                      std::lround(camera.neutralPatchLevel * camera.asShotNeutral[channel]));
      }
      row[static_cast<size_t>(x)] = value;
    }
    written = written && TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  if (camera.focalLength > 0 || camera.exposureTime > 0 || camera.fNumber > 0 || camera.iso > 0 ||
      camera.dateTimeOriginal != nullptr) {
    // The EXIF directory is written after the image's, whose pointer to it is then set.
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, static_cast<uint64_t>(0));
    written = written && TIFFWriteDirectory(tiff) == 1;
    uint64_t exif = 0;
    written = written && TIFFCreateEXIFDirectory(tiff) == 0;
    if (camera.focalLength > 0) {
      TIFFSetField(tiff, EXIFTAG_FOCALLENGTH, static_cast<double>(camera.focalLength));
      TIFFSetField(tiff, EXIFTAG_FOCALLENGTHIN35MMFILM, camera.focalLength35mm);
    }
    if (camera.exposureTime > 0) TIFFSetField(tiff, EXIFTAG_EXPOSURETIME, camera.exposureTime);
    if (camera.fNumber > 0) TIFFSetField(tiff, EXIFTAG_FNUMBER, camera.fNumber);
    if (camera.iso > 0) TIFFSetField(tiff, EXIFTAG_ISOSPEEDRATINGS, 1, &camera.iso);
    if (camera.dateTimeOriginal != nullptr) TIFFSetField(tiff, EXIFTAG_DATETIMEORIGINAL, camera.dateTimeOriginal);
    written = written && TIFFWriteCustomDirectory(tiff, &exif) == 1;
    written = written && TIFFSetDirectory(tiff, 0) == 1;
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, exif);
    written = written && TIFFRewriteDirectory(tiff) == 1;
  } else {
    written = written && TIFFWriteDirectory(tiff) == 1;
  }
  TIFFClose(tiff);
  return written;
}

// The raw engine's two camera files in `folder`: a cameras list naming `camera` only, and
// a camera-spec file with `sensors` as its "cameras" array. False when either is not written.
inline bool WriteCameraFiles(const std::string& folder, const std::string& camera, const std::string& sensors) {
  std::ofstream cameras(folder + "/cameras.xml", std::ios::binary);
  cameras << "<?xml version=\"1.0\"?>\n<cameras>\n  <camera name=\"" << camera << "\"/>\n</cameras>\n";
  std::ofstream spec(folder + "/camera_spec.jsn", std::ios::binary);
  spec << "{\"cameras\": [" << sensors << "]}";
  cameras.close();
  spec.close();
  return cameras.good() && spec.good();
}

}  // namespace lumextest

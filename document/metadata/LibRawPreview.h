// The embedded preview and the identification of camera raw files whose structure is not
// TIFF (CRW, RAF, MRW) or whose previews the TIFF walk did not find, through LibRaw's
// thread-safe build, which the document library links; only its metadata parse and its
// thumbnail reader are used, never its raw decoder.
//
// Thread-safe: every call works on its own LibRaw handle.
#pragma once

#include <ZRCore/ZRDate.h>

#include <stdint.h>

#include <string>
#include <vector>

namespace librawpreview {

struct Result {
  std::vector<uint8_t> jpeg;  // the preview, when the file holds a JPEG one
  std::vector<uint8_t> rgb;   // or an 8-bit RGB bitmap of bitmapWidth × bitmapHeight
  int32_t bitmapWidth = 0;
  int32_t bitmapHeight = 0;
  std::string make, model, lensMake, lens;
  float iso = 0, shutter = 0, aperture = 0, focalLength = 0;
  int64_t timestamp = 0;
  int32_t flip = 0;
  int32_t width = 0, height = 0;  // the raw image's size
};

// The largest preview LibRaw hands out; larger ones are left out.
inline constexpr uint32_t kMaxPreviewBytes = 64u << 20;

// Reads the file's identification and, with `wantPreview`, its preview. 0; 1002 when LibRaw
// has no memory for a handle; LibRaw's negative code when it refuses the file.
int32_t Read(const std::string& path, bool wantPreview, Result* out);

// What LibRaw reads of a file, in the record's forms (both LibRaw roads use it; its
// exposure time goes through ZRUtilsGetRationalForCameraExposureTime):
// The capture time as the file states it (+1 in *date). LibRaw makes its timestamp from the
// file's date and time as this machine's local time (mktime), so the local breakdown gives
// them back; a breakdown as universal time would shift them by the machine's zone. 0, or the
// date's failure.
int32_t CreateCaptureDate(int64_t timestamp, __ZRDate** date);

}  // namespace librawpreview

/*
 * Reads camera, lens and exposure data from a raw file through LibRaw, with the embedded preview
 * on request, and separately turns a capture timestamp into a date. The LibRaw handle lives only
 * within one Read call, and everything is copied out before it closes. A preview that is missing
 * or unusable does not make Read fail.
 */
#include "LibRawPreview.h"

#include <ZRCore/ZRDate.h>
#include <ZRCore/ZRErrors.h>

#include <libraw/libraw.h>

#include <cstring>
#include <ctime>

namespace librawpreview {

namespace {

// Stops at the field's size, so a field filled to its last byte without a NUL is not overrun.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void TakePreview(libraw_data_t* data, Result* out) {
  if (libraw_unpack_thumb(data) != LIBRAW_SUCCESS) return;
  int error = 0;
  libraw_processed_image_t* image = libraw_dcraw_make_mem_thumb(data, &error);
  if (!image) return;
  const uint64_t size = image->data_size;
  if (size > 0 && size <= kMaxPreviewBytes) {
    if (image->type == LIBRAW_IMAGE_JPEG) {
      out->jpeg.assign(image->data, image->data + size);
    } else if (image->type == LIBRAW_IMAGE_BITMAP && image->colors == 3 && image->bits == 8 &&
               static_cast<uint64_t>(image->width) * image->height * 3 == size) {
      // Taken only when the size is exactly three bytes per pixel with no row padding: 160 by 120
      // needs 57600.
      out->rgb.assign(image->data, image->data + size);
      out->bitmapWidth = image->width;
      out->bitmapHeight = image->height;
    }
  }
  libraw_dcraw_clear_mem(image);
}

}  // namespace

int32_t Read(const std::string& path, bool wantPreview, Result* out) {
  libraw_data_t* data = libraw_init(0);
  if (!data) return kZRAllocationErr;
  const int opened = libraw_open_file(data, path.c_str());
  if (opened != LIBRAW_SUCCESS) {
    libraw_close(data);
    // LibRaw returns system errors as positive numbers; they become -1, so a failed open is always
    // negative.
    return opened < 0 ? opened : -1;
  }
  out->make = Text(data->idata.make, sizeof(data->idata.make));
  out->model = Text(data->idata.model, sizeof(data->idata.model));
  out->lens = Text(data->lens.Lens, sizeof(data->lens.Lens));
  out->lensMake = Text(data->lens.LensMake, sizeof(data->lens.LensMake));
  out->iso = data->other.iso_speed;
  out->shutter = data->other.shutter;
  out->aperture = data->other.aperture;
  out->focalLength = data->other.focal_len;
  out->timestamp = static_cast<int64_t>(data->other.timestamp);
  out->flip = data->sizes.flip;
  out->width = data->sizes.width;
  out->height = data->sizes.height;
  if (wantPreview) TakePreview(data, out);
  libraw_close(data);
  return 0;
}

int32_t CreateCaptureDate(int64_t timestamp, __ZRDate** date) {
  *date = nullptr;
  const time_t when = static_cast<time_t>(timestamp);
  struct tm local {};
  if (!localtime_r(&when, &local)) return kZRInvalidDataErr;
  // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2. The parts are
  // in the process's local time zone.
  const ZRDateComponents parts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec, 0, 0, 0};
  return ZRDateCreate(&parts, date);
}

}  // namespace librawpreview

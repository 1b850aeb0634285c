#include "LibRawPreview.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <libraw/libraw.h>

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace librawpreview {

namespace {

struct Entries {
  libraw_data_t* (*init)(unsigned int) = nullptr;
  int (*openFile)(libraw_data_t*, const char*) = nullptr;
  int (*unpackThumb)(libraw_data_t*) = nullptr;
  libraw_processed_image_t* (*makeMemThumb)(libraw_data_t*, int*) = nullptr;
  void (*clearMem)(libraw_processed_image_t*) = nullptr;
  void (*close)(libraw_data_t*) = nullptr;
  bool loaded = false;
};

// Bound once; read-only afterwards, so any thread may use it.
const Entries& Library() {
  static Entries entries;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = dlopen("libraw_r.so.20", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      ZR_LOG_EVENT(kZRObjectNotObtainedErr);
      return;
    }
    entries.init = reinterpret_cast<decltype(entries.init)>(dlsym(handle, "libraw_init"));
    entries.openFile = reinterpret_cast<decltype(entries.openFile)>(dlsym(handle, "libraw_open_file"));
    entries.unpackThumb = reinterpret_cast<decltype(entries.unpackThumb)>(dlsym(handle, "libraw_unpack_thumb"));
    entries.makeMemThumb =
        reinterpret_cast<decltype(entries.makeMemThumb)>(dlsym(handle, "libraw_dcraw_make_mem_thumb"));
    entries.clearMem = reinterpret_cast<decltype(entries.clearMem)>(dlsym(handle, "libraw_dcraw_clear_mem"));
    entries.close = reinterpret_cast<decltype(entries.close)>(dlsym(handle, "libraw_close"));
    entries.loaded = entries.init && entries.openFile && entries.unpackThumb && entries.makeMemThumb &&
                     entries.clearMem && entries.close;
    if (!entries.loaded) ZR_LOG_EVENT(kZRObjectNotObtainedErr);
  });
  return entries;
}

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void TakePreview(const Entries& library, libraw_data_t* data, Result* out) {
  if (library.unpackThumb(data) != LIBRAW_SUCCESS) return;
  int error = 0;
  libraw_processed_image_t* image = library.makeMemThumb(data, &error);
  if (!image) return;
  const uint64_t size = image->data_size;
  if (size > 0 && size <= kMaxPreviewBytes) {
    if (image->type == LIBRAW_IMAGE_JPEG) {
      out->jpeg.assign(image->data, image->data + size);
    } else if (image->type == LIBRAW_IMAGE_BITMAP && image->colors == 3 && image->bits == 8 &&
               static_cast<uint64_t>(image->width) * image->height * 3 == size) {
      out->rgb.assign(image->data, image->data + size);
      out->bitmapWidth = image->width;
      out->bitmapHeight = image->height;
    }
  }
  library.clearMem(image);
}

}  // namespace

int32_t Read(const std::string& path, bool wantPreview, Result* out) {
  const Entries& library = Library();
  if (!library.loaded) return kZRObjectNotObtainedErr;
  libraw_data_t* data = library.init(0);
  if (!data) return kZRAllocationErr;
  const int opened = library.openFile(data, path.c_str());
  if (opened != LIBRAW_SUCCESS) {
    library.close(data);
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
  if (wantPreview) TakePreview(library, data, out);
  library.close(data);
  return 0;
}

}  // namespace librawpreview

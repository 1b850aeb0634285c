// XMP sidecar files: the image's path up to the last "." of its name, then ".xmp"
// (IMG_1.CR2 and IMG_1.JPG share IMG_1.xmp). Reading merges a sidecar into a record;
// writing replaces the file whole (a new file renamed over the old one, so a reader never
// sees half a packet); removal after a save follows the rule in MetaData.h.
//
// Stateless; callable from any thread (each call on its own record).
#pragma once

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

#include <string>

class MetaData;

namespace xmpsidecar {

// The sidecar's path for the image (the image's path when it is not a file URL: empty).
std::string SidecarPath(CFURLRef image);

// Reads the sidecar file at the path into the record: its properties into the fields (all
// namespaces), its packet merged into the record's raw packet. `found` is false (and the
// result 0) when the file does not exist. 1006 for a file that is not XMP or is larger
// than a packet may be; the file's code when it cannot be read.
int32_t Read(MetaData& meta, const std::string& path, bool* found);

// Writes the record's packet (an empty packet when it has nothing) as the file at the path,
// and its size in *size. 0, or the file's code.
int32_t Write(const MetaData& meta, const std::string& path, int64_t* size);

// Deletes the image's sidecar when the rule allows it. 0 when there is nothing to remove
// or the rule keeps it; the file's code when the delete fails.
int32_t RemoveForImage(const MetaData& meta, CFURLRef image);

}  // namespace xmpsidecar

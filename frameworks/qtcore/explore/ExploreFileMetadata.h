// Reading a photo's metadata properties from its file, through the document library's
// readers in their metadata-only mode (no pixels are decoded). Callable from any thread.
#pragma once

#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <QString>

#include <stdint.h>

namespace explore {

// 0 and new properties (+1) of the file; the dimensions come from the file's frame when
// its metadata holds none. The reader's failure (the file cannot be read as an image)
// otherwise.
int32_t readFileMetadata(const QString& path, ZRExploreMetadataProperties*& properties);

// Whether the document library reads files of this name's extension (sidecars and other
// files are never catalogued as photos).
bool isImageFileName(const QString& name);

}  // namespace explore

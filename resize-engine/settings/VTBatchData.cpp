/*
 * Turns a CFString into the stored tile folder path, clearing the earlier one first.
 */
#include <ResizeSettings/VTBatchData.h>

#include "CFText.h"

void VTBatchData::SetTileFolderPath(CFStringRef path) {
  tileFolderPath.clear();
  Utf8Of(path, tileFolderPath);
}

// MavrelBrowserCellStyle: how a browser draws its cells. Normal cells show the whole
// thumbnail inside the cell with the caption below it; square cells fill a square with the
// middle of the thumbnail.
#pragma once

#include <stdint.h>

typedef int32_t MavrelBrowserCellStyle;
enum : MavrelBrowserCellStyle {
  kMavrelBrowserCellStyleNormal = 0,
  kMavrelBrowserCellStyleSquare = 1,
};

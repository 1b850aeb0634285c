// Diagnostics of the tiled record: the coherence map of its tiles and the debug log.
#include "CImageRecFile.h"

#include "CImageTile.h"
#include "ZRLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Null is tested first because the switch reads the tile. It shares '?' with a coherence value the
// switch does not know, so a '?' in the map can mean either.
char CoherenceMark(const CImageTile* tile) {
  if (!tile) return '?';
  switch (tile->GetCoherenceState()) {
    case kZRCoherenceNotAccessed:
      return ' ';
    case kZRCoherenceRAMNewest:
      return 's';
    case kZRCoherenceVRAMNewest:
      return 'v';
    case kZRCoherenceCoherent:
      return 'C';
    default:
      return '?';
  }
}

// DumpCoherenceStateTileMap indexes this by row number, 0 to 4, so its row < 5 test must change
// together with the number of entries.
const char* const kLegend[] = {
    "   ' ' = tile not yet accessed",
    "   's' = tile's RAM representation most recent",
    "   'v' = tile's VRAM representation most recent",
    "   'C' = tile's RAM and VRAM are identical (coherent)",
    "   '?' = error state. Unknown coherence value",
};

}  // namespace

void CImageRecFile::DebugLog(const char* format, ...) {
  // One buffer for the process; its lock keeps two writers from mixing their text.
  static std::mutex bufferLock;
  // Holds 4095 characters and the terminator; vsnprintf cuts longer text there, including a
  // newline at its end.
  static char buffer[4096];
  std::lock_guard<std::mutex> guard(bufferLock);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  ZRLogStyle style = ZRLogGetDefaultLogStyle();
  // With no newline added by the logger, callers end their text with one themselves.
  style.newLine = 0;
  style.timeStamp = 0;
  // The text goes in as an argument, so a percent sign in it is not read as a format.
  ZRLogWithStyle(&style, CFSTR("%s"), buffer);
}

void CImageRecFile::DumpCoherenceStateTileMap() {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  DebugLog("Coherence state for image %p\n", static_cast<void*>(this));
  // Two more than the columns, for the '+' at each end: 3 columns give "+++++" around rows such as
  // "+sC +".
  const std::string border(static_cast<size_t>(mTileCols) + 2, '+');
  DebugLog("%s\n", border.c_str());
  for (int32_t row = 0; row < mTileRows; ++row) {
    std::string line = "+";
    for (int32_t col = 0; col < mTileCols; ++col) line += CoherenceMark(mTiles ? mTiles[GetIndex(row, col)] : nullptr);
    line += '+';
    // The legend shares the lines of the map, so a grid of two rows shows only its first two
    // entries.
    if (row < 5) line += kLegend[row];
    DebugLog("%s\n", line.c_str());
  }
  DebugLog("%s\n", border.c_str());
}

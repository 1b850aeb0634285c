/*
 * Passes reads, writes and seeks to the host's data fork callbacks, checking the arguments first
 * and turning a short transfer into an error.
 */
#include "FileUtils.h"

#include "VTCodes.h"

#include <PSHostAPI/PIErrors.h>

int32_t FileUtils::setFPos(PIDataFork* fork, int64_t offset) {
  if (!fork || !fork->setPosition) return kVTParamErr;
  return fork->setPosition(fork->refcon, offset);
}

int32_t FileUtils::read(PIDataFork* fork, int32_t* count, void* buffer) {
  if (!fork || !fork->read || !count || *count < 0 || (!buffer && *count > 0)) return kVTParamErr;
  // The host counts in a local, so *count keeps the requested number: asking for 100 and getting
  // 60 returns eofErr with *count still 100.
  int32_t done = *count;
  const OSErr result = fork->read(fork->refcon, buffer, &done);
  if (result != noErr) return result;
  return done < *count ? eofErr : 0;
}

int32_t FileUtils::write(PIDataFork* fork, int32_t* count, const void* buffer) {
  if (!fork || !fork->write || !count || *count < 0 || (!buffer && *count > 0)) return kVTParamErr;
  int32_t done = *count;
  const OSErr result = fork->write(fork->refcon, buffer, &done);
  if (result != noErr) return result;
  return done < *count ? dskFulErr : 0;
}

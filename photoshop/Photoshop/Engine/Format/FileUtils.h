// The data fork of the file a format plug-in reads or writes.
#pragma once

#include <PSHostAPI/PIFormat.h>

#include <stdint.h>

class FileUtils {
 public:
  FileUtils() = delete;
  // Positions the fork at offset from its start: the host's result; 'PARM' without a fork.
  static int32_t setFPos(PIDataFork* fork, int64_t offset);
  // Reads *count bytes at the position: the host's failure, -39 when fewer came, else 0.
  static int32_t read(PIDataFork* fork, int32_t* count, void* buffer);
  // Writes *count bytes at the position: the host's failure, -34 when fewer went, else 0.
  static int32_t write(PIDataFork* fork, int32_t* count, const void* buffer);
};

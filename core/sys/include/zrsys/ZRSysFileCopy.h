// Copying the bytes of one open file into another on Linux: the kernel's in-place copy
// (copy_file_range) where the two file systems allow it, plain reads and writes where
// they do not, in place of the copy engines of other systems.
#pragma once

#include <stdint.h>

// Copies everything from the current position of `from` to its end into `to` at its
// current position; both descriptors are borrowed and stay open. 0, or the errno of the
// read or write that failed (what was written before it stays).
int32_t zrsysCopyFileData(int from, int to);

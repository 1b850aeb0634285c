// KWAV files from outside: the whole input and a few of its prefixes (a file that is
// still arriving) go through every question the decompressor asks of the format reader.
#include "KWAVFormatReader.h"
#include "KWAVReaderExercise.h"

#include <ResizeEngine/StaticDataBuffer.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  const size_t cuts[] = {size / 3, size / 2, size};
  for (size_t cut : cuts) {
    StaticDataBuffer input(bytes.data(), uint32_t(cut), uint32_t(cut));
    KWAVFormatReader reader;
    const uint32_t r = reader.SetBuffer(&input);
    if (r == 0 && reader.HeaderComplete()) kwavtest::ExerciseReader(reader);
  }
  return 0;
}

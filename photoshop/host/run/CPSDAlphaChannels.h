// The alpha channels of PSD and PSB files for pshost-run.
//
// The document library opens a PSD whose merged image holds named channels beyond colour
// and transparency as that merged image alone, without its layers, and writes no channel
// names: a file's alpha channels, and with them its layers, would be lost on the way
// through the host. Alpha channels are the merged image's channels after the colour (and
// a merged transparency), named by the alpha names resource (1045, else the older 1006).
// This file takes them out of a file, leaving a file the library opens with its layers,
// and writes the host's alphas back as the same channels with their names.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace CPSDAlphaChannels {

struct Channel {
  std::u16string name;
  std::vector<uint8_t> samples;  // big-endian, as the file holds them
};

// The file's named alpha channels, and the file without them (fewer channels, no names
// resources, the merged image uncompressed) in `rest`. 0 with no channels and `rest` empty
// for a file that cannot be read, is no PSD or PSB, is larger than `maxBytes` or names no
// alpha channel (the library's reader has the last word on those); eofErr with the reason
// in `error` for a merged image that is damaged or cut short; memFullErr when the merged
// image needs more than `maxBytes`.
int32_t Split(const std::string& path, std::vector<Channel>& channels, std::vector<uint8_t>& rest, std::string& error,
              uint64_t maxBytes = UINT64_MAX);

// Adds the alpha names resource (1045) for `names` to the image resources of `file`, a
// whole PSD or PSB as the library wrote it: 0, or paramErr when the bytes are no such file.
int32_t AddNames(std::vector<uint8_t>& file, const std::vector<std::u16string>& names);

}  // namespace CPSDAlphaChannels

// Internal: a grain picture of the grain folder as luminosity offsets about its mean,
// and laying it on pixels by their place in the image.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace zrfilters {

struct GrainTile {
  int32_t width = 0, height = 0;
  std::vector<float> values;  // row by row, mean 0

  // The grain at render pixel (x, y) of a render at `scale`, the picture's pixels `size`
  // full-size pixels wide.
  float at(int64_t x, int64_t y, float size, float scale) const;
};

// The picture of a listed grain name (ZRCoreFilterFilmGrain::grainFilePath), or null for
// any other name, a picture that cannot be read, or one larger than 4096 on a side.
std::shared_ptr<const GrainTile> loadGrainTile(const QString& name);

// Adds tile grain to a row chunk by `amount`, most in the midtones.
void addTileGrain(const GrainTile& tile, float* rgba, int64_t count, int64_t x, int64_t y, float amount, float size,
                  float scale);

}  // namespace zrfilters

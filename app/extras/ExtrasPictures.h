// The texture and border pictures the program ships, drawn by make_extras_pictures: each
// has its category, its file name (as the legacy conversion names it: textures with
// ".jpg", borders with ".png") and the drawing that makes it.
#pragma once

#include "ExtrasNoise.h"

#include <QString>

#include <functional>
#include <vector>

namespace extras {

struct Picture {
  QString category;
  QString fileName;
  int width, height;
  std::function<void(Canvas&)> draw;
};

// Textures tile (they repeat across the photo) and are opaque; borders cover the photo
// whole and are clear where the photo shows through.
std::vector<Picture> texturePictures();
std::vector<Picture> borderPictures();

}  // namespace extras

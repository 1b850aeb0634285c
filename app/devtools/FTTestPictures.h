// FTTestPictures: the filter tester's test pictures, drawn by the program itself: a small
// and a big photo of soft gradients with coloured discs and fine lines (edges for blurs
// and sharpening, flat areas for tone filters). They are written once as JPEG files into
// the cache folder and reused.
#pragma once

#include <QString>

class FTTestPictures {
 public:
  static constexpr const char* kSmallName = "FTSmallTestPicture.jpg";  // 900 x 600
  static constexpr const char* kBigName = "FTBigTestPicture.jpg";      // 4000 x 3000

  // The path of the named test picture, made when it is missing; empty for an unknown name
  // or when it cannot be written.
  static QString picturePath(const QString& name);
};

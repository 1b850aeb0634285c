// The photos of the library benches: 1,000 to 100,000 byte-distinct small JPEGs (64 x 48
// to 320 x 240, each with its own EXIF; 7 in 10 with an XMP rating, keywords and a label) in
// 500 dated folders and one big folder ("Imports", a tenth of the photos, at most 10,000),
// everything about each from its number, so that a bench knows what the catalogue must
// find without reading the files back.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace benchlibrary {

// Where photo `i` of a library of `count` goes, and what it holds; all of it from its number.
struct Photo {
  QString folder;  // relative to the library's root
  QString name;
  int width;
  int height;
  QString make;
  QString model;
  QDateTime date;
  int orientation;
  bool tagged;  // with an XMP packet
  int rating;
  QStringList keywords;
  QString label;
};


// The photos in the big folder of a library of `count`.
int bigFolderCount(int count);
Photo photoOf(int i, int count);
// Writes the library under `root` on half the machine's processors; false when a file could
// not be written.
bool makeLibrary(const QString& root, int count);

}  // namespace benchlibrary

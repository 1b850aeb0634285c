// ZRCoreFilterFilmGrain: grain from a picture of film grain ("FilmGrainName", a file of
// the grain folder), tiled over the image and laid on it by "FilmGrainAmount", its
// pattern scaled by "FilmGrainSize" (full-size pixels per grain picture pixel). The
// grain of a pixel depends only on its place in the image, so tiles and threads give the
// same bytes.
//
// Grain names come from archives, styles and presets: a name opens a file only when the
// grain folder's own listing holds exactly that name (no folders, no links), so a name
// can never reach outside the folder. Any other name, and the empty name, render no
// grain; the rest of the stack renders as ever.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <QString>
#include <QStringList>

class ZRQTSTACK_EXPORT ZRCoreFilterFilmGrain : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterFilmGrain(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

  // The grain folder: "FilmGrains" in the program's data folder (under $XDG_DATA_HOME).
  static QString getFilmGrainPath();
  // The grain pictures the folder holds (plain files, sorted by name).
  static QStringList grainNames();
  // The file of a listed grain name, or an empty path for any other name.
  static QString grainFilePath(const QString& name);

  void setGrainName(const QString& name);
  void setGrainAmount(float amount);
  void setGrainSize(float size);

 protected:
  ~ZRCoreFilterFilmGrain() override = default;
};

// KLExportOrigImageInfo: the picture of the Export dialog's first source photo as the step
// panes see it: the picture to show and where it lies, the photo's size after its saved
// crop, the scales between the two, the photo's resolution and the dialog's sources. The
// record does not own its pictures: whoever fills it keeps them alive.
#pragma once

#include <ZRCore/ZRImageTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QRect>

struct KLExportOrigImageInfo {
  __ZRImage* image = nullptr;         // a picture the record describes (the photo size pane's)
  __ZRImage* previewImage = nullptr;  // the picture to show
  QRect previewRect;
  double aspect = 0.0;  // the photo size pane's output aspect
  int sizingMode = 0;   // the photo size pane's "Resize to" choice
  double origWidth = 0.0;
  double origHeight = 0.0;
  double scaleX = 0.0;
  double scaleY = 0.0;
  double resolution = 0.0;  // pixels per inch
  QList<ZRQtPath> files;
};

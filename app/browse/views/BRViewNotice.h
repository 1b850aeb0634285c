// BRViewNotice: the line a browse view shows over a photo it cannot draw, saying why in
// words (KLOpenFailure::line), the same in the Photo view and in each cell of the Compare
// view.
#pragma once

class QLabel;
class QRect;
class QString;
class QWidget;

namespace BRViewNotice {

// A new hidden line over `view` (its child) named `name`; clicks go through it to the view.
QLabel* create(QWidget* view, const QString& name);
// Shows `text` across the lower part of `area` (in the view's coordinates), clear of the
// picture in its middle.
void show(QLabel* label, const QString& text, const QRect& area);

}  // namespace BRViewNotice

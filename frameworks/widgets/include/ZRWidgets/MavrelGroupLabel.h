// MavrelGroupLabel: the heading of a group of controls: a MavrelLabel in the kit's large
// font and the theme's text colour. Main thread.
#pragma once

#include <ZRWidgets/MavrelLabel.h>

class ZRWIDGETS_EXPORT MavrelGroupLabel : public MavrelLabel {
  Q_OBJECT

 public:
  explicit MavrelGroupLabel(QWidget* parent = nullptr);
  explicit MavrelGroupLabel(const QString& text, QWidget* parent = nullptr);
};

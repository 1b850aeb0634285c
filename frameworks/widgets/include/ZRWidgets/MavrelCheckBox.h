// MavrelCheckBox: the kit's check box, with a setter that emits nothing. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QCheckBox>

class ZRWIDGETS_EXPORT MavrelCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit MavrelCheckBox(QWidget* parent = nullptr);
  explicit MavrelCheckBox(const QString& text, QWidget* parent = nullptr);

  void setCheckedAndBlockSignals(bool checked);
  void setCheckStateAndBlockSignals(Qt::CheckState state);
};

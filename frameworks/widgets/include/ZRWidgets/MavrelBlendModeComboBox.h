// MavrelBlendModeComboBox: the blend-mode combo of forms (MavrelBlendModeComboBoxBase).
#pragma once

#include <ZRWidgets/MavrelBlendModeComboBoxBase.h>

class ZRWIDGETS_EXPORT MavrelBlendModeComboBox : public MavrelBlendModeComboBoxBase {
  Q_OBJECT

 public:
  explicit MavrelBlendModeComboBox(QWidget* parent = nullptr);
};

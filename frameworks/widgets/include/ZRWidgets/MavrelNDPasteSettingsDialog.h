// MavrelNDPasteSettingsDialog ("Paste Settings"): which parts of the copied settings go
// onto the selected photos.
#pragma once

#include <ZRWidgets/MavrelNDSettingsDialog.h>

class ZRWIDGETS_EXPORT MavrelNDPasteSettingsDialog : public MavrelNDSettingsDialog {
  Q_OBJECT

 public:
  explicit MavrelNDPasteSettingsDialog(QWidget* parent = nullptr);
};

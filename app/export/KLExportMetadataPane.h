// KLExportMetadataPane: the form of an export's metadata options (what to embed, whether
// to include the location). A form only: nothing reads or writes its controls and the
// Export dialog does not place it.
//
// Main thread.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

class MavrelButton;
class MavrelCheckBox;
class MavrelComboBox;

class KLExportMetadataPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KLExportMetadataPane(QWidget* parent, QWidget* dialog);

  MavrelComboBox* embedComboBox() const { return mEmbedComboBox; }
  MavrelCheckBox* includeLocationCheckBox() const { return mIncludeLocationCheckBox; }
  MavrelButton* resetButton() const { return mResetButton; }

 private:
  MavrelComboBox* mEmbedComboBox;
  MavrelCheckBox* mIncludeLocationCheckBox;
  MavrelButton* mResetButton;
};

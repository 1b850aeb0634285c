// The Pixel Dimensions pane: the result's size in pixels and the opened photo's size in
// memory, shown only. The scale dialog writes its fields at every refresh.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

class HBXCropToolCtrlr;
class KRPlugin;
class MavrelDoubleLineEdit;
class MavrelLabel;
class ScaleDialog;

class KRPanePixelDimensions : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPanePixelDimensions(KRPlugin* plugin, QWidget* parent);

  // Binds the visit's dialog and the host's crop tool (both lent) and hands the dialog the
  // three fields.
  void Init(ScaleDialog* dialog, HBXCropToolCtrlr* cropTool);
  void readSettings();
  void writeSettings();
  void resetSettings() {}

  ScaleDialog* dialog() const { return mDialog; }
  HBXCropToolCtrlr* cropTool() const { return mCropTool; }
  MavrelLabel* fileSizeLabel() const { return mFileSize; }
  MavrelDoubleLineEdit* widthEdit() const { return mWidth; }
  MavrelDoubleLineEdit* heightEdit() const { return mHeight; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslateUi();

  KRPlugin* mPlugin;
  ScaleDialog* mDialog = nullptr;        // the visit's, lent
  HBXCropToolCtrlr* mCropTool = nullptr;  // the host's, lent
  MavrelLabel* mFileSizeCaption = nullptr;
  MavrelLabel* mWidthCaption = nullptr;
  MavrelLabel* mHeightCaption = nullptr;
  MavrelLabel* mFileSize = nullptr;
  MavrelDoubleLineEdit* mWidth = nullptr;
  MavrelDoubleLineEdit* mHeight = nullptr;
};

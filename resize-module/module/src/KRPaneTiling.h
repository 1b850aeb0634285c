// The Tiling pane: the switch in its header, the tile size (or the column and row counts)
// with its unit, the overlap, the file type and the output folder, and the number or size of
// the tiles that will be written. It sends dialog messages and refreshes itself from the
// model when the dialog asks it to. A new one is made for each visit without a batch.
#pragma once

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QPointer>
#include <QString>

class KRPlugin;
class MavrelButton;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelGroupLabel;
class MavrelLabel;
class MavrelLineEdit;
class PublishSubscribe;
class QLabel;
class ScaleDialog;
class ScaleDialogModel;

class KRPaneTiling : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  KRPaneTiling(KRPlugin* plugin, QWidget* parent);

  void Init(ScaleDialog* dialog, PublishSubscribe* controller, ScaleDialogModel* model);
  void refreshFromModel();
  void refreshTileCount();
  void enableControls(bool on);
  // Shows the output folder (the desktop and pictures folders by their display names),
  // elided in the middle.
  void setPath(const QString& path);
  static void setLabelElidedText(QLabel* label, const QString& path);
  void readSettings();
  void writeSettings();
  void resetSettings();

  MavrelDoubleLineEdit* widthEdit() const { return mWidth; }
  MavrelDoubleLineEdit* heightEdit() const { return mHeight; }
  MavrelDoubleLineEdit* overlapEdit() const { return mOverlap; }
  MavrelComboBox* widthComboBox() const { return mWidthUnits; }
  MavrelComboBox* heightComboBox() const { return mHeightUnits; }
  MavrelComboBox* overlapComboBox() const { return mOverlapUnits; }
  MavrelComboBox* fileTypeComboBox() const { return mFileType; }
  MavrelLineEdit* filePathLineEdit() const { return mPath; }
  MavrelLabel* tileCountTitle() const { return mCountTitle; }
  MavrelLabel* tileCountLabel() const { return mCount; }
  MavrelButton* resetButton() const { return mReset; }
  const QString& shownPath() const { return mShownPath; }

 protected:
  void changeEvent(QEvent* event) override;
  void onOnOffChanged(bool on) override;

 private slots:
  void onWidthEditValueChanged(double value);
  void onWidthEditValueChanging(double value);
  void onHeightEditValueChanged(double value);
  void onHeightEditValueChanging(double value);
  void onWidthComboBoxCurrentIndexChanged(int index);
  void onHeightComboBoxCurrentIndexChanged(int index);
  void onOverlapEditValueChanged(double value);
  void onOverlapEditValueChanging(double value);
  void onOverlapComboBoxCurrentIndexChanged(int index);
  void onFileTypeComboBoxCurrentIndexChanged(int index);
  void onFilePathButtonClicked();
  void onResetButtonClicked();

 private:
  void retranslateUi();
  void send(int message, long value, double real = 0.0);
  QString modelFolder() const;

  KRPlugin* mPlugin;
  QPointer<PublishSubscribe> mController;
  ScaleDialogModel* mModel = nullptr;  // the visit's, lent
  QString mShownPath;
  MavrelGroupLabel* mSizeHeading = nullptr;
  MavrelGroupLabel* mOutputHeading = nullptr;
  MavrelLabel* mWidthLabel = nullptr;
  MavrelLabel* mHeightLabel = nullptr;
  MavrelLabel* mOverlapLabel = nullptr;
  MavrelLabel* mCountTitle = nullptr;
  MavrelLabel* mCount = nullptr;
  MavrelLabel* mFileTypeLabel = nullptr;
  MavrelLabel* mPathLabel = nullptr;
  MavrelDoubleLineEdit* mWidth = nullptr;
  MavrelDoubleLineEdit* mHeight = nullptr;
  MavrelDoubleLineEdit* mOverlap = nullptr;
  MavrelComboBox* mWidthUnits = nullptr;
  MavrelComboBox* mHeightUnits = nullptr;
  MavrelComboBox* mOverlapUnits = nullptr;
  MavrelComboBox* mFileType = nullptr;
  MavrelLineEdit* mPath = nullptr;
  MavrelButton* mPathButton = nullptr;
  MavrelButton* mReset = nullptr;
};

// KLExportFileTypePane: the "File Type" pane of the Export dialog: the format of the
// exported files ("Same as Source" unless a source is a camera raw file, then the writable
// formats in the format table's order), the JPEG quality (0 to 100, shown only for JPEG)
// and the colour profile the results are converted to.
//
// Main thread.
#pragma once

#include "KLExportPane.h"

#include <ZRDocument/ZRDocTypes.h>

class KLBatchJob;
class KLExportDestination;
class MavrelButton;
class MavrelComboBox;
class MavrelHSliderEditWidget;
class MavrelLabel;
class QLabel;

class KLExportFileTypePane : public KLExportPane {
  Q_OBJECT

 public:
  KLExportFileTypePane(KLExportDestination* destination, QWidget* pane, QWidget* dialog);
  KLExportDestination* destination() const { return mDestination; }

  // Quality, the formats offered (with the type selected) and the profiles of the job.
  bool initialize(KLBatchJob* job);
  // The type of the current item (0: same as the source).
  ZRImageFormatType fileType() const;
  int quality() const;
  // The current profile's display name.
  QString colorProfileName() const;
  // Refills the formats and selects the last item of type `type` (the first when none).
  void fillFileType(ZRImageFormatType type, bool sameAsSourceAllowed);
  void updateSummaryLabel();

  bool sameAsSourceAllowed() const { return mSameAsSourceAllowed; }
  MavrelComboBox* fileTypeComboBox() const { return mFileTypeComboBox; }
  MavrelComboBox* colorProfileComboBox() const { return mColorProfileComboBox; }
  MavrelHSliderEditWidget* qualityWidget() const { return mQualitySliderEditWidget; }
  MavrelLabel* qualityLabel() const { return mQualityLabel; }
  QLabel* headerLabel() const { return mHeaderLabel; }

 public slots:
  void onFileTypeChanged(int index);
  void onColorProfileChanged(const QString& text);
  void onReset();

 private:
  KLExportDestination* mDestination;  // the step that owns the pane
  MavrelComboBox* mFileTypeComboBox;
  MavrelLabel* mQualityLabel;
  MavrelHSliderEditWidget* mQualitySliderEditWidget;
  MavrelComboBox* mColorProfileComboBox;
  MavrelButton* mResetButton;
  QLabel* mHeaderLabel;
  bool mSameAsSourceAllowed = true;
  bool mProfileSignalConnected = false;
};

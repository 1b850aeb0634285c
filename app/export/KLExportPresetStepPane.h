// KLExportPresetStepPane: a pane of the Export dialog that is at the same time one module
// step of the export: the user picks a category and a preset of the module's presets in
// the settings service (the editing module's categories, then the user's; the module's
// preset store when no service runs), and the step asks the module to apply that preset
// (by category and name) to every photo. "Pause on First Image" lets the user adjust the preset on the first photo.
// KLExportEnhancePane (develop presets) and KLExportEffectsPane (effects presets) are the
// two kinds; they differ only in their titles and layout.
//
// Main thread.
#pragma once

#include "KLExportPane.h"
#include "KLExportPaneStepBase.h"

class MavrelButton;
class MavrelCheckBox;
class MavrelComboBox;
class QFormLayout;
class QLabel;

class KLExportPresetStepPane : public KLExportPane, public KLExportPaneStepBase {
  Q_OBJECT

 public:
  KLExportPresetStepPane(const KLExportServices& services, QWidget* frame, QWidget* dialog, const QString& formName,
                         const QString& title);

  int32_t initialize(KLBatchStep* step, HBXApplyInterface* apply) override;
  HBXPreset* presetCopy() override;
  bool save(KLBatchJob* job) override;
  virtual void reset();
  bool editStep() override;

  QString currentCategory() const;
  QString currentPreset() const;
  void loadCategories(const QString& wanted);
  void loadPresets(const QString& wanted);
  void updateSummaryLabel();
  void showHideParseOnFirstCheckBox(bool show, bool checked);

  MavrelComboBox* categoryComboBox() const { return mCategoryComboBox; }
  MavrelComboBox* presetComboBox() const { return mPresetComboBox; }
  MavrelCheckBox* parseOnFirstCheckBox() const { return mParseOnFirstCheckBox; }
  QLabel* summaryLabel() const { return mSummaryLabel; }

 public slots:
  void onCategoryIndexChanged(int index);
  void onPresetIndexChanged(int index);
  void onReset();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MavrelComboBox* mCategoryComboBox;
  MavrelComboBox* mPresetComboBox;
  MavrelCheckBox* mParseOnFirstCheckBox;
  MavrelButton* mResetButton;
  QFormLayout* mForm;
  QLabel* mSummaryLabel;
  bool mWarnUser = false;
  bool mPauseOnFirst = false;
};

class KLExportEnhancePane : public KLExportPresetStepPane {
  Q_OBJECT

 public:
  KLExportEnhancePane(const KLExportServices& services, QWidget* frame, QWidget* dialog);
};

class KLExportEffectsPane : public KLExportPresetStepPane {
  Q_OBJECT

 public:
  KLExportEffectsPane(const KLExportServices& services, QWidget* frame, QWidget* dialog);
};

// KLExportPresetNameDlg: names an export preset that is about to be created or updated,
// asks before replacing a preset of that name and saves it in the store. It ends with 0
// only when the preset was saved; every other way out (Cancel, Escape, the close button)
// ends it with 1. A refused name or a save that fails keeps it open.
//
// Main thread.
#pragma once

#include <QDialog>
#include <QString>

class MavrelLabel;
class MavrelLineEdit;
class QDialogButtonBox;
class QRegExpValidator;
class ZRPreset;
class ZRPresetManager;

class KLExportPresetNameDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kSaved = 0;
  static constexpr int kCancelled = 1;

  KLExportPresetNameDlg(QWidget* parent, ZRPreset& preset, ZRPresetManager* manager, bool editing);

  // The name taken at the last press of the save button.
  QString presetName() const { return mChosenName; }
  MavrelLineEdit* nameEdit() const { return mPresetName; }
  QDialogButtonBox* buttonBox() const { return mButtonBox; }

  // Every way out that is not a save gives kCancelled.
  void reject() override;
  void accept() override;
  void done(int result) override;

 public slots:
  void createButtonClickedSlot(bool checked = false);
  void cancelButtonClickedSlot(bool checked = false);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  MavrelLabel* mPresetLabel;
  MavrelLineEdit* mPresetName;
  QDialogButtonBox* mButtonBox;
  QString mChosenName;
  ZRPreset* mPreset;
  ZRPresetManager* mPresetMgr;
  QRegExpValidator* mNameValidator;
  bool mSaved = false;
};

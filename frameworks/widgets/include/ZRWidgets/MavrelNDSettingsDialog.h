// MavrelNDSettingsDialog: the base of the dialogs that choose parts of a photo's settings
// (paste, save as preset, update a preset): one check box per part, exchanged with the
// caller as the bit field 2 develop, 4 effects, 8 effects gradient masks, 16
// local-adjustment gradient masks (other bits are ignored). Parts that are not enabled
// are shown unticked and cannot be chosen.
//
// Answerer: when tests set one (ZRAlertAnswerer), DoModal shows nothing: the answerer
// gets the dialog's kind, its title, its text and the buttons ("Cancel", then the dialog's
// accept button) and answers 0 (or less) to cancel, or a positive value to accept: a value
// with part bits makes those the selection (within the enabled parts), any other (1)
// accepts the selection as it stands.
//
// Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QDialog>
#include <QMap>
#include <QString>

#include <stdint.h>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;

class ZRWIDGETS_EXPORT MavrelNDSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  enum : int32_t {
    kSettingsDevelop = 2,
    kSettingsEffects = 4,
    kSettingsEffectsMasks = 8,
    kSettingsLocalAdjustmentMasks = 16,
    kSettingsAll = 2 | 4 | 8 | 16,
  };

  void setEnabledSettings(int32_t parts);
  int32_t enabledSettings() const { return mEnabled; }
  void setSelectedSettings(int32_t parts);
  int32_t selectedSettings() const;

  // Accepted or Rejected.
  int DoModal();

 protected:
  // `kind` names the dialog to the answerer; `acceptText` is its accept button's text.
  MavrelNDSettingsDialog(const QString& kind, const QString& title, const QString& acceptText, QWidget* parent);

  // Where a subclass puts its own fields, above the check boxes.
  QVBoxLayout* fieldsLayout() const { return mFields; }
  // The text the answerer gets.
  virtual QString answererText() const;

 private:
  QString mKind;
  QString mAcceptText;
  QVBoxLayout* mFields = nullptr;  // owned by the dialog's layout
  QMap<int32_t, QCheckBox*> mBoxes;  // children of the dialog, by part
  int32_t mEnabled = kSettingsAll;
};

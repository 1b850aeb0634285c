// HBXPresetDialog: the details of a module's preset before it goes into the user's preset
// store: its name, its category (one of the store's or a new one typed in), its author and
// its description. One dialog serves saving a new preset and editing a stored one.
//
// The name and the category become a file and a folder name of the store, so each must be
// one path component (MavrelFilePathValidator), and the name with the store's extension
// must fit a file name (255 bytes): OK stays off otherwise.
//
// Answerer: when tests set one (ZRAlertAnswerer), exec shows nothing: the answerer gets the
// kind "preset", the window title, the preset's name and the buttons ("Cancel", the accept
// button, then the categories offered) and answers 0 (or less) to cancel, 1 to accept the
// fields as they stand, or 2 + i to accept with the i-th category offered. An answer that
// leaves the fields unacceptable cancels. Main thread.
#pragma once

#include <HBX/HBXExport.h>

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

class HBX_EXPORT HBXPresetDialog : public QDialog {
  Q_OBJECT

 public:
  // `extension` is the store's file extension with its dot.
  HBXPresetDialog(const QString& title, const QString& acceptText, const QStringList& categories,
                  const QString& extension, QWidget* parent = nullptr);

  void setPresetName(const QString& name);
  QString presetName() const;
  // Selects the category, or types it in when it is not offered.
  void setCategory(const QString& category);
  QString category() const;
  void setAuthor(const QString& author);
  QString author() const;
  void setDescription(const QString& description);
  QString description() const;
  // Whether the name and the category may be stored (OK follows it).
  bool fieldsValid() const;

  QLineEdit* nameEdit() const { return mName; }
  QComboBox* categoryCombo() const { return mCategory; }
  QDialogButtonBox* buttons() const { return mButtons; }

  int exec() override;

 private:
  void refreshButtons();

  QString mAcceptText;
  QString mExtension;
  QLineEdit* mName = nullptr;
  QComboBox* mCategory = nullptr;
  QLineEdit* mAuthor = nullptr;
  QPlainTextEdit* mDescription = nullptr;
  QDialogButtonBox* mButtons = nullptr;
};

// KLRenameDialog: asks for one name that must be free in a folder: the new name of a file
// or folder (a file's extension stays out of the field and is put back), or the name of a
// new folder. An empty name, or the exact name of an item that is there, keeps the dialog
// open with a warning; a name that matches an existing item only when letter case is
// ignored (a disk that ignores case) is taken. Typed names are single path components
// (MavrelFilePathValidator).
//
// Tests answer it through the alert answerer (kind "dialog", the buttons "OK" and "Cancel"),
// typing into the field "mNameLE" first; OK is checked as a press of the button is.
// Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class Ui_KLRenameDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* mNameLabel = nullptr;
  QLineEdit* mNameLE = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class KLRenameDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KLRenameDialog(QWidget* parent = nullptr);
  ~KLRenameDialog() override;

  // The initial name, shown all selected.
  void setName(const QString& name);
  // The field's text, with the kept extension when both are there.
  QString getName() const;
  // Asks for a free name in the folder, starting from `name`: the folder with the name, or
  // the empty path when the user cancelled.
  ZRQtPath runUniqueName(const ZRQtPath& folder, const QString& name);
  // A new name for the item: a file shows its base name and keeps its extension, a folder
  // shows its whole name; the name must be free in the item's folder.
  ZRQtPath runUniqueNameForPath(const ZRQtPath& path);

  QLineEdit* nameEdit() const;
  int exec() override;

 public slots:
  void accept() override;

 private:
  void stayOpen();

  Ui_KLRenameDialog* mUi;  // owned
  ZRQtPath mFolder;
  QString mExtension;
  QString mInitialName;
};

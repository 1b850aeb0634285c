// MavrelCategorySelectDialog: picks the category that presets go into, or makes a new one.
// The caller supplies what the categories are: a list of their names, whether a name is
// taken (visible or not), and how to add one. A new name must be one path component
// (MavrelFilePathValidator); a name that is taken selects that category instead of adding
// it again.
//
// Answerer: when tests set one (ZRAlertAnswerer), exec shows nothing: the answerer gets the
// kind "category", the window title, the prompt and the category names, and answers the
// index of the category to choose, or -1 to cancel. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ZRWIDGETS_EXPORT MavrelCategorySelectDialog : public QDialog {
  Q_OBJECT

 public:
  typedef std::function<bool(const QString& name)> ExistsProc;
  typedef std::function<void(const QString& name)> AddProc;
  typedef std::function<QStringList()> ListProc;

  MavrelCategorySelectDialog(QWidget* parent, ExistsProc exists, AddProc add, ListProc list);

  // The chosen category's name; empty before a choice.
  QString categoryName() const;
  // Adds the typed name (or selects it when it is taken): whether a category is chosen.
  bool addTypedCategory();
  void reloadCategories(const QString& select = QString());

  QComboBox* categoryCombo() const { return mCombo; }
  QLineEdit* newCategoryEdit() const { return mNewName; }
  QPushButton* addButton() const { return mAddButton; }

  int exec() override;

 private:
  void refreshButtons();

  ExistsProc mExists;
  AddProc mAdd;
  ListProc mList;
  QLabel* mPrompt;
  QComboBox* mCombo;
  QLineEdit* mNewName;
  QPushButton* mAddButton;
  QDialogButtonBox* mButtons;
};

// ZRCoreSaveStyleDialog: asks for the name of a new user style of a pane. Save is offered
// once the name holds more than blanks; a name already taken by a style of the pane (user
// or factory, whatever the case) is refused with a message and the dialog stays open with
// the name selected. '*' cannot be typed (the menu marks a changed style with it) and
// names end at 100 characters. The pane saves the style afterwards. Main thread.
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLineEdit;
class QVBoxLayout;
class ZRCoreStackPane;

class Ui_ZRCoreSaveStyleDialog {
 public:
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QVBoxLayout* verticalLayout = nullptr;
  QLineEdit* mStyleEditField = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;
};

class ZRCoreSaveStyleDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxNameLength = 100;

  ZRCoreSaveStyleDialog(QWidget* parent, ZRCoreStackPane* pane);
  ~ZRCoreSaveStyleDialog() override;

  // The name with the blanks at either end removed.
  QString getName() const;
  void setName(const QString& name);
  bool isStyleExists(const QString& name) const;
  Ui_ZRCoreSaveStyleDialog* ui() const { return mUi; }
  // Runs the dialog, or lets a test's alert answerer choose (0 Save with the field's name,
  // anything else Cancel).
  int exec() override;

 public slots:
  void onTextChanged(const QString& text);
  void onAccepted();
  void onRejected();

 private:
  Ui_ZRCoreSaveStyleDialog* mUi;
  ZRCoreStackPane* mPane;
};

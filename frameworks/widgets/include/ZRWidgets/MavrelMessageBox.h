// MavrelMessageBox: the kit's message box: a QMessageBox with the kit's look, buttons
// added with a receiver and a rule whether they close the box, an optional "Don't show
// this again" check box, and the alert answerer.
//
// Answerer: when tests set one (ZRAlertAnswerer), running the box (exec, DoModal and the
// static functions) shows nothing: the answerer gets the kind ("message", "warning",
// "critical", "question" or "information" by the box's icon), the window title, the text
// and the texts of the buttons in the order of buttons(), and answers the index of the
// button to press (in that order), or -1 to close the box as Escape would. Adding
// kAnswerCheckBox to the index ticks the box's check box first. The press then runs as a
// user's click would (the button's receiver is called, a closing button ends the box).
//
// Message texts are plain text: names of files and photos are never read as markup.
// Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QMessageBox>

class QCheckBox;

class ZRWIDGETS_EXPORT MavrelMessageBox : public QMessageBox {
  Q_OBJECT

 public:
  // Added to an answer's button index: tick the check box before pressing.
  static constexpr int kAnswerCheckBox = 0x10000;

  explicit MavrelMessageBox(QWidget* parent = nullptr);
  MavrelMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons = NoButton,
                   QWidget* parent = nullptr);
  // The three-text box: window title, a heading (the text) and the message below it
  // (the informative text); `dontShowAgain` adds the "Don't show this again" check box.
  MavrelMessageBox(const QString& title, const QString& heading, const QString& message,
                   StandardButtons buttons, QWidget* parent = nullptr, bool dontShowAgain = false);

  using QMessageBox::addButton;
  // Adds a button with the role; its clicked() goes to `member` of `receiver` (both may
  // be null). When `closesBox` is false, clicking the button leaves the box open (the
  // receiver decides, for example with done()).
  QPushButton* addButton(const QString& text, ButtonRole role, const QObject* receiver, const char* member,
                         bool closesBox);

  // A check box under the text (the box's check box), unticked.
  QCheckBox* insertCheckboxBelowText(const QString& text);
  // Adds the "Don't show this again" check box.
  void addDontShowAgainCheckBox();
  bool isDontShowMeThisAgainChecked() const;

  // Runs the box: 0 when the accepting button (the accept or yes role, or Ok) was
  // pressed, 1 otherwise. Subclasses give it their own meaning.
  virtual int DoModal();

  // Runs the box; consults the answerer first.
  int exec() override;

  static StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                StandardButtons buttons = Ok, StandardButton defaultButton = NoButton);
  static StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                 StandardButtons buttons = Ok, StandardButton defaultButton = NoButton);
  static StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                 StandardButtons buttons = StandardButtons(Yes | No),
                                 StandardButton defaultButton = NoButton);
  static StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                    StandardButtons buttons = Ok, StandardButton defaultButton = NoButton);

 private:
  static StandardButton showBox(Icon icon, QWidget* parent, const QString& title, const QString& text,
                                StandardButtons buttons, StandardButton defaultButton);
  void setUp();
  QString kind() const;
  int answerAndPress(int answer);
  QAbstractButton* escapeTarget() const;
};

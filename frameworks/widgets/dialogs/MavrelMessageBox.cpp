/*
 * Extends QMessageBox with the kit's font, an optional check box, buttons that leave the box open,
 * and answers given without showing it. exec first offers the box's texts to ZRAlertAnswerer; an
 * answer is carried out by answerAndPress as a real click, so handlers and results work as they do
 * for a user. Otherwise the normal modal box runs. The static helpers and DoModal both go through
 * this exec and then translate the pressed button into their own kind of return value.
 */
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRWidgets/MavrelFont.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

MavrelMessageBox::MavrelMessageBox(QWidget* parent) : QMessageBox(parent) { setUp(); }

MavrelMessageBox::MavrelMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                                   QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent) {
  setUp();
}

// The heading becomes the box's main text and the message its informative text below.
MavrelMessageBox::MavrelMessageBox(const QString& title, const QString& heading, const QString& message,
                                   StandardButtons buttons, QWidget* parent, bool dontShowAgain)
    : QMessageBox(NoIcon, title, heading, buttons, parent) {
  setUp();
  setInformativeText(message);
  if (dontShowAgain) addDontShowAgainCheckBox();
}

void MavrelMessageBox::setUp() {
  setObjectName(QStringLiteral("MavrelMessageBox"));
  // Markup in the main text is shown literally, which matters for texts that contain file names or
  // other outside input.
  setTextFormat(Qt::PlainText);
  MavrelFont::setFont(this);
}

// Handlers of one signal run in the order they were connected, so the order of the steps here must
// not change. The receiver is called while the button box is still silenced. The member is a
// string made with SLOT() or SIGNAL(), as the old connect form needs.
QPushButton* MavrelMessageBox::addButton(const QString& text, ButtonRole role, const QObject* receiver,
                                         const char* member, bool closesBox) {
  auto* button = new QPushButton(text);
  // The box ends on any click its button box reports. A button that keeps the box open
  // silences the button box for its own click: the first handler of the click blocks the
  // button box's signals, the last one lifts the block.
  QDialogButtonBox* buttonBox = findChild<QDialogButtonBox*>();
  if (!closesBox && buttonBox) {
    connect(button, &QPushButton::clicked, buttonBox, [buttonBox] { buttonBox->blockSignals(true); });
  }
  // Here the button box connects its own click handler, between the block above and the release
  // below.
  QMessageBox::addButton(button, role);
  if (receiver && member) connect(button, SIGNAL(clicked()), receiver, member);
  if (!closesBox && buttonBox) {
    connect(button, &QPushButton::clicked, buttonBox, [buttonBox] { buttonBox->blockSignals(false); });
  }
  return button;
}

// The box holds one check box, so a second call replaces the first.
QCheckBox* MavrelMessageBox::insertCheckboxBelowText(const QString& text) {
  auto* box = new QCheckBox(text, this);
  box->setChecked(false);
  setCheckBox(box);
  return box;
}

void MavrelMessageBox::addDontShowAgainCheckBox() { insertCheckboxBelowText(tr("Don't show this again")); }

bool MavrelMessageBox::isDontShowMeThisAgainChecked() const { return checkBox() && checkBox()->isChecked(); }

// Returns 0 for a button with the accept or yes role and 1 for everything else, including a box
// closed without a button. With Yes and No offered, Yes gives 0 and No gives 1.
int MavrelMessageBox::DoModal() {
  exec();
  QAbstractButton* pressed = clickedButton();
  if (!pressed) return 1;
  const ButtonRole role = buttonRole(pressed);
  return (role == AcceptRole || role == YesRole) ? 0 : 1;
}

QAbstractButton* MavrelMessageBox::escapeTarget() const {
  // The button Escape presses, chosen as the box chooses it when shown: the one set, else
  // Cancel, else the single reject or "no" button, else the only button.
  if (QAbstractButton* escape = escapeButton()) return escape;
  if (QAbstractButton* cancel = button(Cancel)) return cancel;
  const QList<QAbstractButton*> offered = buttons();
  for (const ButtonRole role : {RejectRole, NoRole}) {
    QAbstractButton* found = nullptr;
    int count = 0;
    for (QAbstractButton* b : offered)
      if (buttonRole(b) == role) {
        found = b;
        ++count;
      }
    // Several buttons of one role are ambiguous, so the search moves on: two reject buttons and
    // one "no" button yield the "no" button.
    if (count == 1) return found;
  }
  return offered.size() == 1 ? offered.first() : nullptr;
}

QString MavrelMessageBox::kind() const {
  switch (icon()) {
    case Warning:
      return QStringLiteral("warning");
    case Critical:
      return QStringLiteral("critical");
    case Question:
      return QStringLiteral("question");
    case Information:
      return QStringLiteral("information");
    default:
      return QStringLiteral("message");
  }
}

int MavrelMessageBox::exec() {
  const QList<QAbstractButton*> offered = buttons();
  QStringList texts;
  // The texts keep the order of buttons(), so the index in the answer can be used on that list
  // directly.
  for (QAbstractButton* button : offered) texts << button->text();
  int answer = 0;
  if (ZRAlertAnswerer::answer({kind(), windowTitle(), text(), texts}, &answer)) return answerAndPress(answer);
  return QMessageBox::exec();
}

// The answer is a button index, optionally combined with the kAnswerCheckBox bit, which ticks the
// check box before the button is pressed so that its handlers see it ticked.
int MavrelMessageBox::answerAndPress(int answer) {
  // Negative answers are left out first, as -1 has every bit set and would seem to carry the flag.
  if (answer >= 0 && (answer & kAnswerCheckBox)) {
    if (checkBox()) checkBox()->setChecked(true);
    answer &= ~kAnswerCheckBox;
  }
  const QList<QAbstractButton*> offered = buttons();
  if (answer < 0 || answer >= offered.size()) {
    // As Escape: the box's escape button, when it has one, else the box is just closed.
    answer = offered.indexOf(escapeTarget());
    if (answer < 0) {
      done(-1);
      return result();
    }
  }
  // Clears the result of an earlier run; a button that keeps the box open does not set one, and
  // the old value would be returned.
  setResult(0);
  offered.at(answer)->click();
  return result();
}

// Runs a box on the stack and returns the standard button pressed, or NoButton when none was. The
// four public helpers below differ only in the icon they pass, which kind() also turns into the
// name given to the answerer.
QMessageBox::StandardButton MavrelMessageBox::showBox(Icon icon, QWidget* parent, const QString& title,
                                                      const QString& text, StandardButtons buttons,
                                                      StandardButton defaultButton) {
  MavrelMessageBox box(icon, title, text, buttons, parent);
  if (defaultButton != NoButton) box.setDefaultButton(defaultButton);
  box.exec();
  QAbstractButton* pressed = box.clickedButton();
  return pressed ? box.standardButton(pressed) : NoButton;
}

QMessageBox::StandardButton MavrelMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                                                      StandardButtons buttons, StandardButton defaultButton) {
  return showBox(Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MavrelMessageBox::critical(QWidget* parent, const QString& title, const QString& text,
                                                       StandardButtons buttons, StandardButton defaultButton) {
  return showBox(Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MavrelMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                                                       StandardButtons buttons, StandardButton defaultButton) {
  return showBox(Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton MavrelMessageBox::information(QWidget* parent, const QString& title,
                                                          const QString& text, StandardButtons buttons,
                                                          StandardButton defaultButton) {
  return showBox(Information, parent, title, text, buttons, defaultButton);
}

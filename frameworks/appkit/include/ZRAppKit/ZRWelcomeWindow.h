// ZRWelcomeWindow: the welcome page of a product: a short page bundled with the program
// (nothing is fetched from the network; links are not followed), a box saying whether it
// shows when the program starts, and a Close button. The window is modeless: the caller
// shows it and learns through QDialog::finished that it was closed.
//
// answer() asks the alert answerer first (kind "welcome", the window's title, buttons
// "Show at Launch" and "Do Not Show at Launch"); tests answer it so that no window waits for
// a person.
//
// Main thread only.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QTextBrowser;

class ZRWelcomeWindow : public QDialog {
  Q_OBJECT

 public:
  ZRWelcomeWindow(const QString& productName, bool showAtLaunch, QWidget* parent = nullptr);
  ~ZRWelcomeWindow() override;

  // Whether the box to show the page at launch is ticked.
  bool showAtLaunch() const;
  // The page's text as the browser holds it (plain text, for tests).
  QString pageText() const;

  // True when the alert answerer answered for the window; `showAtLaunch` then holds its
  // choice (an answer of 1 turns it off, any other leaves it on).
  static bool answer(const QString& productName, bool& showAtLaunch);
  static QString titleFor(const QString& productName);

 private:
  QTextBrowser* mPage;
  QCheckBox* mShowAtLaunch;
};

// ZRAlertAnswerer: the answerer that every modal alert, chooser and print dialog of the
// application asks before it shows itself. Tests set one, so no dialog waits for a person;
// without one, dialogs show as usual.
//
// The answerer is kept on the application object (a dynamic property of
// QCoreApplication::instance()), so every library of the process that carries this code
// consults the same one; before the application object exists it is kept here. Set and
// clear it on the main thread; answer() may be called from any thread (the answerer then
// runs on that thread).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What a dialog would ask.
struct ZRAlertRequest {
  QString kind;         // "message", "question", "warning", "open-file", "folder", "print", ...
  QString title;
  QString text;
  QStringList buttons;  // the buttons or choices offered, in order
};

class ZRAlertAnswerer {
 public:
  // The answer: a button's index, a standard button value or a chooser's result, as the
  // dialog asking defines it.
  typedef std::function<int(const ZRAlertRequest& request)> Answerer;

  ZRAlertAnswerer() = delete;

  // Sets the answerer; an empty one removes it.
  static void setAnswerer(const Answerer& answerer);
  static bool hasAnswerer();
  // True with the answerer's answer in `result` (may be null) when one is set; false when
  // the dialog must ask the user.
  static bool answer(const ZRAlertRequest& request, int* result);

  // The file a save goes to: the answerer (kind "save-file", the caption as the title and
  // the proposed path as the text; 0 takes it, anything else cancels) or the file chooser,
  // showing the files that `filter` names (all when empty). The chooser's answer is the
  // file it accepted, never a folder: a folder it is given it opens, and asks again.
  // Empty when cancelled.
  static QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed,
                                const QString& filter = QString());
};

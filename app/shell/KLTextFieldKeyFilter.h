// KLTextFieldKeyFilter: keeps Tab and Shift+Tab with the text field that has the focus, and
// lets Undo and Redo through a field that has nothing of its own to undo.
//
// The modules bind Tab alone to Hide Panels. A window shortcut is offered every key before
// the focused widget, and a line edit claims only the keys that type text, so without this
// filter a Tab typed in a number field would fold both side panels away instead of moving
// to the next field. Undo and Redo are the field's only while it has typing of its own to
// take back or bring back; otherwise they reach the module's Undo and Redo, as they do from
// any other widget. Installed once on the application; main thread.
#pragma once

#include <QObject>

class KLTextFieldKeyFilter : public QObject {
  Q_OBJECT

 public:
  explicit KLTextFieldKeyFilter(QObject* parent = nullptr);

  // True for a widget a user types text into: an editable line edit (a spin box's or an
  // editable combo box's included), a spin box, or an editable text area.
  static bool isTextEntry(const QObject* object);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

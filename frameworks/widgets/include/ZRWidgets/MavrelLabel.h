// MavrelLabel: the kit's label. Its text is always plain text: names of files and photo
// metadata are shown as they are and never read as markup (rich text would let a file
// name pull in images or links). It signals double clicks (a slider's label resets the
// slider) and can show a text elided to its width, keeping the whole text as its tool tip.
// Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QLabel>

class ZRWIDGETS_EXPORT MavrelLabel : public QLabel {
  Q_OBJECT

 public:
  explicit MavrelLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  explicit MavrelLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // Shows `text` elided with `mode` to the label's width, now and after every resize; the
  // whole text becomes the tool tip.
  void setElidedText(const QString& text, Qt::TextElideMode mode = Qt::ElideRight);
  // The same for any label (borrowed); a plain QLabel is elided to its present width once.
  static void setElidedText(QLabel* label, const QString& text, Qt::TextElideMode mode);
  // The whole text of the last setElidedText, or the label's text.
  QString fullText() const;

 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyElision();

  QString mFullText;
  Qt::TextElideMode mElideMode = Qt::ElideNone;
};

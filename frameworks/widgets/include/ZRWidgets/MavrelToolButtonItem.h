// MavrelToolButtonItem: one button of a pane's style row: an icon with its text under it
// (the style's name). The row's behaviour (applying the style, the style menu of the last
// button) is given to it by the pane that owns the row, through its signals:
//
// - a button with a style id: valueChanging when the pointer comes to rest on it,
//   valueLeft when it leaves, valueChanged when it is clicked;
// - a button with a style menu (setStyleMenu): createArrayMenu just before the menu opens
//   (the receiver fills it), valueChanging with an entry's data text while the pointer
//   rests on the entry, dismissMenu when the menu closes and then triggerMenu with the
//   entry chosen, if any.
//
// Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QString>
#include <QToolButton>

class QAction;
class QMenu;

class ZRWIDGETS_EXPORT MavrelToolButtonItem : public QToolButton {
  Q_OBJECT

 public:
  explicit MavrelToolButtonItem(QWidget* parent = nullptr);

  // The style the button stands for (empty for none) and its name.
  const QString& id() const { return mID; }
  void setID(const QString& id) { mID = id; }
  const QString& name() const { return mName; }
  void setName(const QString& name);
  // A modified style shows its name with a star.
  void setModified(bool modified);
  bool isModified() const { return mModified; }
  // The width the button takes where its row has room for it. Where the row has less, the
  // button still keeps what its name (or icon) and the style's frame around it need, so a
  // narrow row does not cut its names ("Blu…llow"); the platform style's roomy margins are
  // not part of that need.
  void setLeastWidth(int width);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Gives the button its menu (a child of the button), opened at once on a press.
  void setStyleMenu(QMenu* menu);
  QMenu* styleMenu() const { return mMenu; }

 signals:
  void valueChanging(MavrelToolButtonItem* button, const QString& id);
  void valueLeft(MavrelToolButtonItem* button);
  void valueChanged(MavrelToolButtonItem* button, const QString& id);
  void createArrayMenu(MavrelToolButtonItem* button, QMenu* menu);
  void triggerMenu(MavrelToolButtonItem* button, QAction* action);
  void dismissMenu(MavrelToolButtonItem* button, const QString& id);

 protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void showName();
  int captionWidth() const;

  QString mID;
  QString mName;
  bool mModified = false;
  int mLeastWidth = 0;
  QMenu* mMenu = nullptr;  // a child
};

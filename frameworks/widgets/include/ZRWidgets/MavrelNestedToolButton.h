// MavrelNestedToolButton: one tool bar button for several tools. It shows the current
// tool's icon and tool tip; clicking it clicks the current tool's button; its menu (a
// long press or the arrow) lists the tools, and choosing one makes it current and clicks
// it. The tool buttons are borrowed and stay hidden; the caller keeps them. Main thread.
#pragma once

#include <ZRWidgets/MavrelToolButton.h>

#include <QList>
#include <QPointer>

class ZRWIDGETS_EXPORT MavrelNestedToolButton : public MavrelToolButton {
  Q_OBJECT

 public:
  explicit MavrelNestedToolButton(QWidget* parent = nullptr);

  void addToolButton(MavrelToolButton* button);
  void removeToolButton(MavrelToolButton* button);
  QList<MavrelToolButton*> toolButtons() const;
  // The tool shown (lent), or null without tools.
  MavrelToolButton* currentButton() const { return mCurrent; }
  void setCurrentButton(MavrelToolButton* button);

 private:
  void rebuildMenu();
  void onClicked();

  QList<QPointer<MavrelToolButton>> mButtons;
  QPointer<MavrelToolButton> mCurrent;
};

// MavrelPane: the collapsible frame of a pane list. A header row shows, from the left:
// the expander, the left header widget, the content's on/off box, the title (the content's
// window title, or the header widget given, a summary label say), then the right header
// widget; under it the content (a MavrelPaneControlsWidget) while expanded, and its
// footer. Options: movable (the user drags the frame by its header to another place in
// the list; the list then emits paneMoved(from, to) from the frame), selectable (a click
// selects the frame in its list), and the border style. Main thread.
#pragma once

#include <ZRWidgets/MavrelPaneBase.h>

#include <QPointer>

class MavrelLabel;
class MavrelPaneControlsWidget;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

class ZRWIDGETS_EXPORT MavrelPane : public MavrelPaneBase {
  Q_OBJECT

 public:
  enum BorderStyle { kNoBorder = 0, kLineBorder = 1 };

  explicit MavrelPane(QWidget* parent = nullptr);

  // The content (the frame becomes its parent; a previous content goes back to no parent).
  void setControlsWidget(MavrelPaneControlsWidget* widget);
  MavrelPaneControlsWidget* controlsWidget() const { return mContent; }
  // Header widgets (the frame becomes their parent).
  void setLeftHeaderWidget(QWidget* widget);
  void setRightHeaderWidget(QWidget* widget);
  void setHeaderWidget(QWidget* widget);

  void setMovable(bool movable) { mMovable = movable; }
  bool isMovable() const { return mMovable; }
  void setSelectable(bool selectable) { mSelectable = selectable; }
  bool isSelectable() const { return mSelectable; }
  void setBorderStyle(int style);
  int borderStyle() const { return mBorderStyle; }

  QString title() const;
  QWidget* header() const { return mHeader; }

 signals:
  void paneMoved(int fromIndex, int toIndex);

 private:
  void updateExpanded(bool expanded);
  void updateTitle();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QVBoxLayout* mLayout;
  QWidget* mHeader;
  QHBoxLayout* mHeaderLayout;
  QToolButton* mExpander;
  MavrelLabel* mTitle;
  QPointer<QWidget> mLeft;
  QPointer<QWidget> mRight;
  QPointer<QWidget> mHeaderWidget;
  QPointer<QWidget> mFooter;
  QPointer<MavrelPaneControlsWidget> mContent;
  bool mMovable = false;
  bool mSelectable = false;
  int mBorderStyle = kLineBorder;
};

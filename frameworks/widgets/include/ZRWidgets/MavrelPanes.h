// MavrelPanes: a vertical list of pane frames (MavrelPaneBase), the pane columns of the
// main window and of dialogs. It finds frames by identifier, inserts, moves and removes
// them (removing never deletes the frame: the caller gets it back without a parent), wraps
// a bare content in a frame (addControlsWidget), keeps one selected frame while selection
// is on (targetPaneChanged), lets the user drag movable frames to another place (the frame
// emits paneMoved), and in solo mode keeps only one frame expanded. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QFrame>
#include <QPointer>

class MavrelPane;
class MavrelPaneBase;
class MavrelPaneControlsWidget;
class QVBoxLayout;

class ZRWIDGETS_EXPORT MavrelPanes : public QFrame {
  Q_OBJECT

 public:
  explicit MavrelPanes(QWidget* parent = nullptr);

  void addPane(MavrelPaneBase* pane);
  // Inserts at `index` (a negative or too large index appends); `update` refreshes the
  // layout at once.
  void insertPane(MavrelPaneBase* pane, int index, bool update = true);
  // Moves a frame of the list to `index` (clamped); false when it is not in the list.
  bool movePane(MavrelPaneBase* pane, int index, bool update = true);
  // Takes the frame out of the list without deleting it.
  void removePane(MavrelPaneBase* pane);
  int paneCount() const;
  MavrelPaneBase* paneAt(int index) const;
  int indexOfPane(MavrelPaneBase* pane) const;
  MavrelPaneBase* paneWithID(int id) const;
  int indexOfPaneWithID(int id) const;

  // Wraps the content in a new frame at the end of the list and returns the frame.
  MavrelPane* addControlsWidget(MavrelPaneControlsWidget* widget);
  // Takes the frame holding the content out and deletes it; the content itself is kept
  // (it loses its parent). Nothing for a content not in the list.
  void removeControlsWidget(MavrelPaneControlsWidget* widget);

  MavrelPaneBase* selectedPane() const { return mSelected; }
  void setSelectedPane(MavrelPaneBase* pane);
  void setPanesSelectable(bool selectable) { mSelectable = selectable; }
  bool panesSelectable() const { return mSelectable; }
  void setPanesMoveable(bool moveable) { mMoveable = moveable; }
  bool panesMoveable() const { return mMoveable; }
  void setSoloMode(bool solo);
  bool soloMode() const { return mSolo; }

  // Scrolls the enclosing scroll area so that the frame (the selected one when null) is in
  // view with the margins.
  void ensurePaneVisible(MavrelPaneBase* pane = nullptr, int xMargin = 50, int yMargin = 50);

  // Moves a frame as the user's drag does: the list moves it and the frame emits
  // paneMoved(from, to).
  void dragPaneTo(MavrelPaneBase* pane, int index);

 signals:
  void targetPaneChanged(MavrelPaneBase* pane);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach(MavrelPaneBase* pane);
  void onPanePressed(MavrelPaneBase* pane);
  void onExpanded(MavrelPaneBase* pane, bool expanded);
  int indexAt(int y) const;

  QVBoxLayout* mLayout;
  QPointer<MavrelPaneBase> mSelected;
  QPointer<MavrelPaneBase> mDragging;
  int mDragStartY = 0;
  bool mSelectable = true;
  bool mMoveable = true;
  bool mSolo = false;
};

// MavrelPaneControlsWidget: the content of a collapsible pane (filter panes, browse panes,
// the resize module's panes). It keeps the pane's state, which its frame (MavrelPane)
// shows in the header: the title (windowTitle), the expanded state, and the on/off check
// box, hidden unless setOnOffVisible(true). The user's toggle of the box emits
// onOffChanged(on) and calls onOnOffChanged(on); setOnOffChecked does the same from code,
// setOnOffCheckedAndBlockSignals neither. setExpanded emits expandedChanged when the
// state changes.
//
// Height: autoResizeHeightIncrement(delta) grows or shrinks the pane by delta pixels (a
// list that gained a row), from its present height; with setUpdateSizeHint(true) its size
// hint follows too. Main thread.
#pragma once

#include <ZRWidgets/MavrelWidget.h>

class MavrelCheckBox;

class ZRWIDGETS_EXPORT MavrelPaneControlsWidget : public MavrelWidget {
  Q_OBJECT

 public:
  explicit MavrelPaneControlsWidget(QWidget* parent = nullptr);

  // Called when the pane's module becomes active and inactive; nothing in the base.
  virtual void activate();
  virtual void deactivate();
  // Called after the user (or setOnOffChecked) toggled the on/off box; nothing in the base.
  virtual void onOnOffChanged(bool on);
  // Widgets the frame puts into its header and under the content (the pane keeps them;
  // null for none, the base's answer).
  virtual QWidget* createHeader();
  virtual QWidget* createFooter();

  bool isExpanded() const { return mExpanded; }
  void setExpanded(bool expanded);
  void toggleExpanded();

  // The on/off box (lent; made with the widget, placed in the frame's header).
  MavrelCheckBox* onOffCheckBox() const { return mOnOff; }
  void setOnOffVisible(bool visible);
  bool isOnOffVisible() const { return mOnOffVisible; }
  void setOnOffEnabled(bool enabled);
  bool isOnOffChecked() const;
  void setOnOffChecked(bool checked);
  void setOnOffCheckedAndBlockSignals(bool checked);
  void setOnOffCheckBoxToolTip(const QString& toolTip);

  // Whether the frame's expander works (an empty pane keeps its header height).
  void setShowHideButtonEnabled(bool enabled);
  bool isShowHideButtonEnabled() const { return mShowHideEnabled; }
  // Whether the frame shows its header row (a pane that heads a list draws its own).
  void setHeaderVisible(bool visible);
  bool isHeaderVisible() const { return mHeaderVisible; }

  void autoResizeHeightIncrement(int delta);
  void setUpdateSizeHint(bool update);
  QSize sizeHint() const override;

 signals:
  void expandedChanged(bool expanded);
  void onOffChanged(bool on);
  // The on/off box's visibility changed (the frame shows or hides it).
  void onOffVisibilityChanged(bool visible);
  void showHideButtonEnabledChanged(bool enabled);
  void headerVisibilityChanged(bool visible);

 private:
  void onOnOffToggled(bool on);

  MavrelCheckBox* mOnOff;
  bool mExpanded = true;
  bool mOnOffVisible = false;
  bool mUpdateSizeHint = false;
  bool mShowHideEnabled = true;
  bool mHeaderVisible = true;
  int mAutoHeight = -1;  // the height set by autoResizeHeightIncrement; -1 before the first
};

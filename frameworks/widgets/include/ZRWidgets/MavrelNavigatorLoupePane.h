// MavrelNavigatorLoupePane: the collapsible pane whose header holds the navigator tabs
// (MavrelNavigatorLoupeHeader); it passes the header's tab signals on as its own. The
// main window puts the navigator stack (its navigator-and-loupe widgets) in it. Main
// thread.
#pragma once

#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/ZRWidgetsExport.h>

class ZRWIDGETS_EXPORT MavrelNavigatorLoupePane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  explicit MavrelNavigatorLoupePane(QWidget* parent = nullptr);
  ~MavrelNavigatorLoupePane() override;

  // The tabs (lent; made with the pane).
  MavrelNavigatorLoupeHeader* header() const { return mHeader; }
  // The frame shows the tabs in the pane's header.
  QWidget* createHeader() override { return mHeader; }
  // The content below the tabs (the pane keeps it; the old one is deleted).
  void setContent(QWidget* content);

 signals:
  void navigatorSelected();
  void loupeSelected();
  void histogramSelected();
  void infoSelected();

 private:
  MavrelNavigatorLoupeHeader* mHeader;
  QWidget* mContent = nullptr;
};

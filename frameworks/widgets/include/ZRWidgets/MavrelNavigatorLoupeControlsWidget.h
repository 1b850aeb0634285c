// MavrelNavigatorLoupeControlsWidget: one page of the navigator pane, made per open
// document (and one for the browse module): the navigator, loupe, histogram and info
// views of that document in a stack, the zoom buttons of the navigator and the clipping
// switch of the histogram. The views of the navigator, loupe and histogram come from the
// preview that draws the document (setPageWidget); while "coming soon" is on, those three
// show a note instead (a preview that cannot feed them yet). The info view is a
// MavrelInfoNavigator. Its reference value names the document it belongs to. Main thread.
#pragma once

#include <ZRWidgets/MavrelNavigatorModeType.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <QWidget>

#include <stdint.h>

class MavrelInfoNavigator;
class MavrelLabel;
class QStackedWidget;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelNavigatorLoupeControlsWidget : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelNavigatorLoupeControlsWidget(QWidget* parent = nullptr);
  ~MavrelNavigatorLoupeControlsWidget() override;

  // The document this widget belongs to (its identifier); 0 at first.
  int64_t refCon() const { return mRefCon; }
  void setRefCon(int64_t refCon) { mRefCon = refCon; }

  MavrelInfoNavigator* infoNavigator() const { return mInfo; }
  // The view shown under a tab (navigator, loupe or histogram); the widget keeps it and
  // deletes the one it replaces.
  void setPageWidget(MavrelNavigatorModeType mode, QWidget* widget);
  MavrelNavigatorModeType currentMode() const { return mMode; }

  void setComingSoonEnabled(bool enabled);
  bool isComingSoonEnabled() const { return mComingSoon; }
  void setZoomButtonsEnabled(bool enabled);
  bool zoomButtonsEnabled() const;

 public slots:
  // Shows the navigator and signals navigatorSelected.
  void selectNavigator();
  // Show their tab's view (the header already shows the tab).
  void onNavigatorSelected();
  void onLoupeSelected();
  void onHistogramSelected();
  void onInfoSelected();

 signals:
  void navigatorSelected();
  void enableClippingMask(bool enable);
  void zoomInClicked();
  void zoomOutClicked();
  void zoomToFitClicked();

 private:
  void showMode(MavrelNavigatorModeType mode);
  void updateComingSoon();

  QStackedWidget* mStack = nullptr;
  QWidget* mPages[3] = {nullptr, nullptr, nullptr};     // navigator, loupe, histogram
  QWidget* mContents[3] = {nullptr, nullptr, nullptr};  // their views from the preview
  MavrelLabel* mNotes[3] = {nullptr, nullptr, nullptr};
  MavrelInfoNavigator* mInfo = nullptr;
  QToolButton* mZoomIn = nullptr;
  QToolButton* mZoomOut = nullptr;
  QToolButton* mZoomFit = nullptr;
  QToolButton* mClipping = nullptr;
  MavrelNavigatorModeType mMode = kMavrelNavigatorModeNavigator;
  int64_t mRefCon = 0;
  bool mComingSoon = false;
};

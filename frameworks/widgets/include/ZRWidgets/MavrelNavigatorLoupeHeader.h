// MavrelNavigatorLoupeHeader: the tab buttons of the navigator pane (navigator, loupe,
// histogram, info). Clicking a tab, or selectTab, checks it and signals it; tabs may be
// hidden one by one and all disabled together. The tabs share the width the header is
// given: when their names do not fit at the header's font they are drawn smaller (to 7
// points at least) instead of being cut. Main thread.
#pragma once

#include <ZRWidgets/MavrelNavigatorModeType.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <QWidget>

class QButtonGroup;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelNavigatorLoupeHeader : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelNavigatorLoupeHeader(QWidget* parent = nullptr);
  ~MavrelNavigatorLoupeHeader() override;

  // Checks the tab and signals it (nothing for an unknown mode or a hidden tab).
  void selectTab(MavrelNavigatorModeType mode);
  MavrelNavigatorModeType currentTab() const { return mCurrent; }
  void setButtonsEnabled(bool enabled);
  void hideNavigatorPaneButton(bool hide);
  void hideLoupePaneButton(bool hide);
  void hideHistogramPaneButton(bool hide);
  // The tab's button (lent); null for an unknown mode.
  QToolButton* button(MavrelNavigatorModeType mode) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 signals:
  void navigatorSelected();
  void loupeSelected();
  void histogramSelected();
  void infoSelected();

 private:
  void announce(MavrelNavigatorModeType mode);
  // The largest font, up to the header's own, at which the shown tabs fit its width.
  void fitTabs();

  QButtonGroup* mGroup = nullptr;
  MavrelNavigatorModeType mCurrent = 0;
};

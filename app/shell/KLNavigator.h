// KLNavigator: the navigator pane of the main window. It holds one navigator-and-loupe
// widget per open document (and the browse module's own) in a stack and brings the right
// one to the front when the target document or the module changes. The tabs of the loupe
// pane's header are passed on to the widget in front; the last mode chosen (navigator,
// histogram or info, never the loupe) is kept in the settings.
//
// The widget that was in front before the last change is kept by pointer, not by its place
// in the stack: widgets come and go with their documents, and a place would then name
// another document's widget.
//
// Main thread only.
#pragma once

#include "KLServiceAsk.h"

#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QPointer>

class KLDoc;
class MavrelNavigatorLoupeControlsWidget;
class MavrelStackedWidget;

class KLNavigator : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  // The mode chosen is kept in the settings `settings` answers at each use.
  explicit KLNavigator(KLServiceAsk<KLSettings&> settings, QWidget* parent = nullptr);
  ~KLNavigator() override;

  void setHeader(MavrelNavigatorLoupeHeader* header) { mHeader = header; }
  MavrelStackedWidget* stack() const { return mStack; }

  bool containsWidget(QWidget* widget) const;
  // Brings the widget to the front and remembers the one it replaces; nothing when the
  // widget is not in the stack or already in front.
  void setCurrentWidget(QWidget* widget);
  // Brings back the remembered widget, while it is still in the stack.
  void setCurrentToLastSavedWidget();
  void addWidget(MavrelNavigatorLoupeControlsWidget* widget);
  void removeWidget(MavrelNavigatorLoupeControlsWidget* widget);
  MavrelNavigatorLoupeControlsWidget* currentControl() const;
  // Brings the document's widget to the front (the core view shows its coming-soon face)
  // and selects the stored mode's tab.
  void setCurrentDoc(KLDoc* doc);
  void setZoomButtonsEnabled(bool enabled);
  QWidget* lastSavedWidget() const { return mLastSaved; }

 signals:
  void navigatorSelected();

 public slots:
  void selectNavigator();
  void onNavigatorSelected();
  void onLoupeSelected();
  void onHistogramSelected();
  void onInfoSelected();
  void onExpandedChanged(bool expanded);

 private:
  const KLServiceAsk<KLSettings&> mSettings;
  MavrelStackedWidget* mStack;                   // child of the pane
  QPointer<MavrelNavigatorLoupeHeader> mHeader;  // the loupe pane's, not owned
  QPointer<QWidget> mLastSaved;                  // in front before the last change
  QMetaObject::Connection mExpandedConnection;
};

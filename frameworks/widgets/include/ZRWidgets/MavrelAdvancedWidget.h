// MavrelAdvancedWidget: a collapsible section inside a pane (the curves of a filter, its
// advanced controls): a disclosure row with the section's title and, under it while
// expanded, the section's own children (those the form adds to the widget's content
// area). setExpanded emits expandedChanged when the state changes, as does the user's
// click on the row. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QWidget>

class MavrelDisclosureButton;
class QVBoxLayout;

class ZRWIDGETS_EXPORT MavrelAdvancedWidget : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelAdvancedWidget(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  bool isExpanded() const { return mExpanded; }
  void setExpanded(bool expanded);

  // Where the section's widgets go (lent): add them to its layout.
  QWidget* contentWidget() const { return mContent; }
  QVBoxLayout* contentLayout() const { return mContentLayout; }

 signals:
  void expandedChanged(bool expanded);

 private:
  MavrelDisclosureButton* mDisclosure;
  QWidget* mContent;
  QVBoxLayout* mContentLayout;
  bool mExpanded = true;
};

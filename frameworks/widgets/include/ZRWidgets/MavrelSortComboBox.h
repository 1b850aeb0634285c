// MavrelSortComboBox: the sort control of a browser's tool bar: a combo box of the sort
// types and a button that flips the direction. setSortParams shows an order without
// signalling; a change by the user signals the order chosen. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreSortParams.h>

#include <QWidget>

class QComboBox;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelSortComboBox : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelSortComboBox(QWidget* parent = nullptr);

  // Shows the type and direction; a type the box does not offer leaves the type shown.
  void setSortParams(const ZRExploreSortParams& params);
  ZRExploreSortParams sortParams() const { return mParams; }
  QComboBox* typeComboBox() const { return mTypes; }
  QToolButton* directionButton() const { return mDirection; }

 signals:
  void clicked(const ZRExploreSortParams& params);

 private:
  void showDirection();

  QComboBox* mTypes = nullptr;
  QToolButton* mDirection = nullptr;
  ZRExploreSortParams mParams;
};

// MavrelGroupButtonsWidget: the row of group buttons above the left panel that chooses
// which group of panes it shows ("Presets", "Filters"). Each group has a flag value; one
// group is selected at a time; a click emits groupButtonClicked(id). Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QFrame>
#include <QMap>

class QButtonGroup;
class QHBoxLayout;

class ZRWIDGETS_EXPORT MavrelGroupButtonsWidget : public QFrame {
  Q_OBJECT

 public:
  enum GroupButtonID { kNoGroupButton = 0, kPresetsGroupButton = 8, kFiltersGroupButton = 128 };

  // The group a tab name stands for: "Presets" 8, "Filters" 128, any other text 0.
  static int groupButtonStringToGroupButtonID(const QString& name);

  explicit MavrelGroupButtonsWidget(QWidget* parent = nullptr);

  // Adds the button of a group (a flag value not yet added); the first becomes selected.
  void addGroupButton(int id, const QString& text);
  void removeGroupButton(int id);
  QList<int> groupButtonIDs() const;
  // Selects the group without emitting; an unknown id changes nothing.
  void selectGroupButton(int id);
  int selectedGroupButton() const;

 signals:
  void groupButtonClicked(int id);

 private:
  QHBoxLayout* mLayout;
  QButtonGroup* mGroup;
};

// SmartHistoryTreeView: the view of a smart history (SmartHistoryModel), in the widget
// set's large font and tree style. Main thread.
#pragma once

#include "KLTreeItemView.h"

class SmartHistoryTreeView : public KLTreeItemView {
  Q_OBJECT

 public:
  explicit SmartHistoryTreeView(QWidget* parent = nullptr);
};

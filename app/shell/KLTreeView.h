// KLTreeView: the application's tree view with its own look: rows 25 pixels high and, on
// request, a 5-pixel grey border.
#pragma once

#include <QTreeView>

class KLTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit KLTreeView(QWidget* parent = nullptr);

  // The view's style sheet: with `border` a 5-pixel border in rgb(155,155,155), else none.
  void installStyleSheet(bool border);
};

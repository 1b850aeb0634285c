// BRFoldersPaneTreeView: the folders pane's tree. Disclosure triangles are drawn from the
// program's own images; a press on a row's branch area asks the pane (through the pseudo
// expand and collapse signals) to expand or collapse the row, so expansion never depends
// on double clicks; arrow keys that move the selection open the folder as a click does; a
// right press only asks for the context menu.
//
// Main thread.
#pragma once

#include <ZRWidgets/MavrelTreeView.h>

#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

class IBRFoldersPane;

class BRFoldersPaneTreeView : public MavrelTreeView {
  Q_OBJECT

 public:
  explicit BRFoldersPaneTreeView(QWidget* parent = nullptr);

  void setPane(IBRFoldersPane* pane) { mPane = pane; }
  IBRFoldersPane* pane() const { return mPane; }
  // 0 for an invalid index, else the number of valid ancestors (a top row: 0).
  int treeLevel(const QModelIndex& index) const;
  const QModelIndex& previousCurrentIndex() const { return mPreviousCurrent; }
  QSize sizeHint() const override;

  // Where the disclosure image of `imagePixels` (device pixels) goes in the branch
  // rectangle of a row at `level` with the view's `indentation`, at device pixel ratio
  // `ratio` (taken as 1 when not positive): the logical rectangle it is drawn into.
  static QRect disclosureRect(const QRect& branch, int level, int indentation, const QSize& imagePixels, qreal ratio);

 signals:
  void onPseudoExpandNodeSignal(QModelIndex index);
  void onPseudoCollapseNodeSignal(QModelIndex index);

 protected slots:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Whether the press at `pos` lies on the branch area of a row the model can browse.
  QModelIndex branchRowAt(const QPoint& pos) const;
  void toggle(const QModelIndex& index);

  IBRFoldersPane* mPane = nullptr;  // not owned, may be null
  QModelIndex mPreviousCurrent;
  QPixmap mOpenImage;
  QPixmap mClosedImage;
  bool mPendingToggle = false;
};

/*
 * Draws the branch area of the folder rows and turns mouse and key input into requests to the
 * pane. Painting and hit testing both ask the BRFoldersPaneModel whether a row can be browsed, so
 * a view with another model shows no triangles and toggles nothing. A left press goes through
 * branchRowAt to toggle, which emits a signal and leaves the expanding to its receiver. Arrow keys
 * go through the base class first, then to the pane if the selection has moved.
 */
#include "BRFoldersPaneTreeView.h"

#include "BRFoldersPaneModel.h"
#include "IBRFoldersPane.h"

#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Press on press everywhere but on the Mac, where the row toggles on release.
constexpr bool kToggleOnRelease = false;

}  // namespace

BRFoldersPaneTreeView::BRFoldersPaneTreeView(QWidget* parent)
    : MavrelTreeView(parent),
      mOpenImage(ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/ToolButtons/DisclosureOpenSmall.png"))),
      mClosedImage(ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/ToolButtons/DisclosureClosedSmall.png"))) {}

int BRFoldersPaneTreeView::treeLevel(const QModelIndex& index) const {
  if (!index.isValid()) return 0;
  int level = 0;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++level;
  return level;
}

QRect BRFoldersPaneTreeView::disclosureRect(const QRect& branch, int level, int indentation, const QSize& imagePixels,
                                            qreal ratio) {
  const qreal d = ratio > 0 ? ratio : 1.0;
  const qreal w = imagePixels.width() / d;
  const qreal h = imagePixels.height() / d;
  // The branch rectangle spans one cell for each level plus one, and the image is centred in a
  // cell. For a branch at 0,0 of 40 by 24, level 1, indentation 20 and a 20 by 20 image at ratio
  // 2, the image is 10 by 10 logical and the cell 20: x is int(25.5) + 2 = 27, y is int(7.5) = 7.
  const qreal cell = static_cast<qreal>(branch.width()) / (level + 1);
  const int x = static_cast<int>((cell - w) * 0.5 + level * indentation + 0.5 + branch.left()) + 2;
  const int y = static_cast<int>((branch.height() - h) * 0.5 + 0.5 + branch.top());
  return QRect(x, y, static_cast<int>(w), static_cast<int>(h));
}

void BRFoldersPaneTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  const bool selected = selectionModel() != nullptr && selectionModel()->isSelected(index);
  // Filled before the early return below, so rows without a triangle get their background too. The
  // lowest pixel line of the row is left unpainted.
  painter->fillRect(rect.adjusted(0, 0, 0, -1), selected ? ZRTheme::ACCENT_COLOR.color() : ZRTheme::BACKGROUND_COLOR.color());
  auto* folders = qobject_cast<BRFoldersPaneModel*>(model());
  if (folders == nullptr || !folders->canExpand(index) || !folders->canBrowse(index)) return;
  const QPixmap& image = isExpanded(index) ? mOpenImage : mClosedImage;
  const QRect target = disclosureRect(rect, treeLevel(index), indentation(), image.size(), ZRWidgetsGetDevicePixelRatio(this));
  painter->drawPixmap(target, image);
}

void BRFoldersPaneTreeView::keyPressEvent(QKeyEvent* event) {
  // The selection has to be read before the base class handles the key, because that call is what
  // moves it. An arrow key that merely expands or collapses a row leaves both readings equal, and
  // no folder is opened again.
  const QModelIndex before = mPane != nullptr ? mPane->selectedIndex() : QModelIndex();
  MavrelTreeView::keyPressEvent(event);
  const int key = event->key();
  if (mPane == nullptr || (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down))
    return;
  const QModelIndex after = mPane->selectedIndex();
  if (after.isValid() && after != before) mPane->onFolderClicked(after);
}

QModelIndex BRFoldersPaneTreeView::branchRowAt(const QPoint& pos) const {
  auto* folders = qobject_cast<BRFoldersPaneModel*>(model());
  if (folders == nullptr) return QModelIndex();
  const QModelIndex index = indexAt(pos);
  const QRect rect = visualRect(index);
  // visualRect starts where the row's content starts, so anything left of it is branch area. The
  // whole indentation counts as a hit, not just the triangle.
  if (!index.isValid() || !rect.isValid() || pos.x() >= rect.left() || !folders->canBrowse(index)) return QModelIndex();
  return index;
}

void BRFoldersPaneTreeView::toggle(const QModelIndex& index) {
  auto* folders = qobject_cast<BRFoldersPaneModel*>(model());
  // The state comes from the model here, while drawBranches asks the view which image to draw; the
  // two have to agree for the triangle to match what a press does.
  if (folders != nullptr && folders->isExpanded(index))
    emit onPseudoCollapseNodeSignal(index);
  else
    emit onPseudoExpandNodeSignal(index);
}

void BRFoldersPaneTreeView::mousePressEvent(QMouseEvent* event) {
  mPendingToggle = false;
  if (event->button() == Qt::RightButton) {
    // The base class does not see a right press, so it does not move the selection to the row
    // under the pointer.
    emit customContextMenuRequested(event->pos());
    return;
  }
  if (event->buttons() & Qt::LeftButton) {
    const QModelIndex index = branchRowAt(event->pos());
    if (index.isValid()) {
      if (kToggleOnRelease) {
        mPendingToggle = true;
      } else {
        // A press that toggles ends here and is not passed on, so expanding or collapsing a row
        // does not select it.
        toggle(index);
        event->accept();
        return;
      }
    }
  }
  MavrelTreeView::mousePressEvent(event);
}

void BRFoldersPaneTreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (mPendingToggle && kToggleOnRelease) {
    const QModelIndex index = branchRowAt(event->pos());
    if (index.isValid()) {
      toggle(index);
      event->accept();
      mPendingToggle = false;
      return;
    }
  }
  mPendingToggle = false;
  MavrelTreeView::mouseReleaseEvent(event);
}

void BRFoldersPaneTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  (void)current;
  // Only remembered: the pane opens folders on clicks and keys, never on this change.
  mPreviousCurrent = previous;
}

QSize BRFoldersPaneTreeView::sizeHint() const {
  QSize hint = MavrelTreeView::sizeHint();
  // Without rows the base hint says nothing useful about the content, so the height falls back to
  // the widget's minimum.
  if (model() == nullptr || model()->rowCount() == 0) hint.setHeight(minimumHeight());
  return hint;
}

// The kit's tree and list views.
#include <ZRWidgets/MavrelListView.h>
#include <ZRWidgets/MavrelTreeView.h>

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QDropEvent>

namespace {

// The THEME_ words are placeholders, not Qt colours; SetUp has them replaced before the sheet
// reaches the view.
const char kViewStyleSheet[] =
    "QAbstractItemView { background: THEME_BACKGROUND_COLOR; color: THEME_TEXT_COLOR; border: none;"
    " selection-background-color: THEME_ACCENT_COLOR; selection-color: THEME_SELECTED_TEXT_COLOR; }";

void SetUp(QAbstractItemView* view) {
  MavrelFont::setFont(view);
  view->setAttribute(Qt::WA_MacShowFocusRect, false);
  view->setStyleSheet(ZRWidgetsReplaceThemedProperties(QString::fromLatin1(kViewStyleSheet)));
}

}  // namespace

MavrelTreeView::MavrelTreeView(QWidget* parent) : QTreeView(parent) { SetUp(this); }

// The base class is not called, so the tree itself neither inserts nor moves anything on a drop;
// that is left to the receivers of the signal.
void MavrelTreeView::dropEvent(QDropEvent* event) { emit viewDropEvent(event); }

MavrelListView::MavrelListView(QWidget* parent) : QListView(parent) { SetUp(this); }

// As in the tree view, the drop is only passed on.
void MavrelListView::dropEvent(QDropEvent* event) { emit viewDropEvent(event); }

/*
 * Shows the names of a pane registry's entries as a two-column table and reports a press as the
 * class id stored with the pressed cell. initialize builds a fresh model and sorts the names into
 * it; after that setBundleCheckedState changes check states in the model and asks for a repaint.
 * The delegate reads the state back when it paints. Height and column width depend on the view's
 * font and size, so showEvent and resizeEvent work them out again.
 */
#include "ZRCoreStackFiltersTableView.h"

#include "ZRCoreStackFiltersTableModel.h"
#include "ZRCoreStackPaneCtrlr.h"

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelSortFilterProxyModel.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QHeaderView>
#include <QMap>
#include <QPainter>

namespace {

const char kStyleSheet[] =
    "ZRCoreStackFiltersTableView { background-color: transparent; }\n"
    "ZRCoreStackFiltersTableView::item { border: none; margin: 0px; padding: 0px; color: THEME_TEXT_COLOR; }\n"
    "ZRCoreStackFiltersTableView::item:hover { border: none; margin: 0px; padding: 0px; color: THEME_ACCENT_COLOR; }\n"
    "ZRCoreStackFiltersTableView::indicator:checked, ZRCoreStackFiltersTableView::indicator:unchecked { image: none; }\n";

}  // namespace

void ZRCoreStackFiltersTableViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
  QStyleOptionViewItem item(option);
  // Fills the copy from the model, check state included. The option passed in does not carry these
  // values yet, and the test and the rectangles below need them.
  initStyleOption(&item, index);
  QStyledItemDelegate::paint(painter, item, index);
  if (item.checkState != Qt::Checked) return;
  const QWidget* widget = item.widget;
  QStyle* style = widget ? widget->style() : nullptr;
  if (!style) return;
  painter->save();
  painter->setFont(widget->font());
  painter->setPen(QColor(ZRTheme::TEXT_COLOR));
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
  const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
  // The mark sits in a box as wide as the indicator that ends where the text begins: with text at
  // x 20 and an indicator 16 wide, it covers 4 to 20.
  const QRect mark(text.left() - indicator.width(), indicator.top(), indicator.width(), indicator.height());
  painter->drawText(mark, Qt::AlignCenter, QString(QChar(0x2714)));
  painter->restore();
}

ZRCoreStackFiltersTableView::ZRCoreStackFiltersTableView(QWidget* parent) : QTableView(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFrameShape(QFrame::NoFrame);
  setFrameShadow(QFrame::Plain);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  setEditTriggers(QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setIconSize(QSize(16, 16));
  setShowGrid(false);
  setGridStyle(Qt::NoPen);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  horizontalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setMinimumSectionSize(-1);
  verticalHeader()->setVisible(false);
  verticalHeader()->setMinimumSectionSize(-1);
  setItemDelegate(new ZRCoreStackFiltersTableViewDelegate(this));
  connect(this, &QAbstractItemView::pressed, this, &ZRCoreStackFiltersTableView::onItemPressed);
  MavrelFont::setFont(MavrelFont::kFont, this);
  setStyleSheet(ZRWidgetsReplaceThemedProperties(QString::fromLatin1(kStyleSheet)));
}

ZRCoreStackFiltersTableView::~ZRCoreStackFiltersTableView() {
  // Cut while this is still a complete view, so a press signalled during the base classes'
  // destruction cannot reach the slot.
  disconnect(this, &QAbstractItemView::pressed, this, &ZRCoreStackFiltersTableView::onItemPressed);
}

void ZRCoreStackFiltersTableView::initialize(ZRCoreStackPaneCtrlr* registry) {
  QAbstractItemModel* old = model();
  auto* model = new ZRCoreStackFiltersTableModel(this);
  setModel(model);
  // setModel does not delete the model it replaces. The parent test spares a model that belongs to
  // someone else, and deleteLater lets pending events finish with the old one.
  if (old && old->parent() == this) old->deleteLater();
  if (!registry) return;
  // Name → class id; two registrations of one name keep the later class id.
  QMap<QString, QString> byName;
  for (auto it = registry->registrations().cbegin(); it != registry->registrations().cend(); ++it) {
    const ZRCoreStackPaneInfo* record = it.value();
    if (record->permanent || !record->listed) continue;
    byName.insert(record->name, it.key());
  }
  QStringList names = byName.keys();
  MavrelSortFilterProxyModel::sortStringList(names, 0);
  // Rounds half up: 5 names give 3, so indexes 0 to 2 go to column 0 and 3 and 4 to column 1; 4
  // names give 2 and 2.
  const int half = static_cast<int>(names.size() * 0.5 + 0.5);
  for (int i = 0; i < names.size(); ++i) {
    const QString classID = byName.value(names[i]);
    const ZRCoreStackPaneInfo* record = registry->stackPaneInfoWithID(classID);
    ZRCoreStackFiltersTableModel::Item item(record ? record->name : names[i], QVariant(classID));
    model->addItem(i >= half ? 1 : 0, item);
  }
  updateHeight();
  // The height just set may rest on metrics from before the view was shown, so the next showEvent
  // measures once more.
  heightPending = true;
}

void ZRCoreStackFiltersTableView::setBundleCheckedState(const QString& classID, bool checked) {
  auto* filters = qobject_cast<ZRCoreStackFiltersTableModel*>(model());
  if (!filters) return;
  filters->updateBundleCheckedState(classID, checked);
  // A hidden view needs no repaint request; it paints from the model when it is shown.
  if (isVisible()) viewport()->update();
}

void ZRCoreStackFiltersTableView::simulateItemPressed(int inRow, int inColumn) {
  onItemPressed(model() ? model()->index(inRow, inColumn) : QModelIndex());
}

// Emits the given id directly, without looking it up in the model, so an id that has no entry is
// reported too. Null emits nothing.
void ZRCoreStackFiltersTableView::simulateItemPressedByBundleID(const char* inBundleClassID) {
  if (!inBundleClassID) return;
  emit pressedBundleClassID(QString::fromLatin1(inBundleClassID));
}

void ZRCoreStackFiltersTableView::onItemPressed(QModelIndex index) {
  // Without a model the signal still goes out, with an empty id, so receivers must cope with one.
  const QVariant data = model() ? model()->data(index, ZRCoreStackFiltersTableModel::kBundleClassIDRole) : QVariant();
  emit pressedBundleClassID(data.toString());
}

void ZRCoreStackFiltersTableView::updateHeight() {
  if (!model()) return;
  resizeRowsToContents();
  // Row 0's size hint stands for all rows: 12 rows with a hint of 18 give a height of 216. The
  // view is also moved to its parent's origin.
  setGeometry(0, 0, width(), model()->rowCount() * sizeHintForRow(0));
}

void ZRCoreStackFiltersTableView::updateColumnWidth() {
  if (!model() || model()->columnCount() <= 0) return;
  // Sets column 0 alone; the stretched last section takes the rest, so a width of 301 gives 150
  // and 151.
  setColumnWidth(0, width() / model()->columnCount());
}

void ZRCoreStackFiltersTableView::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  if (heightPending) {
    heightPending = false;
    updateHeight();
  }
  updateColumnWidth();
}

void ZRCoreStackFiltersTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  updateColumnWidth();
}

/*
 * Answers Qt's drag, drop, key and mouse events for a list that leaves the consequences to its
 * owner. A drag is judged by allowDrop on entry and on moves, and updateDragRow marks the row
 * under it; a drop ends in a signal, with no row changed here. In the other direction, mimeData
 * writes the rows' keys in the format exploreKeys reads back. The hover index is kept apart from
 * the drag row and serves repainting.
 */
#include "BRDragDropListWidget.h"

#include "BRFoldersPaneLog.h"
#include "SupportedImageTypes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

const char* const BRDragDropListWidget::kBRMimeTypeExplore = "application/explore";
const char* const BRDragDropListWidget::kBRMimeTypeTextUri = "text/uri-list";

// Without tracking, Qt sends move events only while a button is held, and the hover row would not
// follow the pointer.
BRDragDropListWidget::BRDragDropListWidget(QWidget* parent) : QListWidget(parent) { setMouseTracking(true); }

int BRDragDropListWidget::countRecognizedFiles(const QList<QUrl>& urls) const {
  int count = 0;
  for (const QUrl& url : urls) {
    // Only files of this machine: anything else is no file the catalogue can hold.
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    // The folder test comes before the suffix test, so a folder named "Trip.jpg" is judged as a
    // folder and counts only with mAcceptFolders.
    if (info.isDir()) {
      if (mAcceptFolders) ++count;
    } else if (SupportedImageTypes::isSupported(info.suffix())) {
      ++count;
    }
  }
  return count;
}

QList<ZRExploreKey> BRDragDropListWidget::exploreKeys(const QMimeData* data) {
  QList<ZRExploreKey> keys;
  if (data == nullptr || !data->hasFormat(QLatin1String(kBRMimeTypeExplore))) return keys;
  const QByteArray bytes = data->data(QLatin1String(kBRMimeTypeExplore));
  // Checked before parsing, so the parser's work stays bounded; data of exactly 1048576 bytes is
  // still read.
  if (bytes.size() > kMaxExploreBytes) return keys;
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isArray()) return keys;
  for (const QJsonValue& value : document.array()) {
    if (!value.isString()) continue;
    const ZRExploreKey key(value.toString());
    if (key.isValid()) keys.append(key);
  }
  return keys;
}

// File data decides alone: when it is present, catalogue keys in the same data are not looked at,
// even if no file is recognised. With checkFiles off, any non-empty URL list passes and the disk
// is not asked.
bool BRDragDropListWidget::allowDrop(const QMimeData* data, bool checkFiles) const {
  if (data == nullptr) return false;
  if (data->hasFormat(QLatin1String(kBRMimeTypeTextUri))) {
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() && (!checkFiles || countRecognizedFiles(urls) != 0);
  }
  return mAcceptExploreDrops && !exploreKeys(data).isEmpty();
}

QStringList BRDragDropListWidget::mimeTypes() const {
  QStringList types = QListWidget::mimeTypes();
  types.append(QLatin1String(kBRMimeTypeExplore));
  return types;
}

QMimeData* BRDragDropListWidget::mimeData(const QList<QListWidgetItem*> items) const {
  QMimeData* data = QListWidget::mimeData(items);
  if (data == nullptr) return nullptr;
  QJsonArray keys;
  for (QListWidgetItem* item : items) {
    const QVariant value = item->data(kExploreKeyRole);
    // Rows without a key are left out. A drag of such rows alone still carries the format, with an
    // empty array in which exploreKeys finds nothing.
    if (value.isNull()) continue;
    const QJsonValue json = ZRExploreKey::fromVariant(value).toJson();
    if (!json.isNull()) keys.append(json);
  }
  data->setData(QLatin1String(kBRMimeTypeExplore), QJsonDocument(keys).toJson(QJsonDocument::Indented));
  return data;
}

void BRDragDropListWidget::dragEnterEvent(QDragEnterEvent* event) {
  QListWidget::dragEnterEvent(event);
  // The base class has already answered the event by its own rules, so both branches answer again
  // and allowDrop has the last word.
  if (acceptDrops() && allowDrop(event->mimeData(), true)) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFavoritesListWidget::dragEnterEvent"));
    updateDragRow(event->pos());
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void BRDragDropListWidget::dragMoveEvent(QDragMoveEvent* event) {
  QListWidget::dragMoveEvent(event);
  // The files were checked on entry; a move only looks at the kinds of data.
  if (acceptDrops() && allowDrop(event->mimeData(), false)) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFavoritesListWidget::dragMoveEvent"));
    updateDragRow(event->pos());
    event->acceptProposedAction();
  }
}

void BRDragDropListWidget::dragLeaveEvent(QDragLeaveEvent* event) {
  QListWidget::dragLeaveEvent(event);
  if (!acceptDrops()) return;
  clearDragRow();
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFavoritesListWidget::dragLeaveEvent"));
}

void BRDragDropListWidget::dropEvent(QDropEvent* event) {
  // The rows are not moved by a drop: the owner decides what the data means.
  if (!acceptDrops()) return;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFavoritesListWidget::dropEvent"));
  // The event lives only as long as this call, so the owner has to read it while the signal is
  // being delivered.
  emit favoriteListDropSignal(event);
  event->acceptProposedAction();
}

void BRDragDropListWidget::updateDragRow(const QPoint& position) {
  QListWidgetItem* row = itemAt(position);
  if (row == nullptr) return;
  const QModelIndex index = indexFromItem(row);
  if (!index.isValid()) return;
  // Rows may have gone since the mark was set, and item() gives null past the end, hence the range
  // check. A drag from row 2 to row 5 sets row 2 back to 0, row 5 to 1 and mDragRow to 5.
  if (mDragRow >= 0 && mDragRow < count() && mDragRow != index.row()) item(mDragRow)->setData(Qt::UserRole, 0);
  row->setData(Qt::UserRole, 1);
  mDragRow = index.row();
  viewport()->update();
}

void BRDragDropListWidget::clearDragRow() {
  if (mDragRow < 0 || mDragRow >= count()) return;
  item(mDragRow)->setData(Qt::UserRole, 0);
  mDragRow = -1;
  viewport()->update();
}

void BRDragDropListWidget::keyPressEvent(QKeyEvent* event) {
  // No row is removed here: the receiver gets pointers to items the list still owns.
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !selectedItems().isEmpty())
    emit itemDeleted(selectedItems());
  event->accept();
}

void BRDragDropListWidget::updateIndexIfNecessary(const QModelIndex& index) {
  // An invalid index means that no row was hovered, or that the row has been removed since, which
  // turns a persistent index invalid.
  if (index.isValid()) viewport()->update(visualRect(index));
}

void BRDragDropListWidget::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid()) return;
  if (index != mHoverIndex) {
    updateIndexIfNecessary(mHoverIndex);
    mHoverIndex = index;
  }
  // The row under the pointer again: its badge shows whether the pointer is over it.
  updateIndexIfNecessary(index);
}

void BRDragDropListWidget::leaveEvent(QEvent* event) {
  QListWidget::leaveEvent(event);
  // Comes before the reset, which would leave no row to repaint.
  updateIndexIfNecessary(mHoverIndex);
  mHoverIndex = QPersistentModelIndex();
}

/*
 * Shows the leader's photos as one row of thumbnails and mirrors the grid's selection. Row i of
 * the list always belongs to mKeys[i]; reload builds both together, and the notices about single
 * photos find their row through the keys. The view retains the leader and registers as its
 * follower, which brings it those notices. Clicks go out to the grid or the leader, and
 * followSelection copies the resulting selection back. Pictures that are not ready are asked for
 * again by a timer.
 */
#include "KLFilmstripView.h"

#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/IFilmstripLeader.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/ZRWidgetsStyle.h>
#include <ZRQtExplore/ZRExploreResultView.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

constexpr int kThumbWidth = 96;
constexpr int kThumbHeight = 72;
constexpr int kStripHeight = 124;
// A thumbnail not ready is asked for again this often, this many times after a reload.
constexpr int kRetryMs = 600;
// 50 tries at 600 ms end the asking about 30 seconds after a reload.
constexpr int kMaxRetries = 50;

// The picture fitted into the cell, centred on the strip's background, so every cell has
// the same size whatever the photo's shape.
QPixmap cellPicture(const QImage& image) {
  QPixmap cell(kThumbWidth, kThumbHeight);
  cell.fill(Qt::transparent);
  if (image.isNull()) return cell;
  // A 3000 by 2000 photo becomes 96 by 64 and is drawn at (0, 4), leaving 4 transparent pixels
  // above and below.
  const QImage fitted = image.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPainter painter(&cell);
  painter.drawImage((kThumbWidth - fitted.width()) / 2, (kThumbHeight - fitted.height()) / 2, fitted);
  return cell;
}

// What a cell shows before its picture comes (a frame), or for a photo whose file cannot be
// read (the frame crossed out), so the names stay in one row under the pictures.
QPixmap placeholder(bool unavailable) {
  QPixmap cell(kThumbWidth, kThumbHeight);
  cell.fill(Qt::transparent);
  QPainter painter(&cell);
  // The frame is 72 by 54 at (12, 9), so it stands centred in the 96 by 72 cell.
  const QRect frame(kThumbWidth / 8, kThumbHeight / 8, kThumbWidth * 3 / 4, kThumbHeight * 3 / 4);
  painter.setPen(QPen(QColor(110, 110, 110), 1));
  painter.setBrush(QColor(52, 52, 52));
  painter.drawRect(frame);
  if (unavailable) {
    painter.drawLine(frame.topLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomLeft());
  }
  return cell;
}

}  // namespace

KLFilmstripView::KLFilmstripView(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("Filmstrip"));
  setViewMode(QListView::IconMode);
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setIconSize(QSize(kThumbWidth, kThumbHeight));
  // A cell is 96 + 16 = 112 wide and 124 - 22 = 102 high, which leaves 30 pixels beside the
  // picture's 72 for the name.
  setGridSize(QSize(kThumbWidth + 16, kStripHeight - 22));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideMiddle);
  setFixedHeight(kStripHeight);
  // A click on the strip leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setStyleSheet(ZRWidgetsReplaceThemedProperties(QStringLiteral(
      "QListWidget { background: THEME_BACKGROUND_COLOR; color: THEME_TEXT_COLOR;"
      " border: none; border-top: 1px solid THEME_BORDER_COLOR; }"
      "QListWidget::item { color: THEME_TEXT_COLOR; }"
      "QListWidget::item:selected { background: THEME_HEADER_BACKGROUND_COLOR; color: THEME_SELECTED_TEXT_COLOR;"
      " border: 2px solid THEME_ACCENT_COLOR; }")));
  // The selection shown is always the grid's: the list's own reaction to a click is undone
  // by followSelection.
  connect(this, &QListWidget::itemClicked, this, &KLFilmstripView::onItemClicked);
  connect(this, &QListWidget::itemDoubleClicked, this, &KLFilmstripView::onItemDoubleClicked);
  mRetryTimer.setInterval(kRetryMs);
  connect(&mRetryTimer, &QTimer::timeout, this, &KLFilmstripView::retryMissingImages);
}

// Takes this view off the leader as its follower, so the leader is not left with a pointer to a
// destroyed view, and gives the reference back.
KLFilmstripView::~KLFilmstripView() { setLeader(nullptr, nullptr); }

void KLFilmstripView::setLeader(IFilmstripLeader* leader, MavrelBrowserController* grid) {
  if (leader != mLeader) {
    // The new leader is retained before the old one is released, in case the old one held its last
    // other reference.
    if (leader != nullptr) leader->AddRef();
    if (mLeader != nullptr) {
      // Another view may have become the follower since; its registration must stay.
      if (mLeader->follower() == this) mLeader->setFollower(nullptr);
      mLeader->Release();
    }
    mLeader = leader;
    if (mLeader != nullptr) mLeader->setFollower(this);
  }
  if (grid != mGrid) {
    disconnect(mSelectionConnection);
    mGrid = grid;
    if (mGrid)
      mSelectionConnection = connect(mGrid, &MavrelBrowserController::browseItemSelectionChanged, this,
                                     &KLFilmstripView::followSelection);
  }
  // Runs even when both arguments are the ones already set, so such a call still refreshes the
  // strip.
  datasetChanged();
}

void KLFilmstripView::datasetChanged() {
  // A hidden strip reloads when it shows, so a browse search does not cost its work twice.
  mStale = true;
  if (isVisible()) reload();
}

void KLFilmstripView::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  if (mStale) reload();
  followSelection();
}

void KLFilmstripView::reload() {
  mStale = false;
  // Clearing and filling the list would otherwise send its signals for a half-built row.
  const QSignalBlocker blocker(this);
  clear();
  mKeys.clear();
  // Without a leader or a dataset the loop does not run and the strip stays empty.
  ZRExploreResultView* result = mLeader != nullptr ? mLeader->datasetView() : nullptr;
  for (int32_t i = 0; result != nullptr && i < result->count(); ++i) {
    const ZRExploreKey key = result->keyAt(i);
    // Skipped entries make rows differ from dataset indexes: with a container at index 0, the
    // photo at index 1 becomes row 0. That is why rows are looked up in mKeys and not in the
    // dataset.
    if (!key.isValid() || mLeader->isContainer(key)) continue;
    auto* item = new QListWidgetItem(mLeader->label(key));
    item->setToolTip(mLeader->getObjectPathByID(key).text());
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    addItem(item);
    // The key must be in the list before loadImage, which refuses a row without one.
    mKeys.append(key);
    loadImage(count() - 1);
  }
  mRetries = 0;
  // Started even if every picture came at once; the first tick then finds nothing missing and
  // stops it.
  if (!mRetryTimer.isActive()) mRetryTimer.start();
  followSelection();
}

void KLFilmstripView::loadImage(int row) {
  QListWidgetItem* cell = item(row);
  if (cell == nullptr || mLeader == nullptr || row >= mKeys.size()) return;
  bool available = true;
  int32_t serial = 0;
  const QImage image = mLeader->image(mKeys.at(row), QSize(kThumbWidth, kThumbHeight), false, available, serial);
  // Done: the picture came, or the photo cannot be shown; else it is asked for again.
  cell->setData(Qt::UserRole, !image.isNull() || !available);
  // A picture replaces whatever the cell shows. While one is still pending, an icon already there
  // stays, so a refresh does not fall back to the frame. A photo reported as unavailable loses
  // even its earlier picture to the crossed frame.
  if (!image.isNull())
    cell->setIcon(QIcon(cellPicture(image)));
  else if (cell->icon().isNull() || !available)
    cell->setIcon(QIcon(placeholder(!available)));
}

void KLFilmstripView::retryMissingImages() {
  bool missing = false;
  for (int row = 0; row < count(); ++row) {
    if (item(row)->data(Qt::UserRole).toBool()) continue;
    loadImage(row);
    // Read again because loadImage has just updated the mark.
    missing = missing || !item(row)->data(Qt::UserRole).toBool();
  }
  // A tick counts as a try only while something is missing. After the timer stops, imageReady can
  // still fill a cell.
  if (!missing || ++mRetries >= kMaxRetries) mRetryTimer.stop();
}

void KLFilmstripView::imageReady(const ZRExploreKey& key) { itemChanged(key); }

void KLFilmstripView::itemChanged(const ZRExploreKey& key) {
  // Containers and photos not listed have no row, so notices about them are ignored.
  const int row = mKeys.indexOf(key);
  if (row >= 0) loadImage(row);
}

void KLFilmstripView::metadataChanged(const ZRExploreKey& key) { itemChanged(key); }

void KLFilmstripView::rekeyed(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  const int row = mKeys.indexOf(oldKey);
  if (row < 0) return;
  // The row keeps its place and only its key changes, so later notices under the new key find it.
  mKeys[row] = newKey;
  if (mLeader != nullptr) {
    item(row)->setText(mLeader->label(newKey));
    item(row)->setToolTip(mLeader->getObjectPathByID(newKey).text());
  }
  loadImage(row);
}

void KLFilmstripView::followSelection() {
  // Keeps the list from announcing selection changes that only mirror the grid.
  const QSignalBlocker blocker(this);
  QListWidgetItem* current = nullptr;
  for (int row = 0; row < count(); ++row) {
    // Without a grid every cell is unselected.
    const bool selected = mGrid && mGrid->isSelected(mKeys.at(row));
    item(row)->setSelected(selected);
    if (mGrid && mKeys.at(row) == mGrid->mostSelectedKey()) current = item(row);
  }
  if (current != nullptr) {
    // With a default update, making the cell current would select it alone and undo the multiple
    // selection set by the loop.
    setCurrentItem(current, QItemSelectionModel::NoUpdate);
    scrollToItem(current);
  }
}

void KLFilmstripView::onItemClicked(QListWidgetItem* cell) {
  const int row = cell != nullptr ? this->row(cell) : -1;
  if (row < 0 || row >= mKeys.size() || mLeader == nullptr) return;
  const ZRExploreKey key = mKeys.at(row);
  // Only Shift and Control count; a click with Alt alone is treated as a plain click.
  const Qt::KeyboardModifiers modifiers =
      QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  // With a modifier the grid works out the range or toggle itself; a plain click tells the leader
  // the one key.
  if (modifiers != Qt::NoModifier && mGrid)
    mGrid->handleItemClick(key, modifiers);
  else
    mLeader->selectionChanged(key);
  // Called directly and not left to the grid's signal: if the click changed nothing in the grid,
  // no signal need come, yet the list has already altered its own selection.
  followSelection();
}

// Does not touch the selection: the first click of the pair has already gone through
// onItemClicked.
void KLFilmstripView::onItemDoubleClicked(QListWidgetItem* cell) {
  const int row = cell != nullptr ? this->row(cell) : -1;
  if (row < 0 || row >= mKeys.size() || mLeader == nullptr) return;
  mLeader->doubleClick(mKeys.at(row));
}

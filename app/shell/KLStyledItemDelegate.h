// KLStyledItemDelegate: draws list rows with their icon, their text elided to the room
// left and one badge at the row's right edge, and makes the badge a button. The badge
// table (image resource and id per entry) is loaded once: each image in the accent colour
// under its id and in the background colour under id + 100, the form drawn on selected
// rows.
//
// Roles read from each row: kBadgeIdRole the badge drawn (0 draws none unless the pointer
// is over the badge), kBadgeToolTipRole its tool tip, kBadgeEnabledRole whether the row
// has a badge to press, kBadgeHoverIdRole the badge drawn while the pointer is over it.
// A left-button press inside a drawn badge emits badgeItemClicked and is consumed. The
// tool tip of a row is its whole text when the text is elided, the badge's over the badge.
//
// The view that uses the delegate does not own it. Main thread.
#pragma once

#include <QHash>
#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>

// One entry of a badge table; a table ends with an entry whose path is null.
struct KLStyledItemDelegateBadgeInfo {
  const char* path;
  int id;
};

class KLStyledItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum : int {
    kBadgeIdRole = 7225,
    kBadgeToolTipRole = 7226,
    kBadgeEnabledRole = 7227,
    kBadgeHoverIdRole = 7228,
  };
  // Added to a badge id for the form drawn on selected rows.
  static constexpr int kSelectedOffset = 100;

  explicit KLStyledItemDelegate(QWidget* parent = nullptr);

  void load(const KLStyledItemDelegateBadgeInfo* table);
  // One badge from a picture (drawn by the caller) rather than a resource.
  void addBadge(int id, const QPixmap& image);
  QPixmap badge(int id) const { return mBadges.value(id); }
  bool hasBadge(int id) const { return mBadges.contains(id); }

  // Where a row's badge is drawn: the badge image's size at the row's right edge, centred
  // in its height; empty when the row has no badge to press.
  QRect badgeRect(const QRect& rowRect, const QModelIndex& index) const;
  // The id drawn for a row with the pointer at `pointer` (view coordinates; a point
  // outside the badge for no pointer), on a selected row or not.
  int badgeIdToDraw(const QRect& rowRect, const QModelIndex& index, const QPoint& pointer, bool selected) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 public slots:
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 signals:
  void badgeItemClicked(const QModelIndex& index, QPoint position);

 private:
  QHash<int, QPixmap> mBadges;
  QSize mBadgeSize;  // the logical size of the first image loaded
};

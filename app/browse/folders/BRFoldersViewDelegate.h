// BRFoldersViewDelegate: draws the folders tree's rows: section headers flat and in
// capitals over the full width, the drop-target row from a real widget (rendered into a
// cached pixmap, again only when the row's rectangle changes), folder rows with icon,
// text and the badge of role 7225 (publishing, pausing, spinner, cataloguing steps),
// missing catalogued folders in the disabled text colour, and a tool tip over the badge of
// a row being catalogued or published. A left-button press on the badge of a catalogued
// folder (the publish badge) is consumed and signalled as badgeItemClicked.
//
// OverrideDropFrameStyle: the tree's proxy style: no style-drawn row panels, and the drop
// indicator of the drop-target row from the view's left edge.
//
// Main thread.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

class IBRFoldersSynchedMultiSelect;
class QTreeView;

// Whether a row is one of the synchronised selected rows (drawn with a background).
class IBRFoldersSynchedMultiSelect {
 public:
  virtual ~IBRFoldersSynchedMultiSelect() = default;
  virtual bool isSynchSelected(const QModelIndex& index) const = 0;
};

// Draws a widget into a row from a cached pixmap.
class DrawWidgetHelper {
 public:
  explicit DrawWidgetHelper(QWidget* widget);
  void drawWidget(QPainter* painter, const QRect& rect);
  QSize sizeOfWidget() const;
  int renders() const { return mRenders; }

 private:
  QRect mRect;
  QPixmap mPixmap;
  QPointer<QWidget> mWidget;
  QSize mWidgetSize;
  int mRenders = 0;
};

class BRFoldersViewDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  BRFoldersViewDelegate(QTreeView* view, IBRFoldersSynchedMultiSelect* synched, QWidget* dropRowWidget,
                        QObject* parent = nullptr);

  // Loads the badge images 0 to 21 (accented, and tinted with the background under n + 100).
  void loadBadgeImages();
  QPixmap badge(int key) const { return mBadges.value(key); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The badge's hit area: the cataloguing image's logical size at the row's right edge,
  // 2 pixels below its top.
  QRect calcCatalogBadgeRect(const QRect& rowRect) const;
  DrawWidgetHelper& widgetDrawer() { return mWidgetDrawer; }
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  // A left-button press on a row's publish badge, at the press position in the viewport.
  void badgeItemClicked(const QModelIndex& index, QPoint position);

 public slots:
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 private:
  void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

  QPixmap mCatalogingImage;
  QTreeView* mView;
  IBRFoldersSynchedMultiSelect* mSynched;
  mutable DrawWidgetHelper mWidgetDrawer;
  QHash<int, QPixmap> mBadges;
};

class OverrideDropFrameStyle : public QProxyStyle {
 public:
  OverrideDropFrameStyle(QStyle* style, QTreeView* view);
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

 private:
  QTreeView* mView;
};

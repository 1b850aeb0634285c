// BrowserItem: one cell of a browser grid: the picture of a photo, folder, album or preset
// (BItemPixmap), its badge overlay, its caption and, for photos, the metadata badges the
// user can click (rating stars, like flag, colour label) and the rotate buttons. The
// browser controller makes, lays out and recycles items; an item knows its key and its
// controller, asks the controller's model for its picture and caption, and reports clicks
// back to the controller (selection) or to the edit handler (metadata edits, rotation).
//
// Captions and tool tips are drawn as plain text. Main thread.
#pragma once

#include <ZRWidgets/BItemMetadataParams.h>
#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/MavrelBrowserCellStyle.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <QColor>
#include <QGraphicsWidget>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class BItemPixmap;
class MavrelBrowserController;
class MavrelBrowserItemEditHandler;

class ZRWIDGETS_EXPORT BrowserItem : public QGraphicsWidget {
  Q_OBJECT

 public:
  // Fills the colour-label choices: (name, display name) pairs, their shortcuts, icons
  // and the colour of every label name.
  typedef std::function<void(QList<QPair<QString, QString>>& names, QList<QKeySequence>& shortcuts,
                             QList<QIcon>& icons, QMap<QString, QColor>& colors)>
      LabelOptionsCallback;

  explicit BrowserItem(QGraphicsItem* parent = nullptr);
  ~BrowserItem() override;

  // Binds the item to its key and controller (lent) and reads its picture and caption.
  void finishInit(const ZRExploreKey& key, MavrelBrowserController* controller);
  const ZRExploreKey& getCacheKey() const { return mKey; }
  // The item now stands for another key (a renamed photo); the picture is read again.
  void setCacheKey(const ZRExploreKey& key);
  MavrelBrowserController* controller() const;

  void setLabelOptions(LabelOptionsCallback callback);
  // The colour drawn for a label name (grey for a name the options do not know).
  QColor labelColor(const QString& name) const;
  // The handler clicks on the badges go to (retained; may be null).
  void setEditHandler(MavrelBrowserItemEditHandler* handler);
  MavrelBrowserItemEditHandler* editHandler() const { return mEditHandler; }

  void setMetadata(const BItemMetadataParams& params);
  const BItemMetadataParams& metadata() const { return mMetadata; }
  bool hasMetadata() const { return mHasMetadata; }
  void setShowRotateControl(bool show);
  bool showsRotateControl() const { return mShowRotate; }

  // Reads the caption again (a renamed item).
  void updateText();
  QString text() const { return mText; }
  // Reads the picture and the badge overlay again.
  void refreshImage();
  const QImage& image() const;
  void updateControlVisibility();

  void setSelectionState(EZRSelectionState state);
  EZRSelectionState selectionState() const { return mState; }

  // Cell geometry and look, set by the controller when it lays the item out.
  void setCellGeometry(const QRectF& rect, const QSizeF& thumbnailSize, MavrelBrowserCellStyle style,
                       bool alwaysShowText, bool showKey);
  QSizeF thumbnailSize() const { return mThumbnailSize; }
  BItemPixmap* pixmapPart() const { return mPixmap; }

  // Where the badges lie, in item coordinates (empty when not shown): star n (1 to 5),
  // the like and dislike flags, the label dot and the two rotate buttons.
  QRectF starRect(int32_t star) const;
  QRectF likeRect() const;
  QRectF dislikeRect() const;
  QRectF labelRect() const;
  QRectF rotateRect(bool clockwise) const;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 public slots:
  // The controller's selection changed: takes the key's state from it.
  void onSelectionChanged();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
  void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

 private:
  // The keys an edit on this item applies to: the selection when the item is selected,
  // else the item alone.
  QList<ZRExploreKey> editKeys() const;
  bool badgesShown() const;
  bool handleBadgeClick(const QPointF& position);
  bool handleBadgeClick(const QPointF& position, MavrelBrowserItemEditHandler* handler);
  void showLabelMenu(const QPoint& screenPosition);
  QRectF badgeRow() const;
  QRectF captionRect() const;

  ZRExploreKey mKey;
  QPointer<MavrelBrowserController> mController;
  BItemPixmap* mPixmap = nullptr;
  QImage mOverlay;
  QString mText;
  QString mTooltip;
  LabelOptionsCallback mLabelOptions;
  QMap<QString, QColor> mLabelColors;
  MavrelBrowserItemEditHandler* mEditHandler = nullptr;
  BItemMetadataParams mMetadata;
  bool mHasMetadata = false;
  bool mShowRotate = false;
  bool mHovered = false;
  bool mAlwaysShowText = false;
  bool mShowKey = false;
  EZRSelectionState mState = kZRSelectionStateNotSelected;
  MavrelBrowserCellStyle mStyle = kMavrelBrowserCellStyleNormal;
  QSizeF mThumbnailSize;
  QPointF mPressPosition;
  bool mPressed = false;
  // A plain press on a photo of a larger selection may start a drag of the whole selection:
  // the selection becomes that one photo only when the button comes up without a drag.
  bool mClickOnRelease = false;
  Qt::KeyboardModifiers mPressModifiers;
};

/*
 * Draws one cell of the browser grid and turns mouse input on it into edits or selection changes.
 * Text and picture come from the controller's model by the item's key, while rating, flag and
 * label come from the metadata last set. Painting and hit testing share the same rectangle
 * methods, and these return an empty rectangle for a control that is not available, so it cannot
 * be hit. Badge presses go to the edit handler, and other left presses go to the controller as
 * clicks or drags. Setters store their value and schedule a repaint.
 */
#include <ZRWidgets/BrowserItem.h>

#include "PlainToolTip.h"

#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelBrowserItemEditHandler.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneContextMenuEvent>
#include <QHash>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kBadgeSize = 12;      // a star, a flag, the label dot
constexpr qreal kBadgeRowHeight = 16;
constexpr qreal kRotateSize = 18;
// Cells narrower than this have no room for the badges.
constexpr qreal kMinimumBadgeWidth = 96;

// Loads a badge picture on first use and keeps it for the life of the process, whatever the load
// returned, so a name is looked up in the resources once. The reference points into the cache; use
// it before asking for another badge, as the paint code does.
const QImage& Badge(const char* name) {
  static QHash<QByteArray, QImage> sBadges;
  auto found = sBadges.find(name);
  if (found == sBadges.end())
    found = sBadges.insert(name, ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Browse/Badges/%1.png")
                                                       .arg(QString::fromLatin1(name))));
  return found.value();
}

// A quarter-turn arrow in the box, turning clockwise or not.
void DrawRotateButton(QPainter* painter, const QRectF& box, bool clockwise) {
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(0, 0, 0, 150));
  painter->drawEllipse(box);
  const QRectF arc = box.adjusted(4, 4, -4, -4);
  painter->setPen(QPen(QColor(ZRTheme::TEXT_COLOR), 1.5));
  painter->setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. Both arcs
  // start at 90, the top: a span of -270 ends at the left edge and one of +270 at the right edge,
  // which is where the tip is placed.
  painter->drawArc(arc, clockwise ? 90 * 16 : 90 * 16, clockwise ? -270 * 16 : 270 * 16);
  // The arrow head at the end of the arc.
  const QPointF tip = clockwise ? QPointF(arc.left(), arc.center().y()) : QPointF(arc.right(), arc.center().y());
  QPainterPath head;
  head.moveTo(tip + QPointF(-3, -1));
  head.lineTo(tip + QPointF(3, -1));
  head.lineTo(tip + QPointF(0, 3));
  head.closeSubpath();
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(ZRTheme::TEXT_COLOR));
  painter->drawPath(head);
}

// The caption of a name in `width`: the whole name when it fits, else the name without its
// extension, else that name's end ("…_1002"). The photos of one camera share the start of
// their names and their extension, and differ in the number before it.
QString CaptionFor(const QString& name, const QFontMetricsF& metrics, qreal width) {
  if (metrics.horizontalAdvance(name) <= width) return name;
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A dot in first place does not count as the start of an extension: ".hidden" would otherwise
  // leave an empty caption. "IMG_1002.CR2" has its dot at 8 and becomes "IMG_1002".
  const QString base = dot > 0 ? name.left(dot) : name;
  if (metrics.horizontalAdvance(base) <= width) return base;
  return metrics.elidedText(base, Qt::ElideLeft, width);
}

}  // namespace

BrowserItem::BrowserItem(QGraphicsItem* parent) : QGraphicsWidget(parent) {
  mPixmap = new BItemPixmap(this, this);
  // A child item normally paints over its parent. Stacked behind, the picture leaves this item's
  // own paint on top, which the badges and the selection frame rely on.
  mPixmap->setFlag(QGraphicsItem::ItemStacksBehindParent);
  setAcceptHoverEvents(true);
  setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
}

BrowserItem::~BrowserItem() {
  // Gives back the reference that setEditHandler took.
  if (mEditHandler) mEditHandler->Release();
}

// Out of line: the guarded pointer's conversion needs the whole controller class, which
// the header only declares.
MavrelBrowserController* BrowserItem::controller() const { return mController; }

// The key and controller are stored first because both calls below read them: without a controller
// there is no model, so the text would be empty and no picture would be fetched.
void BrowserItem::finishInit(const ZRExploreKey& key, MavrelBrowserController* controller) {
  mKey = key;
  mController = controller;
  updateText();
  refreshImage();
}

void BrowserItem::setCacheKey(const ZRExploreKey& key) {
  if (key == mKey) return;
  mKey = key;
  updateText();
  refreshImage();
}

// Asks the callback for its options once and keeps just the colours, for painting the label dot.
// The names, shortcuts and icons are asked for again each time the menu opens.
void BrowserItem::setLabelOptions(LabelOptionsCallback callback) {
  mLabelOptions = std::move(callback);
  mLabelColors.clear();
  if (!mLabelOptions) return;
  QList<QPair<QString, QString>> names;
  QList<QKeySequence> shortcuts;
  QList<QIcon> icons;
  mLabelOptions(names, shortcuts, icons, mLabelColors);
  update();
}

// A label without a colour of its own gets a mid grey, so a photo with an unknown label still
// shows a dot.
QColor BrowserItem::labelColor(const QString& name) const { return mLabelColors.value(name, QColor(140, 140, 140)); }

void BrowserItem::setEditHandler(MavrelBrowserItemEditHandler* handler) {
  if (handler == mEditHandler) return;
  // The new handler is referenced before the old one is released, so an object that the old
  // handler alone keeps alive cannot vanish in between. A null handler just drops the old one.
  if (handler) handler->AddRef();
  if (mEditHandler) mEditHandler->Release();
  mEditHandler = handler;
}

void BrowserItem::setMetadata(const BItemMetadataParams& params) {
  mMetadata = params;
  // Stays set from here on. Until the first metadata arrives badgesShown is false, so neither
  // badges nor their click areas exist.
  mHasMetadata = true;
  update();
}

void BrowserItem::setShowRotateControl(bool show) {
  if (mShowRotate == show) return;
  mShowRotate = show;
  update();
}

void BrowserItem::updateText() {
  MavrelCommonObjectModel* model = mController ? mController->model() : nullptr;
  mText = model ? model->labelForItem(mKey) : QString();
  mTooltip = model ? model->getTooltipByID(mKey) : QString();
  // The tooltip text passes through PlainToolTip because Qt would otherwise render text that looks
  // like markup as rich text.
  setToolTip(PlainToolTip(mTooltip));
  update();
}

void BrowserItem::refreshImage() {
  MavrelCommonObjectModel* model = mController ? mController->model() : nullptr;
  if (!model) return;
  // Before the first layout the cell has no thumbnail size, so the controller's is used. The test
  // runs on the rounded size: 0.4 by 0.4 rounds to 0 by 0 and counts as empty too.
  const QSize size = mThumbnailSize.toSize().isEmpty() ? mController->thumbnailSize() : mThumbnailSize.toSize();
  mPixmap->setImage(model->imageForItem(mKey, size, false));
  mOverlay = model->overlayForItem(mKey);
  update();
}

const QImage& BrowserItem::image() const { return mPixmap->image(); }

void BrowserItem::updateControlVisibility() { update(); }

void BrowserItem::setSelectionState(EZRSelectionState state) {
  if (mState == state) return;
  mState = state;
  update();
}

void BrowserItem::onSelectionChanged() {
  if (mController) setSelectionState(mController->selectionState(mKey));
}

void BrowserItem::setCellGeometry(const QRectF& rect, const QSizeF& thumbnailSize, MavrelBrowserCellStyle style,
                                  bool alwaysShowText, bool showKey) {
  // Compared before the member is overwritten below; afterwards the sizes would match and a
  // resized cell would keep its old picture.
  const bool resized = thumbnailSize != mThumbnailSize;
  setGeometry(rect);
  mThumbnailSize = thumbnailSize;
  mStyle = style;
  mAlwaysShowText = alwaysShowText;
  mShowKey = showKey;
  const qreal margin = MavrelBrowserController::kCellMargin;
  mPixmap->setGeometry(QRectF(QPointF(margin, margin), thumbnailSize));
  mPixmap->setCellStyle(style);
  // A new cell size asks the model for a picture of that size.
  if (resized && mController) refreshImage();
  update();
}

// The one gate for stars, flags and label dot, in painting and in hit testing alike. A cell 95
// wide has none of them, and one 96 wide has them all once metadata is set.
bool BrowserItem::badgesShown() const {
  return mHasMetadata && mThumbnailSize.width() >= kMinimumBadgeWidth;
}

QRectF BrowserItem::badgeRow() const {
  const QRectF box = mPixmap->geometry();
  // The row lies inside the picture box, along its bottom edge: a box ending at y 110 has its row
  // from 94 to 110.
  return QRectF(box.left(), box.bottom() - kBadgeRowHeight, box.width(), kBadgeRowHeight);
}

QRectF BrowserItem::captionRect() const {
  // The whole width of the cell, its margins included: a name needs all the room it gets.
  const QRectF box = mPixmap->geometry();
  // One pixel stays free on each side, above and below. With a cell 150 high and a picture box
  // ending at 110, the caption starts at 111, is 38 high and ends at 149.
  return QRectF(1, box.bottom() + 1, size().width() - 2, size().height() - box.bottom() - 2);
}

// Stars count from 1 to 5, and other numbers give an empty rectangle. Each star is 12 wide with a
// gap of 1, so star 3 starts at 3 + 2 * 13 = 29 from the row's left edge, and 2 below its top.
QRectF BrowserItem::starRect(int32_t star) const {
  if (!badgesShown() || star < 1 || star > 5) return QRectF();
  const QRectF row = badgeRow();
  return QRectF(row.left() + 3 + (star - 1) * (kBadgeSize + 1), row.top() + (kBadgeRowHeight - kBadgeSize) / 2,
                kBadgeSize, kBadgeSize);
}

QRectF BrowserItem::dislikeRect() const {
  if (!badgesShown()) return QRectF();
  const QRectF row = badgeRow();
  // The right-hand badges are laid out from the right edge. In a row 120 wide the like flag covers
  // 105 to 117, the dislike flag 91 to 103, and the label dot, moved 16 further left, 75 to 87.
  return QRectF(row.right() - 3 - 2 * kBadgeSize - 2, row.top() + (kBadgeRowHeight - kBadgeSize) / 2, kBadgeSize,
                kBadgeSize);
}

QRectF BrowserItem::likeRect() const {
  if (!badgesShown()) return QRectF();
  const QRectF row = badgeRow();
  return QRectF(row.right() - 3 - kBadgeSize, row.top() + (kBadgeRowHeight - kBadgeSize) / 2, kBadgeSize, kBadgeSize);
}

QRectF BrowserItem::labelRect() const {
  if (!badgesShown()) return QRectF();
  return dislikeRect().translated(-(kBadgeSize + 4), 0);
}

QRectF BrowserItem::rotateRect(bool clockwise) const {
  // The buttons exist while the pointer is over the cell or the cell is the most selected one.
  // Changes of hover or selection state therefore also change what a press can hit.
  if (!mShowRotate || !(mHovered || mState == kZRSelectionStateMostSelected)) return QRectF();
  const QRectF box = mPixmap->geometry();
  if (box.width() < kMinimumBadgeWidth) return QRectF();
  const qreal left = clockwise ? box.right() - kRotateSize - 3 : box.left() + 3;
  return QRectF(left, box.top() + 3, kRotateSize, kRotateSize);
}

void BrowserItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // The picture part stacks behind the item, so everything here lies over it: the cell's
  // fill (around the picture, not over it), the selection frame, the badges and caption.
  const QRectF cell = rect().adjusted(1, 1, -1, -1);
  painter->setRenderHint(QPainter::Antialiasing);
  const QColor accent = ZRTheme::ACCENT_COLOR;
  QColor fill;
  if (mState != kZRSelectionStateNotSelected) {
    fill = accent;
    fill.setAlpha(mState == kZRSelectionStateMostSelected ? 110 : 60);
  } else if (mHovered) {
    fill = QColor(255, 255, 255, 22);
  }
  if (fill.isValid()) {
    QPainterPath area;
    area.addRoundedRect(cell, 5, 5);
    // The image rectangle is in the picture item's coordinates and has to be moved by that item's
    // position to match the cell. An empty one means there is nothing to cut out, and the fill
    // covers the whole cell.
    const QRectF picture = mPixmap->imageRect().translated(mPixmap->pos());
    if (!picture.isEmpty()) {
      QPainterPath hole;
      hole.addRect(picture);
      area = area.subtracted(hole);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawPath(area);
  }
  if (mState == kZRSelectionStateMostSelected) {
    painter->setPen(QPen(accent, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(cell, 5, 5);
  }

  const QRectF box = mPixmap->geometry();
  if (!mOverlay.isNull()) {
    // The badge sits in the picture box's lower left corner, at most a third of the box.
    QSizeF overlaySize = mOverlay.size();
    if (overlaySize.width() > box.width() / 3) overlaySize.scale(box.width() / 3, box.height() / 3, Qt::KeepAspectRatio);
    painter->drawImage(QRectF(QPointF(box.left() + 2, box.bottom() - overlaySize.height() - 2), overlaySize), mOverlay);
  }

  if (badgesShown()) {
    // A hovered or selected cell shows its unset badges as well, as targets to click. Any other
    // cell shows just what has been set, which keeps a full grid quiet.
    const bool emphasised = mHovered || mState != kZRSelectionStateNotSelected;
    // Clamped because the loop below compares star numbers with it: a rating of -1 draws as no
    // stars and 7 draws as five.
    const int32_t rating = std::clamp<int32_t>(mMetadata.rating, 0, 5);
    if (emphasised || rating > 0) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(QColor(0, 0, 0, 120));
      painter->drawRoundedRect(badgeRow(), 3, 3);
      for (int32_t star = 1; star <= 5; ++star) {
        // Filled stars come first, so the first star above the rating ends the loop for a plain
        // cell. A rating of 3 gives three stars there, and three filled plus two empty ones on a
        // hovered cell.
        if (star > rating && !emphasised) break;
        painter->drawImage(starRect(star), Badge(star <= rating ? "BrowseThumbStarOnDark" : "BrowseThumbStarOffDark"));
      }
    }
    const QString label = mMetadata.labelText();
    // The text "None" counts as no label, just like an empty one; an emphasised cell then gets a
    // hollow ring where the dot would be.
    if (!label.isEmpty() && label != QLatin1String("None")) {
      painter->setPen(QPen(QColor(0, 0, 0, 160), 1));
      painter->setBrush(labelColor(label));
      painter->drawEllipse(labelRect().adjusted(1, 1, -1, -1));
    } else if (emphasised) {
      painter->setPen(QPen(QColor(ZRTheme::TEXT_COLOR), 1));
      painter->setBrush(Qt::NoBrush);
      painter->drawEllipse(labelRect().adjusted(2, 2, -2, -2));
    }
    const bool liked = mMetadata.userFlag == kBrowserItemUserFlagLiked;
    const bool disliked = mMetadata.userFlag == kBrowserItemUserFlagDisliked;
    if (emphasised || liked) painter->drawImage(likeRect(), Badge(liked ? "BrowseThumbLikeOnDark" : "BrowseThumbLikeOffDark"));
    if (emphasised || disliked)
      painter->drawImage(dislikeRect(), Badge(disliked ? "BrowseThumbDislikeOnDark" : "BrowseThumbDislikeOffDark"));
    if (mMetadata.hasSettings) {
      // The settings mark: a small filled corner at the picture's top right.
      QPainterPath corner;
      corner.moveTo(box.right() - 10, box.top());
      corner.lineTo(box.right(), box.top());
      corner.lineTo(box.right(), box.top() + 10);
      corner.closeSubpath();
      painter->setPen(Qt::NoPen);
      painter->setBrush(accent);
      painter->drawPath(corner);
    }
  }
  // Both buttons appear under the same conditions, so testing one rectangle answers for the pair.
  if (!rotateRect(true).isEmpty()) {
    DrawRotateButton(painter, rotateRect(false), false);
    DrawRotateButton(painter, rotateRect(true), true);
  }

  // Containers show their name even when captions are otherwise limited to hovered or selected
  // cells.
  const bool container = mController && mController->isContainer(mKey);
  if (!mText.isEmpty() && (mAlwaysShowText || container || mHovered || mState != kZRSelectionStateNotSelected)) {
    const QRectF caption = captionRect();
    // Plain text: drawText never reads markup.
    const QString shown = CaptionFor(mText, QFontMetricsF(painter->font()), caption.width());
    painter->setPen(QColor(mState == kZRSelectionStateNotSelected ? ZRTheme::TEXT_COLOR : ZRTheme::SELECTED_TEXT_COLOR));
    painter->drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }
  if (mShowKey) {
    painter->setPen(QColor(255, 220, 0));
    painter->drawText(box.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QFontMetricsF(painter->font()).elidedText(mKey.show(), Qt::ElideLeft, box.width() - 4));
  }
}

// The keys an edit applies to. On a selected cell that is the whole selection in sorted order; on
// an unselected cell it is that cell alone, and the selection stays as it is.
QList<ZRExploreKey> BrowserItem::editKeys() const {
  if (mController && mState != kZRSelectionStateNotSelected) return mController->sortedSelectionKeys();
  return {mKey};
}

bool BrowserItem::handleBadgeClick(const QPointF& position) {
  if (!mEditHandler) return false;
  // The edit may refilter the grid and replace this item's handler: hold it for the call.
  MavrelBrowserItemEditHandler* const handler = mEditHandler;
  handler->AddRef();
  const bool handled = handleBadgeClick(position, handler);
  handler->Release();
  return handled;
}

// Returns true when the position hit a badge or rotate button. No member is touched after a
// handler call, because the edit may have destroyed this item; keep it that way when adding a
// control.
bool BrowserItem::handleBadgeClick(const QPointF& position, MavrelBrowserItemEditHandler* handler) {
  for (int32_t star = 1; star <= 5; ++star) {
    if (starRect(star).contains(position)) {
      // Clicking the rating a photo has takes it away.
      const int32_t rating = mMetadata.rating == star ? 0 : star;
      handler->metadataEdit(editKeys(), BItemMetadataParams(rating, kBrowserItemUserFlagUnchanged, QVariant()));
      return true;
    }
  }
  if (likeRect().contains(position) || dislikeRect().contains(position)) {
    const BrowserItemUserFlag flag = likeRect().contains(position) ? kBrowserItemUserFlagLiked : kBrowserItemUserFlagDisliked;
    // The flags toggle too: pressing like on a liked photo clears the flag, while pressing it on a
    // disliked photo switches straight to liked.
    const BrowserItemUserFlag wanted = mMetadata.userFlag == flag ? kBrowserItemUserFlagNone : flag;
    handler->metadataEdit(editKeys(), BItemMetadataParams(-1, wanted, QVariant()));
    return true;
  }
  for (bool clockwise : {false, true}) {
    if (rotateRect(clockwise).contains(position)) {
      handler->rotate(editKeys(), clockwise);
      return true;
    }
  }
  return false;
}

void BrowserItem::showLabelMenu(const QPoint& screenPosition) {
  if (!mLabelOptions || !mEditHandler) return;
  QList<QPair<QString, QString>> names;
  QList<QKeySequence> shortcuts;
  QList<QIcon> icons;
  QMap<QString, QColor> colors;
  mLabelOptions(names, shortcuts, icons, colors);
  QMenu menu;
  for (int i = 0; i < names.size(); ++i) {
    QAction* action = menu.addAction(names.at(i).second);
    action->setData(names.at(i).first);
    if (i < icons.size()) action->setIcon(icons.at(i));
    if (i < shortcuts.size()) action->setShortcut(shortcuts.at(i));
    action->setCheckable(true);
    action->setChecked(names.at(i).first == mMetadata.labelText());
  }
  const QList<ZRExploreKey> keys = editKeys();
  QAction* chosen = menu.exec(screenPosition);
  // The item may be gone by now (the edit can refilter the grid); the handler and the
  // keys were taken before.
  if (!chosen) return;
  MavrelBrowserItemEditHandler* handler = mEditHandler;
  handler->AddRef();
  handler->metadataEdit(keys, BItemMetadataParams(-1, kBrowserItemUserFlagUnchanged, chosen->data()));
  handler->Release();
}

void BrowserItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  // The label dot is tried first, then the other badges, and last the cell itself. A press that a
  // badge takes never reaches the controller, so editing a badge does not change the selection.
  if (labelRect().contains(event->pos()) && mLabelOptions && mEditHandler) {
    showLabelMenu(event->screenPos());
    return;
  }
  if (handleBadgeClick(event->pos())) return;
  mPressPosition = event->pos();
  mPressed = true;
  mPressModifiers = event->modifiers();
  // A plain press on a cell within a selection of several waits for the release. Passing it on at
  // once could reduce the selection before a drag of all the cells starts. With Shift or Control,
  // or on an unselected cell, the click goes out immediately.
  mClickOnRelease = !(mPressModifiers & (Qt::ShiftModifier | Qt::ControlModifier)) &&
                    mState != kZRSelectionStateNotSelected && mController && mController->selectionKeys().size() > 1;
  if (mController && !mClickOnRelease) mController->handleItemClick(mKey, mPressModifiers);
}

void BrowserItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (!mPressed || !(event->buttons() & Qt::LeftButton)) return;
  // Small movements of the hand during a click stay below the platform's drag distance and do not
  // start a drag.
  if ((event->pos() - mPressPosition).manhattanLength() < QApplication::startDragDistance()) return;
  // Both flags are cleared before the drag starts: further moves cannot start a second one, and
  // the release afterwards does not count as a click.
  mPressed = false;
  mClickOnRelease = false;
  if (mController) mController->startDrag(mKey);
}

void BrowserItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
  mPressed = false;
  if (!mClickOnRelease) return;
  // Cleared before the call, so one press yields one click. The modifiers are those held at the
  // press, not at the release.
  mClickOnRelease = false;
  if (mController) mController->handleItemClick(mKey, mPressModifiers);
}

void BrowserItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  // Two quick clicks in the badge row, say on two stars, arrive as a double click and must not
  // open the photo.
  if (event->button() != Qt::LeftButton || (badgesShown() && badgeRow().contains(event->pos()))) return;
  if (mController) mController->handleItemDoubleClick(mKey);
}

void BrowserItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  if (mController) mController->handleItemRightClick(mKey, event->screenPos());
}

void BrowserItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
  // Hovering brings up the caption, the unset badges and the rotate buttons, so entering and
  // leaving both need a repaint.
  mHovered = true;
  update();
}

void BrowserItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
  mHovered = false;
  update();
}

/*
 * Draws a row's badge and turns it into a button, with badgeRect() as the one source of its
 * geometry. Painting, the press test and the tool tip all ask that function, so what is drawn and
 * what reacts stay in the same place. Pictures come in through load() or addBadge(), which store
 * two tinted forms of each; badgeIdToDraw() then picks the form from the row's roles, the pointer
 * and the selection. Until one picture has been added there is no badge size, so rows have no
 * badge area at all.
 */
#include "KLStyledItemDelegate.h"

#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QAbstractItemView>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// SourceIn keeps the alpha of what is already painted and takes the colour from the fill, so the
// picture serves only as a mask and its own colours are lost. The transparent fill must come
// first, as a new pixmap holds undefined pixels.
QPixmap tinted(const QPixmap& source, const QColor& color) {
  QPixmap result(source.size());
  result.setDevicePixelRatio(source.devicePixelRatio());
  result.fill(Qt::transparent);
  QPainter painter(&result);
  painter.drawPixmap(0, 0, source);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(result.rect(), color);
  return result;
}

// Where the pointer is over the view that paints, in its viewport's coordinates.
QPoint pointerIn(const QWidget* widget) {
  auto* view = qobject_cast<const QAbstractItemView*>(widget);
  const QWidget* surface = view != nullptr ? view->viewport() : widget;
  // (-1, -1) stands for no pointer over the view.
  if (surface == nullptr || !surface->underMouse()) return QPoint(-1, -1);
  return surface->mapFromGlobal(QCursor::pos());
}

}  // namespace

KLStyledItemDelegate::KLStyledItemDelegate(QWidget* parent) : QStyledItemDelegate(parent) {}

void KLStyledItemDelegate::load(const KLStyledItemDelegateBadgeInfo* table) {
  // A null table loads nothing, and the entry with a null path ends the loop before its id is
  // read.
  for (const KLStyledItemDelegateBadgeInfo* entry = table; entry != nullptr && entry->path != nullptr; ++entry) {
    addBadge(entry->id, ZRWidgetsLoadPixmap(QString::fromUtf8(entry->path)));
  }
}

void KLStyledItemDelegate::addBadge(int id, const QPixmap& image) {
  if (image.isNull()) return;
  // The first picture sets the size for all badges: 40 pixels at a device pixel ratio of 2 give 20
  // logical ones. Later pictures of another size are scaled into that area by paint().
  if (!mBadgeSize.isValid()) mBadgeSize = image.size() / image.devicePixelRatio();
  mBadges.insert(id, tinted(image, ZRTheme::ACCENT_COLOR.color()));
  // Id 3 is stored again as 103. Two ids exactly 100 apart would overwrite each other's forms.
  mBadges.insert(id + kSelectedOffset, tinted(image, ZRTheme::BACKGROUND_COLOR.color()));
}

QRect KLStyledItemDelegate::badgeRect(const QRect& rowRect, const QModelIndex& index) const {
  if (!index.isValid() || !index.data(kBadgeEnabledRole).toBool() || !mBadgeSize.isValid()) return QRect();
  // QRect::right() is the last column inside the rectangle, hence the + 1. In a row from x 0, 200
  // wide, right() is 199 and a 20 wide badge starts at 180, covering 180 to 199.
  return QRect(rowRect.right() - mBadgeSize.width() + 1, rowRect.top() + (rowRect.height() - mBadgeSize.height()) / 2,
               mBadgeSize.width(), mBadgeSize.height());
}

int KLStyledItemDelegate::badgeIdToDraw(const QRect& rowRect, const QModelIndex& index, const QPoint& pointer,
                                        bool selected) const {
  const QRect area = badgeRect(rowRect, index);
  if (area.isEmpty()) return -1;
  const bool hovered = area.contains(pointer);
  const int id = hovered ? index.data(kBadgeHoverIdRole).toInt() : index.data(kBadgeIdRole).toInt();
  // Id 0 means no badge only while the pointer is elsewhere. Under the pointer 0 is passed on as
  // an id (100 on a selected row), and paint() draws it only if a picture is stored for it.
  if (id == 0 && !hovered) return -1;
  return selected ? id + kSelectedOffset : id;
}

void KLStyledItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QRect area = badgeRect(option.rect, index);
  const int id = badgeIdToDraw(option.rect, index, pointerIn(option.widget), (option.state & QStyle::State_Selected) != 0);
  // The text stops before the badge's place whether or not a badge shows, so hovering
  // never moves it.
  if (!area.isEmpty()) opt.rect.setRight(area.left() - 2);
  // The base class fills in its own copy of the option again, but that leaves the rectangle alone,
  // so the narrowed text room survives.
  QStyledItemDelegate::paint(painter, opt, index);
  if (id >= 0 && mBadges.contains(id)) painter->drawPixmap(area, mBadges.value(id));
}

bool KLStyledItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The test uses the badge's area, not its picture, so a row whose normal badge id is 0 can
    // still be pressed there.
    if (mouse->button() == Qt::LeftButton && badgeRect(option.rect, index).contains(mouse->pos())) {
      emit badgeItemClicked(index, mouse->pos());
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool KLStyledItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
  if (event == nullptr || view == nullptr || !index.isValid()) return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QRect area = badgeRect(option.rect, index);
  if (!area.isEmpty() && area.contains(event->pos())) {
    QToolTip::showText(event->globalPos(), index.data(kBadgeToolTipRole).toString(), view);
    return true;
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  QRect textRoom = option.rect;
  if (!area.isEmpty()) textRoom.setRight(area.left() - 2);
  // An estimate of the room the icon and its margins take. In a 200 wide row with a 20 wide badge,
  // 179 are left of the badge; a 16 wide icon takes 24 of them, so a text wider than 155 gets the
  // tool tip.
  const int iconRoom = option.decorationSize.width() + 8;
  if (option.fontMetrics.horizontalAdvance(text) > textRoom.width() - iconRoom) {
    QToolTip::showText(event->globalPos(), text, view);
    return true;
  }
  // Removes a tip still showing from another row. A valid row never reaches the base class here,
  // so Qt::ToolTipRole is not consulted.
  QToolTip::hideText();
  return true;
}

/*
 * Paints the rows of the folders tree and handles presses and tooltips on their badges. paint
 * chooses by node type: the drop row is a picture of a real widget from DrawWidgetHelper, headers
 * are drawn here, and other rows go through paintRow to the base delegate. Presses and tooltips
 * share calcCatalogBadgeRect as their hit area. loadBadgeImages has to run before badges can
 * appear. The proxy style at the end leaves out the row panel and widens the drop frame of the
 * drop row.
 */
#include "BRFoldersViewDelegate.h"

#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelNode.h"
#include "KLSourcesModel.h"

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QTreeView>

namespace {

// One integer carries both the node type, taken out with getNodeType, and the kInfo flags, tested
// with a bit mask. Comparing the raw value with a node type would fail as soon as a flag is set.
int nodeInfo(const QModelIndex& index) { return index.data(BRFoldersPaneModel::kNodeTypeRole).toInt(); }

QPixmap tinted(const QPixmap& source, const QColor& color) {
  QPixmap result(source.size());
  result.setDevicePixelRatio(source.devicePixelRatio());
  result.fill(Qt::transparent);
  QPainter painter(&result);
  painter.drawPixmap(0, 0, source);
  // SourceIn keeps the alpha of what is already painted and replaces its colour, so the shape and
  // its soft edges survive. The fill rectangle is in device pixels and the painter works in
  // logical ones, so at ratio 2 it is larger than needed and is clipped.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(result.rect(), color);
  return result;
}

}  // namespace

// ---- Widget drawer -----------------------------------------------------------------------------------

DrawWidgetHelper::DrawWidgetHelper(QWidget* widget)
    : mWidget(widget), mWidgetSize(widget != nullptr ? widget->size() : QSize()) {}

void DrawWidgetHelper::drawWidget(QPainter* painter, const QRect& rect) {
  if (painter == nullptr || mWidget.isNull()) return;
  // The widget is rendered again when the row rectangle changes or there is no picture yet;
  // otherwise the kept pixmap is drawn.
  if (rect != mRect || mPixmap.isNull()) {
    const qreal ratio = ZRWidgetsGetDevicePixelRatio(mWidget);
    // The picture runs from x 0 to the row's right edge, so it covers the indentation as well. A
    // row with left 20 and width 180 has right() 199, which gives 200 logical pixels, or 400
    // device pixels at ratio 2.
    QPixmap pixmap(QSize(rect.right() + 1, rect.height()) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    mWidget->setGeometry(0, rect.top(), rect.right() + 1, rect.height());
    mRect = rect;
    mWidget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    mPixmap = pixmap;
    ++mRenders;
  }
  painter->drawPixmap(QRect(0, rect.top(), rect.right() + 1, rect.height()), mPixmap);
}

QSize DrawWidgetHelper::sizeOfWidget() const {
  const int width = !mRect.isEmpty() ? mRect.width() : (mWidget.isNull() ? 0 : mWidget->width());
  // The height is the one stored at construction. The widget's live height will not do, because
  // drawWidget sets it from the row, and the row height would then depend on itself.
  return QSize(width, mWidgetSize.height());
}

// ---- Delegate ------------------------------------------------------------------------------------------

BRFoldersViewDelegate::BRFoldersViewDelegate(QTreeView* view, IBRFoldersSynchedMultiSelect* synched,
                                             QWidget* dropRowWidget, QObject* parent)
    : QStyledItemDelegate(parent),
      mCatalogingImage(ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Browse/BrowseCatalogingInProgress.png"))),
      mView(view),
      mSynched(synched),
      mWidgetDrawer(dropRowWidget) {}

void BRFoldersViewDelegate::loadBadgeImages() {
  // The position in this list is the badge number that kBadgeRole refers to, so the order must not
  // change. The spinner images take 6 to 13 and the progress images 14 to 21.
  QStringList names = {QStringLiteral("Publish"), QStringLiteral("Publish"), QStringLiteral("Publish"),
                       QStringLiteral("Unpublish"), QStringLiteral("BrowsePause"), QStringLiteral("BrowseMissing")};
  for (int i = 0; i < 8; ++i) names.append(QStringLiteral("BrowseSpinner_%1").arg(i));
  for (int i = 0; i < 8; ++i) names.append(QStringLiteral("CatalogingProgress_%1").arg(i));
  for (int n = 0; n < names.size(); ++n) {
    const QPixmap image = ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Browse/%1.png").arg(names.at(n)));
    mBadges.insert(n, tinted(image, ZRTheme::ACCENT_COLOR.color()));
    // The same badge in the background colour is stored 100 higher: CatalogingProgress_0 is 14 in
    // the accent colour and 114 in this one.
    mBadges.insert(n + 100, tinted(image, ZRTheme::BACKGROUND_COLOR.color()));
  }
}

void BRFoldersViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int type = KLSourcesTypes::getNodeType(static_cast<uint32_t>(nodeInfo(index)));
  if (type == kBRFoldersNodeDropTarget) {
    // The painted row is a picture; the text and layout come from the widget handed to the
    // constructor.
    mWidgetDrawer.drawWidget(painter, option.rect);
    return;
  }
  if (type == kBRFoldersNodeHeader) {
    // Font and pen are changed below, and the view uses the same painter for the rows that follow,
    // so its state is saved and restored.
    painter->save();
    painter->fillRect(QRect(0, option.rect.top(), option.rect.right() + 1, option.rect.height()),
                      ZRTheme::HEADER_BACKGROUND_COLOR.color());
    painter->setFont(MavrelFont::kOswaldFont);
    painter->setPen(ZRTheme::TEXT_COLOR.color());
    painter->drawText(QRect(0, option.rect.top(), option.rect.right() + 1, option.rect.height()), Qt::AlignCenter,
                      index.data(Qt::DisplayRole).toString().toUpper());
    painter->restore();
    return;
  }
  // The band starts at x 0 and not at the row's own left edge, so it also fills the indentation.
  // It is painted before paintRow, which draws the content over it.
  if (mSynched != nullptr && mSynched->isSynchSelected(index))
    painter->fillRect(QRect(0, option.rect.top(), option.rect.right() + 1, option.rect.height()),
                      ZRTheme::DISABLED_HEADER_BACKGROUND_COLOR.color());
  paintRow(painter, option, index);
}

void BRFoldersViewDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QColor text = (nodeInfo(index) & BRFoldersPaneModel::kInfoMissing) ? ZRTheme::DISABLED_TEXT_COLOR.color()
                                                                            : ZRTheme::TEXT_COLOR.color();
  // The style picks the group by the state of the window and widget, and HighlightedText for a
  // selected row. Setting all of these keeps the text colour the same in every state, including
  // the dimmed colour of a missing folder.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    opt.palette.setColor(group, QPalette::Text, text);
    opt.palette.setColor(group, QPalette::HighlightedText, text);
  }
  const int badgeNumber = index.data(BRFoldersPaneModel::kBadgeRole).toInt();
  // Number 0 means no badge. A number that was not loaded yields a null pixmap, and the text then
  // keeps the full width of the row.
  const QPixmap badgeImage = badgeNumber > 0 ? mBadges.value(badgeNumber) : QPixmap();
  QRect badgeRect;
  if (!badgeImage.isNull()) {
    const QSize logical = badgeImage.size() / badgeImage.devicePixelRatio();
    // A 32 by 32 image at ratio 2 is 16 by 16 logical. In a row with right 199, top 10 and height
    // 24 it lands at x 183, y 14, and the text ends at 181.
    badgeRect = QRect(opt.rect.right() - logical.width(), opt.rect.top() + (opt.rect.height() - logical.height()) / 2,
                      logical.width(), logical.height());
    opt.rect.setRight(badgeRect.left() - 2);  // the text stops before the badge
  }
  // The base paint runs initStyleOption again on its own copy. The rectangle and the palette
  // colours set here carry over, but a change to `opt.text` would be overwritten.
  QStyledItemDelegate::paint(painter, opt, index);
  if (!badgeImage.isNull()) painter->drawPixmap(badgeRect, badgeImage);
}

QSize BRFoldersViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // A hidden view gets an invalid size, which spares measuring rows nobody sees. helpEvent calls
  // this method too and relies on the view being visible for a real width.
  if (mView == nullptr || !mView->isVisible()) return QSize(-1, -1);
  QSize hint = QStyledItemDelegate::sizeHint(option, index);
  if (KLSourcesTypes::getNodeType(static_cast<uint32_t>(nodeInfo(index))) == kBRFoldersNodeDropTarget) hint.setHeight(mWidgetDrawer.sizeOfWidget().height());
  return hint;
}

QRect BRFoldersViewDelegate::calcCatalogBadgeRect(const QRect& rowRect) const {
  // Falls back to 1 so that the division below cannot be by zero.
  const qreal ratio = mCatalogingImage.devicePixelRatio() > 0 ? mCatalogingImage.devicePixelRatio() : 1.0;
  const QSize logical = mCatalogingImage.size() / ratio;
  // The + 1 makes the right edges meet: with a row ending at 199 and a 16 pixel image the left is
  // 184 and the last column 199. The size comes from the cataloguing image, whatever badge the row
  // shows.
  return QRect(rowRect.right() - logical.width() + 1, rowRect.top() + 2, logical.width(), logical.height());
}

bool BRFoldersViewDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  if (event != nullptr && event->type() == QEvent::MouseButtonPress && index.isValid()) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // Only a catalogued folder that is not being catalogued shows its publish badge there.
    if (press->button() == Qt::LeftButton && index.data(BRFoldersPaneModel::kDrawHoverRole).toBool() &&
        calcCatalogBadgeRect(option.rect).contains(press->pos())) {
      emit badgeItemClicked(index, press->pos());
      // Returning true marks the press as handled, so the base delegate does not treat it as well.
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool BRFoldersViewDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (event == nullptr || event->type() != QEvent::ToolTip || !index.isValid() || view == nullptr)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QRect visual = view->visualRect(index);
  // The width the row would like is compared further down with the width it has, to find out
  // whether its text is cut off.
  const QSize hint = sizeHint(option, index);
  const QString text = index.data(Qt::DisplayRole).toString();
  const QString tip = index.data(Qt::ToolTipRole).toString();
  const int info = nodeInfo(index);
  const bool cataloguing = (info & BRFoldersPaneModel::kInfoBeingCataloged) ||
                           index.data(BRFoldersPaneModel::kBeingCatalogedRole).toBool();
  BR_FOLDERS_TRACE(1, QStringLiteral("%1-%2 %3").arg(hint.width()).arg(visual.width()).arg(text));
  const int type = KLSourcesTypes::getNodeType(static_cast<uint32_t>(info));
  if (type == kBRFoldersNodeFavorite || type == kBRFoldersNodeFolder) {
    // The badge comes before the rules for the row as a whole. Its tip appears while the folder is
    // being catalogued or published, even if the row's text fits.
    if (calcCatalogBadgeRect(visual).contains(event->pos()) &&
        (cataloguing || (info & BRFoldersPaneModel::kInfoPublishing))) {
      QToolTip::showText(event->globalPos(), tip, view, visual);
      return true;
    }
  }
  // These types leave their tip to the base class whether or not the text fits. A plain folder
  // goes on to the width test.
  if (type == kBRFoldersNodeFavorite || type == kBRFoldersNodeDropTarget || type == kBRFoldersNodeCloudService)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  // A name that needs 180 pixels in a row of 150 gets its tip; one that needs 120 does not, and a
  // tip still open from another row is hidden.
  if (hint.width() <= visual.width() || tip.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---- Style -------------------------------------------------------------------------------------------------

OverrideDropFrameStyle::OverrideDropFrameStyle(QStyle* style, QTreeView* view) : QProxyStyle(style), mView(view) {}

void OverrideDropFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                           const QWidget* widget) const {
  // The row panel is not drawn at all, which leaves row backgrounds to the tree view and the
  // delegate.
  if (element == PE_PanelItemViewRow) return;
  if (element == PE_IndicatorItemViewItemDrop && option != nullptr && mView != nullptr) {
    const QModelIndex index = mView->indexAt(option->rect.topLeft());
    if (index.isValid() && KLSourcesTypes::getNodeType(static_cast<uint32_t>(nodeInfo(index))) == kBRFoldersNodeDropTarget) {
      // The option is const, so a copy is changed. setLeft moves the left edge alone, which
      // stretches the frame over the indentation to match the drop row's picture, also drawn from
      // x 0.
      QStyleOption moved(*option);
      moved.rect.setLeft(0);
      QProxyStyle::drawPrimitive(element, &moved, painter, widget);
      return;
    }
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

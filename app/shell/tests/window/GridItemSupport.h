// A thumbnail of the browse grid as a user meets it: the cell captioned with a file's
// name, the places on it a user clicks (its stars, like and dislike flags, colour-label
// dot and rotate buttons, all drawn over the picture), and what the cell shows (the
// badges it draws, the picture's drawn shape on the screen).
#pragma once

#include "BrowseGridSupport.h"
#include "PhotoViewSupport.h"
#include "WindowTest.h"

#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>

#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest/QTest>

namespace wintest {

// The cell captioned `name`, scrolled into view; null while the grid does not show it.
inline BrowserItem* gridItemInView(const QString& name) {
  BRGridView* view = gridView();
  if (view == nullptr || view->scene() == nullptr) return nullptr;
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* cell = dynamic_cast<BrowserItem*>(item);
    if (cell == nullptr || cell->text() != name || !cell->isVisible()) continue;
    view->ensureVisible(cell);
    return cell;
  }
  return nullptr;
}

// The middle of `part` (in the cell's coordinates) in the grid viewport's coordinates.
inline QPoint onCell(BrowserItem* cell, const QRectF& part) {
  return gridView()->mapFromScene(cell->mapToScene(part.center()));
}

// Moves the mouse over the cell (its badges show while the pointer is on it), then
// clicks the part of it; `beforeClick` runs just before the click (a popup's answer).
inline bool clickOnCell(const QString& name, const std::function<QRectF(BrowserItem*)>& part,
                        const std::function<void()>& beforeClick = {}) {
  BrowserItem* cell = nullptr;
  if (!waitUntil([&] { return (cell = gridItemInView(name)) != nullptr && !part(cell).isEmpty(); }, 10000)) {
    // The rotate buttons show only while the pointer is over the cell.
    if (cell == nullptr) return false;
    QTest::mouseMove(gridView()->viewport(), onCell(cell, cell->rect()));
    if (!waitUntil([&] { return (cell = gridItemInView(name)) != nullptr && !part(cell).isEmpty(); }, 5000)) return false;
  }
  const QPoint at = onCell(cell, part(cell));
  QTest::mouseMove(gridView()->viewport(), at);
  settle(100);
  if (beforeClick) beforeClick();
  click(gridView()->viewport(), at);
  return true;
}

// The cell's picture as drawn on the screen: the part of its picture box that differs from
// the grid's background (read in the cell's margin, outside the box). The pointer should
// not rest on the cell, whose hover shade covers that margin.
inline QRect drawnThumbnail(const QString& name) {
  BrowserItem* cell = gridItemInView(name);
  if (cell == nullptr || cell->pixmapPart() == nullptr) return QRect();
  const QImage screen = screenOf(gridView()->viewport());
  const QRect box = gridView()->mapFromScene(cell->pixmapPart()->sceneBoundingRect()).boundingRect() & screen.rect();
  const QPoint margin = gridView()->mapFromScene(cell->mapToScene(QPointF(1, 1)));
  if (box.isEmpty() || !screen.rect().contains(margin)) return QRect();
  return drawnPicture(screen.copy(box), screen.pixel(margin));
}

// Answers the menu the next click opens (a popup runs its own loop inside that click) by
// choosing its entry `text`; `chosen` says whether it did. Call it right before the click.
inline void chooseFromNextMenu(const QString& text, bool* chosen) {
  QTimer::singleShot(0, [text, chosen] {
    QMenu* shown = openMenu();
    *chosen = chooseFromMenu(shown, text);
  });
}

// Drags the toolbar's size slider to its right end, the biggest thumbnails (the fewest
// columns), as a user makes room for a thumbnail's badges; false without the slider.
inline bool biggestThumbnails() {
  QSlider* slider = find<QSlider>([](QSlider* s) { return s->isVisible() && s->orientation() == Qt::Horizontal; });
  if (slider == nullptr) return false;
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = option.sliderValue = slider->value();
  option.upsideDown = slider->invertedAppearance();
  const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  drag(slider, handle.center(), QPoint(slider->width() - 1, handle.center().y()));
  settle(500);
  return true;
}

// The toolbar's item-count text ("9 Items", "3 Selected - 9 Total"); empty when none shows.
inline QString itemCountText() {
  static const QRegularExpression count(QStringLiteral("^\\d+ (Items?|Selected - \\d+ Total)$"));
  for (QWidget* widget : allWidgets()) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (label != nullptr && label->isVisible() && count.match(label->text()).hasMatch()) return label->text();
  }
  return QString();
}

// The names of the cells the grid shows selected, sorted.
inline QStringList selectedCells() {
  QStringList names;
  for (QGraphicsItem* item : gridView()->scene()->items())
    if (auto* cell = dynamic_cast<BrowserItem*>(item))
      if (cell->isVisible() && cell->selectionState() != kZRSelectionStateNotSelected) names << cell->text();
  names.sort();
  return names;
}

// The names of the cells the grid shows, in the grid's order (row by row).
inline QStringList shownCells() {
  QList<QPair<QPointF, QString>> cells;
  for (QGraphicsItem* item : gridView()->scene()->items())
    if (auto* cell = dynamic_cast<BrowserItem*>(item))
      if (cell->isVisible() && !cell->text().isEmpty()) cells.append({cell->scenePos(), cell->text()});
  std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
    return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
  });
  QStringList names;
  for (const auto& cell : cells) names << cell.second;
  return names;
}

}  // namespace wintest

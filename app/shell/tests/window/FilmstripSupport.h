// Finding the cells of the browse grid and of the filmstrip by the photo's file name, so a
// window test can click them where a user does, and the editing module's Exposure field.
#pragma once

#include "WindowTest.h"

#include "KLFilmstripView.h"
#include "ZRCoreStackPaneColorTone.h"

#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGraphicsView.h>

#include <QGraphicsScene>
#include <QLineEdit>
#include <QListWidget>

namespace wintest {

// A cell on screen: the widget to click and the point inside it.
struct Cell {
  QWidget* widget = nullptr;
  QPoint at;
  bool found() const { return widget != nullptr; }
};

// The browse grid's cell of the photo whose file name is `name`, when it is laid out in
// the visible part of the grid.
inline Cell photoCell(const QString& name) {
  for (auto* view : QWidgetList(allWidgets())) {
    auto* graphics = dynamic_cast<MavrelGraphicsView*>(view);
    if (graphics == nullptr || !graphics->isVisible() || graphics->scene() == nullptr) continue;
    for (QGraphicsItem* item : graphics->scene()->items()) {
      auto* cell = dynamic_cast<BrowserItem*>(item->toGraphicsObject());
      if (cell == nullptr || !cell->isVisible() || cell->controller() == nullptr) continue;
      if (cell->controller()->getObjectPathByKey(cell->getCacheKey()).filename() != name) continue;
      const QPoint at = graphics->mapFromScene(cell->sceneBoundingRect().center());
      if (!graphics->viewport()->rect().contains(at)) continue;
      return Cell{graphics->viewport(), at};
    }
  }
  return {};
}

// The filmstrip's row of thumbnails, when it shows.
inline KLFilmstripView* filmstrip() {
  return find<KLFilmstripView>([](KLFilmstripView* view) { return view->isVisible(); });
}

// The filmstrip's cell of the photo named `name` (scrolled into view).
inline Cell filmstripCell(const QString& name) {
  KLFilmstripView* strip = filmstrip();
  if (strip == nullptr) return {};
  for (int row = 0; row < strip->count(); ++row) {
    if (strip->item(row)->text() != name) continue;
    strip->scrollToItem(strip->item(row));
    return Cell{strip->viewport(), strip->visualItemRect(strip->item(row)).center()};
  }
  return {};
}

// The Exposure field of the Tone & Color pane of Develop, when it shows.
inline QLineEdit* exposureField() {
  auto* pane = find<ZRCoreStackPaneColorTone>([](ZRCoreStackPaneColorTone* p) { return p->isVisible(); });
  if (pane == nullptr || pane->ui() == nullptr || pane->ui()->exposureSlider == nullptr) return nullptr;
  return pane->ui()->exposureSlider->lineEdit();
}

}  // namespace wintest

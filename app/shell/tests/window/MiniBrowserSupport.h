// The Layers module's mini browser as a user finds a photo in it: the browser that shows,
// and its cell captioned with the photo's file name, scrolled into view.
#pragma once

#include "WindowTest.h"

#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserController.h>  // BrowserItem.h needs it whole
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/MavrelLayersBrowser.h>

#include <QGraphicsScene>

namespace wintest {

// The mini browser that shows, or null.
inline MavrelLayersBrowser* miniBrowser() {
  return find<MavrelLayersBrowser>([](MavrelLayersBrowser* b) { return b->isVisible(); });
}

// The mini browser's cell captioned `caption`, scrolled into view; null while it shows none.
inline BrowserItem* miniBrowserCell(const QString& caption) {
  MavrelLayersBrowser* browser = miniBrowser();
  if (browser == nullptr || browser->view() == nullptr || browser->view()->scene() == nullptr) return nullptr;
  for (QGraphicsItem* item : browser->view()->scene()->items()) {
    auto* cell = dynamic_cast<BrowserItem*>(item);
    if (cell == nullptr || cell->text() != caption || !cell->isVisible()) continue;
    browser->view()->ensureVisible(cell);
    return cell;
  }
  return nullptr;
}

}  // namespace wintest

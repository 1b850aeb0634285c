// The Effects module's filter panes as a user reaches them: the round add button of the
// overall settings opens the list of filters, a click on a name adds that filter and shows
// its pane; a combo's entry is chosen from its open list. Also what the editing view shows
// of the photo, measured off the screen.
#pragma once

#include "PhotoViewSupport.h"
#include "WindowTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest/QTest>

#include <cmath>

namespace wintest {

// The visible widget named `name` inside the main window (the panes' widgets share names
// with hidden ones of other modules).
inline QWidget* shownNamed(const QString& name, QWidget* within = nullptr) {
  return find<QWidget>([&](QWidget* widget) {
    if (!widget->isVisible() || widget->objectName() != name) return false;
    return within == nullptr || within->isAncestorOf(widget);
  });
}

// Adds the filter `name` with the add button and a click on its name in the list; true
// once the filter's pane (whose class is `paneClass`) shows.
inline QWidget* addEffectsFilter(const QString& name, const char* paneClass) {
  QWidget* add = shownNamed(QStringLiteral("addButton"));
  if (add == nullptr) return nullptr;
  click(add);
  QAbstractItemView* list = nullptr;
  QModelIndex cell;
  waitUntil(
      [&] {
        list = qobject_cast<QAbstractItemView*>(shownNamed(QStringLiteral("filtersTableView")));
        if (list == nullptr || list->model() == nullptr) return false;
        for (int r = 0; r < list->model()->rowCount(); ++r)
          for (int c = 0; c < list->model()->columnCount(); ++c)
            if (list->model()->index(r, c).data().toString() == name) cell = list->model()->index(r, c);
        return cell.isValid();
      },
      10000);
  if (!cell.isValid()) return nullptr;
  list->scrollTo(cell);
  click(list->viewport(), list->visualRect(cell).center());
  QWidget* pane = nullptr;
  waitUntil([&] { return (pane = find<QWidget>([&](QWidget* w) { return w->isVisible() && w->inherits(paneClass); })) != nullptr; },
            10000);
  return pane;
}

// The entries of a combo, as its list shows them.
inline QStringList comboEntries(QComboBox* combo) {
  QStringList entries;
  for (int i = 0; combo != nullptr && i < combo->count(); ++i) entries.append(combo->itemText(i));
  return entries;
}

// Opens the combo with a click and chooses its entry `text` in the open list with the keys.
inline bool chooseFromCombo(QComboBox* combo, const QString& text) {
  if (combo == nullptr) return false;
  const int index = combo->findText(text);
  if (index < 0) return false;
  click(combo);
  QAbstractItemView* list = combo->view();
  if (!waitUntil([list] { return list->isVisible(); }, 5000)) return false;
  // The open list takes the keys: to its first entry, down to the one wanted, and Return.
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  return waitUntil([combo, index] { return !combo->view()->isVisible() && combo->currentIndex() == index; }, 5000);
}

// The standard deviation of the luminance of `image` in `area`: near 0 over a flat photo,
// larger where a texture lays its structure.
inline double luminanceSpread(const QImage& image, QRect area) {
  area &= image.rect();
  double sum = 0, squares = 0;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const double l = qGray(image.pixel(x, y));
      sum += l;
      squares += l * l;
      ++count;
    }
  if (count == 0) return 0;
  const double mean = sum / count;
  return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

}  // namespace wintest

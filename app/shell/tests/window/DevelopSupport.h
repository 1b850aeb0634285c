// What the develop and effects window tests share: the Trip folder shown in Browse, its
// cells found by caption and clicked, a photo taken into Develop or Effects through its
// module button, the editing view and the picture it draws, the panes' controls found by
// their names and labels, the add-filter list, and the photo files a case adds to the
// folder. Everything here gives input as a user does or reads what the screen shows.
#pragma once

#include "WindowTest.h"

#include "TripFixture.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QSlider>
#include <QTableView>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace devtest {

inline QString tripFolder() { return wintest::homePath(QStringLiteral("Pictures/Trip")); }
inline QString tripPath(const QString& name) { return tripFolder() + QLatin1Char('/') + name; }

// The raw engine's camera files for the DNG's camera, in the user's data folder, one of
// the places the program reads them from at start: the DNG opens whatever camera files
// the build itself ships.
inline bool provideCameraFiles() {
  const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
  return QDir().mkpath(folder) && lumextest::WriteCameraFiles(folder.toStdString(), "Acme Snapper 5", "");
}

// The Trip folder made, and the program told to browse it: named on the command line
// (launch(tripArguments())), and given to a first start's folder question if one comes.
inline bool prepareTrip() {
  if (!triptest::MakeTrip(wintest::homePath(QStringLiteral("Pictures")))) return false;
  if (!provideCameraFiles()) return false;
  wintest::chooseFolder(tripFolder());
  return true;
}

inline QStringList tripArguments() { return {tripFolder()}; }

// A JPEG of `size` in the Trip folder: a smooth gradient crossed by one-pixel black lines
// every `lineStep` pixels (none for 0), so that how it is drawn can be measured.
inline bool writeJpeg(const QString& name, QSize size, int lineStep = 0, int quality = 95) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const bool mark = lineStep > 0 && (x % lineStep == 0 || y % lineStep == 0);
      line[x] = mark ? qRgb(0, 0, 0) : qRgb(60 + 140 * x / size.width(), 80 + 120 * y / size.height(), 120);
    }
  }
  return image.save(tripPath(name), "JPEG", quality);
}

// The welcome window of a first start, closed with its own Close button.
inline void closeWelcome() {
  wintest::waitUntil(
      [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (!top->isVisible() || top == QApplication::activeModalWidget() || qobject_cast<QMainWindow*>(top)) continue;
          if (QAbstractButton* close = wintest::button(QStringLiteral("Close"), top)) {
            wintest::click(close);
            return true;
          }
        }
        return false;
      },
      3000);
  wintest::settle(100);
}

// ---- The grid -------------------------------------------------------------------------------

// A cell of the grid and the view that shows it.
struct Cell {
  QGraphicsView* view = nullptr;
  BrowserItem* item = nullptr;
  explicit operator bool() const { return view != nullptr && item != nullptr; }
  // The cell's rectangle and centre in the view's viewport.
  QRect rect() const { return view->mapFromScene(item->sceneBoundingRect()).boundingRect(); }
  QPoint centre() const { return rect().center(); }
};

inline QList<Cell> cells() {
  QList<Cell> out;
  wintest::find<QGraphicsView>([&](QGraphicsView* view) {
    if (view->scene() == nullptr) return false;
    for (QGraphicsItem* graphics : view->scene()->items())
      if (auto* item = qobject_cast<BrowserItem*>(graphics->toGraphicsObject()))
        if (item->isVisible() && view->viewport()->rect().intersects(view->mapFromScene(item->sceneBoundingRect()).boundingRect()))
          out.append(Cell{view, item});
    return false;
  });
  return out;
}

inline Cell findCell(const QString& caption) {
  for (const Cell& cell : cells())
    if (cell.item->text() == caption) return cell;
  return {};
}

inline QStringList cellCaptions() {
  QStringList out;
  for (const Cell& cell : cells()) out.append(cell.item->text());
  return out;
}

inline Cell waitForCell(const QString& caption, int milliseconds = 30000) {
  Cell cell;
  if (!wintest::waitUntil([&] { return bool(cell = findCell(caption)); }, milliseconds))
    ADD_FAILURE() << "no cell \"" << caption.toStdString() << "\" among: " << cellCaptions().join(QStringLiteral(", ")).toStdString();
  return cell;
}

// A click on a cell, as the user selects a photo (Control adds it to the selection).
inline bool clickCell(const QString& caption, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Cell cell = waitForCell(caption);
  if (!cell) return false;
  wintest::click(cell.view->viewport(), cell.centre(), Qt::LeftButton, modifiers);
  wintest::settle(200);
  return true;
}

// What the screen shows of a cell.
inline QImage screenOfCell(const Cell& cell) {
  const QImage viewport = wintest::screenOf(cell.view->viewport());
  // The picture alone: the cell's frame and caption around it change with the selection.
  QGraphicsItem* picture = cell.item->pixmapPart() != nullptr ? static_cast<QGraphicsItem*>(cell.item->pixmapPart()) : cell.item;
  return viewport.copy(cell.view->mapFromScene(picture->sceneBoundingRect()).boundingRect());
}

// ---- Modules, the editing view ------------------------------------------------------------------

inline MavrelModuleButton* moduleButton(const QString& name) {
  return wintest::find<MavrelModuleButton>([&](MavrelModuleButton* button) {
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text.compare(name, Qt::CaseInsensitive) == 0;
  });
}

// The editing module's core view: the largest one shown.
inline ZRCoreView* editingView() {
  ZRCoreView* best = nullptr;
  wintest::find<ZRCoreView>([&](ZRCoreView* view) {
    if (best == nullptr || view->width() * view->height() > best->width() * best->height()) best = view;
    return false;
  });
  return best;
}

// The part of an image that differs from the colour of its top-left corner (the view's
// background): the photo's rectangle as drawn. Empty when everything is background.
inline QRect drawnPictureRect(const QImage& shown, int tolerance = 6) {
  if (shown.isNull()) return {};
  const QRgb background = shown.pixel(1, 1);
  const auto differs = [&](QRgb p) {
    return std::abs(qRed(p) - qRed(background)) > tolerance || std::abs(qGreen(p) - qGreen(background)) > tolerance ||
           std::abs(qBlue(p) - qBlue(background)) > tolerance;
  };
  int left = shown.width(), top = shown.height(), right = -1, bottom = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (differs(shown.pixel(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The picture of the editing view once it shows one (a part that is not background) and
// the window has settled: the picture stands where it stood a moment before. While the
// panels of a module that has just started still take their widths, the view's first
// frames can hold a strip of what was there before.
inline QImage waitForPicture(int milliseconds = 30000) {
  QImage shown;
  QRect before;
  wintest::waitUntil(
      [&] {
        ZRCoreView* view = editingView();
        if (view == nullptr) return false;
        shown = wintest::screenOf(view);
        const QRect drawn = drawnPictureRect(shown);
        const bool settled = !drawn.isEmpty() && drawn == before;
        before = drawn;
        if (!settled) wintest::settle(200);
        return settled;
      },
      milliseconds);
  return shown;
}

// Waits until the editing view's mean luminance over `area` meets the condition, and
// answers the last mean measured.
inline double waitForMean(QRect area, const std::function<bool(double)>& condition, int milliseconds = 20000) {
  double mean = -1;
  wintest::waitUntil(
      [&] {
        mean = wintest::meanLuminance(wintest::screenOf(editingView()), area);
        return condition(mean);
      },
      milliseconds);
  return mean;
}

// The control found by its object name, and the parts of a slider-edit control (the pane's
// "exposureSlider").
inline QWidget* control(const QString& name) { return wintest::named(name); }
inline QLineEdit* editOf(const QString& name) {
  QWidget* widget = control(name);
  return widget != nullptr ? widget->findChild<QLineEdit*>() : nullptr;
}
inline QSlider* sliderOf(const QString& name) {
  QWidget* widget = control(name);
  return widget != nullptr ? widget->findChild<QSlider*>() : nullptr;
}

// Selects the photo in the grid and presses the module's button; true once the module's
// panes show (the Tone & Color pane's Exposure for Develop, the add button for Effects).
inline bool openIn(const QString& module, const QString& photo) {
  if (!clickCell(photo)) return false;
  MavrelModuleButton* button = moduleButton(module);
  if (button == nullptr) {
    ADD_FAILURE() << "no module button " << module.toStdString();
    return false;
  }
  wintest::click(button);
  const QString shown = module.compare(QStringLiteral("Develop"), Qt::CaseInsensitive) == 0 ? QStringLiteral("exposureSlider")
                                                                                             : QStringLiteral("addButton");
  return wintest::waitUntil([&] { return control(shown) != nullptr && button->isChecked(); }, 30000);
}

// ---- Menus ------------------------------------------------------------------------------------

// The text of the first entry of the menu bar's menu `title` that starts with `startsWith`,
// as the menu shows it when it opens (it is closed again with Escape); empty when none.
inline QString menuEntryText(const QString& title, const QString& startsWith) {
  if (!wintest::menu({title})) return {};
  QMenu* open = wintest::openMenu();
  // The text as shown: "&&" is one ampersand, a single "&" marks a mnemonic.
  const auto shown = [](QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
  };
  QString found;
  if (open != nullptr)
    for (QAction* action : open->actions())
      if (!action->isSeparator() && found.isEmpty() && shown(action->text()).startsWith(startsWith))
        found = shown(action->text());
  if (open != nullptr) {
    QTest::keyClick(open, Qt::Key_Escape);
    wintest::waitUntil([open] { return !open->isVisible(); }, 5000);
  }
  return found;
}

// Settings > Paste Settings, its dialog answered with Paste (`look` is called with the
// dialog open, for a screenshot); true when the menu entry was there to choose.
inline bool pasteSettings(const std::function<void()>& look = {}) {
  wintest::whenModal([look](QWidget* modal) {
    QAbstractButton* paste = wintest::button(QStringLiteral("Paste"), modal);
    if (paste == nullptr) return false;
    if (look) look();
    wintest::click(paste);
    return true;
  });
  return wintest::menu({QStringLiteral("Settings"), QStringLiteral("Paste Settings")});
}

// ---- The add-filter list ------------------------------------------------------------------------

inline QTableView* addFilterList() {
  return wintest::find<QTableView>([](QTableView* view) {
    return QString::fromLatin1(view->metaObject()->className()) == QLatin1String("ZRCoreStackFiltersTableView") &&
           view->model() != nullptr && view->model()->rowCount() > 0;
  });
}

// Opens the add-filter list with the add button and presses the filter's name in it.
inline bool addFilter(const QString& name) {
  QWidget* add = wintest::named(QStringLiteral("addButton"));
  if (add == nullptr) return false;
  if (addFilterList() == nullptr) wintest::click(add);
  QTableView* list = nullptr;
  if (!wintest::waitUntil([&] { return (list = addFilterList()) != nullptr; }, 5000)) return false;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      const QModelIndex index = list->model()->index(row, column);
      if (index.data().toString() != name) continue;
      list->scrollTo(index);
      wintest::click(list->viewport(), list->visualRect(index).center());
      wintest::settle(300);
      return true;
    }
  ADD_FAILURE() << "no filter " << name.toStdString() << " in the add-filter list";
  return false;
}

// The pointer comes to rest on a style button (which previews the style), then clicks it;
// a pane that stands below others is scrolled to first, as a user scrolls.
inline void chooseStyle(MavrelToolButtonItem* button) {
  for (QWidget* parent = button->parentWidget(); parent; parent = parent->parentWidget())
    if (auto* scroll = qobject_cast<QScrollArea*>(parent)) scroll->ensureWidgetVisible(button);
  wintest::settle(300);
  QTest::mouseMove(button, button->rect().center());
  wintest::settle(300);
  wintest::click(button);
  wintest::settle(300);
}

// The brightest grey level of what the screen shows of a widget (its text, on a label).
inline int brightestOf(QWidget* widget) {
  const QImage shown = wintest::screenOf(widget);
  int brightest = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) brightest = std::max(brightest, qGray(shown.pixel(x, y)));
  return brightest;
}

}  // namespace devtest

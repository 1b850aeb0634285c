// Browse as a user meets it in the window: small photos made with ImageMagick and tagged
// with exiv2, the grid's cells found by their captions (to click and double-click them),
// the welcome page closed, the panes' fields found by their object names, and what the
// catalogue holds of a photo read back to check what an edit wrote.
#pragma once

#include "WindowTest.h"

#include "BRController.h"
#include "BRFoldersPane.h"
#include "BRFoldersPaneCataloguer.h"
#include "BRFoldersPaneModel.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRPlugin.h"
#include "RunProgram.h"

#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QLineEdit>
#include <QtTest/QTest>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace wintest {

// A photo to make: a flat colour of the size, then each exiv2 "-M" command in turn
// ("set Xmp.dc.subject beta", "set Exif.Image.Model Snapper").
struct PhotoSpec {
  PhotoSpec(QString n, QString c = QStringLiteral("gray50"), QStringList t = {}, int w = 64, int h = 48)
      : name(std::move(n)), colour(std::move(c)), tags(std::move(t)), width(w), height(h) {}
  QString name;
  QString colour;
  QStringList tags;
  int width;
  int height;
};

inline bool makePhoto(const QString& folder, const PhotoSpec& spec) {
  if (!QDir().mkpath(folder)) return false;
  const std::string path = (folder + QLatin1Char('/') + spec.name).toStdString();
  const std::string size = QStringLiteral("%1x%2").arg(spec.width).arg(spec.height).toStdString();
  if (zrtest::RunProgram({"/usr/bin/convert", "-size", size, "xc:" + spec.colour.toStdString(), path}) != 0) return false;
  if (spec.tags.isEmpty()) return true;
  std::vector<std::string> exiv2{"/usr/bin/exiv2", "-q"};
  for (const QString& tag : spec.tags) {
    exiv2.push_back("-M");
    exiv2.push_back(tag.toStdString());
  }
  exiv2.push_back(path);
  return zrtest::RunProgram(exiv2) == 0;
}

inline bool makePhotos(const QString& folder, const QList<PhotoSpec>& specs) {
  for (const PhotoSpec& spec : specs)
    if (!makePhoto(folder, spec)) return false;
  return true;
}

// The browse module's controller, to read what the window shows and holds (never to drive
// it: a test drives through the widgets).
inline BRController* browse() { return BRPlugin::existingInstance() ? BRPlugin::existingInstance()->controller() : nullptr; }

// What the catalogue holds for the photo at `path`, read under its lock.
template <typename Read>
auto catalogueValue(const QString& path, Read read) -> decltype(read(std::declval<const ZRExploreMetadataProperties&>())) {
  using Value = decltype(read(std::declval<const ZRExploreMetadataProperties&>()));
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return Value();
  ZRExplorePhoto* photo = nullptr;
  if (service->readPhotoCopy(path, photo) != 0 || photo == nullptr) return Value();
  ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
  photo->Release();
  if (properties == nullptr) return Value();
  Value value;
  {
    ZRExploreMetadataLocker lock(properties);
    value = read(*properties);
  }
  properties->Release();
  return value;
}

inline QStringList catalogueKeywords(const QString& path) {
  QStringList keywords = catalogueValue(path, [](const ZRExploreMetadataProperties& p) { return p.keywords(); });
  keywords.sort();
  return keywords;
}

// The grid's view, when the grid shows.
inline BRGridView* browseGrid() { return find<BRGridView>(); }

// Whether the cell stands for an item of the grid's current listing (the scene keeps cells
// of earlier listings for reuse).
inline bool isListed(BrowserItem* cell) {
  BRController* controller = browse();
  return cell != nullptr && cell->isVisible() && controller != nullptr && controller->gridController() != nullptr &&
         controller->gridController()->gridKeysContains(cell->getCacheKey());
}

// The cell captioned `name`, while the grid lists it.
inline BrowserItem* gridItem(const QString& name) {
  BRGridView* view = browseGrid();
  if (view == nullptr || view->scene() == nullptr) return nullptr;
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* cell = dynamic_cast<BrowserItem*>(item);
    if (cell != nullptr && cell->text() == name && isListed(cell)) return cell;
  }
  return nullptr;
}

// The middle of the picture of the cell captioned `name` in the grid viewport's coordinates
// (scrolled into view first), or (-1, -1) while the grid does not show it.
inline QPoint gridCellAt(const QString& name) {
  BRGridView* view = browseGrid();
  BrowserItem* cell = gridItem(name);
  if (view == nullptr || cell == nullptr) return QPoint(-1, -1);
  // The caption and the badges below the picture take clicks of their own.
  QGraphicsItem* picture = cell->pixmapPart() != nullptr ? static_cast<QGraphicsItem*>(cell->pixmapPart()) : cell;
  view->ensureVisible(picture);
  const QPoint at = view->mapFromScene(picture->sceneBoundingRect().center());
  return view->viewport()->rect().contains(at) ? at : QPoint(-1, -1);
}

// The captions of the grid's cells, sorted (the grid's order is the sort's business).
inline QStringList gridNames() {
  QStringList names;
  BRGridView* view = browseGrid();
  if (view == nullptr || view->scene() == nullptr) return names;
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* cell = dynamic_cast<BrowserItem*>(item);
    if (isListed(cell) && !cell->text().isEmpty()) names.append(cell->text());
  }
  names.sort();
  names.removeDuplicates();
  return names;
}

// Without a window manager nothing activates the main window, so no widget of it takes
// the keyboard; a click into a window activates it as a window manager does.
inline void activateWindowOf(QWidget* widget) {
  if (widget != nullptr && QApplication::activeWindow() != widget->window()) {
    QApplication::setActiveWindow(widget->window());
    settle(50);
  }
}

// Waits for the cell, then clicks its picture (with the modifiers: Shift or Control adds).
inline bool clickCell(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int milliseconds = 30000) {
  BRController* controller = browse();
  const auto pressedIsSelected = [controller, name] {
    if (controller == nullptr || controller->gridController() == nullptr) return false;
    for (const ZRExploreKey& key : controller->gridController()->selectionKeys())
      if (QFileInfo(key.show()).fileName() == name) return true;
    return false;
  };
  // The grid may still lay itself out anew (the window settling its size) between finding
  // the cell and the click: a plain click that selected another cell is made again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    QPoint at;
    if (!waitUntil([&] { return (at = gridCellAt(name)) != QPoint(-1, -1); }, milliseconds)) return false;
    activateWindowOf(browseGrid());
    click(browseGrid()->viewport(), at, Qt::LeftButton, modifiers);
    settle(300);
    if (modifiers != Qt::NoModifier || pressedIsSelected()) return true;
    if (controller != nullptr && !controller->isGridView()) {
      if (QAbstractButton* thumbnails = button(QStringLiteral("Thumbnails"))) click(thumbnails);
      waitUntil([controller] { return controller->isGridView(); }, 10000);
    }
  }
  return pressedIsSelected();
}

// Selects exactly these cells: a click on the first, Control clicks on the others.
inline bool selectCells(const QStringList& names) {
  for (int i = 0; i < names.size(); ++i)
    if (!clickCell(names[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier)) return false;
  return true;
}

// Waits for the cell, then double-clicks it as a user opens it.
inline bool openCell(const QString& name, int milliseconds = 30000) {
  QPoint at;
  if (!waitUntil([&] { return (at = gridCellAt(name)) != QPoint(-1, -1); }, milliseconds)) return false;
  doubleClick(browseGrid()->viewport(), at);
  settle(300);
  return true;
}

// Shows the photo in the Photo (detail) view: a click selects it, then the view-mode
// button "Photo".
inline bool showInPhotoView(const QString& name) {
  if (!clickCell(name)) return false;
  QAbstractButton* photo = button(QStringLiteral("Photo"));
  if (photo == nullptr) return false;
  click(photo);
  BRController* controller = browse();
  return waitUntil([controller] { return controller != nullptr && controller->isDetailView(); }, 10000);
}

// Clicks the widget and gives it the keyboard, as a click into it does.
inline void clickToFocus(QWidget* widget, QPoint at = QPoint(-1, -1)) {
  activateWindowOf(widget);
  click(widget, at);
  widget->setFocus(Qt::MouseFocusReason);
  settle(50);
}

// The picture view that shows (the Photo or Compare view's), or null.
inline ZRCoreView* shownPictureView() { return find<ZRCoreView>(); }

// A click into the shown picture view, as a user gives it the keyboard before pressing the
// arrow keys there.
inline bool focusPictureView() {
  ZRCoreView* view = shownPictureView();
  if (view == nullptr) return false;
  clickToFocus(view, QPoint(view->width() / 2, view->height() - 4));
  return QApplication::focusWidget() == view;
}

// Replaces a line's text by pasting `text` (QTest types ASCII only), as a user pastes it.
inline void pasteInto(QLineEdit* field, const QString& text) {
  QApplication::clipboard()->setText(text);
  click(field);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  settle(100);
}

// Answers an open folder chooser as a user does: the path pasted into its name field, then
// Return. (Typed key by key, the chooser's completion turns the first "/" into a quoted
// choice of its own.)
inline bool typeFolderIntoChooser(QFileDialog* dialog, const QString& folder) {
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (field == nullptr) return false;
  QApplication::clipboard()->setText(folder);
  click(field);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  settle(200);
  if (field->text() != folder) return false;
  QTest::keyClick(field, Qt::Key_Return);
  return true;
}

// A first start without a catalogued folder may ask which folder to browse (when no
// volume is listed yet): the answer is `folder`. Only that question is answered, so a test
// that starts with the folder as its argument (launch({folder})) meets the same browse
// location whether the question comes or not.
inline void answerFirstBrowseQuestion(const QString& folder) {
  whenModal([folder](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr || dialog->windowTitle() != QStringLiteral("Choose a Folder to Browse")) return false;
    return typeFolderIntoChooser(dialog, folder);
  });
}

// Whether the grid lists `folder` with `count` items.
inline bool gridShows(const QString& folder, int count) {
  BRController* controller = browse();
  return controller != nullptr && controller->currentFolder().text() == folder && controller->gridController() != nullptr &&
         controller->gridController()->sortedKeys().size() == count;
}

// The browse options bar's arrow (Qt::LeftArrow or Qt::RightArrow), while the bar shows.
inline QToolButton* optionsBarArrow(Qt::ArrowType arrow) {
  return find<QToolButton>([arrow](QToolButton* b) {
    return b->arrowType() == arrow && qobject_cast<MavrelBrowseOptionsBar*>(b->parentWidget()) != nullptr;
  });
}

// Selects exactly these cells and stays in (or goes back to) the grid: a click on a cell
// may open the Photo view, whose Thumbnails button brings the grid back with the
// selection.
inline bool selectInGrid(const QStringList& names) {
  BRController* controller = browse();
  if (controller == nullptr) return false;
  for (int i = 0; i < names.size(); ++i) {
    if (!clickCell(names[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier)) return false;
    if (!controller->isGridView()) {
      if (QAbstractButton* thumbnails = button(QStringLiteral("Thumbnails"))) click(thumbnails);
      waitUntil([controller] { return controller->isGridView(); }, 10000);
    }
  }
  settle(200);
  return controller != nullptr && controller->isGridView() && controller->gridController()->selectionKeys().size() == names.size();
}

// The folder catalogued as a user does it: the folders pane's "+", the folder chosen, the
// question answered with Add; true once the cataloguing has run to its end (within
// `milliseconds`, scaled).
inline bool catalogueWithAddButton(const QString& folder, int milliseconds = 30000) {
  QAbstractButton* add = button(QStringLiteral("Add new Cataloged Folder"));
  BRController* controller = browse();
  if (add == nullptr || controller == nullptr || controller->foldersPane() == nullptr) return false;
  whenModal([folder](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    return chooser != nullptr && typeFolderIntoChooser(chooser, folder);
  });
  answerMessage(QStringLiteral("Add"));
  click(add);
  BRFoldersPane* pane = controller->foldersPane();
  const ZRQtPath root(folder, true);
  return waitUntil([pane, root] { return pane->model() != nullptr && pane->model()->doesFavoriteExist(root); }) &&
         waitUntil([pane, root] {
           return !pane->cataloguer()->busy() && pane->pendingMessageCount() == 0 &&
                  !pane->model()->isRootPathBeingCataloged(root);
         }, milliseconds);
}

inline int catalogueRating(const QString& path) {
  return catalogueValue(path, [](const ZRExploreMetadataProperties& p) { return p.rating(); });
}

// Clicks the row of a list widget (found by its object name) whose text is `text`.
inline bool clickListRow(const QString& objectName, const QString& text) {
  auto* list = qobject_cast<QListWidget*>(named(objectName));
  if (list == nullptr) return false;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() != text) continue;
    list->scrollToItem(list->item(i));
    activateWindowOf(list);
    click(list->viewport(), list->visualItemRect(list->item(i)).center());
    settle(300);
    return true;
  }
  return false;
}

// The dialog (a top-level widget whose object name is `name`) once it shows.
inline QWidget* shownDialog(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == name && top->isVisible()) return top;
  return nullptr;
}

// Closes the welcome page of a first start with its Close button, when it shows.
inline void closeWelcome() {
  waitUntil([] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<ZRWelcomeWindow*>(top) != nullptr && top->isVisible()) return true;
    return false;
  }, 3000);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* page = qobject_cast<ZRWelcomeWindow*>(top);
    if (page == nullptr || !page->isVisible()) continue;
    if (QAbstractButton* close = button(QStringLiteral("Close"), page)) click(close);
    waitUntil([page] { return !page->isVisible(); }, 5000);
  }
}

// The text a pane's field shows (a line or a text box found by its object name); for a
// field that shows "<Mixed>", its placeholder.
inline QString fieldText(const QString& objectName, bool* mixed = nullptr) {
  QWidget* field = named(objectName);
  if (mixed != nullptr) *mixed = false;
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    if (mixed != nullptr) *mixed = line->text().isEmpty() && !line->placeholderText().isEmpty();
    return line->text();
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(field)) {
    if (mixed != nullptr) *mixed = box->toPlainText().isEmpty() && !box->placeholderText().isEmpty();
    return box->toPlainText();
  }
  return QStringLiteral("<no field %1>").arg(objectName);
}

// The rows of a list widget found by its object name.
inline QStringList listRows(const QString& objectName) {
  QStringList rows;
  if (auto* list = qobject_cast<QListWidget*>(named(objectName)))
    for (int i = 0; i < list->count(); ++i) rows.append(list->item(i)->text());
  return rows;
}

// The menu bar's title, then an entry of one of its submenus (Album > Add to Album > Best):
// the pointer moves onto the submenu's entry and, should the pointer's rest not open it in
// time, the Right key opens it as it does for a user at the keyboard.
inline bool submenuEntry(const QString& title, const QString& submenu, const QString& entry) {
  if (!menu({title})) return false;
  QMenu* open = openMenu();
  if (open == nullptr) return false;
  QAction* branch = nullptr;
  for (QAction* action : open->actions())
    if (action->menu() != nullptr && action->isVisible() && action->text().remove(QLatin1Char('&')) == submenu) branch = action;
  if (branch == nullptr) {
    ADD_FAILURE() << "no submenu " << submenu.toStdString();
    return false;
  }
  if (!branch->isEnabled()) {
    ADD_FAILURE() << "the submenu " << submenu.toStdString() << " is disabled";
    return false;
  }
  // A menu takes the pointer's first moves after it opens for the click that opened it:
  // the pointer travels along the entry as a hand does.
  const QRect area = open->actionGeometry(branch);
  for (int x = area.left() + 4; x <= area.center().x(); x += 8) QTest::mouseMove(open, QPoint(x, area.center().y()), 20);
  if (!waitUntil([branch] { return branch->menu()->isVisible(); }, 2000)) {
    QTest::keyClick(open, Qt::Key_Right);
    if (!waitUntil([branch] { return branch->menu()->isVisible(); }, 3000)) {
      ADD_FAILURE() << "the submenu " << submenu.toStdString() << " did not open (" << branch->menu()->actions().size() << " entries)";
      return false;
    }
  }
  return chooseFromMenu(branch->menu(), entry);
}

// The folders pane's row named `name` (a catalogued folder or one below it), clicked.
inline bool clickFoldersRow(const QString& name) {
  auto* tree = find<QTreeView>([](QTreeView* view) {
    return view->isVisible() && dynamic_cast<BRFoldersPaneModel*>(view->model()) != nullptr;
  });
  if (tree == nullptr) return false;
  const QModelIndexList found =
      tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return false;
  tree->scrollTo(found.first());
  click(tree->viewport(), tree->visualRect(found.first()).center());
  settle(300);
  return tree->currentIndex() == found.first();
}

}  // namespace wintest

// browse_view_shot: the browse module's detail and compare views on the display it is
// given, over a catalogue and preview service of their own in a private folder, and what
// the view drew. Run by the view tests on a private X server.
//   browse_view_shot detail FOLDER OUTPUT.png
//     FOLDER holds one photo (photo.jpg); it is opened in the detail view and shown at
//     100 %; OUTPUT is the view's frame buffer; prints "view W H" and "mag M".
//   browse_view_shot compare FOLDER OUTPUT.png
//     the photos of FOLDER are compared; OUTPUT is the view's frame buffer; prints
//     "layout COLUMNS ROWS" and one "frame X Y W H" per photo in layout order.
// Exits 0 when the file was written.
#include "BRCompareController.h"
#include "AppServicesForTests.h"
#include "BRCompareViewController.h"
#include "BRController.h"
#include "BRDetailViewController.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRPreview.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"

#include <TestKit/FakeHost.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewControllerNav.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

// Leak reports left to their owners: fontconfig keeps its configuration for the whole
// process, the D-Bus library the session connection the X platform's theme opens, and
// Mesa its driver state; none is freed before exit, by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace {

bool waitFor(const std::function<bool()>& done, int milliseconds = 60000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

int fail(const char* why) {
  std::fprintf(stderr, "browse_view_shot: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: browse_view_shot detail|compare FOLDER OUTPUT.png");
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString output = QString::fromLocal8Bit(argv[3]);
  QApplication application(argc, argv);
  QTemporaryDir database;
  if (!database.isValid()) return fail("no temporary folder");
  if (PCStackCtrlr::registerModel() != 0) return fail("the stack's classes did not register");
  if (ZRExploreService::startService(ZRQtPath(database.path(), true)) != 0) return fail("no catalogue");
  if (ZRPreviewSvc::startService() != 0) return fail("no preview service");
  int result = 0;
  {
    ZRExploreParams params;
    params.recursive = true;
    ZRExploreKey root;
    if (ZRExploreService::sharedInstance()->explore(ZRQtPath(folder, true), params, root, nullptr) != 0)
      return fail("the folder was not catalogued");

    // The browse core view in a window of its own, as the main window's view page.
    QWidget window;
    window.resize(800, 600);
    auto* view = new ZRCoreView(&window);
    view->setGeometry(0, 0, 800, 600);
    auto* controller = new ZRCoreViewController();
    controller->setView(view);
    auto* nav = new ZRCoreViewControllerNav();
    FakeHost host;
    host.views.insert(1, view);
    host.views.insert(2, view);
    host.viewController = controller;
    host.viewControllerNav = nav;
    window.show();
    if (!waitFor([&] { return view->isValid() && controller->viewSize() == view->sizeInPixels(); }))
      return fail("the view did not come up");

    auto browse = std::make_unique<BRController>(&host, BRControllerServices(apptest::context()));
    auto central = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    host.views.insert(0, central->gridView());
    host.views.insert(6, central.get());
    browse->startup(central->gridView(), central.get());
    browse->activate();
    central->activate();
    if (central->openFolder(ZRQtPath(folder, true), true, {}) != 0) return fail("the folder did not open");
    BRGridController* grid = browse->gridController();
    if (!waitFor([&] { return grid->gridKeysCount() > 0; })) return fail("the grid stayed empty");

    if (mode == QLatin1String("detail")) {
      grid->clearAndSetBrowserSelection(QList<ZRExploreKey>{grid->firstPhotoKey()});
      if (browse->openDetailView(false) != 0) return fail("the detail view did not open");
      BRDetailViewController* detail = browse->views()->detailViewController();
      if (!waitFor([&] { return detail->loadLevel() >= 2 && !detail->standInShown(); })) return fail("no fit preview");
      detail->zoomActualPixels();
      if (!waitFor([&] {
            return detail->loadLevel() == 3 && controller->magnification() == 1.0f && controller->pendingRenderCount() == 0 &&
                   controller->shownMagnification(ZRCoreViewController::kAfterPart) == 1.0f &&
                   !controller->shownIsStandIn(ZRCoreViewController::kAfterPart);
          }))
        return fail("the photo did not come at 100 %");
      view->update();
      QCoreApplication::processEvents();
      const QImage frame = view->grabFramebuffer();
      if (frame.isNull() || !frame.save(output)) return fail("the frame buffer was not written");
      std::printf("view %d %d\nmag %g\n", frame.width(), frame.height(), double(controller->magnification()));
    } else if (mode == QLatin1String("compare")) {
      grid->selectAll();
      if (browse->openCompareView(false) != 0) return fail("the compare view did not open");
      BRCompareController* compare = browse->views()->compareController();
      const int photos = grid->supportedSelectionKeys().size();
      BRCompareViewController* layout = compare->viewController();
      const auto drawn = [&] {
        int count = 0;
        for (ZRCoreViewLayer* layer : layout->compareLayers())
          if (layer->isVisible() && !layer->image().isNull()) ++count;
        return count;
      };
      // Every photo drawn from its decoded document, not from its thumbnail any more.
      const auto decoded = [&] {
        for (const ZRExploreKey& key : grid->supportedSelectionKeys()) {
          BRCompareViewItem* item = compare->item(key);
          if (item == nullptr || item->quality < 2) return false;
        }
        return true;
      };
      if (!waitFor([&] { return compare->itemCount() == photos && decoded() && drawn() == photos; }))
        return fail("not every photo was drawn");
      if (!waitFor([&] { return compare->queuedCommands().isEmpty(); })) return fail("commands stayed queued");
      QCoreApplication::processEvents();
      view->update();
      QCoreApplication::processEvents();
      const QImage frame = view->grabFramebuffer();
      if (frame.isNull() || !frame.save(output)) return fail("the frame buffer was not written");
      std::printf("layout %d %d\n", layout->columns(), layout->rows());
      for (int position = 0; position < photos; ++position) {
        for (ZRCoreViewLayer* layer : layout->compareLayers()) {
          BRCompareViewLayerModel* model = BRCompareViewController::layerModel(layer);
          if (model == nullptr || model->positionIndex != position) continue;
          const ZRRectF f = layer->frame();
          std::printf("frame %d %d %d %d\n", int(f.x), int(f.y), int(f.width), int(f.height));
        }
      }
    } else {
      result = fail("unknown mode");
    }
    std::fflush(stdout);
    browse->shutdown();
    browse.reset();
    central.reset();
    controller->setView(nullptr);
    controller->Release();
    nav->Release();
  }
  ZRPreviewSvc::shutdownService();
  ZRExploreService::shutdownService();
  ZRImageCacheMgr::closeUnused();
  return result;
}

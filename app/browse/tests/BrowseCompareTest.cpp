// The compare view's parts: its items, the selection iterator's steps, the load thread,
// and the view controller's layout, zoom and pan.
#include "BrowseDetailTestSupport.h"
#include "AppServicesForTests.h"

#include "BRCompareViewController.h"
#include "BRCompareViewItems.h"
#include "BRCompareViewIterator.h"
#include "BRCompareViewLoadCmd.h"
#include "BRCompareViewLoadCmdJob.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"

#include <ZRCore/ZRHeld.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/IZRSelection.h>

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

using detailtest::Doc;
using detailtest::Key;
using detailtest::WaitFor;

namespace {


// A stack of a photo of the size over a small grey preview of it (cheap to render).
PCStackCtrlr* Stack(int width, int height) {
  detailtest::RegisterStack();
  auto* stack = new PCStackCtrlr();
  // Scales the longer side down to 200 pixels and never up: 800 x 600 gives 0.25 and a preview of
  // 200 x 150, while 10 x 10 stays at 1.
  const float scale = std::min(1.0f, 200.0f / std::max(width, height));
  // At least one pixel each way, or a very long and thin photo would round down to an empty
  // preview.
  __ZRImage* picture = detailtest::Picture(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
  stack->setBaseImage(picture);
  // Gives up the reference made here, now that the stack has the picture.
  ZRImageRelease(picture);
  // The magnification and the full rectangle go together: the preview is this fraction of the
  // photo's size, so layout and zoom reckon with the large size though few pixels are rendered.
  stack->setProxyMag(scale);
  stack->setOrigImageRectAt100(ZRRectF{0, 0, float(width), float(height)});
  // An EXPECT, because the fatal ASSERT form cannot be used in a function that returns a value.
  // The caller owns the stack returned.
  EXPECT_EQ(0, stack->configure());
  return stack;
}

// A set of `count` photos of 800 x 600, the first most selected.
BRCompareViewItems* Items(int count, int width = 800, int height = 600) {
  auto* items = new BRCompareViewItems();
  for (int i = 0; i < count; ++i) {
    auto* item = new BRCompareViewItem();
    // Key and position share the number, so Key("P2") and the layer at position 2 mean the same
    // photo.
    item->key = ZRExploreKey(QStringLiteral("P%1").arg(i));
    item->positionIndex = i;
    PCStackCtrlr* stack = Stack(width, height);
    item->setStackCtrlr(stack);
    // The item has taken its own hold on the stack, and the set likewise holds the item below. The
    // references made here are dropped so that the set alone keeps them.
    stack->Release();
    items->add(item);
    item->Release();
  }
  items->setMostSelected(Key("P0"));
  return items;
}

// ---- Items ---------------------------------------------------------------------------------------------

TEST(browse_compare_Items, CopiesHoldTheirOwnStacksAndTheSetSortsByPosition) {
  apptest::App();
  ZRHeldCore<BRCompareViewItems> items(new BRCompareViewItems());
  int released = 0;
  // Added out of order on purpose, so that insertion order cannot pass for sorting.
  for (int index : {2, 0, 1}) {
    auto* item = new BRCompareViewItem();
    item->key = ZRExploreKey(QStringLiteral("K%1").arg(index));
    item->positionIndex = index;
    // Counts and then really releases. Replacing the release function makes the item's parting
    // with its stack visible, but the function has to do the release itself or the stack would
    // leak.
    item->releaseStackCtrlr = [&released](PCStackCtrlr* stack) {
      ++released;
      stack->Release();
    };
    items->add(item);
    item->Release();
  }
  std::vector<BRCompareViewItem*> sorted;
  items->itemsSortedByIndex(sorted);
  ASSERT_EQ(3u, sorted.size());
  EXPECT_EQ(0, sorted[0]->positionIndex);
  EXPECT_EQ(1, sorted[1]->positionIndex);
  EXPECT_EQ(2, sorted[2]->positionIndex);

  // A borrowed pointer, good until the item is removed from the set below.
  BRCompareViewItem* first = items->find(Key("K0"));
  EXPECT_TRUE(first->needsToLoad());
  first->loadToken = 7;
  EXPECT_FALSE(first->needsToLoad()) << "a request sent counts before any picture came";
  PCStackCtrlr* stack = Stack(10, 10);
  // From here the stack has two holders, the item and this test.
  first->setStackCtrlr(stack);
  // A key that is not in the set leaves no photo most selected; it does not fall back to another.
  items->setMostSelected(Key("absent"));
  EXPECT_EQ(nullptr, items->mostSelectedItem());
  items->setMostSelected(Key("K0"));
  {
    // The copy comes back through the reference with its ownership, which the holder below takes
    // over.
    BRCompareViewItems* copy = nullptr;
    items->createCopy(copy);
    ZRHeldCore<BRCompareViewItems> owned(copy);
    BRCompareViewItem* copied = copy->find(Key("K0"));
    ASSERT_NE(nullptr, copied);
    // The same stack is shared and not rendered anew; the load token and the selection mark travel
    // with it.
    EXPECT_EQ(stack, copied->stackCtrlr);
    EXPECT_EQ(7, copied->loadToken);
    EXPECT_TRUE(copied->mostSelected);
    EXPECT_EQ(Key("K0"), copy->mostSelectedKey());
  }
  // The copy is gone; the item still holds its stack (this test's, the item's).
  EXPECT_EQ(0, released);
  items->remove(Key("K0"));
  EXPECT_EQ(1, released) << "the item's last stack goes to its release function";
  // This test's reference goes last, so the stack was alive all through the comparisons and the
  // removal above.
  stack->Release();
}

// ---- The selection iterator ------------------------------------------------------------------------

class FakeSelection : public IZRSelection {
 public:
  QList<ZRExploreKey> selected;
  ZRExploreKey current;
  QList<ZRExploreKey> selectedKeys() const override { return selected; }
  ZRExploreKey currentKey() const override { return current; }
  int32_t count() const override { return selected.size(); }
  // Pairs are applied in list order, so the last one for a key wins. Deselecting the current photo
  // leaves no current one. Any other state selects the key, but only the most selected state moves
  // the current photo.
  int32_t applyChanges(const ZRSelectionKeyStatePairList& changes, const void*) override {
    for (const ZRSelectionKeyStatePair& pair : changes) {
      if (pair.state == kZRSelectionStateNotSelected) {
        selected.removeAll(pair.key);
        if (current == pair.key) current.clear();
      } else {
        // Keys stay unique and in the order they were first selected, so count() is the number of
        // photos.
        if (!selected.contains(pair.key)) selected.append(pair.key);
        if (pair.state == kZRSelectionStateMostSelected) current = pair.key;
      }
    }
    return 0;
  }
};

TEST(browse_compare_Iterator, RowsUpAndDownByTheColumnCount) {
  apptest::App();
  ZRHeldCore<FakeSelection> selection(new FakeSelection());
  QList<ZRExploreKey> photos;
  for (int i = 0; i < 7; ++i) photos.append(ZRExploreKey(QStringLiteral("P%1").arg(i)));
  selection->selected = photos;
  // The callbacks capture this and the other locals by reference, so the test can change the
  // column count between steps without making a new iterator.
  int columns = 3;
  int changes = 0;
  IBRCompareViewIteratorToControllerCallbacks callbacks;
  callbacks.selectionKeys = [&](IZRSelection*) { return selection->selected; };
  callbacks.columnCount = [&] { return columns; };
  callbacks.isSelectable = [&](const ZRExploreKey& key) { return photos.contains(key); };
  callbacks.selectionChanged = [&] { ++changes; };
  callbacks.allKeys = [&] { return photos; };
  // Written straight to the fake, past applyChanges, to place the start of a step. In three
  // columns the seven photos lie as 0 to 2, 3 to 5 and 6 alone.
  selection->current = photos.at(1);
  BRCompareViewIterator iterator(selection.get(), callbacks);

  EXPECT_TRUE(iterator.down());
  EXPECT_EQ(photos.at(4), iterator.current()) << "three columns: from the second photo down to the fifth";
  // Three on from index 5 is 8, past the last index 6. The step is refused and does not stop at
  // the last photo.
  selection->current = photos.at(5);
  EXPECT_FALSE(iterator.down()) << "no third photo after the sixth";
  selection->current = photos.at(1);
  columns = 1;
  EXPECT_FALSE(iterator.up()) << "the second photo has no row above, even in one column";
  selection->current = photos.at(4);
  columns = 3;
  EXPECT_TRUE(iterator.up());
  EXPECT_EQ(photos.at(1), iterator.current());
  EXPECT_FALSE(iterator.beginning());
  EXPECT_FALSE(iterator.ending());
  // The steps above may have been counted too, so only the difference is checked.
  const int before = changes;
  EXPECT_TRUE(iterator.next());
  EXPECT_EQ(before + 1, changes) << "the controller hears of every change";

  selection->selected = {photos.at(2)};
  selection->current = photos.at(2);
  EXPECT_FALSE(iterator.deselect(photos.at(2))) << "the last photo stays";
  EXPECT_EQ(1, selection->selected.size());
}

// ---- The load thread ----------------------------------------------------------------------------------

TEST(browse_compare_LoadThread, TheLaterJobOfAPhotoRunsAndStoppingJoins) {
  apptest::App();
  detailtest::RegisterStack();
  auto thread = std::make_unique<BRCompareViewLoadCmd>();
  // Atomic because the completions count while this thread polls the values.
  std::atomic<int> ranFirst{0}, ranSecond{0}, ranOther{0};
  __ZRDoc* doc = Doc(400, 300);
  // Each job comes back with one reference that belongs to the test, and keeps the counter by
  // address, so the counters must outlive the thread.
  auto makeJob = [&](const char* key, std::atomic<int>& counter) {
    auto* job = new BRCompareViewLoadCmdJob();
    job->key = Key(key);
    job->setDoc(doc);
    job->size = ZRSize{400, 300};
    job->completion = [&counter](BRCompareViewLoadCmdJob* done) {
      // Counts only a job that brought a stack, so a completion without a result would let the
      // wait below run out.
      if (done->stackCtrlr() != nullptr) ++counter;
    };
    return job;
  };
  // Pushed before the thread starts: the first job of A is replaced by the second.
  BRCompareViewLoadCmdJob* first = makeJob("A", ranFirst);
  BRCompareViewLoadCmdJob* second = makeJob("A", ranSecond);
  BRCompareViewLoadCmdJob* other = makeJob("B", ranOther);
  thread->pushJob(first);
  thread->pushJob(other);
  thread->pushJob(second);
  // Three pushes leave two jobs, the second of A and the one of B: a key has at most one job
  // waiting.
  EXPECT_EQ(2, thread->pendingCount());
  // A document without a picture builds nothing and calls no completion.
  std::atomic<int> ranEmpty{0};
  auto* empty = new BRCompareViewLoadCmdJob();
  empty->key = Key("C");
  __ZRDoc* nothing = ZRDocCreate();
  empty->setDoc(nothing);
  ZRDocRelease(nothing);
  empty->completion = [&ranEmpty](BRCompareViewLoadCmdJob*) { ++ranEmpty; };
  thread->pushJob(empty);
  // Work starts only here, which is why the count above is certain.
  thread->initialize();
  // Waits for the completions as well as for the empty queue, since the checks that follow rely on
  // both jobs having run.
  ASSERT_TRUE(WaitFor([&] { return thread->pendingCount() == 0 && ranSecond.load() == 1 && ranOther.load() == 1; }));
  EXPECT_EQ(0, ranFirst.load());
  EXPECT_EQ(0, ranEmpty.load());
  EXPECT_EQ(nullptr, empty->stackCtrlr());
  // The replaced job is released like the others: pushing never took over the test's own
  // reference.
  for (BRCompareViewLoadCmdJob* job : {first, second, other, empty}) job->Release();
  thread.reset();  // stops, wakes and joins the waiting thread
  // Released after the join, so the document outlives the thread that reads it.
  ZRDocRelease(doc);
}

// ---- The view controller ------------------------------------------------------------------------------

struct ViewFixture {
  explicit ViewFixture(int count, QSize view = QSize(1600, 900), int width = 800, int height = 600)
      : controller(new BRCompareViewController(BRServices(apptest::context()), nullptr)), items(Items(count, width, height)) {
    apptest::App();
    controller->setViewSize(view);
    // The provider reads the flag when it is called, so a test sets shift just before the input it
    // is for. It keeps the fixture's address, so the fixture must not be moved.
    controller->setShiftProvider([this] { return shift; });
    controller->setCompareItems(items.get());
  }
  // Finds the layer through its model's position and so does not depend on the order of the list.
  // The result is null when no layer has that position.
  ZRCoreViewLayer* layer(int position) {
    for (ZRCoreViewLayer* layer : controller->compareLayers()) {
      BRCompareViewLayerModel* model = BRCompareViewController::layerModel(layer);
      if (model != nullptr && model->positionIndex == position) return layer;
    }
    return nullptr;
  }
  ZRHeldCore<BRCompareViewController> controller;
  ZRHeldCore<BRCompareViewItems> items;
  bool shift = false;
};

// In each case the rows are the photos divided by the columns, rounded up: 5 photos in 3 columns
// need 2 rows, 4 in a single column need 4.
TEST(browse_compare_Layout, ColumnsAndRowsForTheNumberOfPhotos) {
  struct Case {
    int count;
    QSize view;
    int columns;
    int rows;
  } cases[] = {
      {1, {1600, 900}, 1, 1}, {2, {1600, 900}, 2, 1}, {3, {1600, 900}, 3, 1}, {4, {1600, 900}, 2, 2},
      {5, {1600, 900}, 3, 2}, {6, {1600, 900}, 3, 2}, {15, {1600, 900}, 5, 3},
      // So narrow that the rounding gives no column: still one.
      {4, {10, 900}, 1, 4},
  };
  for (const Case& c : cases) {
    ViewFixture f(c.count, c.view, 80, 60);
    EXPECT_EQ(c.columns, f.controller->columns()) << c.count << " photos in " << c.view.width() << " x " << c.view.height();
    EXPECT_EQ(c.rows, f.controller->rows()) << c.count << " photos in " << c.view.width() << " x " << c.view.height();
    EXPECT_EQ(c.count, f.controller->compareLayerCount());
  }
  {
    // One photo fills the view as one cell inset by 5 pixels on each side.
    ViewFixture f(1);
    // The width is 1600 less 5 on both sides, so 1590, and the height 900 less 10, so 890.
    const ZRRectF frame = f.layer(0)->frame();
    EXPECT_FLOAT_EQ(5, frame.x);
    EXPECT_FLOAT_EQ(5, frame.y);
    EXPECT_FLOAT_EQ(1590, frame.width);
    EXPECT_FLOAT_EQ(890, frame.height);
  }
  // Two by two cells of 800 x 450, numbered row by row: (10, 451) lies in the second row, first
  // column, hence 2. A point on the view's left or top edge belongs to no cell.
  ViewFixture f(4);
  struct Point {
    ZRPointF at;
    int index;
  } points[] = {{{1, 1}, 0}, {{799, 449}, 0}, {{801, 10}, 1}, {{10, 451}, 2}, {{1599, 899}, 3}, {{0, 10}, -1}, {{10, 0}, -1}};
  for (const Point& p : points) EXPECT_EQ(p.index, f.controller->indexForPoint(p.at)) << p.at.x << "," << p.at.y;
}

TEST(browse_compare_Layout, FitIsClampedAndAStackWithoutAPictureHasNoFit) {
  {
    // A photo smaller than its cell is shown at 100 %, not enlarged.
    ViewFixture f(1, QSize(1600, 900), 400, 300);
    // The cell would allow 1590 / 400 = 3.975 across and 890 / 300 = 2.967 down. The smaller one
    // is the fit, and the clamp holds it at 1 until it is switched off.
    EXPECT_FLOAT_EQ(1.0f, f.controller->calcFitMagForLayer(f.layer(0)));
    f.controller->enableFitMagClamp(false);
    EXPECT_NEAR(890.0f / 300.0f, f.controller->calcFitMagForLayer(f.layer(0)), 1e-4);
  }
  {
    ViewFixture f(1, QSize(1600, 900), 4000, 3000);
    EXPECT_NEAR(890.0f / 3000.0f, f.controller->calcFitMagForLayer(f.layer(0)), 1e-4);
    EXPECT_FALSE(f.layer(0)->image().isNull()) << "the photo is drawn at fit";
  }
  {
    ViewFixture f(1);
    // The size is emptied after the layer exists. The fit must then be 0, meaning none, and not
    // the outcome of a division by zero.
    f.items->find(Key("P0"))->stackCtrlr->setOrigImageRectAt100(ZRRectF{0, 0, 0, 0});
    EXPECT_EQ(0.0f, f.controller->calcFitMagForLayer(f.layer(0)));
  }
}

// Only the angle delta is filled in, where 120 is one notch of a common wheel. The point (100,
// 100) lies inside the cell of a single photo.
QWheelEvent Wheel(int delta) {
  return QWheelEvent(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
}

TEST(browse_compare_Input, WheelStepsAndItsLimits) {
  // The settings are one object for the whole process, so this option stays on for whatever runs
  // next until it is set back to 0 below.
  KLSettings::sharedInstance()->setScrollingControlsOption(1);
  ViewFixture f(1, QSize(1600, 900), 8000, 6000);  // fit about 0.148
  ZRCoreViewLayer* layer = f.layer(0);
  const float fit = f.controller->calcFitMagForLayer(layer);
  // The floor step below means something only if the fit is the smaller of the two, so the test
  // stops here otherwise.
  ASSERT_LT(fit, 0.25f);
  struct Step {
    const char* name;
    int delta;
    float expected;
  } steps[] = {
      {"up", 120, fit + 0.05f}, {"a delta of exactly one", 1, fit + 0.05f}, {"down", -120, fit},
      {"down below the fit: the floor is the smaller of fit and 0.25", -120, fit},
  };
  // The steps build on each other: from about 0.148 up to 0.198, unchanged by the delta of one,
  // down to 0.148, and held there.
  for (const Step& step : steps) {
    QWheelEvent event = Wheel(step.delta);
    f.controller->wheelEvent(&event);
    EXPECT_NEAR(step.expected, layer->mag(), 1e-4) << step.name;
  }
  // One step of 0.05 from 3.98 would give 4.03, so the limit has to cut it.
  f.controller->zoomToMag(layer, 3.98f);
  QWheelEvent up = Wheel(120);
  f.controller->wheelEvent(&up);
  EXPECT_FLOAT_EQ(4.0f, layer->mag()) << "never above 4";
  {
    // A photo whose fit is above 0.25: the floor is 0.25.
    ViewFixture big(1, QSize(1600, 900), 1000, 800);
    ZRCoreViewLayer* only = big.layer(0);
    // The first step would reach 0.22 and is held at 0.25; the other two show that it stays there.
    big.controller->zoomToMag(only, 0.27f);
    for (int i = 0; i < 3; ++i) {
      QWheelEvent down = Wheel(-120);
      big.controller->wheelEvent(&down);
    }
    EXPECT_FLOAT_EQ(0.25f, only->mag());
  }
  KLSettings::sharedInstance()->setScrollingControlsOption(0);
  QWheelEvent off = Wheel(120);
  f.controller->wheelEvent(&off);
  EXPECT_FLOAT_EQ(4.0f, layer->mag()) << "without the wheel-zoom option the wheel does nothing here";
}

TEST(browse_compare_Input, AClickZoomsToHalfAroundThePointAndBack) {
  ViewFixture f(1, QSize(1600, 900), 4000, 3000);
  ZRCoreViewLayer* layer = f.layer(0);
  BRCompareViewLayerModel* model = BRCompareViewController::layerModel(layer);
  const ZRRectF frame = layer->frame();
  // A point on the photo left of and above its centre.
  const QPointF at(frame.x + frame.width * 0.4, frame.y + frame.height * 0.3);
  // Press and release come at the same point, so this is a click and not a drag. As Qt reports it,
  // the release no longer lists the left button as held.
  auto click = [&](QPointF point) {
    QMouseEvent press(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    f.controller->mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    f.controller->mouseReleaseEvent(&release);
  };
  // The photo's point under the pointer at fit.
  const float fit = f.controller->calcFitMagForLayer(layer);
  const ZRRectF roi = layer->roi();
  // The region's origin plus the pointer's offset within the cell is the point in the zoomed
  // picture, which the magnification turns into a place on the photo.
  const ZRPointF before = f.controller->worldToRI(layer, ZRPointF{float(roi.x + (at.x() - frame.x)), float(roi.y + (at.y() - frame.y))}, fit);
  click(at);
  EXPECT_FLOAT_EQ(0.5f, layer->mag());
  EXPECT_EQ(BRCompareViewLayerModel::kZoomed, model->zoomState);
  // The region is read again because the zoom moved it; the old one would give a false point.
  const ZRRectF zoomed = layer->roi();
  const ZRPointF after = f.controller->worldToRI(layer, ZRPointF{float(zoomed.x + (at.x() - frame.x)), float(zoomed.y + (at.y() - frame.y))}, 0.5f);
  EXPECT_NEAR(before.x, after.x, 1e-3) << "the clicked point stays under the pointer";
  EXPECT_NEAR(before.y, after.y, 1e-3);
  click(at);
  // In the model 0 stands for fit, while the layer's own mag holds the real factor. The centre
  // returns to the middle of the photo as well.
  EXPECT_EQ(0.0f, model->mag) << "a second click goes back to fit";
  EXPECT_FLOAT_EQ(0.5f, model->center.x);
  EXPECT_EQ(BRCompareViewLayerModel::kFit, model->zoomState);
}

TEST(browse_compare_Input, LockAndShiftDecideWhichPhotosZoom) {
  // The other photos follow when exactly one of lock and shift is on, so shift reverses the lock
  // for a single action.
  struct Case {
    bool lock;
    bool shift;
    bool others;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    ViewFixture f(3);
    f.controller->setLockPanZoom(c.lock);
    f.shift = c.shift;
    f.controller->zoomToMagSelectedLayer(1.0f);
    // The selected photo zooms in each case; 0 for the others means that they are still at fit.
    EXPECT_FLOAT_EQ(1.0f, f.controller->modelMag(f.layer(0))) << "lock " << c.lock << " shift " << c.shift;
    EXPECT_FLOAT_EQ(c.others ? 1.0f : 0.0f, f.controller->modelMag(f.layer(1))) << "lock " << c.lock << " shift " << c.shift;
    EXPECT_FLOAT_EQ(c.others ? 1.0f : 0.0f, f.controller->modelMag(f.layer(2))) << "lock " << c.lock << " shift " << c.shift;
  }
  // Sync gives every photo the selected one's zoom.
  ViewFixture f(2);
  f.controller->zoomToMagSelectedLayer(0.5f);
  f.controller->onSyncButton();
  EXPECT_FLOAT_EQ(0.5f, f.controller->modelMag(f.layer(1)));
}

TEST(browse_compare_Input, PanningKeepsTheCentreOnThePhoto) {
  ViewFixture f(1, QSize(1600, 900), 4000, 3000);
  ZRCoreViewLayer* layer = f.layer(0);
  // At 100 % a pixel of panning is a pixel of the photo, which keeps the numbers below simple.
  f.controller->zoomToMag(layer, 1.0f);
  // Dragging the photo right by 400 moves the centre left by 400 / 4000, from 0.5 to 0.4; dragging
  // it up by 300 moves the centre down by 300 / 3000, to 0.6.
  f.controller->panBy(layer, 400, -300);
  const ZRPointF centre = f.controller->layerCenterRI(layer);
  EXPECT_NEAR(0.5f - 400.0f / 4000.0f, centre.x, 1e-5);
  EXPECT_NEAR(0.5f + 300.0f / 3000.0f, centre.y, 1e-5);
  // Far more than the photo's size, so without the limit the centre would end near -250.
  f.controller->panBy(layer, 1e6f, 1e6f);
  EXPECT_EQ(0.0f, f.controller->layerCenterRI(layer).x) << "held to the photo";
  EXPECT_EQ(0.0f, f.controller->layerCenterRI(layer).y);
}

}  // namespace

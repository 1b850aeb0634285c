// The Layers module's tool well in the running program: a photo of two regions opened with
// File > Open, then every tool of the well chosen by its button and by its key, its own
// options bar the one shown, a press or drag on the canvas doing that tool's work (measured
// in the layer's or the mask's pixels, or in the view for the hand and the zoom), and Undo
// taking it back. The well's buttons show their pictures and tips.
#include "LayersWindowSupport.h"
#include "KLAppServices.h"

#include "KLLayersController.h"
#include "KLMainWindow.h"
#include "KLTrimOptionsBar.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <QRadioButton>
#include <QSpinBox>
#include <QtTest/QTest>

#include <functional>
#include <vector>

namespace {

using namespace layerswin;
using wintest::WindowTest;

class LayersToolWell : public WindowTest {
 protected:
  // The photo open in Layers, the main window holding the keyboard.
  KLDoc* start() {
    const QString photo = writePhoto();
    if (photo.isEmpty()) return nullptr;
    wintest::chooseFolder(wintest::homePath(QStringLiteral("Pictures")));
    if (!launch()) return nullptr;
    closeWelcome();
    return openInLayers(photo);
  }
};

QPoint at(double x, double y) { return onScreen(QPointF(x, y)); }

// A press and drag in the preview with a hover first, as a hand brings the pointer there
// (the box tools find the handle under the pointer on its way).
void dragOnCanvas(QPointF from, QPointF to, int steps = 12) {
  MavrelPreviewWidget* view = preview();
  QTest::mouseMove(view, at(from.x(), from.y()));
  wintest::settle(150);
  wintest::drag(view, at(from.x(), from.y()), at(to.x(), to.y()), steps);
  wintest::settle(300);
}

void clickOnCanvas(QPointF point) {
  MavrelPreviewWidget* view = preview();
  QTest::mouseMove(view, at(point.x(), point.y()));
  wintest::settle(100);
  wintest::click(view, at(point.x(), point.y()));
  wintest::settle(200);
}

// A keep stroke of the quick mask over the red half: the layer gets a brush mask whose
// edge the refining tools then work on.
void quickMaskTheRedHalf() {
  layerswin::key(Qt::Key_W);
  wintest::settle(300);
  dragOnCanvas(QPointF(200, 300), QPointF(400, 500));
  wintest::waitUntil([] { return !maskPixels(currentDoc()).isNull(); }, 20000);
  wintest::settle(500);
}

// A paint-out stroke of the masking brush down the blue half: a feathered band hidden in
// one colour, whose soft edges the refine brush has to settle.
void paintOutABandOfTheBlueHalf() {
  layerswin::key(Qt::Key_B);
  wintest::settle(300);
  if (auto* out = qobject_cast<QRadioButton*>(wintest::named(QStringLiteral("mPaintOutButton")))) wintest::click(out);
  dragOnCanvas(QPointF(850, 100), QPointF(850, 700));
  wintest::waitUntil([] { return !maskPixels(currentDoc()).isNull(); }, 20000);
  wintest::settle(500);
}

// What a row's work is measured in: the layer's pixels, the brush mask's pixels (no mask
// counts as the all-showing mask it stands for), or the view.
enum class Measure { kLayer, kMask, kView };

QImage measured(Measure what) {
  switch (what) {
    case Measure::kLayer: return layerPixels(currentDoc());
    case Measure::kMask: return maskEffect(currentDoc());
    case Measure::kView: return wintest::screenOf(preview());
  }
  return {};
}

struct ToolRow {
  const char* button;  // the button's object name (the remembered tool name)
  Qt::Key key;
  const char* tool;  // the tool the document's manager makes current
  const char* bar;   // the class of the options bar the well shows
  std::function<void()> prepare;  // what the work needs first (undone at the end)
  std::function<void()> work;
  Measure measure;
  int steps;  // the undo steps the work makes: the view's tools none, the line mask two (the
             // polygon's close, then its fill), the others one
};

TEST_F(LayersToolWell, EveryToolShowsItsOwnBarDoesItsWorkOnTheCanvasAndUndoTakesItBack) {
  KLDoc* doc = start();
  ASSERT_NE(nullptr, doc);
  const QImage originalLayer = layerPixels(doc);
  shot(QStringLiteral("opened"));

  const std::vector<ToolRow> rows = {
      {"ButtonMoveTool", Qt::Key_V, "PTxf", "KLTransformOptionsBar", nullptr,
       [] {
         dragOnCanvas(QPointF(1200, 800), QPointF(1000, 650));
         layerswin::key(Qt::Key_Return);
       },
       Measure::kLayer, 1},
      {"ButtonCropTool", Qt::Key_C, "PTcr", "KLCropOptionsBar", nullptr,
       [] {
         dragOnCanvas(QPointF(1200, 800), QPointF(1000, 650));
         layerswin::key(Qt::Key_Return);
       },
       Measure::kLayer, 1},
      {"ButtonTrimTool", Qt::Key_T, "PTtr", "KLTrimOptionsBar", nullptr,
       [] {
         dragOnCanvas(QPointF(100, 100), QPointF(900, 600));
         layerswin::key(Qt::Key_Return);
       },
       Measure::kLayer, 1},
      {"ButtonMaskingBrushTool", Qt::Key_B, "PTmb", "KLMaskingBrushOptionsBar", nullptr,
       [] {
         // Painting out of the mask, as the bar offers.
         if (auto* out = qobject_cast<QRadioButton*>(wintest::named(QStringLiteral("mPaintOutButton")))) wintest::click(out);
         dragOnCanvas(QPointF(150, 200), QPointF(450, 600));
       },
       Measure::kMask, 1},
      {"ButtonQuickMaskTool", Qt::Key_W, "PTqb", "KLQuickMaskOptionsBar", nullptr,
       [] { dragOnCanvas(QPointF(200, 300), QPointF(400, 500)); }, Measure::kMask, 1},
      {"ButtonMaskingBugTool", Qt::Key_M, "PTbu", "KLMaskBugOptionsBar", nullptr,
       [] { dragOnCanvas(QPointF(900, 400), QPointF(1050, 550), 8); }, Measure::kView, 1},
      {"ButtonPolygonalMaskTool", Qt::Key_P, "PTpm", "KLPolygonalMaskOptionsBar", quickMaskTheRedHalf,
       [] {
         // Four corners over the regions' edge, the first clicked again to close, then a
         // click inside: the inside leaves the mask, taking a band of the blue half.
         for (QPointF corner : {QPointF(500, 100), QPointF(700, 100), QPointF(700, 700), QPointF(500, 700)})
           clickOnCanvas(corner);
         clickOnCanvas(QPointF(500, 100));
         clickOnCanvas(QPointF(650, 400));
       },
       Measure::kMask, 2},
      {"ButtonRefineBrushTool", Qt::Key_F, "PTfi", "KLRefineBrushOptionsBar", paintOutABandOfTheBlueHalf,
       [] {
         // Adding back along the band: the hidden blue matches the shown blue around it.
         if (auto* add = qobject_cast<QRadioButton*>(wintest::named(QStringLiteral("mRefineAddButton")))) wintest::click(add);
         dragOnCanvas(QPointF(850, 150), QPointF(850, 650));
       },
       Measure::kMask, 1},
      {"ButtonChiselBrushTool", Qt::Key_K, "PTch", "KLChiselBrushOptionsBar", quickMaskTheRedHalf,
       [] { dragOnCanvas(QPointF(600, 150), QPointF(600, 650)); }, Measure::kMask, 1},
      {"ButtonBlurBrushTool", Qt::Key_L, "PTbl", "KLBlurBrushOptionsBar", quickMaskTheRedHalf,
       [] { dragOnCanvas(QPointF(600, 150), QPointF(600, 650)); }, Measure::kMask, 1},
      {"ButtonKestinEraserTool", Qt::Key_Q, "PTpe", "KLKestinEraserOptionsBar", nullptr,
       [] { dragOnCanvas(QPointF(280, 400), QPointF(320, 400), 6); }, Measure::kLayer, 1},
      {"ButtonBlemishBrushTool", Qt::Key_R, "PTrb", "KLRetouchBrushOptionsBar", nullptr,
       [] { dragOnCanvas(QPointF(290, 400), QPointF(310, 400), 4); }, Measure::kLayer, 1},
      {"ButtonCloneStampTool", Qt::Key_S, "PTcs", "KLCloneStampOptionsBar", nullptr,
       [] {
         // The source picked with Alt held, then a stroke paints it elsewhere.
         MavrelPreviewWidget* view = preview();
         QTest::mouseMove(view, at(900, 300));
         QTest::keyPress(view, Qt::Key_Alt, Qt::AltModifier);
         wintest::click(view, at(900, 300), Qt::LeftButton, Qt::AltModifier);
         QTest::keyRelease(view, Qt::Key_Alt, Qt::NoModifier);
         wintest::settle(300);
         dragOnCanvas(QPointF(250, 450), QPointF(350, 550), 8);
       },
       Measure::kLayer, 1},
      {"ButtonRedEyeTool", Qt::Key_E, "PTre", "KLRedEyeOptionsBar", nullptr, [] { clickOnCanvas(QPointF(450, 250)); },
       Measure::kLayer, 1},
      {"ButtonPanTool", Qt::Key_H, "PTpa", "KLPanAndZoomOptionsBar",
       [] {
         // Nothing to pan while the whole photo fits: in closer first.
         layerswin::key(Qt::Key_Z);
         clickOnCanvas(QPointF(600, 400));
         clickOnCanvas(QPointF(600, 400));
       },
       [] { dragOnCanvas(QPointF(600, 400), QPointF(450, 300), 8); }, Measure::kView, 0},
      {"ButtonZoomTool", Qt::Key_Z, "PTzo", "KLPanAndZoomOptionsBar", nullptr, [] { clickOnCanvas(QPointF(300, 300)); },
       Measure::kView, 0},
  };

  for (const ToolRow& row : rows) {
    const QString name = QString::fromLatin1(row.button);
    SCOPED_TRACE(name.toStdString());
    MavrelToolButton* button = toolButton(name);
    ASSERT_NE(nullptr, button);
    // Its key from another tool, then its button from another tool: each time the tool is
    // the document's current tool, its button checked and its own bar shown.
    const char* other = row.key == Qt::Key_H || row.key == Qt::Key_Z ? "ButtonMoveTool" : "ButtonPanTool";
    wintest::click(toolButton(QString::fromLatin1(other)));
    wintest::settle(200);
    layerswin::key(row.key);
    ASSERT_TRUE(wintest::waitUntil([&] { return toolName(doc) == QLatin1String(row.tool); }, 5000))
        << "the key gave " << toolName(doc).toStdString();
    EXPECT_TRUE(button->isChecked());
    ASSERT_NE(nullptr, shownBar());
    EXPECT_STREQ(row.bar, shownBar()->metaObject()->className()) << "after the key";
    wintest::click(toolButton(QString::fromLatin1(other)));
    wintest::settle(200);
    EXPECT_STRNE(row.bar, shownBar() != nullptr ? shownBar()->metaObject()->className() : "")
        << "the other tool shows its own bar";
    wintest::click(button);
    ASSERT_TRUE(wintest::waitUntil([&] { return toolName(doc) == QLatin1String(row.tool); }, 5000))
        << "the button gave " << toolName(doc).toStdString();
    ASSERT_NE(nullptr, shownBar());
    EXPECT_STREQ(row.bar, shownBar()->metaObject()->className()) << "after the button";
    EXPECT_TRUE(shownBar()->isVisible());
    // The bar's controls stand side by side at their own sizes, none drawn over another.
    {
      QList<QWidget*> controls;
      for (QWidget* child : shownBar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow()) controls << child;
      for (int i = 0; i < controls.size(); ++i) {
        EXPECT_GE(controls[i]->width(), controls[i]->minimumSizeHint().width())
            << controls[i]->metaObject()->className() << " squeezed";
        for (int j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
              << controls[i]->metaObject()->className() << " over " << controls[j]->metaObject()->className();
      }
    }

    const int base = doc->undoStack()->index();
    if (row.prepare) {
      row.prepare();
      wintest::click(button);
      wintest::settle(300);
    }
    // The view has drawn the chosen tool before it is measured.
    wintest::settle(500);
    const int prepared = doc->undoStack()->index();
    const QImage before = measured(row.measure);
    row.work();
    const bool changed =
        wintest::waitUntil([&] { return differingPixels(before, measured(row.measure)) > 0; }, 20000);
    EXPECT_TRUE(changed) << "the work changed nothing";
    wintest::settle(500);
    shot(name);
    if (row.steps > 0) {
      EXPECT_TRUE(wintest::waitUntil([&] { return doc->undoStack()->index() == prepared + row.steps; }, 10000))
          << "the work's undo steps: " << prepared << " -> " << doc->undoStack()->index();
      for (int step = 0; step < row.steps; ++step) {
        const int was = doc->undoStack()->index();
        layerswin::key(Qt::Key_Z, Qt::ControlModifier);
        wintest::waitUntil([&] { return doc->undoStack()->index() < was; }, 5000);
      }
      wintest::settle(300);
      EXPECT_TRUE(wintest::waitUntil([&] { return differingPixels(before, measured(row.measure)) == 0; }, 10000))
          << "Undo left " << differingPixels(before, measured(row.measure)) << " pixels changed";
    } else {
      EXPECT_EQ(prepared, doc->undoStack()->index()) << "the view's tools change no document";
    }
    // What the work needed goes too, so the next tool starts from the photo as opened.
    while (doc->undoStack()->index() > base) {
      const int was = doc->undoStack()->index();
      layerswin::key(Qt::Key_Z, Qt::ControlModifier);
      if (!wintest::waitUntil([&] { return doc->undoStack()->index() < was; }, 5000)) break;
    }
    EXPECT_EQ(base, doc->undoStack()->index());
  }
  EXPECT_EQ(0, differingPixels(originalLayer, layerPixels(doc))) << "the photo is as it was opened";
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message showed: " << message.toStdString();
}

// The well's buttons: each shows its tool's picture, names the tool and its key in its
// tip, and is large enough to be seen; the group titles stand under the groups' last
// buttons.
TEST_F(LayersToolWell, TheButtonsShowTheirToolsPictureNameAndKey) {
  ASSERT_NE(nullptr, start());
  const struct {
    const char* button;
    const char* tip;
  } kButtons[] = {
      {"ButtonMoveTool", "Transform Tool (V)"},        {"ButtonCropTool", "Crop Tool (C)"},
      {"ButtonTrimTool", "Trim Tool (T)"},             {"ButtonMaskingBrushTool", "Masking Brush (B)"},
      {"ButtonQuickMaskTool", "Quick Mask (W)"},       {"ButtonMaskingBugTool", "Masking Bug (M)"},
      {"ButtonPolygonalMaskTool", "Line Mask Tool (P)"}, {"ButtonRefineBrushTool", "Refine Brush (F)"},
      {"ButtonChiselBrushTool", "Chisel Brush (K)"},   {"ButtonBlurBrushTool", "Blur Brush (L)"},
      {"ButtonKestinEraserTool", "Kestin Eraser (Q)"}, {"ButtonBlemishBrushTool", "Retouch Brush (R)"},
      {"ButtonCloneStampTool", "Clone Stamp (S)"},     {"ButtonRedEyeTool", "Red Eye Tool (E)"},
      {"ButtonPanTool", "Hand Tool (H)"},              {"ButtonZoomTool", "Zoom Tool (Z)"},
  };
  QImage well = wintest::screenOf(window()->toolBar());
  for (const auto& row : kButtons) {
    SCOPED_TRACE(row.button);
    MavrelToolButton* button = toolButton(QString::fromLatin1(row.button));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(QString::fromLatin1(row.tip), button->toolTip());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_GE(button->width(), 20);
    EXPECT_GE(button->height(), 20);
    // Its picture is drawn: the button's part of the well is not one flat colour (its
    // background, as its corner shows it), checked or not.
    const QRect area(button->mapTo(window()->toolBar(), QPoint(0, 0)), button->size());
    const QImage face = well.copy(area);
    const QRgb ground = face.pixel(1, 1);
    int drawn = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) {
        const QRgb p = face.pixel(x, y);
        drawn += std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) +
                     std::abs(qBlue(p) - qBlue(ground)) > 90;
      }
    EXPECT_GT(drawn, 12) << "hardly anything drawn on the button" << (button->isChecked() ? " (checked)" : "");
  }
  EXPECT_EQ(QStringLiteral("CROP"), toolButton(QStringLiteral("ButtonTrimTool"))->text());
  EXPECT_EQ(QStringLiteral("Masking Brush"), toolButton(QStringLiteral("ButtonMaskingBrushTool"))->text());
  shot(QStringLiteral("well"));
}

// The trim bar works on the box through the module that made it: a box dragged on the
// canvas shows its size in the bar, a width typed in the bar resizes the box, and the bar's
// Apply trims the layer in one undo step.
TEST_F(LayersToolWell, TheTrimBarShowsTheBoxResizesItAndAppliesTheTrim) {
  KLDoc* doc = start();
  ASSERT_NE(nullptr, doc);
  const QImage before = layerPixels(doc);
  wintest::click(toolButton(QStringLiteral("ButtonTrimTool")));
  ASSERT_TRUE(wintest::waitUntil([&] { return toolName(doc) == QLatin1String("PTtr"); }, 5000));
  auto* bar = qobject_cast<KLTrimOptionsBar*>(shownBar());
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(0, bar->widthField()->value());

  dragOnCanvas(QPointF(100, 100), QPointF(900, 600));
  ASSERT_TRUE(wintest::waitUntil([&] { return bar->widthField()->value() > 0 && bar->heightField()->value() > 0; },
                                 5000))
      << "the bar did not follow the box";
  EXPECT_GT(bar->widthField()->value(), bar->heightField()->value()) << "a box wider than tall";
  const ZRPreviewScene drawn = wintest::services().layersCtrlr().getTrimScene();
  EXPECT_EQ(bar->widthField()->value(), static_cast<int>(drawn.rect.width));
  EXPECT_EQ(bar->heightField()->value(), static_cast<int>(drawn.rect.height));

  wintest::click(bar->widthField());
  QTest::keyClick(bar->widthField(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(bar->widthField(), QStringLiteral("300"));
  wintest::settle(300);
  EXPECT_TRUE(wintest::waitUntil(
      [] { return static_cast<int>(wintest::services().layersCtrlr().getTrimScene().rect.width) == 300; }, 5000))
      << "the typed width left the box " << wintest::services().layersCtrlr().getTrimScene().rect.width << " wide";
  EXPECT_EQ(static_cast<int>(drawn.rect.height),
            static_cast<int>(wintest::services().layersCtrlr().getTrimScene().rect.height));

  const int was = doc->undoStack()->index();
  ASSERT_TRUE(bar->applyButton()->isEnabled());
  wintest::click(bar->applyButton());
  EXPECT_TRUE(wintest::waitUntil([&] { return doc->undoStack()->index() == was + 1; }, 10000))
      << "Apply made " << doc->undoStack()->index() - was << " undo steps";
  EXPECT_TRUE(wintest::waitUntil([&] { return differingPixels(before, layerPixels(doc)) > 0; }, 10000))
      << "Apply left the layer as it was";
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message showed: " << message.toStdString();
}

}  // namespace

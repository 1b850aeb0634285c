// The layers milestone in the real window, each step as a photographer takes it: a layered
// PSD opened with File > Open, its layers listed top first; a layer hidden and faded from
// the Layers pane, and undone, each time as the canvas shows it; the canvas made larger in
// the Canvas Size dialog; a layer scaled to half from the transform bar and by its corner
// handle; a spot healed with the blemish brush, the clone stamp anchored with Ctrl- or Alt-click;
// every step undone from the Edit menu. Pixels are measured: the document's layers as they
// hold them, and the canvas as the X server shows it.
#include "LayersWindowTest.h"

#include "ContextMenuSupport.h"

#include "KLCanvasSizeDialog.h"
#include "KLCanvasSizeDialogUi.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayersPane.h"
#include "KLLayersTreeView.h"
#include "KLNewFillLayerDialog.h"
#include "KLPreviewWidget.h"
#include "KLTransformOptionsBar.h"

#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelSteppedPopupSliderEditWidget.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

#include <cmath>

namespace {

using namespace wintest;

class LayersWindow : public LayersWindowTest {
 protected:
  // "Top", yellow over the left half, on "Bottom", dark blue: 400 x 300.
  KLDoc* openTwoLayers() {
    const QString psd = homePath(QStringLiteral("Two.psd"));
    if (!writeLayeredPsd(psd, 400, 300,
                         {{QStringLiteral("Top"), [](int, int) { return Rgba{1, 1, 0, 1}; }, {0, 0, 200, 300}},
                          {QStringLiteral("Bottom"), [](int, int) { return Rgba{0, 0, 0.6f, 1}; }}}))
      return nullptr;
    return openWithFileMenu(psd);
  }
  // One layer "Photo": a fine warm texture with a dark spot of radius 8 at (200, 150).
  KLDoc* openSpottedPhoto() {
    const QString psd = homePath(QStringLiteral("Spot.psd"));
    if (!writeLayeredPsd(psd, 400, 300, {{QStringLiteral("Photo"), [](int x, int y) {
                                            if ((x - 200) * (x - 200) + (y - 150) * (y - 150) < 64)
                                              return Rgba{0.1f, 0.1f, 0.1f, 1};
                                            const float t = float((x / 3 + y / 5) % 4) * 0.02f;
                                            return Rgba{0.6f + t, 0.55f + t, 0.5f + t, 1};
                                          }}}))
      return nullptr;
    return openWithFileMenu(psd);
  }
  // One layer "Photo": a red and white checker left of x = 200, flat grey right of it.
  KLDoc* openCheckerAndGrey() {
    const QString psd = homePath(QStringLiteral("Clone.psd"));
    if (!writeLayeredPsd(psd, 400, 300, {{QStringLiteral("Photo"), [](int x, int y) {
                                            if (x >= 200) return Rgba{0.5f, 0.5f, 0.5f, 1};
                                            return (x / 10 + y / 10) % 2 ? Rgba{0.9f, 0.1f, 0.1f, 1} : Rgba{1, 1, 1, 1};
                                          }}}))
      return nullptr;
    return openWithFileMenu(psd);
  }
  KLLayersPane* pane() const { return find<KLLayersPane>(); }
  // A move over the canvas with no button held, as the pointer moves after a window that
  // took the release has closed.
  void hoverOnCanvas(QPointF image) {
    KLPreviewWidget* widget = canvas();
    const QPoint at = onCanvas(image);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    settle(200);
  }
};

// The PSD's layers are listed top first with their names; hiding the top layer with its
// check box and fading it to 50 % from the pane's opacity field show on the canvas at
// once, and Edit > Undo brings each back on the canvas.
TEST_F(LayersWindow, ThePsdListsItsLayersAndHidingFadingAndUndoRedrawTheCanvas) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openTwoLayers();
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(QStringList({QStringLiteral("Top"), QStringLiteral("Bottom")}), listedNames());
  shot(QStringLiteral("opened"));
  const ZRRect left{20, 20, 160, 260}, right{220, 20, 160, 260};
  const double yellow = canvasLuminance(left), blue = canvasLuminance(right);
  ASSERT_GT(yellow - blue, 150) << "the canvas shows the yellow top layer over the blue one";

  // Hidden: the blue layer shows through on the left.
  const QRect top = rowRect(0);
  click(layersList()->viewport(), QPoint(top.left() + 10, top.center().y()));
  EXPECT_FALSE(doc->IsLayerVisible(0));
  EXPECT_NEAR(blue, waitForCanvasChange(left, yellow), 10) << "the canvas shows the hidden layer gone";
  shot(QStringLiteral("hidden"));
  ASSERT_TRUE(undo());
  EXPECT_TRUE(doc->IsLayerVisible(0));
  EXPECT_NEAR(yellow, waitForCanvasChange(left, blue), 10) << "undo shows the layer again";

  // Faded to half: between the two.
  click(layersList()->viewport(), top.center());
  QLineEdit* opacity = pane()->form()->mOpacityWidget->findChild<QLineEdit*>();
  ASSERT_NE(nullptr, opacity);
  typeInto(opacity, QStringLiteral("50"));
  EXPECT_EQ(50, doc->GetLayerOpacity(0));
  const double half = waitForCanvasChange(left, yellow);
  shot(QStringLiteral("half"));
  EXPECT_GT(half, blue + 30);
  EXPECT_LT(half, yellow - 30);
  ASSERT_TRUE(undo());
  EXPECT_EQ(100, doc->GetLayerOpacity(0));
  EXPECT_NEAR(yellow, waitForCanvasChange(left, half), 10) << "undo shows the layer opaque again";
}

// Layer > Duplicate and Layer > New Stamped Layer add rows the list shows at once, in the
// document's order with the new layer selected, and Edit > Undo takes each row away again:
// the document tells of added layers only after adding them, and the list still shows
// every row it holds.
TEST_F(LayersWindow, DuplicatedAndStampedLayersAreListedWhereTheDocumentHasThemAndUndoTakesThemAway) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openTwoLayers();
  ASSERT_NE(nullptr, doc);
  auto documentNames = [&] {
    QStringList names;
    for (KLLayer* layer : doc->layerArray())
      names << ZRQtStringUtils::createQStringFromCFStringRef(layer->LayerName());
    return names;
  };
  // Every row laid out by the view, one under the other.
  auto rowsShown = [&] {
    int shown = 0, bottom = -1;
    for (int row = 0; row < layersList()->model()->rowCount(); ++row) {
      const QRect rect = layersList()->visualRect(layersList()->model()->index(row, 0));
      if (!rect.isEmpty() && rect.top() >= bottom) ++shown;
      bottom = rect.bottom();
    }
    return shown;
  };
  const QRect top = rowRect(0);
  click(layersList()->viewport(), top.center());
  struct Step {
    QStringList path;
    int rows;
    const char* shot;
  };
  const Step steps[] = {
      {{QStringLiteral("Layer"), QStringLiteral("Duplicate")}, 3, "duplicated"},
      {{QStringLiteral("Layer"), QStringLiteral("New Stamped Layer")}, 4, "stamped"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shot);
    QList<int32_t> before;
    for (KLLayer* layer : doc->layerArray()) before << layer->GetLayerID();
    ASSERT_TRUE(menu(step.path));
    ASSERT_TRUE(waitUntil([&] { return layerCount() == step.rows; }));
    settle(200);
    EXPECT_EQ(documentNames(), listedNames());
    EXPECT_EQ(step.rows, rowsShown());
    const QList<int> selected = layersList()->selectedRows();
    ASSERT_EQ(1, selected.size());
    EXPECT_FALSE(before.contains(doc->GetLayerAtIndex(selected.first())->GetLayerID())) << "the new layer is selected";
    shot(QString::fromLatin1(step.shot));
  }
  for (int rows : {3, 2}) {
    ASSERT_TRUE(undo());
    ASSERT_TRUE(waitUntil([&] { return layerCount() == rows; }));
    settle(200);
    EXPECT_EQ(documentNames(), listedNames());
    EXPECT_EQ(rows, rowsShown());
  }
  EXPECT_EQ(QStringList({QStringLiteral("Top"), QStringLiteral("Bottom")}), listedNames());
  shot(QStringLiteral("undone"));
}

// The Layers pane's right-button menu offers the colour fill layers as the Layer menu does:
// "New Color Fill Layer..." adds a fill layer through its dialog (one more row), and "Edit
// Color Fill Layer..." on the selected row opens the dialog again; cancelled, the rows stay.
TEST_F(LayersWindow, ThePanesMenuMakesAndEditsAColorFillLayer) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openTwoLayers();
  ASSERT_NE(nullptr, doc);
  QStringList dialogs;
  const auto answerFill = [&, this](QDialogButtonBox::StandardButton answer) {
    whenModal([this, &dialogs, answer](QWidget* modal) {
      auto* dialog = qobject_cast<KLNewFillLayerDialog*>(modal);
      if (dialog == nullptr) return false;
      settle(300);
      dialogs << dialog->windowTitle();
      shot(QStringLiteral("fill-dialog"));
      click(dialog->buttonBox()->button(answer));
      return true;
    });
  };
  answerFill(QDialogButtonBox::Ok);
  ASSERT_TRUE(chooseFromContextMenu(layersList()->viewport(), rowRect(0).center(),
                                    QStringLiteral("New Color Fill Layer...")));
  ASSERT_TRUE(waitUntil([&] { return layerCount() == 3; }, 10000)) << "the fill layer was added";
  EXPECT_EQ(1, dialogs.size());
  settle(300);
  shot(QStringLiteral("filled"));

  answerFill(QDialogButtonBox::Cancel);
  const QList<int> selected = layersList()->selectedRows();
  ASSERT_EQ(1, selected.size());
  ASSERT_TRUE(chooseFromContextMenu(layersList()->viewport(), rowRect(selected.first()).center(),
                                    QStringLiteral("Edit Color Fill Layer...")));
  EXPECT_TRUE(waitUntil([&] { return dialogs.size() == 2; }, 10000)) << "the fill dialog opened for the edit";
  settle(300);
  EXPECT_EQ(3, layerCount());
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// Edit > Adjust Canvas Size: the width typed in pixels stays what is typed (Backspace takes
// a digit off), Apply makes the canvas 100 pixels wider with the layers centred on it, and
// Edit > Undo gives the old size back.
TEST_F(LayersWindow, TheCanvasSizeDialogTakesTheTypedWidthAndUndoGivesTheOldSizeBack) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openTwoLayers();
  ASSERT_NE(nullptr, doc);
  ASSERT_EQ(400, doc->GetCanvasSize().width);
  QString afterBackspace, typed;
  whenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<KLCanvasSizeDialog*>(modal);
    if (dialog == nullptr) return false;
    settle(200);
    Ui_KLCanvasSizeDialog* form = dialog->form();
    // The height stays: the proportions are not locked.
    if (form->mLockProportionsCheckbox->isChecked()) click(form->mLockProportionsCheckbox);
    QLineEdit* width = form->mWidthEdit;
    click(width);
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("5000"));
    QTest::keyClick(width, Qt::Key_Backspace);
    afterBackspace = width->text();
    typed = form->mHeightEdit->text();
    shot(QStringLiteral("canvas-size"));
    click(form->buttonBox->button(QDialogButtonBox::Ok));
    return true;
  });
  ASSERT_TRUE(menu({QStringLiteral("Edit"), QStringLiteral("Adjust Canvas Size")}));
  ASSERT_TRUE(waitUntil([&] { return doc->GetCanvasSize().width != 400; }, 10000));
  EXPECT_EQ(QStringLiteral("500"), afterBackspace) << "the field shows what was typed";
  EXPECT_EQ(500, doc->GetCanvasSize().width);
  EXPECT_EQ(300, doc->GetCanvasSize().height);
  // The old content is centred: the top layer's left edge moved by 50 pixels.
  EXPECT_EQ(50, layerPixels(0).bounds.x);
  shot(QStringLiteral("wider"));
  ASSERT_TRUE(undo());
  EXPECT_EQ(400, doc->GetCanvasSize().width);
  EXPECT_EQ(300, doc->GetCanvasSize().height);
  EXPECT_EQ(0, layerPixels(0).bounds.x);
}

// With Lock Proportions the typed width stays what was typed and the height follows it:
// 700 pixels on a 600 x 400 canvas give 700 x 467, shown as the whole pixels they are,
// also when the keyboard passes through the height field on its way to Apply (leaving it
// unchanged changes nothing).
TEST_F(LayersWindow, LockedProportionsKeepTheTypedWidth) {
  ASSERT_TRUE(startInLayers());
  const QString psd = homePath(QStringLiteral("Wide.psd"));
  ASSERT_TRUE(writeLayeredPsd(psd, 600, 400, {{QStringLiteral("Photo"), [](int, int) { return Rgba{0.2f, 0.4f, 0.6f, 1}; }}}));
  KLDoc* doc = openWithFileMenu(psd);
  ASSERT_NE(nullptr, doc);
  QString widthShown, heightShown;
  whenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<KLCanvasSizeDialog*>(modal);
    if (dialog == nullptr) return false;
    settle(200);
    Ui_KLCanvasSizeDialog* form = dialog->form();
    if (!form->mLockProportionsCheckbox->isChecked()) click(form->mLockProportionsCheckbox);
    QLineEdit* width = form->mWidthEdit;
    click(width);
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(width, QStringLiteral("700"));
    // Tab to the height field and on: both fields lose the keyboard once.
    QTest::keyClick(width, Qt::Key_Tab);
    settle(100);
    if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, Qt::Key_Tab);
    settle(100);
    widthShown = width->text();
    heightShown = form->mHeightEdit->text();
    shot(QStringLiteral("locked"));
    click(form->buttonBox->button(QDialogButtonBox::Ok));
    return true;
  });
  ASSERT_TRUE(menu({QStringLiteral("Edit"), QStringLiteral("Adjust Canvas Size")}));
  ASSERT_TRUE(waitUntil([&] { return doc->GetCanvasSize().width != 600; }, 10000));
  EXPECT_EQ(QStringLiteral("700"), widthShown);
  EXPECT_EQ("467", heightShown.toStdString()) << "a pixel field shows whole pixels";
  EXPECT_EQ(700, doc->GetCanvasSize().width);
  EXPECT_EQ(467, doc->GetCanvasSize().height);
}

// The info pane shows the document's size as it is: after a crop with the crop tool its
// Dimensions read the cropped size, and after Undo the whole size again.
TEST_F(LayersWindow, TheInfoPaneFollowsACrop) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openTwoLayers();
  ASSERT_NE(nullptr, doc);
  const auto dimensions = [] {
    auto* info = find<MavrelInfoNavigator>([](MavrelInfoNavigator* pane) { return pane->isVisible(); });
    return info != nullptr ? info->value(MavrelInfoNavigator::kDimensions) : QStringLiteral("no info pane");
  };
  ASSERT_TRUE(dimensions().startsWith(QStringLiteral("400x300"))) << dimensions().toStdString();
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonCropTool")));
  settle(500);
  strokeOnCanvas({{399, 299}, {350, 250}, {300, 200}});
  press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return doc->GetCanvasSize().width < 400; }, 10000)) << "the photo was cropped";
  const ZRSize cropped = doc->GetCanvasSize();
  const QString wanted = QStringLiteral("%1x%2").arg(cropped.width).arg(cropped.height);
  EXPECT_TRUE(waitUntil([&] { return dimensions().startsWith(wanted); }, 5000))
      << dimensions().toStdString() << " for " << wanted.toStdString();
  shot(QStringLiteral("cropped"));
  ASSERT_TRUE(undo());
  ASSERT_TRUE(waitUntil([&] { return doc->GetCanvasSize().width == 400; }, 10000));
  EXPECT_TRUE(waitUntil([&] { return dimensions().startsWith(QStringLiteral("400x300")); }, 5000))
      << dimensions().toStdString();
}

// The transform tool on the one selected layer: 50 in the bar's scale field and Apply
// halve it about its centre; the canvas shows it at its new size; undo restores it. Then
// the box's bottom right handle dragged to the layer's middle and Return halve it again
// from its top left corner.
TEST_F(LayersWindow, TheTransformToolHalvesTheLayerFromItsBarAndByItsCornerHandle) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openTwoLayers();
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
  auto* bar = find<KLTransformOptionsBar>();
  ASSERT_NE(nullptr, bar) << "the transform tool shows its bar";
  QLineEdit* scale = bar->scaleWidget()->findChild<QLineEdit*>();
  ASSERT_NE(nullptr, scale);
  const double yellow = canvasLuminance({20, 20, 160, 260}), blue = canvasLuminance({220, 20, 160, 260});
  typeInto(scale, QStringLiteral("50"));
  settle(300);
  click(bar->applyButton());
  ASSERT_TRUE(waitUntil([&] { return layerPixels(0).bounds.width == 100; }, 10000))
      << "the layer was resampled to half (messages: " << messagesShown().join(QStringLiteral(" | ")).toStdString()
      << ")";
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
  const Plane halved = layerPixels(0);
  EXPECT_EQ(50, halved.bounds.x);
  EXPECT_EQ(75, halved.bounds.y);
  EXPECT_EQ(150, halved.bounds.height);
  shot(QStringLiteral("halved"));
  // The canvas shows the smaller layer where it lies, not stretched to its old size.
  EXPECT_NEAR(yellow, canvasLuminance({60, 85, 80, 130}), 10);
  EXPECT_NEAR(blue, canvasLuminance({160, 200, 30, 90}), 10);
  EXPECT_NEAR(blue, canvasLuminance({10, 10, 30, 50}), 10);
  ASSERT_TRUE(undo());
  EXPECT_EQ(200, layerPixels(0).bounds.width);
  EXPECT_NEAR(yellow, waitForCanvasChange({160, 200, 30, 90}, blue), 10);

  // The corner handle: from the layer's bottom right corner to its middle.
  strokeOnCanvas({{199, 299}, {150, 220}, {100, 150}});
  shot(QStringLiteral("dragged"));
  press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return layerPixels(0).bounds.width < 150; }, 10000));
  const Plane dragged = layerPixels(0);
  EXPECT_NEAR(100, dragged.bounds.width, 4);
  EXPECT_NEAR(150, dragged.bounds.height, 4);
  EXPECT_NEAR(0, dragged.bounds.x, 2);
  EXPECT_NEAR(0, dragged.bounds.y, 2);
  shot(QStringLiteral("dragged-applied"));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(undo());
  EXPECT_EQ(200, layerPixels(0).bounds.width);
}

// A selected layer away from the canvas centre, halved from the transform bar, keeps its
// own centre: "Top" at (300, 100), 240 x 200, on a 600 x 400 canvas becomes 120 x 100 about
// (420, 200), not about the canvas centre.
TEST_F(LayersWindow, TheTransformBarScalesASelectedLayerAboutItsOwnCentre) {
  ASSERT_TRUE(startInLayers());
  const QString psd = homePath(QStringLiteral("Aside.psd"));
  ASSERT_TRUE(writeLayeredPsd(psd, 600, 400,
                              {{QStringLiteral("Top"), [](int, int) { return Rgba{1, 1, 0, 1}; }, {300, 100, 240, 200}},
                               {QStringLiteral("Bottom"), [](int, int) { return Rgba{0, 0, 0.6f, 1}; }}}));
  KLDoc* doc = openWithFileMenu(psd);
  ASSERT_NE(nullptr, doc);
  // The bottom layer first, then the top one: the bar follows the selection.
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
  for (int row : {1, 0}) {
    click(layersList()->viewport(), rowRect(row).center());
    settle(300);
  }
  auto* bar = find<KLTransformOptionsBar>();
  ASSERT_NE(nullptr, bar);
  QLineEdit* scale = bar->scaleWidget()->findChild<QLineEdit*>();
  ASSERT_NE(nullptr, scale);
  typeInto(scale, QStringLiteral("50"));
  settle(300);
  click(bar->applyButton());
  ASSERT_TRUE(waitUntil([&] { return layerPixels(0).bounds.width == 120; }, 10000)) << "the layer was halved";
  const Plane halved = layerPixels(0);
  shot(QStringLiteral("halved"));
  EXPECT_EQ(360, halved.bounds.x);
  EXPECT_EQ(150, halved.bounds.y);
  EXPECT_EQ(100, halved.bounds.height);
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// The blemish brush over a dark spot heals it from the texture around; Edit > Undo puts
// the spot back, in the layer and on the canvas; Redo heals it again.
TEST_F(LayersWindow, TheBlemishBrushHealsASpotAndUndoShowsTheSpotAgain) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openSpottedPhoto();
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonBlemishBrushTool")));
  // The tool's options row comes in above the canvas and moves it down: measured once it has.
  settle(500);
  const ZRRect spot{195, 145, 10, 10};
  const double darkInLayer = layerPixels(0).mean(spot, 0), darkOnScreen = canvasLuminance(spot);
  ASSERT_LT(darkInLayer, 0.2);
  strokeOnCanvas({{185, 150}, {200, 150}, {215, 150}});
  ASSERT_TRUE(waitUntil([&] { return layerPixels(0).mean(spot, 0) > 0.5; }, 10000)) << "the spot is healed";
  const double healedOnScreen = waitForCanvasChange(spot, darkOnScreen, 60);
  EXPECT_GT(healedOnScreen, darkOnScreen + 60);
  shot(QStringLiteral("healed"));
  ASSERT_TRUE(undo());
  EXPECT_NEAR(darkInLayer, layerPixels(0).mean(spot, 0), 0.01);
  EXPECT_NEAR(darkOnScreen, waitForCanvasChange(spot, healedOnScreen, 60), 10) << "the canvas shows the spot again";
  shot(QStringLiteral("undone"));
  ASSERT_TRUE(redo());
  EXPECT_GT(layerPixels(0).mean(spot, 0), 0.5);
  EXPECT_NEAR(healedOnScreen, waitForCanvasChange(spot, darkOnScreen, 60), 10);
}

// The clone stamp takes its source with Ctrl-click, or Alt-click (no alert, no mask left
// on the layer), and copies the checker onto the grey half; undo takes the copy back.
TEST_F(LayersWindow, TheCloneStampAnchoredWithCtrlOrAltClickCopiesItsSource) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openCheckerAndGrey();
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonCloneStampTool")));
  const ZRRect target{280, 140, 40, 20};
  const struct {
    Qt::KeyboardModifier modifier;
    const char* name;
  } anchors[] = {{Qt::ControlModifier, "ctrl"}, {Qt::AltModifier, "alt"}};
  for (const auto& anchor : anchors) {
    SCOPED_TRACE(anchor.name);
    const Plane before = layerPixels(0);
    ASSERT_NEAR(0.5, before.mean(target, 0), 0.01);
    clickOnCanvas({100, 150}, anchor.modifier);
    EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
    for (int type = 0; type < 3; ++type)
      EXPECT_EQ(nullptr, doc->GetLayerAtIndex(0)->GetMaskWithType(type)) << "the anchor adds no mask of type " << type;
    strokeOnCanvas({{270, 150}, {300, 150}, {330, 150}});
    ASSERT_TRUE(waitUntil([&] { return std::abs(layerPixels(0).mean(target, 1) - 0.5) > 0.02; }, 10000))
        << "the stroke copied the checker (messages: " << messagesShown().join(QStringLiteral(" | ")).toStdString()
        << ")";
    const Plane cloned = layerPixels(0);
    // Along the stroke the checker's red and white: red stays high, green swings between
    // the two (the grey had 0.5 in both).
    int reddish = 0, whitish = 0;
    for (int x = target.x; x < target.x + target.width; ++x) {
      EXPECT_GT(cloned.at(x, 150, 0), 0.85f) << x;
      reddish += cloned.at(x, 150, 1) < 0.2f;
      whitish += cloned.at(x, 150, 1) > 0.9f;
    }
    EXPECT_GT(reddish, 5);
    EXPECT_GT(whitish, 5);
    EXPECT_NEAR(0.5, cloned.mean({280, 250, 40, 20}, 0), 0.01) << "away from the stroke the grey stays";
    for (int type = 0; type < 3; ++type)
      EXPECT_EQ(nullptr, doc->GetLayerAtIndex(0)->GetMaskWithType(type)) << "the stroke leaves no mask of type " << type;
    shot(QStringLiteral("cloned-") + QLatin1String(anchor.name));
    ASSERT_TRUE(undo());
    EXPECT_NEAR(0.5, layerPixels(0).mean(target, 0), 0.01);
    EXPECT_NEAR(0.5, layerPixels(0).mean(target, 1), 0.01);
  }
}

// A press of the clone stamp before it has a source: the alert says how to choose one on
// Linux and the layer is left alone; the alert took the button's release, and once it is
// dismissed the source is chosen with Ctrl-click and the next stroke copies, with no
// further alert and no mask left on the layer.
TEST_F(LayersWindow, TheCloneAlertNamesCtrlClickAndTheStrokeEndsWithIt) {
  ASSERT_TRUE(startInLayers());
  KLDoc* doc = openCheckerAndGrey();
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonCloneStampTool")));
  KLPreviewWidget* widget = canvas();
  answerMessage(QStringLiteral("OK"));
  const QPoint at = onCanvas({300, 150});
  QTest::mouseMove(widget, at);
  // The release goes to the alert: the user clicks its OK.
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(waitUntil([] { return !messagesShown().isEmpty(); }, 10000));
  EXPECT_TRUE(messagesShown().first().contains(QStringLiteral("(Ctrl-click)"))) << messagesShown().first().toStdString();
  EXPECT_FALSE(messagesShown().first().contains(QStringLiteral("option-click")));
  settle(300);
  hoverOnCanvas({320, 160});
  const Plane untouched = layerPixels(0);
  EXPECT_NEAR(0.5, untouched.mean({280, 140, 60, 30}, 0), 0.01);
  // The button came up with the alert: Ctrl-click and a stroke clone as usual.
  clickOnCanvas({100, 150}, Qt::ControlModifier);
  strokeOnCanvas({{270, 150}, {330, 150}});
  EXPECT_TRUE(waitUntil([&] { return std::abs(layerPixels(0).mean({280, 140, 40, 20}, 1) - 0.5) > 0.02; }, 10000));
  EXPECT_EQ(1, messagesShown().size()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(nullptr, doc->GetLayerAtIndex(0)->GetMaskWithType(2));
}

}  // namespace

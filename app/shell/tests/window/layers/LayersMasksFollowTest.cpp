// A layer's mask goes where the layer goes, and the merged image a PSD stores is what the
// view shows: a mask painted with the masking brush, then the canvas made larger in the
// Canvas Size dialog, the document cropped with the crop tool, or the layer dragged beyond
// the canvas's top left with the transform tool; each saved with File > Save As after the
// edit, after Edit > Undo and after Edit > Redo, and read back by psd-tools.
#include "LayersScenes.h"
#include "LayersWindowTest.h"

#include "KLCanvasSizeDialog.h"
#include "KLCanvasSizeDialogUi.h"
#include "KLDoc.h"
#include "KLLayersTreeView.h"

#include <HBX/HBXUndoStack.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace wintest;

std::string text(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

class LayersMasksFollow : public LayersWindowTest {
 public:  // the edits of the cases' table
  void selectRow(int row) {
    click(layersList()->viewport(), rowRect(row).center());
    settle(200);
  }
  // A band painted out of the selected layer's mask with the masking brush.
  void paintOut(int row, const std::vector<QPointF>& points) {
    selectRow(row);
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBrushTool")));
    auto* out = qobject_cast<QAbstractButton*>(named(QStringLiteral("mPaintOutButton")));
    ASSERT_NE(nullptr, out);
    click(out);
    settle(200);
    strokeOnCanvas(points);
    ASSERT_TRUE(waitUntil([&] { return !brushMask(row).empty() && brushMask(row).mean(brushMask(row).bounds) < 0.99; },
                          10000))
        << "the stroke painted nothing out";
  }
  // Edit > Adjust Canvas Size with the width typed and the proportions locked.
  void canvasWidth(int width) {
    const ZRSize before = doc()->GetCanvasSize();
    whenModal([width](QWidget* modal) {
      auto* dialog = qobject_cast<KLCanvasSizeDialog*>(modal);
      if (dialog == nullptr) return false;
      settle(200);
      Ui_KLCanvasSizeDialog* form = dialog->form();
      if (!form->mLockProportionsCheckbox->isChecked()) click(form->mLockProportionsCheckbox);
      click(form->mWidthEdit);
      QTest::keyClick(form->mWidthEdit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(form->mWidthEdit, QString::number(width));
      QTest::keyClick(form->mWidthEdit, Qt::Key_Tab);
      click(form->buttonBox->button(QDialogButtonBox::Ok));
      return true;
    });
    ASSERT_TRUE(menu({QStringLiteral("Edit"), QStringLiteral("Adjust Canvas Size")}));
    ASSERT_TRUE(waitUntil([&] { return doc()->GetCanvasSize().width != before.width; }, 10000));
  }
  // The crop tool's top left handle dragged to `to`, then Return.
  void cropTopLeftTo(QPointF to) {
    const ZRSize before = doc()->GetCanvasSize();
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonCropTool")));
    settle(500);
    strokeOnCanvas({{1, 1}, {to.x() / 2, to.y() / 2}, to});
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return doc()->GetCanvasSize().width < before.width; }, 10000)) << "nothing was cropped";
    settle(300);
  }
  // The selected layer dragged with the transform tool from a point inside it, then Return.
  void dragLayer(int row, QPointF from, QPointF to) {
    selectRow(row);
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
    selectRow(row);
    const ZRRect before = layerPixels(row).bounds;
    strokeOnCanvas({from, (from + to) / 2, to});
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return layerPixels(row).bounds.x != before.x; }, 10000)) << "the layer did not move";
    settle(300);
  }
  int index() const { return doc()->undoStack()->index(); }
  void expectAgreement(const QString& name) {
    const QString problems = savedDisagrees(name);
    EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ": " << problems.toStdString();
  }
  // Saved as a new PSD: what psd-tools reads of it against the view and against the
  // document; empty when they agree.
  QString savedDisagrees(const QString& name) {
    const QString path = homePath(name + QStringLiteral(".psd"));
    // The hand tool draws nothing over the view: no box, grid or brush outline.
    if (!chooseTool(QStringLiteral("ButtonPanTool"))) return QStringLiteral("no hand tool");
    settle(500);
    shot(name);
    const std::vector<ViewSample> view = viewSamples();
    if (!saveAs(path)) return QStringLiteral("not saved");
    const ZRSize size = doc()->GetCanvasSize();
    QString problems = savedPsdDisagrees(path, size.width, size.height, view);
    const QString againstDocument = psdDiffersFromDocument(path);
    if (!againstDocument.isEmpty()) problems += QStringLiteral(" | against the document: ") + againstDocument;
    return problems;
  }
};

struct FollowCase {
  const char* name;
  int row;  // the layer painted and watched
  std::vector<QPointF> stroke;
  std::function<void(LayersMasksFollow&)> edit;
  ZRSize canvas;  // the canvas's size after the edit, (0, 0) for any smaller one
  // Whether the layer lies where the edit puts it on a canvas of that size.
  std::function<bool(ZRRect layer, ZRSize canvas)> placed;
};

TEST_F(LayersMasksFollow, MasksGoWithTheirLayersAndTheMergedImageIsTheViewAfterEachEditUndoAndRedo) {
  ASSERT_TRUE(startInLayers());
  const FollowCase cases[] = {
      // The old canvas stays centred: the layer moves by (50, 33).
      {"canvas-size", 1, {{80, 140}, {190, 140}, {300, 140}}, [](LayersMasksFollow& t) { t.canvasWidth(700); },
       {700, 467}, [](ZRRect r, ZRSize) { return r.x == 110 && r.y == 83 && r.width == 260 && r.height == 180; }},
      // The corner handle shrinks the box about its centre while the photo moves under it:
      // the crop keeps the photo's bottom right and cuts twice the drag off at the top left,
      // which brings the disc to (136, 0).
      {"crop", 0, {{360, 200}, {420, 200}, {480, 200}}, [](LayersMasksFollow& t) { t.cropTopLeftTo({98, 56}); },
       {0, 0},
       [](ZRRect r, ZRSize canvas) {
         // The box's edges fall between pixels: a pixel either way.
         return std::abs(r.x - (330 - (600 - canvas.width))) <= 1 && std::abs(r.y - (110 - (400 - canvas.height))) <= 1 &&
                r.width == 180 && r.height == 180;
       }},
      {"beyond-the-corner", 1, {{80, 140}, {190, 140}, {300, 140}},
       [](LayersMasksFollow& t) { t.dragLayer(1, {190, 140}, {120, 80}); }, {600, 400},
       [](ZRRect r, ZRSize) { return r.x < 0 && r.y < 0 && r.width == 260 && r.height == 180; }},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    const QString psd = homePath(name + QStringLiteral("-scene.psd"));
    ASSERT_TRUE(writeScriptedPsd(psd, layerscenes::kWidth, layerscenes::kHeight, layerscenes::blockAndDisc()));
    if (doc() != nullptr) answerNewPhoto();
    ASSERT_NE(nullptr, openWithFileMenu(psd));
    ASSERT_EQ(QStringList({QStringLiteral("Violet disc"), QStringLiteral("Orange block"), QStringLiteral("Backdrop")}),
              listedNames());
    const ZRRect placed = layerPixels(c.row).bounds;
    paintOut(c.row, c.stroke);
    const int painted = index();
    c.edit(*this);
    ASSERT_EQ(painted + 1, index()) << "the edit is one undo step";
    const ZRRect moved = layerPixels(c.row).bounds;
    const ZRSize canvas = doc()->GetCanvasSize();
    if (c.canvas.width > 0) {
      EXPECT_EQ(c.canvas.width, canvas.width);
      EXPECT_EQ(c.canvas.height, canvas.height);
    } else {
      EXPECT_LT(canvas.width, layerscenes::kWidth);
      EXPECT_LT(canvas.height, layerscenes::kHeight);
    }
    EXPECT_TRUE(c.placed(moved, canvas)) << "the layer lies at " << text(moved) << " on a canvas of "
                                         << canvas.width << " x " << canvas.height;
    expectAgreement(name + QStringLiteral("-edited"));

    ASSERT_TRUE(undo());
    ASSERT_TRUE(waitUntil([&] { return index() == painted; }, 10000));
    settle(500);
    EXPECT_EQ(placed.x, layerPixels(c.row).bounds.x);
    EXPECT_EQ(placed.y, layerPixels(c.row).bounds.y);
    expectAgreement(name + QStringLiteral("-undone"));

    ASSERT_TRUE(redo());
    ASSERT_TRUE(waitUntil([&] { return index() == painted + 1; }, 10000));
    settle(500);
    EXPECT_EQ(moved.x, layerPixels(c.row).bounds.x);
    EXPECT_EQ(moved.y, layerPixels(c.row).bounds.y);
    expectAgreement(name + QStringLiteral("-redone"));
  }
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace

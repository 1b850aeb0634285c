// Masks with rectangles of their own, as other writers leave them (one inside its layer
// hiding the rest of it, one larger than its layer on every side), opened with File > Open,
// then the layer moved with the move tool, the move undone and redone, the document cropped
// with the crop tool and its canvas made larger in the Canvas Size dialog. After each step
// the view and the file saved with File > Save As show what psd-tools and PIL make of the
// original file's layers and masks (psd-tools' reading of them, not the program's) moved as
// the step moves them, and the saved file agrees with the document.
#include "LayersScenes.h"
#include "LayersWindowTest.h"

#include "KLCanvasSizeDialog.h"
#include "KLCanvasSizeDialogUi.h"
#include "KLDoc.h"
#include "KLLayersTreeView.h"

#include <HBX/HBXUndoStack.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextStream>
#include <QtTest/QTest>

#include <array>
#include <cstdlib>
#include <string>

namespace {

using namespace wintest;

// The original's layers and masks as psd-tools reads them, each layer (bottom first) moved
// by its shift and cut to the rectangle a crop left (x, y, width, height on the canvas),
// composited by PIL on a canvas of the size; the view's samples (where that is
// opaque and flat around them) and psd-tools' composite of the saved file compared with it.
// Empty when they agree, else what differs.
constexpr const char* kCheckAgainstOriginal = R"(
import sys
import numpy as np
from PIL import Image
from psd_tools import PSDImage
original, saved, samples = sys.argv[1], sys.argv[2], sys.argv[3]
width, height = int(sys.argv[4]), int(sys.argv[5])
kept = tuple(map(int, sys.argv[6].split(',')))
shifts = [tuple(map(int, s.split(','))) for s in sys.argv[7:]]
inside = Image.new('L', (width, height), 0)
inside.paste(255, (kept[0], kept[1], kept[0] + kept[2], kept[1] + kept[3]))
psd = PSDImage.open(original)
layers = list(psd)
assert len(layers) == len(shifts), (len(layers), len(shifts))
wanted = Image.new('RGBA', (width, height), (0, 0, 0, 0))
for layer, (dx, dy) in zip(layers, shifts):
    placed = Image.new('RGBA', (width, height), (0, 0, 0, 0))
    placed.paste(layer.topil().convert('RGBA'), (layer.left + dx, layer.top + dy))
    if layer.has_mask():
        m = layer.mask
        over = Image.new('L', (width, height), m.background_color)
        over.paste(m.topil(), (m.left + dx, m.top + dy))
        placed.putalpha(Image.fromarray((np.asarray(placed.getchannel('A')).astype(int) *
                                         np.asarray(over).astype(int) // 255).astype(np.uint8)))
    placed.putalpha(Image.fromarray(np.minimum(np.asarray(placed.getchannel('A')), np.asarray(inside))))
    wanted = Image.alpha_composite(wanted, placed)
wanted = np.asarray(wanted).astype(int)
opaque = wanted[:, :, 3] == 255
problems = []
got = PSDImage.open(saved)
if got.size != (width, height):
    problems.append('the saved canvas is %s' % (got.size,))
else:
    made = np.asarray(got.composite(force=True).convert('RGB')).astype(int)
    wrong = opaque & (np.abs(made - wanted[:, :, :3]).max(axis=2) > 40)
    if wrong.sum() > 0.002 * opaque.sum():
        ys, xs = np.nonzero(wrong)
        problems.append('the saved file differs in %d pixels within (%d, %d) - (%d, %d), first at (%d, %d): %s for %s' %
                        (wrong.sum(), xs.min(), ys.min(), xs.max(), ys.max(), xs[0], ys[0], list(made[ys[0], xs[0]]),
                         list(wanted[ys[0], xs[0], :3])))
used, differing, first = 0, 0, None
for line in open(samples):
    x, y, r, g, b = map(int, line.split())
    if not (0 <= x < width and 0 <= y < height) or not opaque[y, x]:
        continue
    around = wanted[max(0, y - 3):y + 4, max(0, x - 3):x + 4, :3]
    if (around.max(axis=(0, 1)) - around.min(axis=(0, 1))).max() > 6:
        continue
    used += 1
    if max(abs(r - wanted[y, x, 0]), abs(g - wanted[y, x, 1]), abs(b - wanted[y, x, 2])) > 16:
        differing += 1
        if first is None:
            first = (x, y, (r, g, b), list(wanted[y, x, :3]))
if used < 20:
    problems.append('only %d samples of the view could be compared' % used)
elif differing > used // 50:
    problems.append('the view differs at %d of %d samples, first at (%d, %d): shown %s for %s' %
                    ((differing, used) + first))
if problems:
    sys.exit('; '.join(problems))
)";

class LayersOwnMaskBounds : public LayersWindowTest {
 protected:
  void selectRow(int row) {
    click(layersList()->viewport(), rowRect(row).center());
    settle(200);
  }
  int index() const { return doc()->undoStack()->index(); }

  // The view and the file saved as `name` against the original's layers shifted by
  // `shifts` (bottom first) and cut to `kept` on the current canvas.
  void expectShows(const QString& name, const QString& original, const std::array<QPoint, 3>& shifts,
                   QRect kept = QRect(-10000, -10000, 20000, 20000)) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonPanTool")));
    settle(800);
    shot(name);
    const std::vector<ViewSample> view = viewSamples();
    const QString saved = homePath(name + QStringLiteral(".psd"));
    ASSERT_TRUE(saveAs(saved));
    const QString samplesPath = homePath(name + QStringLiteral(".samples"));
    QFile samples(samplesPath);
    ASSERT_TRUE(samples.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&samples);
    for (const ViewSample& s : view)
      out << s.x << ' ' << s.y << ' ' << qRed(s.shown) << ' ' << qGreen(s.shown) << ' ' << qBlue(s.shown) << '\n';
    out.flush();
    samples.close();
    const ZRSize size = doc()->GetCanvasSize();
    QStringList arguments{QStringLiteral("-c"), QString::fromLatin1(kCheckAgainstOriginal), original, saved, samplesPath,
                          QString::number(size.width), QString::number(size.height),
                          QStringLiteral("%1,%2,%3,%4").arg(kept.x()).arg(kept.y()).arg(kept.width()).arg(kept.height())};
    for (const QPoint& shift : shifts) arguments << QStringLiteral("%1,%2").arg(shift.x()).arg(shift.y());
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    ASSERT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(0, python.exitCode()) << QString::fromUtf8(python.readAllStandardError()).right(900).toStdString();
    EXPECT_EQ("", psdDiffersFromDocument(saved).toStdString());
  }
};

// "ownMaskBounds": the disc shows only its square, the block all but its band; the block
// (row 1, second from the bottom in the file) is moved, the document cropped and widened.
TEST_F(LayersOwnMaskBounds, MasksShowMoveCropAndSaveWhereTheyLie) {
  ASSERT_TRUE(startInLayers());
  const QString original = homePath(QStringLiteral("Own masks.psd"));
  ASSERT_TRUE(writeScriptedPsd(original, layerscenes::kWidth, layerscenes::kHeight, layerscenes::ownMaskBounds()));
  ASSERT_NE(nullptr, openWithFileMenu(original));
  ASSERT_EQ(QStringList({QStringLiteral("Violet disc"), QStringLiteral("Orange block"), QStringLiteral("Backdrop")}),
            listedNames());
  settle(500);
  // Bottom first: the backdrop, the block, the disc.
  std::array<QPoint, 3> shifts{};
  expectShows(QStringLiteral("opened"), original, shifts);

  // The block dragged by (60, 40) with the move tool.
  const int opened = index();
  selectRow(1);
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
  selectRow(1);
  strokeOnCanvas({QPointF(100, 100), QPointF(130, 120), QPointF(160, 140)});
  press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return layerPixels(1).bounds.x == 120; }, 10000))
      << "the block lies at x " << layerPixels(1).bounds.x;
  ASSERT_TRUE(waitUntil([&] { return index() == opened + 1; }, 10000));
  settle(500);
  // The drag's points fall between pixels: the block lies where the document says, within
  // a pixel of the drag.
  const ZRRect block = layerPixels(1).bounds;
  shifts[1] = QPoint(block.x - 60, block.y - 50);
  EXPECT_LE(std::abs(shifts[1].y() - 40), 1) << "the block lies at y " << block.y;
  expectShows(QStringLiteral("moved"), original, shifts);

  ASSERT_TRUE(undo());
  ASSERT_TRUE(waitUntil([&] { return index() == opened; }, 10000));
  settle(500);
  expectShows(QStringLiteral("undone"), original, std::array<QPoint, 3>{});
  ASSERT_TRUE(redo());
  ASSERT_TRUE(waitUntil([&] { return index() == opened + 1; }, 10000));
  settle(500);
  expectShows(QStringLiteral("redone"), original, shifts);

  // The crop tool's top left handle dragged in. The box's edges fall between pixels: where
  // the crop began is read from where the disc (never moved, row 0) lies now.
  ASSERT_TRUE(chooseTool(QStringLiteral("ButtonCropTool")));
  settle(500);
  strokeOnCanvas({{1, 1}, {30, 20}, {60, 40}});
  press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return doc()->GetCanvasSize().width < layerscenes::kWidth; }, 10000)) << "nothing was cropped";
  settle(500);
  const ZRSize cropped = doc()->GetCanvasSize();
  const ZRRect disc = layerPixels(0).bounds;
  const QPoint cut(330 - disc.x, 110 - disc.y);
  EXPECT_LE(std::abs(cut.x() - (layerscenes::kWidth - cropped.width)), 1) << "the crop kept the bottom right corner";
  EXPECT_LE(std::abs(cut.y() - (layerscenes::kHeight - cropped.height)), 1) << "the crop kept the bottom right corner";
  for (QPoint& shift : shifts) shift -= cut;
  QRect kept(0, 0, cropped.width, cropped.height);
  expectShows(QStringLiteral("cropped"), original, shifts, kept);

  // Edit > Adjust Canvas Size to 100 more pixels across, the proportions kept: the old
  // canvas stays in the middle of the new one.
  const int wider = cropped.width + 100;
  whenModal([wider](QWidget* modal) {
    auto* dialog = qobject_cast<KLCanvasSizeDialog*>(modal);
    if (dialog == nullptr) return false;
    settle(200);
    Ui_KLCanvasSizeDialog* form = dialog->form();
    if (!form->mLockProportionsCheckbox->isChecked()) click(form->mLockProportionsCheckbox);
    click(form->mWidthEdit);
    QTest::keyClick(form->mWidthEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->mWidthEdit, QString::number(wider));
    QTest::keyClick(form->mWidthEdit, Qt::Key_Tab);
    click(form->buttonBox->button(QDialogButtonBox::Ok));
    return true;
  });
  ASSERT_TRUE(menu({QStringLiteral("Edit"), QStringLiteral("Adjust Canvas Size")}));
  ASSERT_TRUE(waitUntil([&] { return doc()->GetCanvasSize().width == wider; }, 10000));
  settle(500);
  const ZRSize widened = doc()->GetCanvasSize();
  const QPoint centred((widened.width - cropped.width) / 2, (widened.height - cropped.height) / 2);
  for (QPoint& shift : shifts) shift += centred;
  expectShows(QStringLiteral("widened"), original, shifts, kept.translated(centred));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace

// Edits that each work alone can go wrong together: a layer moved and then the canvas made
// larger, a mask painted and then the document cropped. Seeded chains of two to four edits
// from a table (move a layer, also beyond the canvas; transform; trim; crop; canvas size;
// image size; a masking brush stroke; a mask bug; a colour fill layer; a luminosity mask;
// undo; redo), each given through the window as a user gives it, run on layered documents
// whose layers lie away from the canvas's corner and beyond it. After each chain the
// document is saved as a PSD and the file is read by psd-tools: the composite of its
// layers, its stored merged image and the view agree, every mask lies where its layer
// lies, and the document agrees with the file; the file opened again agrees once more. A
// chain that fails names its seed and its steps.
#include "LayersScenes.h"
#include "LayersWindowTest.h"
#include "ResizeWindowSupport.h"

#include "KLCanvasSizeDialog.h"
#include "KLCanvasSizeDialogUi.h"
#include "KLDoc.h"
#include "KLLayersTreeView.h"
#include "KLNewFillLayerDialog.h"
#include "KLTransformOptionsBar.h"
#include "KLTrimOptionsBar.h"

#include <HBX/HBXUndoStack.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelSteppedPopupSliderEditWidget.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace wintest;

ZRRect clippedToCanvas(ZRRect r, ZRSize canvas) {
  const int left = std::max(0, r.x), top = std::max(0, r.y);
  const int right = std::min(canvas.width, r.x + r.width), bottom = std::min(canvas.height, r.y + r.height);
  return ZRRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

std::string text(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

class LayersChainedEdits : public LayersWindowTest {
 public:  // the edits of the table below
  std::mt19937 random;
  std::vector<std::string> steps;
  int base = 0;  // the undo stack's position when the chain began

  int pick(int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); }
  HBXUndoStack* stack() const { return doc()->undoStack(); }
  std::string name(int row) const {
    const QStringList names = listedNames();
    return row < names.size() ? "'" + names.at(row).toStdString() + "'" : "row " + std::to_string(row);
  }
  // The part of a layer that lies on the canvas.
  ZRRect shownPart(int row) const { return clippedToCanvas(layerPixels(row).bounds, doc()->GetCanvasSize()); }
  // The layers above the bottom one with enough of them on the canvas to take a pointer.
  std::vector<int> workableRows() const {
    std::vector<int> rows;
    for (int row = 0; row + 1 < layerCount(); ++row) {
      const ZRRect part = shownPart(row);
      if (part.width >= 60 && part.height >= 60) rows.push_back(row);
    }
    return rows;
  }
  bool hasBugs(int row) const {
    const Plane bug = maskOfType(row, 1);
    return !bug.empty() && *std::min_element(bug.values.begin(), bug.values.end()) < 0.99f;
  }
  bool anyBugs() const {
    for (int row = 0; row < layerCount(); ++row)
      if (hasBugs(row)) return true;
    return false;
  }
  // A geometry edit of a layer with bug masks asks first whether to flatten them: yes.
  void agreeToFlatten(bool asked) {
    if (asked) answerMessage(QStringLiteral("OK"));
  }
  void selectRow(int row) {
    click(layersList()->viewport(), rowRect(row).center());
    settle(200);
  }
  // Waits for the edit's one undo step.
  void expectOneStep(int before) {
    EXPECT_TRUE(waitUntil([&] { return stack()->index() == before + 1; }, 20000))
        << "the edit made " << stack()->index() - before << " undo steps";
    settle(500);
  }

  void moveLayer() {
    const std::vector<int> rows = workableRows();
    const int row = rows[pick(int(rows.size()))];
    static const QPoint kMoves[] = {{-170, -120}, {90, 50}, {-120, -90}, {130, -90}};
    const QPoint by = kMoves[pick(4)];
    steps.push_back("move " + name(row) + " by (" + std::to_string(by.x()) + ", " + std::to_string(by.y()) + ")");
    selectRow(row);
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
    selectRow(row);
    const ZRRect part = shownPart(row);
    const QPointF from(part.x + part.width / 2.0, part.y + part.height / 2.0);
    const int before = stack()->index();
    strokeOnCanvas({from, from + QPointF(by) / 2, from + QPointF(by)});
    agreeToFlatten(hasBugs(row));
    press(Qt::Key_Return);
    expectOneStep(before);
  }
  void transformLayer() {
    const std::vector<int> rows = workableRows();
    const int row = rows[pick(int(rows.size()))];
    steps.push_back("halve " + name(row) + " from the transform bar");
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMoveTool")));
    selectRow(row);
    auto* bar = find<KLTransformOptionsBar>();
    ASSERT_NE(nullptr, bar);
    QLineEdit* scale = bar->scaleWidget()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, scale);
    typeInto(scale, QStringLiteral("50"));
    settle(300);
    const int before = stack()->index();
    agreeToFlatten(hasBugs(row));
    click(bar->applyButton());
    expectOneStep(before);
  }
  void trimLayer() {
    const std::vector<int> rows = workableRows();
    const int row = rows[pick(int(rows.size()))];
    const ZRRect part = shownPart(row);
    const ZRRect box{part.x + part.width / 5, part.y + part.height / 6, part.width * 3 / 5, part.height * 2 / 3};
    steps.push_back("trim " + name(row) + " to " + text(box));
    selectRow(row);
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonTrimTool")));
    selectRow(row);
    auto* bar = find<KLTrimOptionsBar>();
    ASSERT_NE(nullptr, bar);
    const QPointF from(box.x, box.y), to(box.x + box.width, box.y + box.height);
    strokeOnCanvas({from, (from + to) / 2, to});
    ASSERT_TRUE(waitUntil([&] { return bar->applyButton()->isEnabled(); }, 5000)) << "the trim box is not drawn";
    const int before = stack()->index();
    agreeToFlatten(hasBugs(row));
    click(bar->applyButton());
    expectOneStep(before);
  }
  void crop() {
    static const QPoint kDrags[] = {{40, 30}, {70, 50}};
    const QPoint by = kDrags[pick(2)];
    steps.push_back("crop from the top left handle by (" + std::to_string(by.x()) + ", " + std::to_string(by.y()) + ")");
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonCropTool")));
    settle(500);
    const int before = stack()->index();
    strokeOnCanvas({{1, 1}, QPointF(1, 1) + QPointF(by) / 2, QPointF(1, 1) + QPointF(by)});
    agreeToFlatten(anyBugs());
    press(Qt::Key_Return);
    expectOneStep(before);
  }
  void canvasSize() {
    static const int kWidths[] = {520, 680, 760};
    const int width = kWidths[pick(3)];
    steps.push_back("canvas size " + std::to_string(width) + " wide, proportions locked");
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
    const int before = stack()->index();
    ASSERT_TRUE(menu({QStringLiteral("Edit"), QStringLiteral("Adjust Canvas Size")}));
    expectOneStep(before);
  }
  // Whether a layer smaller than the canvas has a mask: the resize module scales layers at
  // the canvas's size and refuses such a mask, in words, before it writes anything.
  bool resizeRefuses() const {
    const ZRSize size = doc()->GetCanvasSize();
    for (int row = 0; row < layerCount(); ++row) {
      const ZRRect bounds = layerPixels(row).bounds;
      const bool smaller = bounds.width < size.width || bounds.height < size.height;
      if (smaller && (!brushMask(row).empty() || !maskOfType(row, 1).empty())) return true;
    }
    return false;
  }
  // The Resize module on the document: its width in percent, then Done, back in Layers.
  void imageSize() {
    static const int kPercents[] = {60, 140};
    const int percent = kPercents[pick(2)];
    steps.push_back("image size " + std::to_string(percent) + " % in Resize");
    const ZRSize before = doc()->GetCanvasSize();
    const int steps = stack()->index();
    MavrelModuleButton* resize = exportroad::moduleButton(QStringLiteral("Resize"));
    ASSERT_NE(nullptr, resize);
    click(resize);
    ASSERT_TRUE(waitUntil([] {
      MavrelPaneControlsWidget* size = resizewin::pane("KRPaneDocumentSize");
      return size != nullptr && size->isVisible();
    })) << "the resize panes do not show";
    auto* unit = resizewin::control<QComboBox>("KRPaneDocumentSize", QStringLiteral("widthComboBox"));
    ASSERT_NE(nullptr, unit);
    const int wanted = unit->findText(QStringLiteral("percent"));
    ASSERT_GE(wanted, 0);
    unit->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < unit->count() && unit->currentIndex() != wanted; ++step) {
      key(unit->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
      settle(100);
    }
    auto* width = resizewin::control<QLineEdit>("KRPaneDocumentSize", QStringLiteral("widthEdit"));
    ASSERT_NE(nullptr, width);
    typeInto(width, QString::number(percent));
    settle(1000);
    QPushButton* done = resizewin::applyButton(QStringLiteral("DoneButton"));
    ASSERT_NE(nullptr, done);
    click(done);
    MavrelModuleButton* layers = exportroad::moduleButton(QStringLiteral("Layers"));
    ASSERT_TRUE(waitUntil([&] { return layers != nullptr && layers->isChecked() && canvas() != nullptr; }, 60000))
        << "Done did not go back to Layers";
    EXPECT_TRUE(waitUntil([&] { return doc()->GetCanvasSize().width != before.width; }, 10000)) << "no new size";
    EXPECT_TRUE(waitUntil([&] { return stack()->index() == steps + 1; }, 10000))
        << "the resize made " << stack()->index() - steps << " undo steps";
    settle(1000);
    activateMainWindow();
  }
  void maskStroke() {
    const std::vector<int> rows = workableRows();
    const int row = rows[pick(int(rows.size()))];
    const ZRRect part = shownPart(row);
    const double y = part.y + part.height * (0.3 + 0.4 * pick(2));
    steps.push_back("paint out " + name(row) + " along y = " + std::to_string(int(y)));
    selectRow(row);
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBrushTool")));
    auto* out = qobject_cast<QAbstractButton*>(named(QStringLiteral("mPaintOutButton")));
    ASSERT_NE(nullptr, out);
    click(out);
    settle(200);
    const int before = stack()->index();
    strokeOnCanvas({{part.x + part.width * 0.1, y}, {part.x + part.width * 0.5, y}, {part.x + part.width * 0.9, y}});
    expectOneStep(before);
  }
  // A click on a bug takes that bug: a new one goes on a layer without bugs.
  std::vector<int> rowsWithoutBugs() const {
    std::vector<int> rows;
    for (int row : workableRows())
      if (!hasBugs(row)) rows.push_back(row);
    return rows;
  }
  void maskBug() {
    const std::vector<int> rows = rowsWithoutBugs();
    const int row = rows[pick(int(rows.size()))];
    const ZRRect part = shownPart(row);
    const QPointF at(part.x + part.width / 2.0, part.y + part.height / 2.0);
    steps.push_back("mask bug on " + name(row));
    selectRow(row);
    ASSERT_TRUE(chooseTool(QStringLiteral("ButtonMaskingBugTool")));
    settle(300);
    const int before = stack()->index();
    clickOnCanvas(at);
    expectOneStep(before);
  }
  void fillLayer() {
    const int row = pick(layerCount());
    steps.push_back("colour fill layer above " + name(row));
    selectRow(row);
    whenModal([](QWidget* modal) {
      auto* dialog = qobject_cast<KLNewFillLayerDialog*>(modal);
      if (dialog == nullptr) return false;
      settle(300);
      click(dialog->buttonBox()->button(QDialogButtonBox::Ok));
      return true;
    });
    const int before = stack()->index();
    ASSERT_TRUE(menu({QStringLiteral("Layer"), QStringLiteral("New Color Fill Layer")}));
    expectOneStep(before);
  }
  void luminosityMask() {
    const std::vector<int> rows = workableRows();
    const int row = rows[pick(int(rows.size()))];
    steps.push_back("luminosity mask on " + name(row));
    selectRow(row);
    const int before = stack()->index();
    ASSERT_TRUE(menu({QStringLiteral("Mask"), QStringLiteral("Create Luminosity Mask")}));
    expectOneStep(before);
  }
  void undoOne() {
    steps.push_back("undo");
    const int before = stack()->index();
    ASSERT_TRUE(undo());
    EXPECT_TRUE(waitUntil([&] { return stack()->index() == before - 1; }, 20000));
    settle(500);
  }
  void redoOne() {
    steps.push_back("redo");
    const int before = stack()->index();
    ASSERT_TRUE(redo());
    EXPECT_TRUE(waitUntil([&] { return stack()->index() == before + 1; }, 20000));
    settle(500);
  }

  // What psd-tools reads of the document saved (or opened) as `path`, against the view and
  // the document; empty when all agree.
  QString disagreement(const QString& path, bool againstDocument) {
    if (!chooseTool(QStringLiteral("ButtonPanTool"))) return QStringLiteral("no hand tool");
    settle(700);
    const std::vector<ViewSample> view = viewSamples();
    const ZRSize size = doc()->GetCanvasSize();
    QString problems = savedPsdDisagrees(path, size.width, size.height, view);
    if (againstDocument) {
      const QString differs = psdDiffersFromDocument(path);
      if (!differs.isEmpty()) problems += QStringLiteral(" | the document: ") + differs;
    }
    return problems;
  }
};

struct Edit {
  const char* name;
  std::function<bool(LayersChainedEdits&)> possible;
  std::function<void(LayersChainedEdits&)> run;
};

TEST_F(LayersChainedEdits, SeededChainsOfEditsSaveWhatTheViewShows) {
  ASSERT_TRUE(startInLayers());
  const auto someLayer = [](LayersChainedEdits& t) { return !t.workableRows().empty(); };
  const auto always = [](LayersChainedEdits&) { return true; };
  const std::vector<Edit> edits = {
      {"move", someLayer, [](LayersChainedEdits& t) { t.moveLayer(); }},
      {"transform", someLayer, [](LayersChainedEdits& t) { t.transformLayer(); }},
      {"trim", someLayer, [](LayersChainedEdits& t) { t.trimLayer(); }},
      {"crop", always, [](LayersChainedEdits& t) { t.crop(); }},
      {"canvas size", always, [](LayersChainedEdits& t) { t.canvasSize(); }},
      {"image size", [](LayersChainedEdits& t) { return !t.resizeRefuses(); },
       [](LayersChainedEdits& t) { t.imageSize(); }},
      {"mask stroke", someLayer, [](LayersChainedEdits& t) { t.maskStroke(); }},
      {"mask bug", [](LayersChainedEdits& t) { return !t.rowsWithoutBugs().empty(); },
       [](LayersChainedEdits& t) { t.maskBug(); }},
      {"fill layer", always, [](LayersChainedEdits& t) { t.fillLayer(); }},
      {"luminosity mask", someLayer, [](LayersChainedEdits& t) { t.luminosityMask(); }},
      {"undo", [](LayersChainedEdits& t) { return t.stack()->index() > t.base; },
       [](LayersChainedEdits& t) { t.undoOne(); }},
      {"redo", [](LayersChainedEdits& t) { return t.stack()->index() < t.stack()->count(); },
       [](LayersChainedEdits& t) { t.redoOne(); }},
  };
  // Chains that between them take every edit of the table, some more than once: off the
  // canvas and back, undone and redone, each document in turn (by the seed's parity).
  const unsigned seeds[] = {229, 220, 217, 230, 222};
  for (const unsigned seed : seeds) {
    random.seed(seed);
    steps.clear();
    const bool beyond = seed % 2 == 0;
    SCOPED_TRACE("seed " + std::to_string(seed));
    const QString stem = QStringLiteral("chain-%1").arg(seed);
    const QString scene = homePath(stem + QStringLiteral("-scene.psd"));
    ASSERT_TRUE(writeScriptedPsd(scene, layerscenes::kWidth, layerscenes::kHeight,
                                 beyond ? layerscenes::beyondTheCorner() : layerscenes::blockAndDisc()));
    if (doc() != nullptr) answerNewPhoto();
    ASSERT_NE(nullptr, openWithFileMenu(scene));
    base = stack()->index();
    const int length = 2 + pick(3);
    for (int i = 0; i < length; ++i) {
      std::vector<const Edit*> open;
      for (const Edit& edit : edits)
        if (edit.possible(*this)) open.push_back(&edit);
      const Edit* edit = open[pick(int(open.size()))];
      // After an undo, every other chain redoes it.
      if (!steps.empty() && steps.back() == "undo" && pick(2) == 0) edit = &edits.back();
      SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + edit->name);
      edit->run(*this);
      if (HasFatalFailure()) break;
    }
    std::string chain = "seed " + std::to_string(seed) + (beyond ? " (beyond the corner): " : " (block and disc): ");
    for (const std::string& step : steps) chain += step + "; ";
    SCOPED_TRACE(chain);
    ASSERT_FALSE(HasFatalFailure());
    shot(stem);

    const QString saved = homePath(stem + QStringLiteral(".psd"));
    ASSERT_TRUE(saveAs(saved));
    // A bug mask is saved flattened into the layer's mask: the document's brush mask alone
    // is not what the file holds then.
    const QString edited = disagreement(saved, !anyBugs());
    EXPECT_TRUE(edited.isEmpty()) << "saved: " << edited.toStdString();

    // The file opened again, under a name of its own: the saved document is still open.
    const QString again = homePath(stem + QStringLiteral("-again.psd"));
    ASSERT_TRUE(QFile::copy(saved, again));
    answerNewPhoto();
    ASSERT_NE(nullptr, openWithFileMenu(again));
    const QString reopened = disagreement(again, true);
    shot(stem + QStringLiteral("-reopened"));
    EXPECT_TRUE(reopened.isEmpty()) << "opened again: " << reopened.toStdString();
  }
  // Nothing but the questions whether to flatten bug masks.
  for (const QString& message : messagesShown())
    EXPECT_TRUE(message.startsWith(QStringLiteral("Bug Masks"))) << message.toStdString();
}

}  // namespace

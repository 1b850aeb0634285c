// The crop of the Layers module in the running program: a 4:3 photo opened with File >
// Open, the crop tool chosen with its key, the 3:2 ratio chosen from its bar's preset menu,
// then the crop applied with Return or the bar's Apply (the document becomes 3:2, and Undo
// gives the whole photo back), or cancelled with Escape or the bar's Cancel (nothing is cut
// and no step is left in the history).
#include "LayersWindowSupport.h"

#include "KLCropOptionsBar.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

using namespace layerswin;
using wintest::WindowTest;

class LayersCrop : public WindowTest {};

QImage fourByThreePhoto() {
  QImage image(1200, 900, QImage::Format_RGB32);
  image.fill(QColor(200, 60, 50));
  QPainter p(&image);
  p.fillRect(600, 0, 600, 900, QColor(40, 70, 190));
  // A band at the top and one at the bottom: a centred 3:2 crop cuts both away.
  p.fillRect(0, 0, 1200, 40, QColor(250, 250, 250));
  p.fillRect(0, 860, 1200, 40, QColor(20, 20, 20));
  return image;
}

QToolButton* presetButton(QWidget* bar) {
  // The preset button is the bar's one tool button with a menu.
  for (QToolButton* button : bar->findChildren<QToolButton*>())
    if (button->menu() != nullptr) return button;
  return nullptr;
}

// A button of a bar longer than its row is brought into sight as a user does: clicks on
// the row's scroll bar, at its far end, until the button shows whole.
void scrollIntoSight(QWidget* control) {
  auto* row = qobject_cast<QScrollArea*>(wintest::named(QStringLiteral("ToolOptionsRow")));
  ASSERT_NE(nullptr, row);
  const auto inSight = [&] {
    const QRect shown = row->viewport()->rect();
    const QRect at(control->mapTo(row->viewport(), QPoint(0, 0)), control->size());
    return shown.contains(at);
  };
  for (int i = 0; i < 20 && !inSight(); ++i) {
    QScrollBar* bar = row->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the control is out of sight and nothing scrolls to it";
    wintest::click(bar, QPoint(bar->width() - bar->height() - 4, bar->height() / 2));
    wintest::settle(100);
  }
  EXPECT_TRUE(inSight());
}

enum class Finish { kReturn, kApply, kEscape, kCancel };

TEST_F(LayersCrop, ThreeByTwoFromTheBarIsAppliedWithReturnOrApplyAndUndoneOrCancelled) {
  const QString photo = writePhoto(QStringLiteral("Wide.png"), fourByThreePhoto());
  ASSERT_FALSE(photo.isEmpty());
  wintest::chooseFolder(wintest::homePath(QStringLiteral("Pictures")));
  ASSERT_TRUE(launch());
  closeWelcome();
  KLDoc* doc = openInLayers(photo);
  ASSERT_NE(nullptr, doc);
  const QImage original = layerPixels(doc);
  ASSERT_EQ(QSize(1200, 900), original.size());

  const struct {
    const char* name;
    Finish finish;
    bool cuts;
  } kCases[] = {
      {"return", Finish::kReturn, true},
      {"apply", Finish::kApply, true},
      {"escape", Finish::kEscape, false},
      {"cancel", Finish::kCancel, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    layerswin::key(Qt::Key_C);
    ASSERT_TRUE(wintest::waitUntil([&] { return toolName(doc) == QLatin1String("PTcr"); }, 5000));
    auto* bar = qobject_cast<KLCropOptionsBar*>(shownBar());
    ASSERT_NE(nullptr, bar) << "the crop tool shows the crop bar";
    QToolButton* presets = presetButton(bar);
    ASSERT_NE(nullptr, presets);
    ASSERT_TRUE(wintest::chooseFromButtonMenu(presets, QStringLiteral("2 x 3")));
    EXPECT_EQ(QStringLiteral("2 x 3"), presets->text().remove(QLatin1Char('&')));
    const int steps = doc->undoStack()->index();
    shot(QStringLiteral("%1-ratio").arg(QString::fromLatin1(c.name)));

    switch (c.finish) {
      case Finish::kReturn: layerswin::key(Qt::Key_Return); break;
      case Finish::kEscape: layerswin::key(Qt::Key_Escape); break;
      case Finish::kApply:
      case Finish::kCancel: {
        QAbstractButton* button =
            wintest::button(c.finish == Finish::kApply ? QStringLiteral("Apply") : QStringLiteral("Cancel"), bar);
        ASSERT_NE(nullptr, button);
        ASSERT_TRUE(button->isEnabled()) << "a chosen ratio can be applied or cancelled";
        scrollIntoSight(button);
        wintest::click(button);
        break;
      }
    }
    if (c.cuts) {
      ASSERT_TRUE(wintest::waitUntil([&] { return layerPixels(doc).size() != original.size(); }, 20000))
          << "nothing was cut";
      const QSize cut = layerPixels(doc).size();
      EXPECT_NEAR(1.5, double(std::max(cut.width(), cut.height())) / std::min(cut.width(), cut.height()), 0.01)
          << cut.width() << " x " << cut.height();
      EXPECT_EQ(cut.width(), doc->GetCanvasSize().width);
      EXPECT_EQ(cut.height(), doc->GetCanvasSize().height);
      // The centred 3:2 of the 4:3 photo loses the bands at top and bottom.
      const QImage pixels = layerPixels(doc);
      EXPECT_EQ(QColor(200, 60, 50).rgb() & 0xffffff, pixels.pixel(10, 0) & 0xffffff);
      EXPECT_EQ(QColor(40, 70, 190).rgb() & 0xffffff, pixels.pixel(cut.width() - 10, cut.height() - 1) & 0xffffff);
      EXPECT_EQ(steps + 1, doc->undoStack()->index()) << "the crop is one step";
      shot(QStringLiteral("%1-cut").arg(QString::fromLatin1(c.name)));
      layerswin::key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_TRUE(wintest::waitUntil([&] { return differingPixels(original, layerPixels(doc)) == 0; }, 20000))
          << "Undo gave back " << layerPixels(doc).width() << " x " << layerPixels(doc).height();
      EXPECT_EQ(1200, doc->GetCanvasSize().width);
      EXPECT_EQ(900, doc->GetCanvasSize().height);
    } else {
      wintest::settle(1500);
      EXPECT_EQ(0, differingPixels(original, layerPixels(doc))) << "a cancelled crop cuts nothing";
      EXPECT_EQ(steps, doc->undoStack()->index()) << "a cancelled crop leaves no step";
      shot(QStringLiteral("%1-kept").arg(QString::fromLatin1(c.name)));
    }
    // Another tool between the cases: the next one starts from the crop tool's key again.
    wintest::click(toolButton(QStringLiteral("ButtonPanTool")));
    wintest::settle(300);
  }
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message showed: " << message.toStdString();
}

}  // namespace

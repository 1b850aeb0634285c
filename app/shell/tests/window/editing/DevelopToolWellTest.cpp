// The editing module's tool well in the running program: a photo opened in Layers goes on
// to Develop with its module button, and the well there shows the develop tools' buttons,
// each with its picture, its tip and its key; typing the key chooses the tool (the
// adjustable gradient places its bugs with the mask-bug tool).
#include "LayersWindowTest.h"

#include "KLDoc.h"

#include <HBX/HBXToolManager.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QApplication>

namespace {
using namespace wintest;

class DevelopToolWell : public LayersWindowTest {
 protected:
  static MavrelModuleButton* moduleButton(const QString& text) {
    return find<MavrelModuleButton>([&](MavrelModuleButton* button) {
      return button->isVisible() && button->text().compare(text, Qt::CaseInsensitive) == 0;
    });
  }
  // The shown tool button whose tip reads `tip`, or null.
  static MavrelToolButton* shownTool(const QString& tip) {
    return find<MavrelToolButton>([&](MavrelToolButton* b) { return b->isVisible() && b->toolTip() == tip; });
  }
  QString currentToolName() const {
    KLDoc* current = doc();
    const HBXPreviewerToolName id = current != nullptr ? current->toolManager()->CurrentToolName() : 0;
    const char chars[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
    return QString::fromLatin1(chars);
  }
};

TEST_F(DevelopToolWell, TheWellShowsTheDevelopToolsAndTheirKeysChooseThem) {
  const QString photo = homePath(QStringLiteral("Warm.png"));
  QImage warm(600, 400, QImage::Format_RGB32);
  warm.fill(QColor(200, 120, 60));
  ASSERT_TRUE(warm.save(photo));
  ASSERT_TRUE(startInLayers());
  ASSERT_NE(nullptr, openWithFileMenu(photo));
  MavrelModuleButton* develop = moduleButton(QStringLiteral("Develop"));
  ASSERT_NE(nullptr, develop);
  ASSERT_TRUE(waitUntil([develop] { return develop->isEnabled(); }, 5000));
  click(develop);
  ASSERT_TRUE(waitUntil([] { return shownTool(QStringLiteral("Zoom Tool")) != nullptr; }, 30000))
      << "the well shows the develop tools";
  settle(1500);
  shot(QStringLiteral("develop"));

  struct Row {
    const char* tip;
    QKeySequence key;
    const char* tool;  // the tool the document's manager makes current
  };
  const Row rows[] = {
      {"Adjustment Brush", QKeySequence(Qt::Key_K), "PTm2"},
      {"Adjustable Gradient", QKeySequence(int(Qt::SHIFT) | int(Qt::Key_K)), "PTb2"},
      {"Kestin Eraser", QKeySequence(Qt::Key_Q), "P2pe"},
      {"Retouch Brush", QKeySequence(Qt::Key_R), "P2bl"},
      {"Clone Stamp", QKeySequence(Qt::Key_S), "P2cs"},
      {"Zoom Tool", QKeySequence(Qt::Key_Z), "PTpz"},
  };
  EXPECT_NE(nullptr, shownTool(QStringLiteral("Crop Tool")));
  for (const Row& row : rows) {
    const QString tip = QString::fromLatin1(row.tip);
    SCOPED_TRACE(row.tip);
    MavrelToolButton* button = shownTool(tip);
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->icon().isNull()) << "the button shows its picture";
    EXPECT_GE(button->width(), 24);
    EXPECT_EQ(row.key, button->shortcut());
    const int key = row.key[0];
    press(key & ~int(Qt::KeyboardModifierMask), Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
    EXPECT_TRUE(waitUntil([button] { return button->isChecked(); }, 5000)) << "the key checks its button";
    for (const Row& other : rows) {
      if (&other == &row) continue;
      EXPECT_FALSE(shownTool(QString::fromLatin1(other.tip))->isChecked()) << other.tip << " checked too";
    }
    EXPECT_TRUE(waitUntil([&] { return currentToolName() == QLatin1String(row.tool); }, 5000))
        << "the key gave " << currentToolName().toStdString();
  }
  shot(QStringLiteral("keys"));
  EXPECT_TRUE(messagesShown().isEmpty()) << messagesShown().join(QStringLiteral(" | ")).toStdString();
}

// A photo brought from Layers is a layer of a layered document: Develop does not offer
// the crop tool for it (its crop would no longer match the document's canvas), so the
// crop button is shown disabled and C leaves the current tool as it is.
TEST_F(DevelopToolWell, TheCropToolIsNotOfferedForALayerBroughtFromLayers) {
  const QString photo = homePath(QStringLiteral("Warm.png"));
  QImage warm(600, 400, QImage::Format_RGB32);
  warm.fill(QColor(200, 120, 60));
  ASSERT_TRUE(warm.save(photo));
  ASSERT_TRUE(startInLayers());
  ASSERT_NE(nullptr, openWithFileMenu(photo));
  MavrelModuleButton* develop = moduleButton(QStringLiteral("Develop"));
  ASSERT_NE(nullptr, develop);
  ASSERT_TRUE(waitUntil([develop] { return develop->isEnabled(); }, 5000));
  click(develop);
  ASSERT_TRUE(waitUntil([] { return shownTool(QStringLiteral("Zoom Tool")) != nullptr; }, 30000));
  settle(1000);
  MavrelToolButton* crop = shownTool(QStringLiteral("Crop Tool"));
  ASSERT_NE(nullptr, crop);
  EXPECT_FALSE(crop->isEnabled());
  const QString before = currentToolName();
  press(Qt::Key_C);
  settle(500);
  EXPECT_EQ(before, currentToolName()) << "C chose a tool";
  EXPECT_NE(QStringLiteral("P2cr"), currentToolName());
  shot(QStringLiteral("crop-disabled"));
}

}  // namespace

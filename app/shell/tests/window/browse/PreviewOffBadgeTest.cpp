// A photo opened in Layers goes on to Develop with its module button, and there the View
// menu's Show Preview turns the preview off and on: while it is off the "Preview Off" badge
// floats over the photo near its bottom edge, as the X server shows it; leaving the module
// takes the badge away.
#include "LayersWindowTest.h"

#include "KLMainWindow.h"
#include "KLPreviewOffOverlay.h"

#include <ZRWidgets/MavrelModuleButton.h>

#include <QApplication>
#include <QScreen>

namespace {
using namespace wintest;

class PreviewOffBadge : public LayersWindowTest {
 protected:
  // The module column's button as it reads ("DEVELOP" for "Develop").
  static MavrelModuleButton* moduleButton(const QString& text) {
    return find<MavrelModuleButton>([&](MavrelModuleButton* button) {
      return button->isVisible() && button->text().compare(text, Qt::CaseInsensitive) == 0;
    });
  }
  // The badge the window made for the module now running, or null (read only).
  KLPreviewOffOverlay* badge() const { return window()->previewOffOverlay(); }
  // How many pixels the X server shows nearly white in a rectangle of global coordinates
  // (the badge's lettering on the view's dark surround).
  static int whiteShownIn(const QRect& global) {
    const QImage screen = QApplication::primaryScreen()->grabWindow(0).toImage().copy(global);
    int white = 0;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x) white += qGray(screen.pixel(x, y)) > 200;
    return white;
  }
};

TEST_F(PreviewOffBadge, ShowPreviewInDevelopShowsAndHidesTheBadgeOverThePhoto) {
  const QString photo = homePath(QStringLiteral("Light.png"));
  QImage light(600, 400, QImage::Format_RGB32);
  light.fill(QColor(230, 230, 230));
  ASSERT_TRUE(light.save(photo));
  ASSERT_TRUE(startInLayers());
  ASSERT_NE(nullptr, openWithFileMenu(photo));

  // The photo open in Layers makes the editing module available.
  MavrelModuleButton* develop = moduleButton(QStringLiteral("Develop"));
  ASSERT_NE(nullptr, develop);
  EXPECT_TRUE(waitUntil([develop] { return develop->isEnabled(); }, 5000)) << "Develop is offered for the open photo";
  click(develop);
  const bool inDevelop = waitUntil([this, develop] { return develop->isChecked() && badge() != nullptr; }, 30000);
  shot(QStringLiteral("develop-chosen"));
  ASSERT_TRUE(inDevelop) << "the photo went to Develop (messages: "
                         << messagesShown().join(QStringLiteral(" | ")).toStdString() << ")";
  settle(1500);
  KLPreviewOffOverlay* overlay = badge();
  EXPECT_FALSE(overlay->isVisible()) << "the preview is on: no badge";
  shot(QStringLiteral("develop"));

  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("Show Preview")}));
  ASSERT_TRUE(waitUntil([overlay] { return overlay->isVisible(); }, 5000)) << "the preview is off: the badge shows";
  settle(500);
  shot(QStringLiteral("preview-off"));
  EXPECT_EQ(QStringLiteral("Preview Off"), overlay->text());
  // Over the photo's view, centred, its bottom edge 100 pixels above the view's.
  const QRect view = overlay->previewWidgetGeometry();
  const QRect placed = overlay->frameGeometry();
  ASSERT_FALSE(view.isEmpty());
  EXPECT_TRUE(view.contains(placed));
  EXPECT_NEAR(view.center().x(), placed.center().x(), 1);
  EXPECT_EQ(view.top() + view.height() - 100, placed.top() + placed.height());
  // The user sees it: its lettering stands out of the dark surround below the photo.
  ASSERT_GT(placed.top(), view.top() + (view.height() + 400 * view.width() / 600) / 2) << "the badge is below the photo";
  EXPECT_GT(whiteShownIn(placed), 100);

  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("Show Preview")}));
  ASSERT_TRUE(waitUntil([overlay] { return !overlay->isVisible(); }, 5000)) << "the preview is on again";
  settle(500);
  shot(QStringLiteral("preview-on-again"));
  EXPECT_EQ(0, whiteShownIn(placed)) << "the badge is gone from the screen";

  // Off again, then back to Layers: the badge goes with the module.
  ASSERT_TRUE(menu({QStringLiteral("View"), QStringLiteral("Show Preview")}));
  ASSERT_TRUE(waitUntil([overlay] { return overlay->isVisible(); }, 5000));
  MavrelModuleButton* layers = moduleButton(QStringLiteral("Layers"));
  ASSERT_NE(nullptr, layers);
  click(layers);
  EXPECT_TRUE(waitUntil([this] { return badge() == nullptr || !badge()->isVisible(); }, 30000)) << "Layers shows no badge";
  settle(500);
  shot(QStringLiteral("back-in-layers"));
}

}  // namespace

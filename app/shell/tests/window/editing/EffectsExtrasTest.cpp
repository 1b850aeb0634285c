// Textures and borders in the Effects module of the running program: the panes' combos list
// the pictures the program ships, a new pane starts on its first picture, and a texture and
// a border chosen there change the photo the view shows. The photo is flat grey, so a texture shows as structure where there was
// none; a black frame darkens the photo's edge and leaves its centre as the texture left it.
#include "EffectsPanesSupport.h"
#include "PhotoViewSupport.h"
#include "RunProgram.h"
#include "WindowTest.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QComboBox>
#include <QDir>

#include <cmath>

namespace {

using wintest::WindowTest;

class EffectsExtras : public WindowTest {
 protected:
  // What the view shows, and where in it the photo lies (measured once on the plain photo:
  // the filters change its pixels, not its place).
  static QImage viewImage() {
    ZRCoreView* view = wintest::shownCoreView();
    return view == nullptr ? QImage() : wintest::screenOf(view);
  }
  static QRect photoIn(const QImage& view) {
    if (view.isNull()) return QRect();
    // The photo is what differs from the view's empty corner.
    const QRect drawn = wintest::drawnPicture(view, view.pixel(2, 2));
    return drawn.width() < 100 || drawn.height() < 100 ? QRect() : drawn;
  }
  QRect centre() const {
    return QRect(mPhoto.left() + mPhoto.width() / 4, mPhoto.top() + mPhoto.height() / 4, mPhoto.width() / 2,
                 mPhoto.height() / 2);
  }
  // The photo's outer band on the left, 2 % of its width, along its middle half.
  QRect leftEdge() const {
    return QRect(mPhoto.left() + 1, mPhoto.top() + mPhoto.height() / 4, std::max(2, mPhoto.width() / 50),
                 mPhoto.height() / 2);
  }
  // The mean difference of the grey levels of two views over `area`.
  static double meanDifference(const QImage& a, const QImage& b, QRect area) {
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x, ++count) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return count == 0 ? 0 : sum / count;
  }
  // The view once it differs from `before` over the photo's centre (by more than `by` on
  // average), or as it is when the wait ends.
  QImage viewChangedFrom(const QImage& before, double by) {
    QImage now;
    wintest::waitUntil([&] {
      now = viewImage();
      return !now.isNull() && now.size() == before.size() && meanDifference(now, before, centre()) > by;
    });
    return now;
  }
  // The view once its photo's left edge is darker than `luminance`.
  QImage viewWithEdgeBelow(double luminance) {
    QImage now;
    wintest::waitUntil([&] {
      now = viewImage();
      return !now.isNull() && wintest::meanLuminance(now, leftEdge()) < luminance;
    });
    return now;
  }

  QRect mPhoto;
};

TEST_F(EffectsExtras, ATextureAndABorderChosenInTheirPanesChangeThePhotoInTheView) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Trip"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "1200x800", "xc:gray50",
                                   (folder + QStringLiteral("/Grey.jpg")).toStdString()}));
  const QString effects = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinEffects);
  ASSERT_TRUE(launch({QStringLiteral("--plugin=") + effects, folder + QStringLiteral("/Grey.jpg")}));
  wintest::closeWelcomePage();

  QImage plain;
  ASSERT_TRUE(wintest::waitUntil([&] { return !(mPhoto = photoIn(plain = viewImage())).isEmpty(); }))
      << "the view draws no photo";
  shot(QStringLiteral("plain"));
  const double plainEdge = wintest::meanLuminance(plain, leftEdge());
  EXPECT_LT(wintest::luminanceSpread(plain, centre()), 2.0) << "the grey photo is not flat in the view";

  // Textures: its combos list the shipped categories and their pictures.
  QWidget* textures = wintest::addEffectsFilter(QStringLiteral("Textures"), "ZRCoreStackPaneTextures");
  ASSERT_NE(nullptr, textures) << "adding Textures showed no Textures pane";
  auto* textureCategory = textures->findChild<QComboBox*>(QStringLiteral("categoryComboBox"));
  auto* texture = textures->findChild<QComboBox*>(QStringLiteral("textureComboBox"));
  ASSERT_NE(nullptr, textureCategory);
  ASSERT_NE(nullptr, texture);
  // A new pane starts on the first category and its first picture, and the view shows it.
  EXPECT_TRUE(wintest::waitUntil([&] { return !textureCategory->currentText().isEmpty() && !texture->currentText().isEmpty(); }, 5000))
      << "the new Textures pane chose nothing";
  EXPECT_EQ(wintest::comboEntries(textureCategory).value(0), textureCategory->currentText());
  const QImage first = viewChangedFrom(plain, 4.0);
  shot(QStringLiteral("first-texture"));
  EXPECT_GT(meanDifference(first, plain, centre()), 4.0) << "the first texture does not show";
  for (const char* category : {"Paper", "Canvas", "Grunge", "Film", "Light"})
    EXPECT_TRUE(wintest::comboEntries(textureCategory).contains(QLatin1String(category)))
        << category << " is not among " << wintest::comboEntries(textureCategory).join(", ").toStdString();
  ASSERT_TRUE(wintest::chooseFromCombo(textureCategory, QStringLiteral("Canvas")));
  EXPECT_EQ((QStringList{QStringLiteral("Burlap.jpg"), QStringLiteral("Linen.jpg")}), wintest::comboEntries(texture));

  ASSERT_TRUE(wintest::chooseFromCombo(texture, QStringLiteral("Burlap.jpg")));
  const QImage burlap = viewChangedFrom(plain, 4.0);
  shot(QStringLiteral("burlap"));
  EXPECT_GT(wintest::luminanceSpread(burlap, centre()), 10.0) << "the texture lays no structure over the photo";
  // Another picture of the category is another structure.
  ASSERT_TRUE(wintest::chooseFromCombo(texture, QStringLiteral("Linen.jpg")));
  const QImage linen = viewChangedFrom(burlap, 4.0);
  shot(QStringLiteral("linen"));
  EXPECT_GT(meanDifference(linen, burlap, centre()), 4.0) << "choosing Linen left Burlap's structure";
  EXPECT_GT(wintest::luminanceSpread(linen, centre()), 5.0);

  // Borders: a black frame covers the photo's edge and leaves its centre as it was.
  QWidget* borders = wintest::addEffectsFilter(QStringLiteral("Borders"), "ZRCoreStackPaneBorders");
  ASSERT_NE(nullptr, borders) << "adding Borders showed no Borders pane";
  auto* borderCategory = borders->findChild<QComboBox*>(QStringLiteral("categoryComboBox"));
  auto* border = borders->findChild<QComboBox*>(QStringLiteral("borderComboBox"));
  ASSERT_NE(nullptr, borderCategory);
  ASSERT_NE(nullptr, border);
  EXPECT_TRUE(wintest::waitUntil([&] { return !borderCategory->currentText().isEmpty() && !border->currentText().isEmpty(); }, 5000))
      << "the new Borders pane chose nothing";
  for (const char* category : {"Edges", "Frames", "Brushed"})
    EXPECT_TRUE(wintest::comboEntries(borderCategory).contains(QLatin1String(category)))
        << category << " is not among " << wintest::comboEntries(borderCategory).join(", ").toStdString();
  ASSERT_TRUE(wintest::chooseFromCombo(borderCategory, QStringLiteral("Frames")));
  ASSERT_TRUE(wintest::chooseFromCombo(border, QStringLiteral("Black Frame.png")));
  const QImage framed = viewWithEdgeBelow(plainEdge / 2);
  shot(QStringLiteral("black-frame"));
  EXPECT_LT(wintest::meanLuminance(framed, leftEdge()), plainEdge / 2) << "the frame does not cover the photo's edge";
  EXPECT_LT(meanDifference(framed, linen, centre()), 2.0) << "the frame changed the photo's centre";

  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  EXPECT_TRUE(quit());
}

}  // namespace

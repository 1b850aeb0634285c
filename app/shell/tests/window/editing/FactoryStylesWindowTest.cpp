// The factory styles in the real window: every pane that Develop and Effects offer shows
// its style buttons enabled, each named after a style the program ships (the pane's table),
// and three of them chosen through their buttons move the view the way their names say,
// each one undoable step.
#include "DevelopSupport.h"
#include "ModulePlacesSupport.h"

#include "ZRTestPaths.h"

#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>

namespace {

// The panes' tables: filter name (as the add list shows it) → the style names of the
// module's pane.
std::map<QString, QStringList> stylesOfModule(const QString& module) {
  std::map<QString, QStringList> out;
  const QDir folder(QString::fromUtf8(zrTestPath("KL_FACTORY_STYLE_TABLES")));
  for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    if (!table.value("modules").toArray().contains(module)) continue;
    QStringList styles;
    for (const QJsonValue& style : table.value("styles").toArray()) styles << style.toObject().value("name").toString();
    out[table.value("category_name").toString()] = styles;
  }
  return out;
}

// Every style row the window shows, as the texts of its buttons (the "More" button left
// out), with the names of those that are not enabled.
struct Row {
  QStringList texts;
  QStringList disabled;
};
QList<Row> styleRows() {
  QList<Row> rows;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* group : top->findChildren<MavrelToolButtonGroup*>()) {
      Row row;
      for (MavrelToolButtonItem* button : group->findChildren<MavrelToolButtonItem*>()) {
        if (button->text() == QLatin1String("More") || button->text().isEmpty()) continue;
        row.texts << button->text();
        if (!button->isEnabled()) row.disabled << button->text();
      }
      if (!row.texts.isEmpty()) rows << row;
    }
  return rows;
}

MavrelToolButtonItem* styleButton(const QString& text) {
  return wintest::find<MavrelToolButtonItem>([&](MavrelToolButtonItem* b) { return b->isVisible() && b->text() == text; });
}

double measure(const QImage& image, QRect area, const std::function<double(QRgb)>& f) {
  double sum = 0;
  qint64 count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x, ++count) sum += f(image.pixel(x, y));
  return count ? sum / double(count) : 0;
}
double warmth(QRgb p) { return qRed(p) - qBlue(p); }
double colourfulness(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}); }
double luminance(QRgb p) { return qGray(p); }

class FactoryStylesWindow : public modplaces::PlacesTest {
 protected:
  // Adds each filter of the module that has styles and checks the panes' style rows: each
  // table's styles are one row of enabled buttons.
  void expectEveryStyleButtonEnabled(const QString& module, const QStringList& standing) {
    const std::map<QString, QStringList> tables = stylesOfModule(module);
    ASSERT_FALSE(tables.empty());
    for (const auto& [filter, styles] : tables) {
      if (!standing.contains(filter)) {
        ASSERT_TRUE(devtest::addFilter(filter)) << filter.toStdString();
      }
    }
    wintest::settle(1000);
    const QList<Row> rows = styleRows();
    for (const auto& [filter, styles] : tables) {
      SCOPED_TRACE((module + " " + filter).toStdString());
      QStringList wanted = styles;
      wanted.sort();
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
        QStringList texts = r.texts;
        texts.sort();
        return texts == wanted;
      });
      ASSERT_NE(rows.end(), row) << "no style row " << wanted.join(", ").toStdString();
      EXPECT_TRUE(row->disabled.isEmpty()) << "greyed: " << row->disabled.join(", ").toStdString();
    }
    // No row of the window has a greyed style button, tables or not.
    for (const Row& row : rows) EXPECT_TRUE(row.disabled.isEmpty()) << row.texts.join(", ").toStdString();
  }
};

TEST_F(FactoryStylesWindow, EveryStyleButtonOfDevelopAndEffectsIsEnabledAndThreeChosenMoveTheView) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  QImage plain = devtest::waitForPicture();
  ZRCoreView* view = devtest::editingView();
  ASSERT_NE(nullptr, view);
  // Develop: the split tone's "Warm" warms the view, as one step Undo names.
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Split Tone")));
  wintest::settle(1000);
  plain = wintest::screenOf(view);
  QRect drawn = devtest::drawnPictureRect(plain);
  ASSERT_FALSE(drawn.isEmpty());
  MavrelToolButtonItem* warm = styleButton(QStringLiteral("Warm"));
  ASSERT_NE(nullptr, warm);
  ASSERT_TRUE(warm->isEnabled());
  const double plainWarmth = measure(plain, drawn, warmth);
  devtest::chooseStyle(warm);
  EXPECT_TRUE(wintest::waitUntil([&] { return measure(wintest::screenOf(view), drawn, warmth) > plainWarmth + 4; }, 15000))
      << measure(wintest::screenOf(view), drawn, warmth) << " against " << plainWarmth;
  EXPECT_EQ(QStringLiteral("Undo Split Tone"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
  shot(QStringLiteral("develop-split-tone-warm"));
  expectEveryStyleButtonEnabled(QStringLiteral("develop"), {QStringLiteral("Details"), QStringLiteral("Split Tone")});
  shot(QStringLiteral("develop-all"));

  // Effects: the vignette's "Strong" darkens the corners; Black & White's "Infrared" turns
  // the view grey.
  wintest::click(devtest::moduleButton(QStringLiteral("Effects")));
  ASSERT_TRUE(wintest::waitUntil([] {
    return devtest::moduleButton(QStringLiteral("Effects"))->isChecked() && wintest::named(QStringLiteral("addButton")) != nullptr;
  }));
  wintest::settle(1500);
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Vignette")));
  wintest::settle(1000);
  plain = wintest::screenOf(view);
  drawn = devtest::drawnPictureRect(plain);
  const QRect corner(drawn.topLeft(), drawn.size() / 8);
  const double plainCorner = measure(plain, corner, luminance);
  MavrelToolButtonItem* strong = styleButton(QStringLiteral("Strong"));
  ASSERT_NE(nullptr, strong);
  devtest::chooseStyle(strong);
  EXPECT_TRUE(wintest::waitUntil([&] { return measure(wintest::screenOf(view), corner, luminance) < plainCorner - 10; }, 15000))
      << measure(wintest::screenOf(view), corner, luminance) << " against " << plainCorner;
  EXPECT_EQ(QStringLiteral("Undo Vignette"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
  shot(QStringLiteral("effects-vignette-strong"));
  ASSERT_TRUE(devtest::addFilter(QStringLiteral("Black & White")));
  wintest::settle(1000);
  MavrelToolButtonItem* infrared = styleButton(QStringLiteral("Infrared"));
  ASSERT_NE(nullptr, infrared);
  devtest::chooseStyle(infrared);
  EXPECT_TRUE(wintest::waitUntil([&] { return measure(wintest::screenOf(view), drawn, colourfulness) < 6; }, 15000))
      << measure(wintest::screenOf(view), drawn, colourfulness);
  EXPECT_EQ(QStringLiteral("Undo Black & White"), devtest::menuEntryText(QStringLiteral("Edit"), QStringLiteral("Undo")));
  shot(QStringLiteral("effects-black-and-white-infrared"));
  expectEveryStyleButtonEnabled(QStringLiteral("effects"), {QStringLiteral("Vignette"), QStringLiteral("Black & White")});
  shot(QStringLiteral("effects-all"));
}

}  // namespace

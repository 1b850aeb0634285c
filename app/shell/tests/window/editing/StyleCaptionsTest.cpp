// Every style button of every Effects filter shows its whole caption: each filter of the
// add list is added to a photo, and the buttons of its style row are at least as wide as
// their caption needs (the Vintage pane's "Blue-Yellow" and "Red-Yellow" were cut to
// "Blu…llow" and "Red-…llow"), side by side within their row.
#include "DevelopSupport.h"
#include "LayersWindowSupport.h"
#include "ModulePlacesSupport.h"

#include "KLMainWindow.h"

#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTableView>

namespace {

class StyleCaptions : public modplaces::PlacesTest {};

// The names of the filters the add list offers.
QStringList filterNames() {
  QStringList names;
  QWidget* add = wintest::named(QStringLiteral("addButton"));
  if (add == nullptr) return names;
  if (devtest::addFilterList() == nullptr) wintest::click(add);
  QTableView* list = nullptr;
  if (!wintest::waitUntil([&] { return (list = devtest::addFilterList()) != nullptr; }, 5000)) return names;
  for (int row = 0; row < list->model()->rowCount(); ++row)
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      const QString name = list->model()->index(row, column).data().toString();
      if (!name.isEmpty() && !names.contains(name)) names.append(name);
    }
  QTest::keyClick(list, Qt::Key_Escape);
  wintest::settle(200);
  return names;
}

// The style buttons shown whose caption does not fit them or that stand out of their row.
QStringList cutCaptions() {
  QStringList cut;
  for (QWidget* widget : wintest::allWidgets()) {
    auto* button = qobject_cast<MavrelToolButtonItem*>(widget);
    if (button == nullptr || !button->isVisible() || button->text().isEmpty()) continue;
    const QWidget* row = button->parentWidget();
    // Side by side within the row's width (a row squeezed in height is another matter).
    const bool inside = row != nullptr && button->x() >= 0 && button->geometry().right() < row->width();
    // The room the style gives the caption (it cuts a caption wider than that) against the
    // caption's width in the button's font.
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.toolButtonStyle = button->toolButtonStyle();
    option.subControls = QStyle::SC_ToolButton;
    QStyle* style = button->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    const int room = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button)
                         .adjusted(frame, frame, -frame, -frame)
                         .width();
    QString caption = button->text();
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    const int needed = button->fontMetrics().horizontalAdvance(caption);
    if (room < needed || !inside)
      cut.append(QStringLiteral("%1 (%2 of %3 px%4)")
                     .arg(caption)
                     .arg(room)
                     .arg(needed)
                     .arg(inside ? QString() : QStringLiteral(", outside its row")));
  }
  return cut;
}

TEST_F(StyleCaptions, EveryEffectsStyleButtonShowsItsWholeCaption) {
  ASSERT_TRUE(reach(modplaces::Place::Effects));
  devtest::waitForPicture();
  const QStringList filters = filterNames();
  ASSERT_TRUE(filters.contains(QStringLiteral("Vintage"))) << filters.join(QStringLiteral(", ")).toStdString();
  for (const QString& filter : filters) {
    SCOPED_TRACE(filter.toStdString());
    ASSERT_TRUE(devtest::addFilter(filter));
    wintest::settle(500);
    EXPECT_TRUE(cutCaptions().isEmpty()) << cutCaptions().join(QStringLiteral(", ")).toStdString();
    if (filter == QLatin1String("Vintage")) {
      auto* blueYellow = qobject_cast<MavrelToolButtonItem*>(wintest::named(QStringLiteral("blueYellowButton")));
      ASSERT_NE(nullptr, blueYellow);
      for (QWidget* parent = blueYellow->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) scroll->ensureWidgetVisible(blueYellow);
      wintest::settle(300);
      shot(QStringLiteral("vintage"));
      EXPECT_EQ(QStringLiteral("Blue-Yellow"), blueYellow->text());
    }
  }
}

}  // namespace

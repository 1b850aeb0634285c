// The texts of the browse window are read whole at the size the window starts with and at
// 1280 pixels wide: the tool bar's view-mode buttons (the bar scrolls where its row is too
// narrow), the breadcrumbs (whole, or left out behind a "…"), the navigator's tab buttons,
// the side panels' tab names (whole, never ending in
// "…" or cut at the bar's edge) and the metadata pane's IPTC labels and fields.
#include "BrowseWindowSupport.h"

#include "KLMainWindow.h"

#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelViewModeWidget.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

using wintest::WindowTest;

QRect wholeTextRectIn(QWidget* widget, QWidget* ancestor) { return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size()); }

QString describeWholeText(QWidget* widget, const QString& text) {
  return QStringLiteral("\"%1\" (%2 px wide)").arg(text).arg(widget->width());
}

// Each view-mode button has the width its name needs; one the row cannot show is reachable
// by scrolling the bar, not cut off.
QStringList cutViewModeButtons() {
  QStringList cut;
  auto* modes = wintest::find<MavrelViewModeWidget>();
  auto* row = qobject_cast<QScrollArea*>(wintest::named(QStringLiteral("BrowseToolbarRow")));
  if (modes == nullptr || row == nullptr) return {QStringLiteral("no view-mode buttons in a tool bar row")};
  for (int mode = 0; mode < MavrelViewModeWidget::kModeCount; ++mode) {
    QToolButton* button = modes->button(mode);
    if (button->width() < button->sizeHint().width() ||
        button->fontMetrics().horizontalAdvance(button->text()) > button->contentsRect().width())
      cut << QStringLiteral("view mode ") + describeWholeText(button, button->text());
    const QRect shown = wholeTextRectIn(button, row->viewport());
    if (!row->viewport()->rect().contains(shown) && row->horizontalScrollBar()->maximum() == 0)
      cut << QStringLiteral("view mode \"%1\" lies outside a bar that does not scroll").arg(button->text());
  }
  return cut;
}

QStringList cutNavigatorTabs() {
  QStringList cut;
  auto* header = wintest::find<MavrelNavigatorLoupeHeader>([](MavrelNavigatorLoupeHeader* h) { return h->isVisible(); });
  if (header == nullptr) return {QStringLiteral("no navigator tabs shown")};
  for (QToolButton* tab : header->findChildren<QToolButton*>()) {
    if (!tab->isVisible()) continue;
    if (tab->width() < tab->sizeHint().width() || !header->rect().contains(wholeTextRectIn(tab, header)))
      cut << QStringLiteral("navigator tab ") + describeWholeText(tab, tab->text());
  }
  return cut;
}

// Every breadcrumb shown lies whole inside the strip that holds them: one that does not fit
// is left out (a "…" stands for it), never cut at the strip's edge.
QStringList cutBreadcrumbs() {
  QStringList cut;
  auto* strip = qobject_cast<QScrollArea*>(wintest::named(QStringLiteral("BreadcrumbStrip")));
  if (strip == nullptr || !strip->isVisible()) return {QStringLiteral("no breadcrumbs shown")};
  int shown = 0;
  for (QToolButton* crumb : strip->widget()->findChildren<QToolButton*>()) {
    if (!crumb->isVisible()) continue;
    ++shown;
    if (!strip->viewport()->rect().contains(wholeTextRectIn(crumb, strip->viewport())))
      cut << QStringLiteral("breadcrumb ") + describeWholeText(crumb, crumb->text()) + QStringLiteral(" cut at the strip's edge");
  }
  if (shown == 0) cut << QStringLiteral("no breadcrumb shown at all");
  return cut;
}

// A tab lies inside its bar, and its name reads whole in it.
QStringList cutPanelTabs(const QString& name) {
  QStringList cut;
  auto* tabs = qobject_cast<QTabWidget*>(wintest::named(name));
  if (tabs == nullptr) return {QStringLiteral("no ") + name};
  QTabBar* bar = tabs->tabBar();
  for (int index = 0; index < bar->count(); ++index) {
    if (!bar->isTabVisible(index)) continue;
    const QRect tab = bar->tabRect(index);
    const QString text = bar->tabText(index);
    if (!bar->rect().contains(tab))
      cut << QStringLiteral("%1 tab \"%2\" cut at the bar's edge").arg(name, text);
    // The tab's own width as its style lays it out, padding included, against the room it got.
    QStyleOptionTab option;
    option.initFrom(bar);
    option.shape = bar->shape();
    option.text = text;
    const QSize contents(bar->fontMetrics().horizontalAdvance(text), bar->fontMetrics().height());
    const int needs = bar->style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, bar).width();
    if (needs > tab.width())
      cut << QStringLiteral("%1 tab \"%2\" does not read whole (%3 px of the %4 it needs)").arg(name, text).arg(tab.width()).arg(needs);
  }
  return cut;
}

// Every label of the IPTC section shows its whole text and every field lies whole inside
// the visible part of the panel.
QStringList cutIptcFields() {
  QStringList cut;
  QWidget* iptc = wintest::named(QStringLiteral("mIptcWidget"));
  if (iptc == nullptr || !iptc->isVisible()) return {QStringLiteral("no IPTC section shown")};
  auto* scroll = qobject_cast<QScrollArea*>(wintest::find<QScrollArea>([&](QScrollArea* area) {
    return area->isVisible() && area->widget() != nullptr && area->widget()->isAncestorOf(iptc);
  }));
  if (scroll == nullptr) return {QStringLiteral("the IPTC section is in no scrolling page")};
  const QRect visible = scroll->viewport()->rect();
  for (QLabel* label : iptc->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
      cut << QStringLiteral("IPTC label ") + describeWholeText(label, label->text());
    const QRect shown = wholeTextRectIn(label, scroll->viewport());
    if (shown.left() < visible.left() || shown.right() > visible.right())
      cut << QStringLiteral("IPTC label \"%1\" runs past the panel").arg(label->text());
  }
  for (QLineEdit* field : iptc->findChildren<QLineEdit*>()) {
    if (!field->isVisible()) continue;
    const QRect shown = wholeTextRectIn(field, scroll->viewport());
    if (shown.left() < visible.left() || shown.right() > visible.right() || field->width() < field->minimumSizeHint().width())
      cut << QStringLiteral("IPTC field %1 cut (%2 px wide from x %3 in a %4 px panel)")
                 .arg(field->objectName())
                 .arg(field->width())
                 .arg(shown.left())
                 .arg(visible.width());
  }
  return cut;
}

class BrowseWholeTexts : public WindowTest {};

TEST_F(BrowseWholeTexts, ViewModesTabsAndIptcFieldsReadWholeAtTheStartingSizeAndAt1280Wide) {
  // Deep enough that the crumbs of its path do not all fit at 1280 pixels.
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Holidays/Summer in the Mountains/Whole"));
  ASSERT_TRUE(wintest::makePhotos(folder, {{QStringLiteral("A.jpg"), QStringLiteral("red"), {}, 640, 480},
                                           {QStringLiteral("B.jpg"), QStringLiteral("blue"), {}, 300, 200}}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); })) << wintest::gridNames().join(' ').toStdString();
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("A.jpg")));
  QAbstractButton* iptc = qobject_cast<QAbstractButton*>(wintest::named(QStringLiteral("mIptcButton")));
  ASSERT_NE(iptc, nullptr);
  wintest::click(iptc);

  const struct {
    const char* name;
    QSize size;  // an invalid size keeps the size the window started with
  } sizes[] = {{"start", QSize()}, {"1280", QSize(1280, 800)}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.name);
    QWidget* top = window()->window();
    if (size.size.isValid()) {
      top->resize(size.size);
      EXPECT_TRUE(wintest::waitUntil([&] { return top->width() == size.size.width(); })) << top->width();
    }
    wintest::settle(800);
    SCOPED_TRACE(QStringLiteral("window %1 x %2").arg(top->width()).arg(top->height()).toStdString());
    const QStringList cut = cutViewModeButtons() + cutNavigatorTabs() + cutBreadcrumbs() + cutPanelTabs(QStringLiteral("RightTabs")) +
                            cutPanelTabs(QStringLiteral("LeftTabs")) + cutIptcFields();
    shot(QStringLiteral("photo-iptc-") + QString::fromLatin1(size.name));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
  }
}

}  // namespace

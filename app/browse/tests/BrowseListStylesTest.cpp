// The lists of Browse's albums and recent panes take the themed style sheet they name: it is
// shipped, and every theme placeholder in it is filled in.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "BRAlbumsPane.h"
#include "BRRecentPane.h"

#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

void expectThemedList(QWidget* pane, const char* name) {
  auto* list = pane->findChild<QListWidget*>();
  ASSERT_NE(nullptr, list) << name;
  const QString sheet = list->styleSheet();
  EXPECT_TRUE(sheet.contains(QStringLiteral("QListWidget"))) << name << ": " << sheet.toStdString();
  EXPECT_FALSE(sheet.contains(QStringLiteral("THEME_"))) << name << ": " << sheet.toStdString();
}

TEST(browse_list_styles, TheAlbumsAndRecentListsTakeTheShippedThemedSheet) {
  apptest::App();
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/KestinLayers/BrowsePluginStyleSheet")));
  auto albums = std::make_unique<BRAlbumsPane>(BRAlbumServices(apptest::context()));
  expectThemedList(albums.get(), "albums");
  auto recent = std::make_unique<BRRecentPane>(BRServices(apptest::context()));
  expectThemedList(recent.get(), "recent");
}

}  // namespace

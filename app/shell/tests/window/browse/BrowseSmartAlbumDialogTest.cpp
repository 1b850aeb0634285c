// The smart-album dialog as Album > Create Smart Album opens it: its own style sheet and
// the images of its rows' add and delete buttons are there (nothing missing is logged),
// and a row's add button adds a row.
#include "BrowseWindowSupport.h"
#include "ZRTestSupport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using wintest::WindowTest;

// Drives the real dialog from the menu and inspects it inside a handler registered beforehand. The
// handler only gathers style sheet, image sizes and row counts into the test's locals, then
// cancels the dialog; the expectations run after it has reported back through a flag.
class BrowseSmartAlbumDialog : public WindowTest {};

TEST_F(BrowseSmartAlbumDialog, OpensWithItsStyleSheetAndTheImagesOfItsRowButtons) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Trip"));
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("A.jpg"))}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 1); }));
  // Smart albums search the catalogued folders: one is needed first.
  ASSERT_TRUE(wintest::catalogueWithAddButton(folder));

  zrtest::LogCapture log;
  QString styleSheet;
  QList<QSize> addImages, deleteImages;
  // Rows are counted by their visible add buttons. Left at -1 both, the counts would fail the
  // final comparison, since -1 + 1 is 0.
  int rowsBefore = -1, rowsAfter = -1;
  bool looked = false;
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("BRSmartAlbumDialog")) return false;
    // Searches afresh on each call, so a row added later is found, and skips hidden buttons.
    const auto buttons = [modal](const QString& name) {
      QList<QToolButton*> shown;
      for (QToolButton* button : modal->findChildren<QToolButton*>(name))
        if (button->isVisible()) shown << button;
      return shown;
    };
    if (!wintest::waitUntil([&] { return !buttons(QStringLiteral("btnAdd")).isEmpty(); }, 5000)) return false;
    styleSheet = modal->styleSheet();
    // A null icon gives a null pixmap, whose size is 0 x 0; that is how a missing image shows up
    // below.
    for (QToolButton* button : buttons(QStringLiteral("btnAdd")))
      addImages << button->icon().pixmap(button->iconSize()).size();
    for (QToolButton* button : buttons(QStringLiteral("btnRemove")))
      deleteImages << button->icon().pixmap(button->iconSize()).size();
    rowsBefore = buttons(QStringLiteral("btnAdd")).size();
    wintest::click(buttons(QStringLiteral("btnAdd")).first());
    // The wait's result is not checked here: if no row appears, rowsAfter equals rowsBefore and
    // the comparison after the dialog fails.
    wintest::waitUntil([&] { return buttons(QStringLiteral("btnAdd")).size() > rowsBefore; }, 5000);
    rowsAfter = buttons(QStringLiteral("btnAdd")).size();
    shot(QStringLiteral("smart-album-dialog"));
    looked = true;
    auto* box = modal->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
    if (box != nullptr) wintest::click(box->button(QDialogButtonBox::Cancel));
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Create Smart Album")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return looked; }, 15000));

  EXPECT_FALSE(styleSheet.trimmed().isEmpty()) << "the dialog's style sheet is missing";
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(addImages.isEmpty());
  for (const QSize& size : addImages) EXPECT_FALSE(size.isEmpty()) << "an add button without its image";
  ASSERT_FALSE(deleteImages.isEmpty());
  for (const QSize& size : deleteImages) EXPECT_FALSE(size.isEmpty()) << "a delete button without its image";
  // Exactly one more: from 1 row to 3 would end the wait above but fail here.
  EXPECT_EQ(rowsBefore + 1, rowsAfter);
  EXPECT_EQ(0, log.count("resource cannot be read")) << log.all();
}

}  // namespace

// Browse's File > Edit in <module> for a module that edits copies asks how in the "Edit In"
// dialog, whose title names the module as the menu entry does, not by its identifier.
#include "ModulePlacesSupport.h"

namespace {

class EditInDialogTitle : public modplaces::PlacesTest {};

TEST_F(EditInDialogTitle, NamesTheModuleAsTheMenuEntryDoes) {
  ASSERT_TRUE(startOnTrip());
  ASSERT_TRUE(devtest::clickCell(QStringLiteral("IMG_2.jpg")));
  QString title;
  wintest::whenModal([&title](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("KLSendToExternalAppDlg") && !modal->inherits("KLSendToExternalAppDlg"))
      return false;
    title = modal->windowTitle();
    QAbstractButton* cancel = wintest::button(QStringLiteral("Cancel"), modal);
    if (cancel != nullptr)
      wintest::click(cancel);
    else
      QTest::keyClick(modal, Qt::Key_Escape);
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Edit in Kestin Watermark")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return !title.isEmpty(); }, 20000)) << "no Edit In dialog";
  EXPECT_EQ(QStringLiteral("Edit In Kestin Watermark"), title);
}

}  // namespace

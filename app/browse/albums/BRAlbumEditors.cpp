/*
 * Hands the albums pane and the smart-album dialog the functions they call later to open the name
 * dialog, create a smart album or build a panel. Nothing is built during install() itself, so it
 * has to run before the first of these is wanted.
 */
#include "BRAlbumEditors.h"

#include "BRAlbumNameDialog.h"
#include "BRAlbumsPane.h"
#include "BRSmartAlbumDialog.h"
#include "BRSmartAlbumMetaDataPanel.h"
#include "BRSmartAlbumSearchFieldsPanel.h"
#include "BRUndoCmdCreateSmartAlbum.h"

void BRAlbumEditors::install() {
  BRAlbumsPane::setNameDialogRunner(&BRAlbumNameDialog::runForPane);
  BRAlbumsPane::setSmartAlbumCreator(
      [](BRAlbumsPane* pane) -> QUndoCommand* { return new BRUndoCmdCreateSmartAlbum(pane->services(), pane); });
  BRSmartAlbumPanelMakers makers;
  makers.metaData = [](Ui_BRSmartAlbumDialog* form, BRSmartAlbumDialog*) -> IBRSmartAlbumPanel* {
    return new BRSmartAlbumMetaDataPanel(form);
  };
  makers.searchFields = [](QWidget* parent, BRSmartAlbumDialog* dialog) -> IBRSmartAlbumPanel* {
    auto* panel = new BRSmartAlbumSearchFieldsPanel(dialog->services().catalogue, parent);
    // With the dialog as receiver, Qt drops the connection when either the panel or the dialog is
    // destroyed.
    QObject::connect(panel, &BRSmartAlbumSearchFieldsPanel::autoResizeHeightIncrement, dialog,
                     &BRSmartAlbumDialog::onAutoResizeHeightIncrement);
    return panel;
  };
  BRSmartAlbumDialog::setPanelMakers(makers);
}

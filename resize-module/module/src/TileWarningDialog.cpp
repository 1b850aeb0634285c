/*
 * Asks the user to confirm a tiled print and keeps the tick of the box as a preference once they
 * agree.
 */
#include "TileWarningDialog.h"

#include <ResizeSettings/VTPrefsEx.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>

TileWarningDialog::TileWarningDialog(QWidget* parent)
    : MavrelMessageBox(ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinResize),
                       tr("When using tiling do not use the borderless printing option on your printer."),
                       tr("This may result in gaps in your mosaic. If you want borderless prints, use a larger paper "
                          "size and trim the edges manually. See the user guide for more details."),
                       QMessageBox::Ok | QMessageBox::Cancel, parent, true) {}

int TileWarningDialog::DoModal() {
  // The base answers 0 for OK. Any other answer leaves before the write, so a box ticked and then
  // cancelled does not silence the warning.
  if (MavrelMessageBox::DoModal() != 0) return 1;
  VTPrefsEx().putBool(CFSTR("TileDontWarnPref"), isDontShowMeThisAgainChecked());
  return 0;
}

/*
 * Asks whether the document may be flattened and records the checkbox that turns the warning off.
 */
#include "GWFlattenDialog.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>

GWFlattenDialog::GWFlattenDialog(QWidget* parent)
    : MavrelMessageBox(ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinResize),
                       tr("Corvane Resize needs to flatten this document before applying the Gallery Wrap feature."),
                       tr("If you choose to flatten this document, individual layers will be merged and lost. You may "
                          "undo this operation."),
                       QMessageBox::Ok | QMessageBox::Cancel, parent, true) {}

// Returns 1 when the base dialog gives a nonzero result, leaving mDontWarn unchanged; the checkbox
// is read only on the 0 path.
int GWFlattenDialog::DoModal() {
  if (MavrelMessageBox::DoModal() != 0) return 1;
  mDontWarn = isDontShowMeThisAgainChecked();
  return 0;
}

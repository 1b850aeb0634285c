/*
 * Reads the stored preference before any box is built and writes it back only when the box ends in
 * OK.
 */
#include "GWPreviewWarning.h"

#include <ResizeSettings/VTPrefsEx.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>

#include <QApplication>

GWPreviewWarning::GWPreviewWarning(QWidget* parent)
    : MavrelMessageBox(ZRQtStringUtils::createQStringFromCFStringRef(kZRProductKestinResize),
                       tr("Corvane Resize will not preview gallery wrap wings when tiling is turned on."), QString(),
                       QMessageBox::Ok | QMessageBox::Cancel, parent, true) {}

int GWPreviewWarning::DoModal() {
  if (MavrelMessageBox::DoModal() != 0) return 1;
  VTPrefsEx().putBool(CFSTR("GWPreviewDontWarnPref"), isDontShowMeThisAgainChecked());
  return 0;
}

void GWPreviewWarning::WarnDisablingPreview(bool wrapNow, bool wrapBefore, bool tilingNow, bool tilingBefore) {
  // Only the step into the combination counts: wrap already on and tiling just switched on goes
  // ahead, while both on before returns here.
  if ((wrapBefore && tilingBefore) || !(wrapNow && tilingNow)) return;
  bool dontWarn = false;
  // With nothing stored the default false lets the notice appear.
  VTPrefsEx().getBool(CFSTR("GWPreviewDontWarnPref"), &dontWarn, false);
  if (dontWarn) return;
  GWPreviewWarning warning(QApplication::activeWindow());
  warning.DoModal();
}

/*
 * An information box with fixed texts and an OK button that explains the Kestin Brush settings.
 */
#include <ZRWidgets/MavrelKestinBrushHelpDialog.h>

MavrelKestinBrushHelpDialog::MavrelKestinBrushHelpDialog(QWidget* parent)
    : MavrelMessageBox(tr("Kestin Brush"), summary(),
                       tr("With the Kestin Brush on, the brush paints only where the photo looks like the spot "
                          "under its centre, so the paint stops at the edges it meets. Threshold sets how much "
                          "a colour may differ and still be painted; Transition sets how softly the paint fades "
                          "out at an edge."),
                       QMessageBox::Ok, parent) {
  setObjectName(QStringLiteral("MavrelKestinBrushHelpDialog"));
  setIcon(QMessageBox::Information);
}

// Called while the base class is still being constructed, so it must not need an object. The
// options bar shows the same sentence as a tooltip.
QString MavrelKestinBrushHelpDialog::summary() { return tr("Paint along the edges of the photo"); }

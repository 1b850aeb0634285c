/*
 * Configures the shared settings dialog for pasting, with its identifier and captions.
 */
#include <ZRWidgets/MavrelNDPasteSettingsDialog.h>

MavrelNDPasteSettingsDialog::MavrelNDPasteSettingsDialog(QWidget* parent)
    : MavrelNDSettingsDialog(QStringLiteral("paste-settings"), tr("Paste Settings"), tr("Paste"), parent) {}

// What the resize module's settings panes share: the row label, the settings group a pane
// opens and closes in the plug-in's store, and the combo box refill of a language change that
// keeps the user's choice and sends nothing.
#pragma once

#include <ZRWidgets/MavrelLabel.h>

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>

class KRPlugin;

namespace KRPaneSupport {

// A caption label: right-aligned, vertically centred, at least 78 pixels wide.
MavrelLabel* makeLabel(const char* objectName, QWidget* parent);

// Opens and closes the pane's group in the plug-in's settings store (none: nothing); the
// panes keep no keys of their own.
void touchGroup(KRPlugin* plugin, const char* group);

// Gives the combo box the entries (in the current language) without a signal and with the
// same entry selected as before (the first when it had none).
void refill(QComboBox* box, const QStringList& entries);

}  // namespace KRPaneSupport

// ZRAutoUpdateTestUI: a developer's window that shows the update notices a user would get,
// so their wording and look can be checked on a system whose updates come from the package
// manager and therefore never reach a user by themselves. `notices` names which: "all" for
// every notice, "available" for the new-version notice, "current" for the up-to-date
// notice; another name shows nothing and is logged. Modal over `parent`; main thread.
#pragma once

#include <ZRQtTestUI/ZRQtTestUIExport.h>

#include <QString>

class QWidget;

ZRQTTESTUI_EXPORT void ZRAutoUpdateTestUI(const QString& notices, QWidget* parent = nullptr);

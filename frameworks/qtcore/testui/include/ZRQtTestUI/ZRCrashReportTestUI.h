// ZRCrashReportTestUI: a developer's window that shows the crash report form a user is
// given after the program ended unexpectedly, so its wording and look can be checked
// without a crash. Nothing is sent from it. Modal over `parent`; main thread.
#pragma once

#include <ZRQtTestUI/ZRQtTestUIExport.h>

class QWidget;

ZRQTTESTUI_EXPORT void ZRCrashReportTestUI(QWidget* parent = nullptr);

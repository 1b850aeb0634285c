// ZRQtSignalBlocker: blocks an object's signals for the life of the blocker and restores
// the blocked state it found (Qt's QSignalBlocker, under the name the application uses).
// Main thread, like the widgets it is used on.
#pragma once

#include <QSignalBlocker>

using ZRQtSignalBlocker = QSignalBlocker;

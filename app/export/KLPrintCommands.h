// KLPrintCommands: the application's three ways to print: the current document, the
// current module's photo, and a list of photo files (the browser's selection). Each asks
// for the print settings and prints; nothing is printed when the dialog is cancelled.
//
// Photo files print one job per photo, in order; the dialog of each offers "Print All"
// while more photos follow, and choosing it prints the rest with that job's settings.
// Cancelling a dialog ends the whole command.
//
// Main thread.
#pragma once

#include <QString>
#include <QStringList>

class HBXPluginInterface;
class KLAppContext;
class KLDoc;
class QWidget;

namespace KLPrintCommands {

// The number of jobs that printed. Each job asks `context`.
int printDocument(const KLAppContext& context, KLDoc& doc, QWidget* parent);
int printModuleImage(const KLAppContext& context, HBXPluginInterface* module, QWidget* parent);
int printPhotos(const KLAppContext& context, const QStringList& paths, QWidget* parent);

}  // namespace KLPrintCommands

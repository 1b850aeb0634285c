/*
 * Builds a print job for the request, adds the images as pages, then asks for settings and starts
 * it; that order matters, since a job without pages is not prompted for at all.
 */
#include "KLPrintCommands.h"

#include "KLDoc.h"
#include "KLPrintJob.h"

namespace {

int promptAndStart(KLPrintJob& job, QWidget* parent) {
  if (job.countPages() == 0) return 0;
  if (job.promptForSettings(parent, false) == 2) return 0;
  return job.start(parent) ? 1 : 0;
}

}  // namespace

namespace KLPrintCommands {

int printDocument(const KLAppContext& context, KLDoc& doc, QWidget* parent) {
  KLPrintJob job(context);
  job.addImageSource(doc);
  return promptAndStart(job, parent);
}

int printModuleImage(const KLAppContext& context, HBXPluginInterface* module, QWidget* parent) {
  if (module == nullptr) return 0;
  KLPrintJob job(context);
  job.addImageSource(module);
  return promptAndStart(job, parent);
}

int printPhotos(const KLAppContext& context, const QStringList& paths, QWidget* parent) {
  int printed = 0;
  for (int i = 0; i < paths.size(); ++i) {
    KLPrintJob job(context);
    job.addImageSource(paths[i]);
    if (job.countPages() == 0) continue;
    const bool more = i + 1 < paths.size();
    const int answer = job.promptForSettings(parent, more);
    if (answer == 2) break;
    // Example: with five paths and Print All chosen at index 1, paths 2 to 4 join this job and i
    // becomes 5, so the loop ends after this start and the merged job counts once.
    if (answer == 1) {
      for (int j = i + 1; j < paths.size(); ++j) job.addImageSource(paths[j]);
      i = static_cast<int>(paths.size());
    }
    if (job.start(parent)) ++printed;
  }
  return printed;
}

}  // namespace KLPrintCommands

/*
 * Turns album files from the albums folder into catalogue albums, one album for each file that can
 * be stored. The static entry point starts the command's thread, sits in the progress loop and
 * then waits for the thread, while run() does the work and ends the progress when it is through.
 * Album and service references taken in run() are released there too.
 */
#include "BRLegacyAlbumImportCmd.h"

#include "BRAlbumMgr.h"
#include "BRController.h"
#include "KLSettings.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

int32_t BRLegacyAlbumImportCmd::importTessaryNineAlbums(const BRAlbumServices& services, BRController* controller) {
  auto* command = new BRLegacyAlbumImportCmd(services, controller);
  BRAlbumMgr::setTimingLog(services.settings().mBrowseDebug != 0);
  MavrelProgressMgr* progress = &services.progress();
  progress->setTitle(QCoreApplication::translate("BRLegacyAlbumImportCmd", "Importing Tessary 9 Albums"));
  // When the window cannot begin, the import still runs: the progress loop is skipped and wait()
  // alone holds the caller.
  const bool begun = progress->beginProgress(controller != nullptr ? controller->hostWindow() : nullptr) == 0;
  if (begun) progress->setCancelEnabled(false);
  command->start();
  if (begun) {
    progress->runProgress();
    progress->endProgress();
  }
  // The progress loop can return while run() is still finishing, so the thread must have ended
  // before the command is deleted.
  command->wait();
  // Without a controller to own it, nothing else will.
  if (controller == nullptr) delete command;
  return 0;
}

BRLegacyAlbumImportCmd::BRLegacyAlbumImportCmd(const BRAlbumServices& services, QObject* parent)
    : ZRQtJob(parent), mServices(services) {
  setObjectName(QStringLiteral("BRLegacyAlbumImportCmd"));
}

QString BRLegacyAlbumImportCmd::ensureUnique(const QString& name, const QList<ZRExploreAlbum*>& albums,
                                             const QStringList& given) {
  QString candidate = name;
  // With "Trip" and "Trip 2" taken, the rounds test "Trip", "Trip 2" and "Trip 3", and the last is
  // returned. The number is added to the original name, so suffixes do not pile up.
  for (int n = 1;; ++n) {
    if (!BRAlbumMgr::albumInList(candidate, albums) && !given.contains(candidate, Qt::CaseSensitive)) return candidate;
    candidate = name + QStringLiteral(" %1").arg(n + 1);
  }
}

void BRLegacyAlbumImportCmd::run() {
  mImported.clear();
  BRAlbumMgr* manager = &mServices.albumFiles();
  ZRExploreService* service = mServices.catalogueAddRef();
  MavrelProgressMgr* progress = &mServices.progress();
  QList<ZRQtPath> files;
  QList<ZRExploreAlbum*> albums;
  if (service != nullptr && BRAlbumMgr::loadAlbums(files) == 0 && !files.isEmpty()) {
    progress->beginStage(0, QCoreApplication::translate("BRLegacyAlbumImportCmd", "Importing Album"), files.size());
    if (service->getAllAlbums(albums) == 0) {
      for (int i = 0; i < files.size(); ++i) {
        const ZRQtPath& file = files.at(i);
        // The catalogue list was fetched once before the loop, so names stored since then are
        // found only through mImported.
        const QString name = ensureUnique(BRAlbumMgr::albumNameFromPath(file), albums, mImported);
        auto* album = new ZRExploreAlbum();
        album->setName(name);
        album->setExists(true);
        QString error;
        if (service->update(album, kExploreUpdateItem, nullptr, error) != 0) {
          album->Release();
          continue;
        }
        // The album is already stored here, so its name counts as taken even when reading its file
        // fails below.
        mImported.append(name);
        const int32_t result = manager->readAlbum(album, file, service, nullptr);
        if (result != 0) {
          const QByteArray text = file.text().toUtf8();
          char safe[kZRLogOutsideTextBufferSize];
          ZRLogEscapeOutsideText(text.constData(), static_cast<size_t>(text.size()), safe, sizeof safe);
          ZRLogUTF8("Album import could not read: %s (%d)\n", safe, result);
        }
        album->Release();
        progress->updateStage(i);
      }
    }
  }
  for (ZRExploreAlbum* album : albums) album->Release();
  if (service != nullptr) service->Release();
  progress->endProgress();
}

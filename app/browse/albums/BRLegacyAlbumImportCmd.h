// BRLegacyAlbumImportCmd: the one-time import of the album files of the albums folder into
// catalogue albums, run at the browse module's first launch. The work runs on the
// command's job while the main thread shows a modal progress window that cannot be
// cancelled; the catalogue's albums, photos, folders and memberships are stored as it goes
// and stay.
//
// Names: each file's album name is made unique against the catalogue's albums and the
// names this run has already given, by " 2", " 3", ... appended.
//
// Threads: importTessaryNineAlbums on the main thread; run() on the command's job,
// talking only to the album manager, the catalogue and the progress manager while the main
// thread waits in the progress loop and then for the thread.
#pragma once

#include "BRAlbumServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class BRController;
class ZRExploreAlbum;

class BRLegacyAlbumImportCmd : public ZRQtJob {
  Q_OBJECT

 public:
  // Runs the import behind the progress window; always 0.
  static int32_t importTessaryNineAlbums(const BRAlbumServices& services, BRController* controller);

  BRLegacyAlbumImportCmd(const BRAlbumServices& services, QObject* parent);

  // A name no album of the list bears and none of `given` (names given in this run).
  static QString ensureUnique(const QString& name, const QList<ZRExploreAlbum*>& albums,
                              const QStringList& given = QStringList());

  // Catalogue albums made by the last run (their names, in file order).
  QStringList importedNames() const { return mImported; }

 protected:
  void run() override;

 private:
  const BRAlbumServices mServices;
  QStringList mImported;  // written by the thread, read after it was waited for
};

// KLConduitBrowseHooks: what the conduit's application environment asks of the browse
// module: whether its albums can be reached, album names, making an album of photos, and
// cataloguing folders. The main window installs them once the modules are in; without them
// the browse module counts as absent, no name is unique, no album is made and no folder is
// catalogued.
//
// Threads: main thread.
#pragma once

#include "KLConduitEnv.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdint.h>

struct KLConduitBrowseHooks {
  // Whether the browse module runs with its albums pane.
  std::function<bool()> available;
  std::function<bool(const QString& name)> albumNameValid;
  std::function<bool(const QString& name)> albumNameUnique;
  // Makes the album of the photos: 0 or the failure.
  std::function<int32_t(const QString& name, const QStringList& photos)> createAlbum;
  // Shows the catalogued folders' overview and catalogues the folders once the user
  // confirms (asked later, never while a request waits); the reasons of those refused.
  // Null: the browse module does not run (nothing is done).
  std::function<QList<KLConduitRefusal>(const QStringList& folders)> addCataloguedFolders;

  static void install(const KLConduitBrowseHooks& hooks) { slot() = hooks; }
  static const KLConduitBrowseHooks& hooks() { return slot(); }

 private:
  static KLConduitBrowseHooks& slot() {
    static KLConduitBrowseHooks installed;
    return installed;
  }
};

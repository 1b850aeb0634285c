// BRAlbumServices: the services the albums pane and what it makes (the album dialogs, the
// album and smart album commands, the album checks and the import of earlier albums) use,
// handed to them instead of the whole context. Each is asked at every use: the pane lives as
// long as the browse module while the catalogue starts and stops and the settings are read
// again, and a command or dialog must make no service earlier than it asked for it before.
//
// A small value; copies ask the same owner, which must outlive them. Main thread, except
// where a member says otherwise.
#pragma once

#include "KLServiceAsk.h"

struct BRAlbumServices {
  // The asks of `context`'s owner.
  explicit BRAlbumServices(const KLAppContext& context)
      : catalogue(context, &KLAppContext::explore),
        catalogueAddRef(context, &KLAppContext::exploreAddRef),
        browse(context, &KLAppContext::browsePlugin),
        progress(context, &KLAppContext::progress),
        dialogParent(context, &KLAppContext::dialogParent),
        settings(context, &KLAppContext::settings),
        albumFiles(context, &KLAppContext::albumMgr) {}

  // The catalogue, null while it is stopped; the second form adds a reference for the caller
  // to release (the commands' jobs ask it on their pool worker).
  KLServiceAsk<ZRExploreService*> catalogue;
  KLServiceAsk<ZRExploreService*> catalogueAddRef;
  // The browse module: its undo stack and its feature counts.
  KLServiceAsk<BRPlugin&> browse;
  // The shared modal progress window (its stages are also set from the commands' jobs).
  KLServiceAsk<MavrelProgressMgr&> progress;
  // The parent of message boxes and dialogs; null while no main window is installed.
  KLServiceAsk<QWidget*> dialogParent;
  // The user's settings (the catalogue's timing log).
  KLServiceAsk<KLSettings&> settings;
  // The album files of the albums folder (the import of earlier albums, on its job).
  KLServiceAsk<BRAlbumMgr&> albumFiles;
};

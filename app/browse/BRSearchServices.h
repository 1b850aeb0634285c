// BRSearchServices: the services the catalogue's searches and the photos' metadata edits and
// reads use (the two search commands, the metadata commands and the item editor), handed to
// them instead of the whole context. Each is asked at every use: the catalogue and the
// previews start and stop, the settings are read again, and a command must make no service
// earlier than it asked for it before.
//
// A small value; copies ask the same owner, which must outlive them. The catalogue, its
// reference-adding form and the progress window are also asked from the commands' jobs.
#pragma once

#include "KLServiceAsk.h"

struct BRSearchServices {
  // The asks of `context`'s owner.
  explicit BRSearchServices(const KLAppContext& context)
      : catalogue(context, &KLAppContext::explore),
        catalogueAddRef(context, &KLAppContext::exploreAddRef),
        previews(context, &KLAppContext::previews),
        progress(context, &KLAppContext::progress),
        dialogParent(context, &KLAppContext::dialogParent),
        settings(context, &KLAppContext::settings),
        bookmarks(context, &KLAppContext::bookmarks) {}

  // The catalogue, null while it is stopped; the second form adds a reference for the caller
  // to release.
  KLServiceAsk<ZRExploreService*> catalogue;
  KLServiceAsk<ZRExploreService*> catalogueAddRef;
  // The previews (the metadata read asks them for what they know), null while stopped.
  KLServiceAsk<ZRPreviewSvc*> previews;
  // The shared modal progress window.
  KLServiceAsk<MavrelProgressMgr&> progress;
  // The parent of the progress window; null while no main window is installed.
  KLServiceAsk<QWidget*> dialogParent;
  // The user's settings (auto-advance after an edit).
  KLServiceAsk<KLSettings&> settings;
  // The bookmarks of folders outside the user's reach (a sandboxed edit's chosen folder).
  KLServiceAsk<ZRBookmarkManager&> bookmarks;
};

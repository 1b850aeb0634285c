// BRControllerServices: what the browse controller is handed by its maker (the module, or a
// test from its stand-ins): the services it and its views use, and the values it hands to the
// panes, commands, previews and documents it makes. Each is asked of the application's owner
// of the services at each use, so making these makes no service; the controller keeps these
// instead of the whole context. Copies ask the same owner, which must outlive them.
#pragma once

#include "BRAlbumServices.h"
#include "BRPreviewServices.h"
#include "BRSearchServices.h"
#include "BRServices.h"
#include "KLDocServices.h"

struct BRControllerServices {
  explicit BRControllerServices(const KLAppContext& context)
      : browse(context), albums(context), search(context), previews(context), documents(context) {}

  BRServices browse;            // the controller's own services, handed on to its views
  BRAlbumServices albums;       // the albums pane and the album commands
  BRSearchServices search;      // the catalogue model, the metadata edits and reads
  BRPreviewServices previews;   // the preview generator, its strategies and the disk caches
  KLDocServices documents;      // the documents made for a quick export
};

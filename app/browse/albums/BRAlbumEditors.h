// BRAlbumEditors: puts the album editors in place where the albums pane and the smart-album
// dialog look for them: the album name dialog, the command that creates a smart album, and
// the smart-album dialog's metadata and rule panels. The browse module installs them at
// its start-up. Main thread.
#pragma once

class BRAlbumEditors {
 public:
  static void install();
};

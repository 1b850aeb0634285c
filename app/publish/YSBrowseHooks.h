// YSBrowseHooks: what the folders tree and the albums pane ask of publishing (whether
// publishing is paused, the status text while a publish runs, publishing or unpublishing
// a catalogue folder, album or smart album, and its messages) and what the browse module's
// companion-service menu and its activation ask of it, answered by the process's publish
// controller of `context` (copied into each hook, which asks it at each call). The browse side knows nothing of
// publishing, so the shell installs these once the controller has started and clears them
// in the shut-down stages; without them publishing a folder fails and changes nothing.
//
// Threads: main thread (the tree reads the hooks there).
#pragma once

class KLAppContext;

class YSBrowseHooks {
 public:
  static void install(const KLAppContext& context);
  static void clear();
};

// BRAlbumMembership: adds photos to a catalogue album or takes them out, both sides at
// once: the album's member list and each photo's album memberships, each photo written as
// it is done. A run that fails part way takes back what it had done, so the album and its
// photos stay as they were before the run.
//
// Threads: the caller's (a command's worker thread); the album is locked for the run.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>

#include <stdint.h>

class ZRExploreAlbum;
class ZRExploreService;

class BRAlbumMembership {
 public:
  // Adds (`add`) or removes the photos of the keys, in order; a key without a catalogue
  // photo is passed over. `changed` receives the keys the run changed. Taking the album's
  // key photo out of it leaves the album without one. 0, or the first failure (logged
  // unless 1007) after the changes were taken back.
  static int32_t change(ZRExploreService* service, ZRExploreAlbum* album, const QList<ZRExploreKey>& keys, bool add,
                        QList<ZRExploreKey>& changed);
  // Takes back a run's changes (the opposite change for each key, last first); failures are
  // logged and the rest is still taken back.
  static void revert(ZRExploreService* service, ZRExploreAlbum* album, const QList<ZRExploreKey>& changed, bool added);
  // change(), then the album itself is stored; an album that cannot be stored has the run's
  // changes taken back. 0, or the first failure.
  static int32_t changeAndStore(ZRExploreService* service, ZRExploreAlbum* album, const QList<ZRExploreKey>& keys,
                                bool add, QList<ZRExploreKey>& changed);
};

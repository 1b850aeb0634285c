// KLFilmstripSource: a module's grid as the application's filmstrip finds its pictures in
// it. A module hands its grid to the host's filmstrip as the strip's leader; a grid that is
// also a source gives the leader the strip's row of thumbnails follows (the browse grid
// does), any other leads the selection only and shows no pictures.
// Main thread.
#pragma once

class IFilmstripLeader;

class KLFilmstripSource {
 public:
  virtual ~KLFilmstripSource() = default;

  // The leader the strip's thumbnails follow (lent; null for none).
  virtual IFilmstripLeader* filmstripLeader() const = 0;
};

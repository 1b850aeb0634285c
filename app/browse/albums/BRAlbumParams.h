// BRAlbumParams: what the album name dialog is given and gives back, and what creating an
// album takes: the name (the dialog's field starts with it and returns the accepted text
// in it), the dialog's title (its own "New Album" when empty), whether the selected photos
// go into the new album (the dialog's "Add selected items" box) and whether that box is
// shown, and whether the name is checked against smart albums only.
#pragma once

#include <QMetaType>
#include <QString>

struct BRAlbumParams {
  QString name;
  QString title;
  bool addSelected = false;
  bool showAddSelected = true;
  bool isSmartAlbum = false;
};

Q_DECLARE_METATYPE(BRAlbumParams)

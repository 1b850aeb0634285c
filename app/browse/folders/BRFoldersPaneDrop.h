// BRFoldersPaneDrop: what a drop onto the folders tree is to do, worked out from the
// dropped data alone (outside input: only local file addresses count, everything else is
// left out). A drop onto the drop row catalogues the dropped folders; onto a folder row it
// copies or moves the dropped items into that folder: a copy when Control or Alt is held,
// when the drag came from outside the program, or when the first item lies on another file
// system than the folder (decided by the file systems that hold them, never by comparing
// path texts); a move otherwise. Items that are the folder itself or hold it (a folder
// dropped onto itself or one of its sub-folders) are left out; when nothing is left the
// drop only selects the folder.
//
// Any thread: no state; asks the file system about the dropped paths.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class BRFoldersPaneDrop {
 public:
  enum Action {
    kNothing = 0,
    kCatalogue,     // onto the drop row: `names` are to become catalogued folders
    kSelectTarget,  // nothing to copy or move: the target folder is selected
    kCopy,
    kMove,
  };
  struct Plan {
    Action action = kNothing;
    QStringList names;       // the local paths dropped, in order
    QList<ZRQtPath> sources; // what is copied or moved, in order
    ZRQtPath target;
    QString reason;          // for the log: why nothing is done
  };

  // The absolute local paths of the addresses, in order: addresses that are not local
  // files, name a host, or whose local path is empty, relative or holds NUL, are left out.
  static QStringList localNames(const QList<QUrl>& urls);
  // Whether both exist and lie on one file system.
  static bool sameFileSystem(const QString& a, const QString& b);
  // `targetNodeType` is the node type of the row under the drop (4: the drop row),
  // `target` its path; `internal` tells that the drag came from this program; `copyHeld`
  // that Control or Alt was held.
  static Plan plan(const QList<QUrl>& urls, bool internal, bool copyHeld, int targetNodeType, const ZRQtPath& target);
};

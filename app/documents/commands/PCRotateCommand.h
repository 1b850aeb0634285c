// PCRotateCommand: the editing module's rotate command as the browse module pushes it:
// initialised with the views that show the photos, the photos and the direction, run by
// the push, its result read after the first run. The editing module installs the maker
// while it is loaded; until then there is none, and a rotation in the browse module is
// refused. The maker may be set and read from any thread.
#pragma once

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QUndoCommand>

#include <functional>
#include <memory>
#include <stdint.h>

class PCRotateViews;

class PCRotateCommand : public QUndoCommand {
 public:
  // `views` may be null (nothing on screen follows the turn); the command keeps only a
  // weak hold on them.
  virtual int32_t initialize(const std::shared_ptr<PCRotateViews>& views, const QList<ZRExploreKey>& keys,
                             ZRCoreRotateDirection direction) = 0;
  virtual int32_t result() const = 0;

  typedef std::function<PCRotateCommand*()> Maker;
  static void setMaker(Maker maker);
  // A new command (the caller owns it), or null while no maker is installed.
  static PCRotateCommand* make();
};

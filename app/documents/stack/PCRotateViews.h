// PCRotateViews: what a quarter turn of catalogue photos asks of the views that show them.
// The browse module hands its own in when it makes the rotate command, so the command
// that turns the photos never needs to know the module. The first three are called on the
// command's worker thread, the last two on the main thread.
#pragma once

#include "PCUndoCmdRotateItem.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QSet>

#include <stdint.h>

class PCRotateViews {
 public:
  virtual ~PCRotateViews() = default;

  // The keys the detail view shows: their decoded documents are made again turned.
  virtual QSet<ZRExploreKey> detailViewKeys() const = 0;
  // The views stop reacting to file changes while the photos' files are rewritten.
  virtual void setPauseFileWatcher(bool pause) = 0;
  // A new serial for the key's cached pictures, so an old thumbnail never shows over the
  // turned one; -1 when the views keep none.
  virtual int32_t makeSerial(const ZRExploreKey& key) = 0;
  // After the turn: the views re-orient the turned photos.
  virtual void updateOrientation(const QList<PCUndoCmdRotateItem>& items) = 0;
  // The preset browser draws on the turned photos that are open (those with a document).
  virtual void updatePresetBrowserOrientation(const QList<PCUndoCmdRotateItem>& items) = 0;
};

// BRDetailViewCmdQueue: the loads the detail and compare views ask their controller for,
// queued until the controller's dispatch timer takes them all at once.
//
// Threads: commands are queued from the loader and preview threads and taken on the main
// thread; mMutex guards the list and is held only to add, copy or take it.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <stdint.h>

enum BRDetailViewCmd : int32_t {
  kCmdLoadUnavailable = 0,
  kCmdLoadPreview = 1,
  kCmdLoadThumbnail = 2,
  kCmdPreparePreviewForGPU = 3,
};

struct BRDetailViewCmdRec {
  BRDetailViewCmd cmd = kCmdLoadUnavailable;
  ZRExploreKey key;
  bool zoomToActual = false;
  bool rebuild = false;
  int32_t code = 0;  // kCmdLoadUnavailable: the reader's failure, 0 when not known
};

class BRDetailViewCmdQueue {
 public:
  void queue(BRDetailViewCmd cmd, const ZRExploreKey& key, bool zoomToActual, bool rebuild, int32_t code = 0) {
    BRDetailViewCmdRec record;
    record.cmd = cmd;
    record.key = key;
    record.zoomToActual = zoomToActual;
    record.rebuild = rebuild;
    record.code = code;
    QMutexLocker lock(&mMutex);
    mCommands.append(record);
  }
  QList<BRDetailViewCmdRec> queued() const {
    QMutexLocker lock(&mMutex);
    return mCommands;
  }
  // Everything queued, in order; the queue is empty afterwards.
  QList<BRDetailViewCmdRec> takeAll() {
    QList<BRDetailViewCmdRec> commands;
    QMutexLocker lock(&mMutex);
    commands.swap(mCommands);
    return commands;
  }
  void clear() {
    QMutexLocker lock(&mMutex);
    mCommands.clear();
  }

 private:
  mutable QMutex mMutex;  // guards mCommands
  QList<BRDetailViewCmdRec> mCommands;
};

/*
 * Runs the queued operations in the order they were added, stopping at the first error. Both the
 * job started by apply and the synchronous calls go through runOps, which keeps the latest code in
 * an atomic member.
 */
#include "PCStackConfig.h"

#include "PCBundleSupport.h"
#include "PCStackConfigOp.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>

PCStackConfig::PCStackConfig(QObject* parent) : ZRQtJob(parent) {}

PCStackConfig::~PCStackConfig() {
  // A running job still uses the operations, so their references are dropped only after it ends.
  wait();
  for (PCStackConfigOp* op : mOps) op->Release();
}

int32_t PCStackConfig::addOp(PCStackConfigOp* op) {
  if (!op) return PC_LOGGED(kZRBadArgumentErr);
  op->AddRef();
  mOps.append(op);
  return kZRNoErr;
}

int32_t PCStackConfig::runOps() {
  // An empty queue leaves the stored result unchanged, at first 0.
  for (PCStackConfigOp* op : mOps) {
    op->setProgress(progress());
    op->setScale(mScale);
    op->setCacheResults(mCacheResults);
    const int32_t result = op->run();
    mResult.store(result);
    if (result != kZRNoErr) break;
  }
  return mResult.load();
}

int32_t PCStackConfig::apply() {
  if (mOps.isEmpty()) return mResult.load();
  MavrelProgressMgr* window = MavrelProgressMgr::sharedInstance();
  const int32_t begun = window->beginProgress(nullptr);
  if (begun != kZRNoErr) {
    mResult.store(begun);
    return PC_LOGGED(begun);
  }
  window->setCancelEnabled(false);
  window->setTitle(mOps.first()->title());
  // Has to precede start, because runOps hands this progress to each operation.
  setProgress(window->progress());
  start();
  window->runProgress();
  window->endProgress();
  wait();
  setProgress(nullptr);
  return mResult.load();
}

void PCStackConfig::run() {
  runOps();
  // Ends the main thread's modal loop (kept when it arrives before the loop starts).
  MavrelProgressMgr::sharedInstance()->endProgress();
}

// Calls runOps and not run, which would end a progress window that was not begun here.
int32_t PCStackConfig::applySync() { return runOps(); }

int32_t PCStackConfig::applySyncOpenGL() { return runOps(); }

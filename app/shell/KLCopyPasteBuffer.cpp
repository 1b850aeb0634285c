/*
 * Swaps and hands out one retained archive under a mutex, counted so that an archive a reader was
 * given outlives its replacement.
 */
#include "KLCopyPasteBuffer.h"

#include "KLAppServiceProvider.h"

#include <QMutexLocker>

KLCopyPasteBuffer* KLCopyPasteBuffer::sharedInstanceAddRef() {
  return KLAppServiceProvider::process("copied photo settings").copyBufferAddRef();
}

KLCopyPasteBuffer::~KLCopyPasteBuffer() {
  if (mArchive) CFRelease(mArchive);
}

void KLCopyPasteBuffer::setCopyOfSettings(CFDataRef archive) {
  // Retained before the old one is released, so setting the archive already held cannot free it.
  if (archive) CFRetain(archive);
  CFDataRef old = nullptr;
  {
    QMutexLocker lock(&mLock);
    old = mArchive;
    mArchive = archive;
  }
  if (old) CFRelease(old);
}

CFDataRef KLCopyPasteBuffer::getCopyOfSettings() const {
  QMutexLocker lock(&mLock);
  // Retained under the lock; otherwise another thread could replace and free it before the caller
  // has its reference.
  if (mArchive) CFRetain(mArchive);
  return mArchive;
}

bool KLCopyPasteBuffer::hasCopy() const {
  QMutexLocker lock(&mLock);
  return mArchive != nullptr;
}

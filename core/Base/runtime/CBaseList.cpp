#include "CBaseList.h"

void CBaseList::PushFront(CBaseNode* node) {
  node->mPrevious = nullptr;
  node->mNext = mFront;
  if (mFront)
    mFront->mPrevious = node;
  else
    mBack = node;
  mFront = node;
  node->mInList.store(1, std::memory_order_release);
  ++mCount;
}

void CBaseList::PushBack(CBaseNode* node) {
  node->mNext = nullptr;
  node->mPrevious = mBack;
  if (mBack)
    mBack->mNext = node;
  else
    mFront = node;
  mBack = node;
  node->mInList.store(1, std::memory_order_release);
  ++mCount;
}

void CBaseList::Remove(CBaseNode* node) {
  if (node->mPrevious)
    node->mPrevious->mNext = node->mNext;
  else
    mFront = node->mNext;  // it was the front
  if (node->mNext)
    node->mNext->mPrevious = node->mPrevious;
  else
    mBack = node->mPrevious;  // it was the back
  node->mNext = nullptr;
  node->mPrevious = nullptr;
  node->mInList.store(0, std::memory_order_release);
  --mCount;
}

CBaseNode* CBaseList::PopFront() {
  CBaseNode* node = mFront;
  if (node) Remove(node);
  return node;
}

CBaseNode* CBaseList::PopBack() {
  CBaseNode* node = mBack;
  if (node) Remove(node);
  return node;
}

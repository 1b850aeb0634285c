// A doubly linked list whose links live inside the listed objects, so that an object
// (a tile, a pool block) moves between lists, for example in and out of a
// least-recently-used order, without any allocation.
#pragma once

#include <atomic>
#include <stdint.h>

// Takes part in at most one CBaseList at a time. Derive from it beside any other base.
class CBaseNode {
 public:
  CBaseNode() = default;
  CBaseNode(const CBaseNode&) = delete;
  CBaseNode& operator=(const CBaseNode&) = delete;
  virtual ~CBaseNode() = default;

  // The links are meaningful only while IsInList() is true.
  CBaseNode* GetNext() const { return mNext; }      // towards the back, or null
  CBaseNode* GetPrevious() const { return mPrevious; }  // towards the front, or null
  // May be read without the list owner's lock (the image manager looks at a tile it holds
  // in use before it takes its mutex), hence atomic; it only changes under that lock.
  bool IsInList() const { return mInList.load(std::memory_order_acquire) != 0; }

 private:
  friend class CBaseList;
  CBaseNode* mNext = nullptr;
  CBaseNode* mPrevious = nullptr;
  std::atomic<uint8_t> mInList{0};
};

// Neither owns its nodes nor holds references to them, and takes no lock: the owner of
// a list guards it. Every node argument is borrowed and must not be null; a node pushed
// must not be in any list, a node removed must be in this one.
class CBaseList {
 public:
  CBaseList() = default;
  CBaseList(const CBaseList&) = delete;
  CBaseList& operator=(const CBaseList&) = delete;

  void PushFront(CBaseNode* node);
  void PushBack(CBaseNode* node);
  void Remove(CBaseNode* node);
  // Remove and return the end node; null when the list is empty.
  CBaseNode* PopFront();
  CBaseNode* PopBack();

  CBaseNode* GetFront() const { return mFront; }
  CBaseNode* GetBack() const { return mBack; }
  int32_t GetCount() const { return mCount; }

 private:
  CBaseNode* mFront = nullptr;
  CBaseNode* mBack = nullptr;
  int32_t mCount = 0;
};

// KLUpdateMsg: a canvas rectangle of a document to redraw, queued from the drawing thread
// to the main thread. It names the document by its id as well, so that an update that
// arrives after its document was closed is dropped instead of reaching another document
// at the same address. Copies retain the tile set.
#pragma once

#include <ZRCore/BaseTileSet.h>
#include <ZRCore/ZRGeometry.h>

#include <QMetaType>

class KLDoc;

class KLUpdateMsg {
 public:
  KLUpdateMsg() = default;
  KLUpdateMsg(const KLUpdateMsg& other) { *this = other; }
  KLUpdateMsg& operator=(const KLUpdateMsg& other) {
    if (this != &other) initialize(other.mDoc, other.mDocID, other.mTileSet, other.mRect);
    return *this;
  }
  ~KLUpdateMsg() {
    if (mTileSet != nullptr) mTileSet->Release();
  }

  void initialize(KLDoc* doc, int32_t docID, BaseTileSet* tileSet, ZRRect rect) {
    if (tileSet != nullptr) tileSet->AddRef();
    if (mTileSet != nullptr) mTileSet->Release();
    mDoc = doc;
    mDocID = docID;
    mTileSet = tileSet;
    mRect = rect;
  }
  KLDoc* doc() const { return mDoc; }
  int32_t docID() const { return mDocID; }
  BaseTileSet* tileSet() const { return mTileSet; }
  ZRRect rect() const { return mRect; }

 private:
  KLDoc* mDoc = nullptr;  // not retained: compare by id before use
  int32_t mDocID = 0;
  BaseTileSet* mTileSet = nullptr;  // retained
  ZRRect mRect{0, 0, 0, 0};
};

Q_DECLARE_METATYPE(KLUpdateMsg)

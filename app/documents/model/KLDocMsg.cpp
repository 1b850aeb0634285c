/*
 * Keeps the native document's reference count balanced while records are copied, assigned and
 * destroyed, each record holding its own reference.
 */
#include "KLDocMsg.h"

#include <ZRDocument/ZRDoc.h>

KLDocMsg::KLDocMsg(const KLDocMsg& other)
    : mDoc(other.mDoc), mPath(other.mPath), mResult(other.mResult), mProfileConverted(other.mProfileConverted) {
  if (mDoc != nullptr) ZRDocRetain(mDoc);
}

KLDocMsg& KLDocMsg::operator=(const KLDocMsg& other) {
  if (this == &other) return *this;
  setDoc(other.mDoc);
  mPath = other.mPath;
  mResult = other.mResult;
  mProfileConverted = other.mProfileConverted;
  return *this;
}

KLDocMsg::~KLDocMsg() {
  if (mDoc != nullptr) ZRDocRelease(mDoc);
}

void KLDocMsg::setDoc(__ZRDoc* doc) {
  // Retaining before releasing keeps the document alive when the same one is set again.
  if (doc != nullptr) ZRDocRetain(doc);
  if (mDoc != nullptr) ZRDocRelease(mDoc);
  mDoc = doc;
}

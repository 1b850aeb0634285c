/*
 * Carries two paths and a counted reference to an optional context; each copy holds its own
 * reference, so messages can outlive one another.
 */
#include <HBX/HBXDocSaveMsg.h>

HBXDocSaveMsg::HBXDocSaveMsg(const QString& path, const QString& originalPath, HBXDocContext* context)
    : mPath(path), mOriginalPath(originalPath), mContext(context) {
  if (mContext) mContext->AddRef();
}

HBXDocSaveMsg::HBXDocSaveMsg(const HBXDocSaveMsg& other)
    : mPath(other.mPath), mOriginalPath(other.mOriginalPath), mContext(other.mContext) {
  if (mContext) mContext->AddRef();
}

HBXDocSaveMsg& HBXDocSaveMsg::operator=(const HBXDocSaveMsg& other) {
  // Retained before the release, so self-assignment cannot drop the last reference.
  if (other.mContext) other.mContext->AddRef();
  if (mContext) mContext->Release();
  mPath = other.mPath;
  mOriginalPath = other.mOriginalPath;
  mContext = other.mContext;
  return *this;
}

HBXDocSaveMsg::~HBXDocSaveMsg() {
  if (mContext) mContext->Release();
}

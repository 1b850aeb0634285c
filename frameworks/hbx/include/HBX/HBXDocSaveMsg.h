// HBXDocSaveMsg: the notice the module manager sends every module after a document was
// saved: the saved file's path, a second text (the path the document was opened from) and
// the document's context, or none. A value type; each copy holds its own reference to the
// context.
#pragma once

#include <HBX/HBXDocContext.h>
#include <HBX/HBXExport.h>

#include <QString>

class HBX_EXPORT HBXDocSaveMsg {
 public:
  // `context` may be null; it is retained.
  HBXDocSaveMsg(const QString& path = QString(), const QString& originalPath = QString(),
                HBXDocContext* context = nullptr);
  HBXDocSaveMsg(const HBXDocSaveMsg& other);
  HBXDocSaveMsg& operator=(const HBXDocSaveMsg& other);
  ~HBXDocSaveMsg();

  const QString& path() const { return mPath; }
  const QString& originalPath() const { return mOriginalPath; }
  HBXDocContext* context() const { return mContext; }  // lent; may be null

 private:
  QString mPath;
  QString mOriginalPath;
  HBXDocContext* mContext;  // retained
};

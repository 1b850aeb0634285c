// HBXDocContext: where a photo handed to another module came from: a text (the key of the
// view the browser showed) and a number (that view's kind). Reference counted; a new context
// holds one reference.
//
// HBXDocContextMap: the contexts of the photos of one module switch, by path. Reference
// counted; the map holds one reference to each context it keeps.
//
// Both are used on the main thread only.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>

#include <QMap>
#include <QString>

class HBX_EXPORT HBXDocContext : public CBaseCore {
 public:
  explicit HBXDocContext(const QString& text = QString(), int32_t type = 0) : mText(text), mType(type) {}

  const QString& text() const { return mText; }
  void setText(const QString& text) { mText = text; }
  int32_t type() const { return mType; }
  void setType(int32_t type) { mType = type; }

 private:
  QString mText;
  int32_t mType;
};

class HBX_EXPORT HBXDocContextMap : public CBaseCore {
 public:
  HBXDocContextMap() = default;
  ~HBXDocContextMap() override;

  // Keeps `context` (retained; null removes the entry) for the path, releasing the context
  // held for it before.
  void setContext(const QString& path, HBXDocContext* context);
  // The context of the path (lent), or null.
  HBXDocContext* context(const QString& path) const;
  int count() const { return mContexts.size(); }
  QList<QString> paths() const { return mContexts.keys(); }

 private:
  QMap<QString, HBXDocContext*> mContexts;  // each retained
};

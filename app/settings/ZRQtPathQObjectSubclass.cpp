#include "ZRQtPathQObjectSubclass.h"

#include <QScriptEngine>
#include <QScriptValue>
#include <QVariant>

ZRQtPath ZRQtPathQObjectSubclass::self() const {
  // Called on the prototype itself (no script value in hand) it is the empty path.
  const QScriptValue value = thisObject();
  return value.isVariant() ? qscriptvalue_cast<ZRQtPath>(value) : ZRQtPath();
}

ZRQtPath ZRQtPathQObjectSubclass::appended(const QString& name, bool isFolder) const {
  ZRQtPath path = self();
  path.append(name, isFolder);
  return path;
}

// ZRQtPathQObjectSubclass: the script engines' prototype of path values, so functional-test
// scripts call a path's operations on the paths they make ("new ZRQtPath(text, folder)")
// or receive. Paths are values: the operations that change a path answer a new one.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QObject>
#include <QScriptable>
#include <QString>

class ZRQtPathQObjectSubclass : public QObject, protected QScriptable {
  Q_OBJECT

 public:
  explicit ZRQtPathQObjectSubclass(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE QString text() const { return self().text(); }
  Q_INVOKABLE bool isFolder() const { return self().isFolder(); }
  Q_INVOKABLE bool isEmpty() const { return self().isEmpty(); }
  Q_INVOKABLE QString filename() const { return self().filename(); }
  Q_INVOKABLE QString baseName() const { return self().baseName(); }
  Q_INVOKABLE QString suffix() const { return self().suffix(); }
  Q_INVOKABLE bool exists() const { return self().exists(); }
  Q_INVOKABLE ZRQtPath pathOnly() const { return self().pathOnly(); }
  Q_INVOKABLE ZRQtPath appended(const QString& name, bool isFolder) const;
  Q_INVOKABLE QString toString() const { return self().text(); }

 private:
  ZRQtPath self() const;
};

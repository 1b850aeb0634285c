// The host's settings store as the resize preferences use it: groups, and values by key.
// The resize module hands the store the host gave it (an adapter over HBXSettings) to
// VTPrefsEx::SetSettings at start; tests give one that lives in memory.
#pragma once

#include <QString>
#include <QVariant>

class VTSettingsStore {
 public:
  virtual ~VTSettingsStore() = default;
  virtual void beginGroup(const QString& group) = 0;
  virtual void endGroup() = 0;
  // The stored value under the key in the current group, or `fallback` when there is none.
  virtual QVariant value(const QString& key, const QVariant& fallback) const = 0;
  virtual void setValue(const QString& key, const QVariant& value) = 0;
};

// IZRNDServicePresetIterator: the presets of a category in the service's order (by name,
// then uuid), as presetsByCategoryCopy hands them out. The records are copies the iterator
// owns: next() lends each one (valid while the iterator lives); a caller that keeps one
// retains it. Reference counted (CBaseCore); used by one thread at a time.
#pragma once

#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <ZRCore/CBaseCore.h>

#include <QList>

#include <stdint.h>

class ZRQTND_EXPORT IZRNDServicePresetIterator : public CBaseCore {
 public:
  // +1: an iterator over the presets in the order given; it takes over one reference of
  // each (the services, the real one and the test kit's, hand out these).
  static IZRNDServicePresetIterator* createWithPresets(const QList<ZRNDPresetWrapper*>& presets);

  virtual int32_t count() const = 0;
  // The next preset (lent), or null after the last one.
  virtual ZRNDPresetWrapper* next() = 0;
  // Starts again at the first preset.
  virtual void reset() = 0;

 protected:
  ~IZRNDServicePresetIterator() override;
};

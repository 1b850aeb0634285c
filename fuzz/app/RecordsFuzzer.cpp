// The records the settings keep as property lists: edit options, the browse location and a
// bookmark list with and without a limit.
#include "BRViewLocation.h"
#include "KLDocEditOptions.h"
#include "KLFileListPersister.h"

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  KLDocEditOptions options;
  options.load(bytes);
  QByteArray saved;
  options.save(saved);
  auto* location = new BRViewLocation();
  location->setData(bytes);
  location->getData();
  location->Release();
  for (int limit : {-1, 3}) {
    KLFileListPersister list;
    list.setFileLimit(limit);
    list.load(bytes);
    QStringList files;
    list.files(files);
    QByteArray again;
    list.save(again);
  }
  return 0;
}

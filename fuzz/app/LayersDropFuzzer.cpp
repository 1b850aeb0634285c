// The rows a drag onto the Layers pane's list carries ("application/x-KLLayersTreeModel
// droppedindexes"): read back for a list of up to 64 layers, the first byte choosing how
// many the list has. What is read must be rows of that list, each once, in order.
#include "KLLayersTreeModel.h"

#include <QByteArray>

#include <cstdlib>
#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int rowCount = data[0] % 65;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  QList<int> rows;
  const bool ok = KLLayersTreeModel::decodeRows(bytes, rowCount, rows);
  if (!ok && !rows.isEmpty()) std::abort();
  if (rows.size() > rowCount) std::abort();
  for (int i = 0; i < rows.size(); ++i)
    if (rows.at(i) < 0 || rows.at(i) >= rowCount || (i > 0 && rows.at(i) <= rows.at(i - 1))) std::abort();
  return 0;
}

// JSON descriptor files: any text is refused with a reason or read into a descriptor whose
// JSON form reads back to the same descriptor.
#include "CPSDescriptorJson.h"
#include "CPSStringIDs.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdlib>

// Qt's JSON parser loses the value a repeated key replaces (scripts/lsan.supp suppresses
// it by QJsonDocument::fromJson). Qt is built without frame pointers: the fast unwinder
// stops at the parser's first frame, which has no symbol, so the leak's stack never
// reaches fromJson and the suppression cannot match. This target's allocations are
// therefore traced by the full unwinder, so that its stacks go on through Qt into ours.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CPSStringIDs ids;
  const QJsonDocument json = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  const QJsonValue value = json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object());
  CPSDescriptor descriptor;
  QString error;
  if (CPSDescriptorJson::FromJson(value, ids, descriptor, error) != 0) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  CPSDescriptor again;
  if (CPSDescriptorJson::FromJson(CPSDescriptorJson::ToJson(descriptor, ids), ids, again, error) != 0 || !(again == descriptor))
    std::abort();
  return 0;
}

#include "VTStringTables.h"

#include <cstring>
#include <map>

namespace {

// The English tables of the bundle.
const std::map<int32_t, const char*>& commonTable() {
  static const std::map<int32_t, const char*> sTable = {
      {1107, "Cancel"},
  };
  return sTable;
}

const std::map<int32_t, const char*>& engineTable() {
  static const std::map<int32_t, const char*> sTable = {
      {1179, "KWAV files can hold grayscale, RGB, CMYK and Lab images with 8 or 16 bits per channel only."},
      {1199, "KWAV files cannot hold layers. Flatten the image, then save it again."},
      {1300, "How should the KWAV file be compressed? Best quality keeps every detail; smaller files "
             "leave out the finest detail."},
      {1301, "Best Quality"},
      {1302, "Smaller File"},
  };
  return sTable;
}

}  // namespace

namespace VTStringTables {

const char* Lookup(const char* table, int32_t number) {
  const std::map<int32_t, const char*>* entries = nullptr;
  if (table && std::strcmp(table, "CommonLocalizable") == 0) entries = &commonTable();
  if (table && std::strcmp(table, "VTTessaryLocalizable") == 0) entries = &engineTable();
  if (!entries) return nullptr;
  const auto found = entries->find(number);
  return found == entries->end() ? nullptr : found->second;
}

}  // namespace VTStringTables

// The settings sidecar and preset file readers: whatever they accept they must write back,
// and what they write must read back as the same contents (and be what writing their
// dictionaries gives); every record they accept passes the record checks.
#include "NDDigest.h"
#include "NDNames.h"
#include "NDPlist.h"
#include "NDPresetFileFormat.h"
#include "NDSidecarFormat.h"

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  nd::SidecarContents contents;
  if (nd::parseSidecar(bytes, contents) == 0) {
    for (auto photo = contents.photos.constBegin(); photo != contents.photos.constEnd(); ++photo) {
      if (!nd::isKeyText(photo.key())) __builtin_trap();
      for (auto record = photo->settings.constBegin(); record != photo->settings.constEnd(); ++record) {
        if (!nd::isKeyText(record.key()) || !nd::isKeyText(record->uuid)) __builtin_trap();
        if (record->data.size() > nd::kMaxArchiveBytes) __builtin_trap();
      }
    }
    const QByteArray written = nd::serializeSidecar(contents);
    // Written without the dictionaries in between: the bytes the dictionaries give, and
    // each entry's digest theirs.
    if (written != nd::writePlist(nd::sidecarToMap(contents))) __builtin_trap();
    for (const nd::SidecarPhoto& photo : contents.photos)
      if (nd::digestOfEntry(photo) != nd::sha256Hex(nd::writePlist(nd::entryToMap(photo)))) __builtin_trap();
    nd::SidecarContents again;
    // A record may hold a text the XML form cannot carry (a control character): then
    // nothing is written, which is the writer's refusal, not a fault.
    if (!written.isEmpty()) {
      if (nd::parseSidecar(written, again) != 0) __builtin_trap();
      if (nd::serializeSidecar(again) != written) __builtin_trap();
    }
  }
  // The same bytes as a preset file: the other reader of the service's outside files, held
  // to the same rules (one-component names, a round trip that changes nothing).
  nd::PresetFileContents preset;
  if (nd::parsePresetFile(bytes, preset) == 0) {
    if (!ZRIsOnePathComponent(preset.preset.name)) __builtin_trap();
    if (preset.hasCategory && !ZRIsOnePathComponent(preset.category.name)) __builtin_trap();
    const QByteArray written = nd::serializePresetFile(preset);
    nd::PresetFileContents again;
    if (!written.isEmpty()) {
      if (nd::parsePresetFile(written, again) != 0) __builtin_trap();
      if (nd::serializePresetFile(again) != written) __builtin_trap();
    }
  }
  return 0;
}

// Files of the host's documents: aliases, opening and saving.
#include <PSCommon/MavrelFileUtils.h>
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

#include <CoreFoundation/CFString.h>

#include <sys/stat.h>

#include <cstring>
#include <new>

using namespace PSActionKit;

namespace {

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

constexpr int kFileNotFound = -43;
constexpr int kNotAFolder = -120;
constexpr int kBadName = -148;

// The bytes of a host handle.
int HandleText(Handle handle, std::string& text) {
  const PSHandleSuite2* handles = Handles();
  if (!handles || !handle) return -1;
  const int32_t size = handles->GetSize(handle);
  if (size < 0) return -1;
  Ptr address = nullptr;
  Boolean oldLock = false;
  handles->SetLock(handle, true, &address, &oldLock);
  if (!address && size > 0) return -1;
  text.assign(address ? address : "", static_cast<size_t>(size));
  handles->SetLock(handle, oldLock, &address, &oldLock);
  return 0;
}

bool ValidUTF8(const char* text) {
  CFStringRef string = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
  if (!string) return false;
  CFRelease(string);
  return true;
}

}  // namespace

int CreateAliasFromPath(const char* path, char*** alias) {
  if (!path || !alias) return -1;
  const char* slash = std::strrchr(path, '/');
  if (!slash) return -1;
  const std::string folder = slash == path ? "/" : std::string(path, slash);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return kFileNotFound;
  if (!S_ISDIR(info.st_mode)) return kNotAFolder;
  if (!ValidUTF8(slash + 1)) return kBadName;
  const PSHandleSuite2* handles = Handles();
  if (!handles) return -1;
  const size_t length = std::strlen(path);
  Handle handle = handles->New(static_cast<int32_t>(length));
  if (!handle) return -108;
  Ptr address = nullptr;
  Boolean oldLock = false;
  handles->SetLock(handle, true, &address, &oldLock);
  if (!address && length > 0) {
    handles->Dispose(handle);
    return -108;
  }
  if (length > 0) std::memcpy(address, path, length);
  handles->SetLock(handle, false, &address, &oldLock);
  *alias = handle;
  return 0;
}

int GetPathFromAlias(char** alias, std::string& path) {
  std::string text;
  const int status = HandleText(alias, text);
  if (status != 0) return status;
  if (MavrelFileUtils::FileExists(text) == 0) return kFileNotFound;
  path = text;
  return 0;
}

int GetDocumentPath(std::string& path) {
  Descriptor result;
  int status = GetPropertyOf(C("FilR"), PutTargetDocument, result);
  HostHandle alias;
  if (status == 0) status = Descriptors()->GetAlias(result.get(), C("FilR"), alias.out());
  if (status == 0) status = GetPathFromAlias(alias.get(), path);
  return status;
}

int OpenDocument(const char* path) {
  int before = 0;
  int status = GetDocumentCount(before);
  if (status != 0) return status;
  HostHandle alias;
  status = CreateAliasFromPath(path, alias.out());
  if (status != 0) return status;
  Descriptor descriptor;
  status = descriptor.Make();
  if (status == 0) status = Descriptors()->PutAlias(descriptor.get(), C("null"), alias.get());
  if (status == 0) status = Play(C("Opn "), descriptor.get());
  if (status != 0) return status;
  int after = 0;
  status = GetDocumentCount(after);
  if (status != 0) return status;
  return after == before ? -1 : 0;
}

int SaveDocument() {
  const PSActionControlProcs* control = Control();
  if (!control) return -1;
  Descriptor result;
  return control->Play(result.out(), C("save"), nullptr, plugInDialogSilent);
}

int SaveDocument(const char* path, unsigned format, unsigned option, unsigned flags) {
  if (!path) return -1;
  if (!HaveActionSuites()) return -1;
  try {
    if (format == 0) {
      std::string documentFormat;
      GetDocumentFormat(documentFormat);
      if (documentFormat == "BMP") format = C("BMPF");
    }
    Descriptor save;
    Descriptor options;
    int status = save.Make();
    if (status == 0) status = options.Make();
    if (status != 0) return status;
    bool moveAfter = false;          // the extension step ran: the save is no copy
    std::string backup, backedUp;    // where a file the save would replace was kept
    if (format == C("JPEG")) {
      status = SetImageDepth(8);
      if (status == 0) status = Descriptors()->PutInteger(options.get(), C("EQlt"), static_cast<int32_t>(option));
      if (status == 0) status = Descriptors()->PutEnumerated(options.get(), C("MttC"), C("MttC"), C("None"));
    } else if (format == C("TIFF")) {
      status = Descriptors()->PutEnumerated(options.get(), C("BytO"), C("Pltf"), C("Mcnt"));
      if (status == 0) status = Descriptors()->PutBoolean(options.get(), C("LZWC"), (option & 1) != 0);
      std::string extension;
      if (status == 0 && MavrelFileUtils::GetFileExtension(path, extension) && extension.size() == 4) {
        const std::string base = MavrelFileUtils::RemoveExtension(path);
        std::string existing = base + ".TIF";
        if (MavrelFileUtils::FileExists(existing) == 0) existing = base + ".tif";
        if (MavrelFileUtils::FileExists(existing) != 0) {
          backup = base + " TifBackup.tif";
          for (int n = 1; MavrelFileUtils::FileExists(backup) != 0; ++n) backup = base + " TifBackup" + std::to_string(n) + ".tif";
          // Without the backup the save would destroy that file: it does not go ahead.
          if (MavrelFileUtils::CopyFile(existing, backup) != 0) return -1;
          backedUp = existing;
        }
        moveAfter = true;
      }
    } else if (format == C("Pht3")) {
      uint32_t key = 0;
      status = StringID("maximizeCompatibility", key);
      if (status == 0) status = Descriptors()->PutBoolean(options.get(), key, true);
    }
    if (status == 0 && format != 0) status = Descriptors()->PutObject(save.get(), C("As  "), format, options.get());
    HostHandle alias;
    if (status == 0) status = CreateAliasFromPath(path, alias.out());
    if (status == 0) status = Descriptors()->PutAlias(save.get(), C("In  "), alias.get());
    if (status == 0) status = Descriptors()->PutBoolean(save.get(), C("Cpy "), !moveAfter);
    if (status == 0) status = Descriptors()->PutBoolean(save.get(), C("LwCs"), true);
    if (status == 0 && flags != 0xFFFFFFFFu) {
      status = Descriptors()->PutBoolean(save.get(), C("Lyrs"), (flags & 2) != 0);
      if (status == 0) status = Descriptors()->PutBoolean(save.get(), C("EmbP"), (flags & 1) != 0);
    }
    if (status == 0) status = Play(C("save"), save.get());
    if (status != 0 || !moveAfter) return status;
    std::string written;
    if (GetDocumentPath(written) != 0 || written == path) return 0;
    // The written file goes to the name asked for, and only then does the kept file come
    // back: were the first move to fail, the second would overwrite what was just written.
    if (MavrelFileUtils::RenameFile(written, path) != 0) return -1;
    if (!backedUp.empty() && MavrelFileUtils::RenameFile(backup, backedUp) != 0) return -1;
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

/*
 * Gives the tile code memory, colour conversion and a debug folder through the host's callbacks
 * held in SuiteHouse. The callback pointers are fetched anew on each call, so a missing suite
 * shows up as an error code or false. Memory from allocate stays locked until release is given the
 * id that came with it.
 */
#include <PSEngine/VTHostTiles.h>

#include <PSEngine/VTErrors.h>
#include <PSEngine/VTFileUtils.h>
#include <PSEngine/VTUtils.h>

#include <PSHostAPI/PIColorSpace.h>
#include <PSHostAPI/SuiteHouse.h>

#include <cstring>

const VTPlugInTileHost& VTPlugInTileHost::Instance() {
  static const VTPlugInTileHost host;
  return host;
}

int32_t VTPlugInTileHost::allocate(int32_t size, void** data, void** id) const {
  const BufferProcs* procs = SuiteHouse::m_pBufProcsOrig;
  // Neither out parameter is written on failure, so the caller may read them only after a 0.
  if (size < 1 || !procs || !procs->allocateProc || !procs->lockProc) return kVTErrBadParam;
  BufferID buffer = nullptr;
  if (procs->allocateProc(size, &buffer) != 0 || !buffer) return kVTErrNoMemory;
  void* locked = procs->lockProc(buffer, true);
  if (!locked) {
    // The buffer exists but can't be locked, so it goes back to the host here; the caller never
    // receives its id.
    if (procs->freeProc) procs->freeProc(buffer);
    return kVTErrNoMemory;
  }
  *data = locked;
  *id = buffer;
  return 0;
}

bool VTPlugInTileHost::release(void*, void* id) const {
  const BufferProcs* procs = SuiteHouse::m_pBufProcsOrig;
  if (!procs || !id) return false;
  auto* buffer = static_cast<BufferID>(id);
  // Undoes the lock taken in allocate before the buffer is freed.
  if (procs->unlockProc) procs->unlockProc(buffer);
  if (procs->freeProc) procs->freeProc(buffer);
  return true;
}

int32_t VTPlugInTileHost::refusedCode() const { return kVTErrBadParam; }

// More than the host's buffers can hold.
int32_t VTPlugInTileHost::tooLargeCode() const { return kVTErrNoMemory; }

bool VTPlugInTileHost::hasColourServices() const { return SuiteHouse::m_pColorServicesProc != nullptr; }

int32_t VTPlugInTileHost::convertColour(int16_t sourceSpace, int16_t resultSpace, int16_t components[4]) const {
  const ColorServicesProc convert = SuiteHouse::m_pColorServicesProc;
  if (!convert) return kVTErrBadParam;
  ColorServicesInfo info = {};
  info.infoSize = sizeof info;
  info.selector = plugIncolorServicesConvertColor;
  info.sourceSpace = sourceSpace;
  info.resultSpace = resultSpace;
  // The conversion runs on a copy, so components keeps its old values if the host reports an
  // error.
  std::memcpy(info.colorComponents, components, sizeof info.colorComponents);
  const OSErr error = convert(&info);
  if (error != 0) return error;
  std::memcpy(components, info.colorComponents, sizeof info.colorComponents);
  return 0;
}

int32_t VTPlugInTileHost::debugFolder(char* path, size_t size) const {
  char directory[kVTMaxPath + 1] = {};
  if (VTFileUtils::getScratchDirPath(directory) != 0 || VTFileUtils::makePrivateDirectory(directory) != 0) return -1;
  const size_t length = std::strlen(directory);
  // The terminator counts too: a path of 10 characters needs a size of at least 11.
  if (length + 1 > size) return -1;
  std::memcpy(path, directory, length + 1);
  return 0;
}

int16_t generatePCode(const VRect& outer, const VRect& inner) { return VTUtils::generatePCode(outer, inner); }

void* vtmemcpy(void* destination, const void* source, size_t length) { return std::memcpy(destination, source, length); }

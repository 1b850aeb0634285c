#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRRemoteDrive.h>

const char* const ZRRemoteDrive::kRootId = "root";

ZRRemoteDrive::ZRRemoteDrive() = default;

ZRRemoteDrive::~ZRRemoteDrive() {
  if (mAuth != nullptr) mAuth->Release();
}

void ZRRemoteDrive::setAuth(ZRAuthorize* authorization) {
  if (authorization != nullptr) authorization->AddRef();
  if (mAuth != nullptr) mAuth->Release();
  mAuth = authorization;
}

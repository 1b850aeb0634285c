#include "CBaseStreamSocket.h"

#include <cerrno>

CBaseStreamSocket::~CBaseStreamSocket() {
  if (mSocket) mSocket->Release();
}

void CBaseStreamSocket::SetSocket(__ZRSocket* socket) {
  if (socket) socket->AddRef();
  if (mSocket) mSocket->Release();
  mSocket = socket;
}

int32_t CBaseStreamSocket::Open() {
  if (!mSocket) return ENOTCONN;
  if (mSocket->GetSocket() >= 0) return 0;
  return mSocket->Open();
}

int32_t CBaseStreamSocket::Close() {
  if (mSocket) mSocket->Close();
  return 0;
}

int32_t CBaseStreamSocket::ReadChunk(void* buffer, bool readAll, size_t& count) {
  if (!mSocket) {
    count = 0;
    return ENOTCONN;
  }
  return mSocket->ReadChunk(buffer, readAll, count);
}

int32_t CBaseStreamSocket::WriteChunk(const void* buffer, size_t& count) {
  if (!mSocket) {
    count = 0;
    return ENOTCONN;
  }
  return mSocket->WriteChunk(buffer, count);
}

int32_t CBaseStreamSocket::ReadChar(char& character) {
  if (!mSocket) return ENOTCONN;
  return mSocket->ReadChar(character);
}

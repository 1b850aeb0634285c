// ZRHttpResult: the outcome of one HTTP request as callers keep it.
#pragma once

#include <ZRQtRemote/ZRQtRemoteExport.h>

#include <QString>

#include <stdint.h>

struct ZRQTREMOTE_EXPORT ZRHttpResult {
  int32_t status = 0;       // the HTTP status, 0 when none arrived
  int32_t errorNumber = 0;  // 0 when the exchange itself worked
  QString errorText;
};

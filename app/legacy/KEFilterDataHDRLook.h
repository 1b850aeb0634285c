// KEFilterDataHDRLook: the legacy HDR Look record ("HDR Look", "filterHDRLook"):
// compression (20), detail (10), clarity (30), highlights (30), shadows (20), vibrance (0),
// glow (30) and grunge (20), all integers, all controls, all compared; version key
// "hdrLookVersion".
#pragma once

#include "KEFilterDataTable.h"

class KEFilterDataHDRLook : public KEFilterDataTable {
 public:
  explicit KEFilterDataHDRLook(CFStringRef key);
  ~KEFilterDataHDRLook() override;

  void setCompression(int32_t value);
  void setDetail(int32_t value);
  void setClarity(int32_t value);
  void setHighlights(int32_t value);
  void setShadows(int32_t value);
  void setVibrance(int32_t value);
  void setGlow(int32_t value);
  void setGrunge(int32_t value);
  int32_t compression() const;
  int32_t detail() const;
  int32_t clarity() const;
  int32_t highlights() const;
  int32_t shadows() const;
  int32_t vibrance() const;
  int32_t glow() const;
  int32_t grunge() const;
};

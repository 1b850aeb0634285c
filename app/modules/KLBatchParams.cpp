/*
 * Manages the request's counted preset reference; setting null just drops the old one.
 */
#include "KLBatchParams.h"

#include <HBX/HBXPreset.h>

KLBatchParams::~KLBatchParams() {
  if (mPreset) mPreset->Release();
}

void KLBatchParams::setPreset(HBXPreset* preset) {
  if (preset) preset->AddRef();
  if (mPreset) mPreset->Release();
  mPreset = preset;
}

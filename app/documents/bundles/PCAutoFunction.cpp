/*
 * Keeps one dictionary of computed values for a stack item: switching on and preparing a render
 * both compute through update only when none is held, then hand it over through apply.
 */
#include "PCAutoFunction.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackItem.h>

#include <ZRCore/ZRErrors.h>

PCAutoFunction::~PCAutoFunction() { pcbundle::retainDict(mValues, nullptr); }

void PCAutoFunction::setValues(CFDictionaryRef values) { pcbundle::retainDict(mValues, values); }

int32_t PCAutoFunction::update(ZRCoreStackItem* source) {
  CFDictionaryRef values = nullptr;
  const int32_t result =
      pcbundle::computeAutoValues(mBundle, source ? source->filter() : nullptr, mFunction, values);
  if (result != kZRNoErr) return result;
  setValues(values);
  // setValues has taken its own reference, so the one that came with the computed dictionary is
  // given up here.
  CFRelease(values);
  return kZRNoErr;
}

int32_t PCAutoFunction::apply(ZRCoreStackItem* target) const {
  if (!mValues || !target) return kZRNoErr;
  return PC_LOGGED(target->applyInfo(mValues));
}

int32_t PCAutoFunction::switchOn(ZRCoreStackItem* source, ZRCoreStackItem* target, bool needsCtrlr) {
  // With needsCtrlr set and no controller, nothing is computed, apply does nothing and the switch
  // still goes on; prepare makes the values later.
  if (!mValues && (!needsCtrlr || mBundle->stackCtrlr())) {
    const int32_t result = update(source);
    if (result != kZRNoErr) return result;
  }
  const int32_t result = apply(target);
  if (result != kZRNoErr) return result;
  mOn = true;
  return kZRNoErr;
}

void PCAutoFunction::load(bool on) {
  mOn = on;
  if (on) setValues(nullptr);
}

int32_t PCAutoFunction::prepare(ZRCoreStackItem* source, ZRCoreStackItem* target) {
  if (!mOn || mValues) return kZRNoErr;
  const int32_t result = update(source);
  if (result != kZRNoErr) return result;
  return apply(target);
}

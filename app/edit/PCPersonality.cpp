/*
 * Holds the objects that make up one working mode and keeps them alive together. Every setter goes
 * through retainInto, and the destructor uses the same helper with null to give the references
 * back. The mode is told by comparing its id with the product's plugin ids.
 */
#include "PCPersonality.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCToolController.h"
#include "PCView.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>

namespace {

template <class T>
void retainInto(T*& slot, T* value) {
  // Retaining before releasing keeps the object alive when the slot is set to the value it already
  // holds.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

}  // namespace

PCPersonality::~PCPersonality() {
  // The cast is needed because a bare nullptr would not let the template deduce T.
  retainInto(mController, static_cast<PCController*>(nullptr));
  retainInto(mView, static_cast<PCView*>(nullptr));
  retainInto(mEmitter, static_cast<PCEmitter*>(nullptr));
  retainInto(mToolController, static_cast<PCToolController*>(nullptr));
}

bool PCPersonality::isDevelop() const {
  return mID == ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop);
}

bool PCPersonality::isEffects() const {
  return mID == ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinEffects);
}

void PCPersonality::setController(PCController* controller) { retainInto(mController, controller); }
void PCPersonality::setView(PCView* view) { retainInto(mView, view); }
void PCPersonality::setEmitter(PCEmitter* emitter) { retainInto(mEmitter, emitter); }
void PCPersonality::setToolController(PCToolController* toolController) { retainInto(mToolController, toolController); }

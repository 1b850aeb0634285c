/*
 * The table of callbacks through which plug-ins build and read action references, held as
 * CPSReference objects in the shared host's mReferences. A plug-in has just a handle, which the
 * callbacks look up through Live; one that is not found gives paramErr. The Put functions append a
 * form, so the order of calls is the order of the chain: the item first, then its containers. The
 * Get functions read the first form, and GetContainer makes a shorter reference from which the
 * next one can be read.
 */
#include "CPSHost.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <cstring>
#include <new>

namespace {

// The pointer is borrowed: the host's table owns the object until Free removes it.
CPSReference* Live(PIActionReference reference) { return CPSHost::Shared().mReferences.Find(reference); }

// The Put functions end here. A failed allocation becomes memFullErr instead of an exception
// passing into the plug-in.
SPErr AddForm(PIActionReference reference, CPSReferenceForm form) {
  CPSReference* r = Live(reference);
  if (!r) return paramErr;
  try {
    r->Add(std::move(form));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// The first form when it has the expected kind.
SPErr First(PIActionReference reference, DescriptorFormID kind, const CPSReferenceForm** form) {
  // A kind of 0 accepts whatever form comes first. The pointer handed out leads into the
  // reference's vector, so a later Put or Free can leave it dangling; the getters copy from it
  // before they return.
  const CPSReference* r = Live(reference);
  if (!r) return paramErr;
  if (r->Empty()) return errAENoSuchObject;
  // For example GetIndex on a reference whose first form is a name.
  if (kind != 0 && r->Forms().front().form != kind) return errAEWrongDataType;
  *form = &r->Forms().front();
  return noErr;
}

// The caller gives the handle back with Free. When memory runs out the handle is set to null.
SPErr Make(PIActionReference* reference) {
  if (!reference) return paramErr;
  try {
    *reference = reinterpret_cast<PIActionReference>(CPSHost::Shared().mReferences.Add(std::make_unique<CPSReference>()));
    return noErr;
  } catch (const std::bad_alloc&) {
    *reference = nullptr;
    return memFullErr;
  }
}
SPErr Free(PIActionReference reference) { return CPSHost::Shared().mReferences.Remove(reference) ? noErr : paramErr; }

SPErr GetForm(PIActionReference reference, DescriptorFormID* value) {
  const CPSReferenceForm* form = nullptr;
  if (!value) return paramErr;
  const SPErr error = First(reference, 0, &form);
  if (error == noErr) *value = form->form;
  return error;
}
SPErr GetDesiredClass(PIActionReference reference, DescriptorClassID* value) {
  const CPSReferenceForm* form = nullptr;
  if (!value) return paramErr;
  const SPErr error = First(reference, 0, &form);
  if (error == noErr) *value = form->classID;
  return error;
}
SPErr PutName(PIActionReference reference, DescriptorClassID desiredClass, const char* name) {
  if (!name) return paramErr;
  CPSReferenceForm form;
  form.form = formName;
  form.classID = desiredClass;
  // Copying the name can throw before AddForm is reached, so it needs a try of its own. The form
  // keeps the copy, not the plug-in's pointer.
  try {
    form.name = name;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  return AddForm(reference, std::move(form));
}
SPErr PutIndex(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value) {
  CPSReferenceForm form;
  form.form = formIndex;
  form.classID = desiredClass;
  // Widened without a sign: 0xFFFFFFFF is stored as 4294967295, not -1, and GetIndex narrows it
  // back unchanged.
  form.number = value;
  return AddForm(reference, std::move(form));
}
SPErr PutIdentifier(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value) {
  CPSReferenceForm form;
  form.form = formIdentifier;
  form.classID = desiredClass;
  form.number = value;
  return AddForm(reference, std::move(form));
}
SPErr PutOffset(PIActionReference reference, DescriptorClassID desiredClass, int32_t value) {
  CPSReferenceForm form;
  form.form = formOffset;
  form.classID = desiredClass;
  // The sign is kept here, so -1 stays -1 and the resolver can add it to the current position.
  form.number = value;
  return AddForm(reference, std::move(form));
}
SPErr PutEnumerated(PIActionReference reference, DescriptorClassID desiredClass, DescriptorEnumTypeID type,
                    DescriptorEnumID value) {
  CPSReferenceForm form;
  form.form = formEnumerated;
  form.classID = desiredClass;
  form.key = type;
  form.enumValue = value;
  return AddForm(reference, std::move(form));
}
SPErr PutProperty(PIActionReference reference, DescriptorClassID desiredClass, DescriptorKeyID value) {
  CPSReferenceForm form;
  form.form = formProperty;
  form.classID = desiredClass;
  form.key = value;
  return AddForm(reference, std::move(form));
}
SPErr PutClass(PIActionReference reference, DescriptorClassID desiredClass) {
  CPSReferenceForm form;
  form.form = formClass;
  form.classID = desiredClass;
  return AddForm(reference, std::move(form));
}
SPErr GetNameLength(PIActionReference reference, uint32_t* length) {
  const CPSReferenceForm* form = nullptr;
  if (!length) return paramErr;
  const SPErr error = First(reference, formName, &form);
  // Counts UTF-8 bytes without the terminator; a buffer for GetName must be one byte larger to
  // take the whole name.
  if (error == noErr) *length = static_cast<uint32_t>(form->name.size());
  return error;
}
SPErr GetName(PIActionReference reference, char* name, uint32_t maxLength) {
  const CPSReferenceForm* form = nullptr;
  if (!name || maxLength == 0) return paramErr;
  const SPErr error = First(reference, formName, &form);
  if (error != noErr) return error;
  // One byte is kept for the terminator. A cut inside a UTF-8 sequence moves back to the start of
  // that character: "aé" takes three bytes, so with maxLength 3 the length starts at 2, byte 2 is
  // a continuation byte, and the result is "a".
  size_t length = std::min<size_t>(form->name.size(), maxLength - 1);
  while (length > 0 && length < form->name.size() && (static_cast<uint8_t>(form->name[length]) & 0xc0) == 0x80) --length;
  std::memcpy(name, form->name.data(), length);
  name[length] = '\0';
  return noErr;
}
SPErr GetIndex(PIActionReference reference, uint32_t* value) {
  const CPSReferenceForm* form = nullptr;
  if (!value) return paramErr;
  const SPErr error = First(reference, formIndex, &form);
  if (error == noErr) *value = static_cast<uint32_t>(form->number);
  return error;
}
SPErr GetIdentifier(PIActionReference reference, uint32_t* value) {
  const CPSReferenceForm* form = nullptr;
  if (!value) return paramErr;
  const SPErr error = First(reference, formIdentifier, &form);
  if (error == noErr) *value = static_cast<uint32_t>(form->number);
  return error;
}
SPErr GetOffset(PIActionReference reference, int32_t* value) {
  const CPSReferenceForm* form = nullptr;
  if (!value) return paramErr;
  const SPErr error = First(reference, formOffset, &form);
  if (error == noErr) *value = static_cast<int32_t>(form->number);
  return error;
}
SPErr GetEnumerated(PIActionReference reference, DescriptorEnumTypeID* type, DescriptorEnumID* value) {
  const CPSReferenceForm* form = nullptr;
  if (!value) return paramErr;
  const SPErr error = First(reference, formEnumerated, &form);
  if (error != noErr) return error;
  // The enumeration type is optional for the caller; the value is not.
  if (type) *type = form->key;
  *value = form->enumValue;
  return noErr;
}
SPErr GetProperty(PIActionReference reference, DescriptorKeyID* value) {
  const CPSReferenceForm* form = nullptr;
  if (!value) return paramErr;
  const SPErr error = First(reference, formProperty, &form);
  if (error == noErr) *value = form->key;
  return error;
}
SPErr GetContainer(PIActionReference reference, PIActionReference* value) {
  if (!value) return paramErr;
  *value = nullptr;
  const CPSReference* r = Live(reference);
  if (!r) return paramErr;
  // A reference of one form, or of none, has no container. That is answered with null and noErr,
  // so a caller walking outwards stops at null rather than at an error.
  if (r->Forms().size() < 2) return noErr;
  // The container is a new reference with a handle of its own. It does not follow later changes to
  // the first one, and it must be freed separately.
  try {
    *value = reinterpret_cast<PIActionReference>(CPSHost::Shared().mReferences.Add(std::make_unique<CPSReference>(r->Container())));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// Filled by position, so the order must match the members of PSActionReferenceProcs. Some
// neighbours, such as PutIndex and PutIdentifier, have the same signature, and swapping them would
// still compile.
const PSActionReferenceProcs kSuite = {
    Make, Free, GetForm, GetDesiredClass, PutName, PutIndex, PutIdentifier, PutOffset, PutEnumerated, PutProperty,
    PutClass, GetNameLength, GetName, GetIndex, GetIdentifier, GetOffset, GetEnumerated, GetProperty, GetContainer,
};

}  // namespace

const PSActionReferenceProcs* CPSReferenceSuite() { return &kSuite; }
CPSReference* CPSFindReference(PIActionReference reference) { return Live(reference); }

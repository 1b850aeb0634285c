#include "CPSDescriptorCodec.h"
#include "CPSHost.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <cstring>
#include <new>

namespace {

CPSDescriptor* Live(PIActionDescriptor descriptor) { return CPSHost::Shared().mDescriptors.Find(descriptor); }

// Runs a change of a live descriptor; out-of-memory becomes memFullErr.
template <class F>
SPErr Change(PIActionDescriptor descriptor, F&& change) {
  CPSDescriptor* d = Live(descriptor);
  if (!d) return paramErr;
  try {
    return change(*d);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SPErr PutValue(PIActionDescriptor descriptor, DescriptorKeyID key, CPSValue value) {
  return Change(descriptor, [&](CPSDescriptor& d) {
    d.Put(key, std::move(value));
    return SPErr(noErr);
  });
}

// The value under `key` when it has one of the types: 0, paramErr, errAEDescNotFound or
// errAEWrongDataType.
SPErr Read(PIActionDescriptor descriptor, DescriptorKeyID key, const CPSValue** value, DescriptorTypeID type,
           DescriptorTypeID alsoType = 0) {
  const CPSDescriptor* d = Live(descriptor);
  if (!d) return paramErr;
  const CPSValue* found = d->Find(key);
  if (!found) return errAEDescNotFound;
  if (found->type != type && (alsoType == 0 || found->type != alsoType)) return errAEWrongDataType;
  *value = found;
  return noErr;
}

SPErr Make(PIActionDescriptor* descriptor) {
  if (!descriptor) return paramErr;
  try {
    *descriptor = reinterpret_cast<PIActionDescriptor>(CPSHost::Shared().mDescriptors.Add(std::make_unique<CPSDescriptor>()));
    return noErr;
  } catch (const std::bad_alloc&) {
    *descriptor = nullptr;
    return memFullErr;
  }
}

SPErr Free(PIActionDescriptor descriptor) { return CPSHost::Shared().mDescriptors.Remove(descriptor) ? noErr : paramErr; }

SPErr GetType(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorTypeID* type) {
  if (!type) return paramErr;
  const CPSDescriptor* d = Live(descriptor);
  if (!d) return paramErr;
  const CPSValue* value = d->Find(key);
  if (!value) return errAEDescNotFound;
  *type = value->type;
  return noErr;
}

SPErr GetKey(PIActionDescriptor descriptor, uint32_t index, DescriptorKeyID* key) {
  if (!key) return paramErr;
  const CPSDescriptor* d = Live(descriptor);
  if (!d) return paramErr;
  if (index >= d->Count()) return errAEDescNotFound;
  *key = d->Entries()[index].first;
  return noErr;
}

SPErr HasKey(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey) {
  if (!hasKey) return paramErr;
  const CPSDescriptor* d = Live(descriptor);
  if (!d) return paramErr;
  *hasKey = d->Has(key) ? 1 : 0;
  return noErr;
}

SPErr GetCount(PIActionDescriptor descriptor, uint32_t* count) {
  if (!count) return paramErr;
  const CPSDescriptor* d = Live(descriptor);
  if (!d) return paramErr;
  *count = static_cast<uint32_t>(d->Count());
  return noErr;
}

SPErr IsEqual(PIActionDescriptor descriptor, PIActionDescriptor other, Boolean* isEqual) {
  const CPSDescriptor* a = Live(descriptor);
  const CPSDescriptor* b = Live(other);
  if (!a || !b || !isEqual) return paramErr;
  *isEqual = *a == *b ? 1 : 0;
  return noErr;
}

SPErr Erase(PIActionDescriptor descriptor, DescriptorKeyID key) {
  return Change(descriptor, [&](CPSDescriptor& d) { return d.Erase(key) ? SPErr(noErr) : SPErr(errAEDescNotFound); });
}

SPErr Clear(PIActionDescriptor descriptor) {
  return Change(descriptor, [](CPSDescriptor& d) {
    d.Clear();
    return SPErr(noErr);
  });
}

SPErr AsHandle(PIActionDescriptor descriptor, PIDescriptorHandle* handle) {
  if (!handle) return paramErr;
  *handle = nullptr;
  const CPSDescriptor* d = Live(descriptor);
  if (!d) return paramErr;
  try {
    std::vector<uint8_t> bytes;
    CPSDescriptorCodec::Encode(*d, bytes);
    *handle = CPSNewHandle(bytes.data(), bytes.size());
    return *handle ? noErr : memFullErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SPErr HandleToDescriptor(PIDescriptorHandle handle, PIActionDescriptor* descriptor) {
  if (!descriptor) return paramErr;
  *descriptor = nullptr;
  try {
    std::vector<uint8_t> bytes;
    const int32_t read = CPSHandleBytes(handle, bytes);
    if (read != noErr) return read;
    auto decoded = std::make_unique<CPSDescriptor>();
    const int32_t result = CPSDescriptorCodec::Decode(bytes.data(), bytes.size(), *decoded);
    if (result != noErr) return result;
    *descriptor = reinterpret_cast<PIActionDescriptor>(CPSHost::Shared().mDescriptors.Add(std::move(decoded)));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SPErr PutInteger(PIActionDescriptor d, DescriptorKeyID key, int32_t value) { return PutValue(d, key, CPSValue::Integer(value)); }
SPErr PutFloat(PIActionDescriptor d, DescriptorKeyID key, double value) { return PutValue(d, key, CPSValue::Float(value)); }
SPErr PutUnitFloat(PIActionDescriptor d, DescriptorKeyID key, DescriptorUnitID unit, double value) {
  return PutValue(d, key, CPSValue::UnitFloat(unit, value));
}
SPErr PutString(PIActionDescriptor d, DescriptorKeyID key, const char* cstr) {
  if (!cstr) return paramErr;
  try {
    return PutValue(d, key, CPSValue::Text(PSEmuUtf16(cstr)));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}
SPErr PutBoolean(PIActionDescriptor d, DescriptorKeyID key, Boolean value) { return PutValue(d, key, CPSValue::Boolean(value != 0)); }
SPErr PutEnumerated(PIActionDescriptor d, DescriptorKeyID key, DescriptorEnumTypeID type, DescriptorEnumID value) {
  return PutValue(d, key, CPSValue::Enumerated(type, value));
}
SPErr PutObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID type, PIActionDescriptor value) {
  const CPSDescriptor* object = Live(value);
  if (!object) return paramErr;
  try {
    return PutValue(d, key, CPSValue::Object(type, *object));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}
SPErr PutClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID type) { return PutValue(d, key, CPSValue::Class(type)); }
SPErr PutReference(PIActionDescriptor d, DescriptorKeyID key, PIActionReference value) {
  const CPSReference* reference = CPSFindReference(value);
  if (!reference) return paramErr;
  try {
    return PutValue(d, key, CPSValue::Reference(*reference));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}
SPErr PutAlias(PIActionDescriptor d, DescriptorKeyID key, Handle value) {
  try {
    std::vector<uint8_t> bytes;
    const int32_t read = CPSHandleBytes(value, bytes);
    if (read != noErr) return read;
    return PutValue(d, key, CPSValue::Alias(std::string(bytes.begin(), bytes.end())));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}
SPErr PutInteger64(PIActionDescriptor d, DescriptorKeyID key, int64_t value) { return PutValue(d, key, CPSValue::Integer64(value)); }
SPErr PutData(PIActionDescriptor d, DescriptorKeyID key, int32_t length, const void* value) {
  if (length < 0 || (length > 0 && !value)) return paramErr;
  try {
    const auto* bytes = static_cast<const uint8_t*>(value);
    return PutValue(d, key, CPSValue::Data(std::vector<uint8_t>(bytes, bytes + length)));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}
SPErr PutZString(PIActionDescriptor d, DescriptorKeyID key, ASZString zstring) {
  const CPSZString* text = CPSHost::Shared().mZStrings.Find(zstring);
  if (!text) return paramErr;
  try {
    return PutValue(d, key, CPSValue::Text(text->text));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SPErr GetInteger(PIActionDescriptor d, DescriptorKeyID key, int32_t* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  const SPErr error = Read(d, key, &v, typeInteger);
  if (error == noErr) *value = static_cast<int32_t>(v->integer);
  return error;
}
SPErr GetFloat(PIActionDescriptor d, DescriptorKeyID key, double* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  const SPErr error = Read(d, key, &v, typeFloat);
  if (error == noErr) *value = v->number;
  return error;
}
SPErr GetUnitFloat(PIActionDescriptor d, DescriptorKeyID key, DescriptorUnitID* unit, double* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  const SPErr error = Read(d, key, &v, typeUnitFloat);
  if (error != noErr) return error;
  if (unit) *unit = v->code;
  *value = v->number;
  return noErr;
}
SPErr GetStringLength(PIActionDescriptor d, DescriptorKeyID key, uint32_t* length) {
  const CPSValue* v = nullptr;
  if (!length) return paramErr;
  const SPErr error = Read(d, key, &v, typeChar);
  if (error == noErr) *length = static_cast<uint32_t>(PSEmuUtf8(v->text).size());
  return error;
}
SPErr GetString(PIActionDescriptor d, DescriptorKeyID key, char* cstr, uint32_t maxLength) {
  const CPSValue* v = nullptr;
  if (!cstr || maxLength == 0) return paramErr;
  const SPErr error = Read(d, key, &v, typeChar);
  if (error != noErr) return error;
  const std::string text = PSEmuUtf8(v->text);
  size_t length = std::min<size_t>(text.size(), maxLength - 1);
  // Never cut inside a UTF-8 sequence.
  while (length > 0 && length < text.size() && (static_cast<uint8_t>(text[length]) & 0xc0) == 0x80) --length;
  std::memcpy(cstr, text.data(), length);
  cstr[length] = '\0';
  return noErr;
}
SPErr GetBoolean(PIActionDescriptor d, DescriptorKeyID key, Boolean* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  const SPErr error = Read(d, key, &v, typeBoolean);
  if (error == noErr) *value = v->integer ? 1 : 0;
  return error;
}
SPErr GetEnumerated(PIActionDescriptor d, DescriptorKeyID key, DescriptorEnumTypeID* type, DescriptorEnumID* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  const SPErr error = Read(d, key, &v, typeEnumerated);
  if (error != noErr) return error;
  if (type) *type = v->code;
  *value = static_cast<DescriptorEnumID>(v->integer);
  return noErr;
}
SPErr GetObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* type, PIActionDescriptor* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  *value = nullptr;
  const SPErr error = Read(d, key, &v, typeObject);
  if (error != noErr) return error;
  if (type) *type = v->code;
  *value = CPSLendDescriptor(*v->object);
  return *value ? noErr : memFullErr;
}
SPErr GetClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* type) {
  const CPSValue* v = nullptr;
  if (!type) return paramErr;
  const SPErr error = Read(d, key, &v, typeType);
  if (error == noErr) *type = v->code;
  return error;
}
SPErr GetReference(PIActionDescriptor d, DescriptorKeyID key, PIActionReference* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  *value = nullptr;
  const SPErr error = Read(d, key, &v, typeObjectReference);
  if (error != noErr) return error;
  try {
    *value = reinterpret_cast<PIActionReference>(CPSHost::Shared().mReferences.Add(std::make_unique<CPSReference>(*v->reference)));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}
SPErr GetAlias(PIActionDescriptor d, DescriptorKeyID key, Handle* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  *value = nullptr;
  const SPErr error = Read(d, key, &v, typeAlias);
  if (error != noErr) return error;
  *value = CPSNewHandle(v->bytes.data(), v->bytes.size());
  return *value ? noErr : memFullErr;
}
SPErr GetInteger64(PIActionDescriptor d, DescriptorKeyID key, int64_t* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  // A 32-bit integer widens without loss.
  const SPErr error = Read(d, key, &v, typeLargeInteger, typeInteger);
  if (error == noErr) *value = v->integer;
  return error;
}
SPErr GetDataLength(PIActionDescriptor d, DescriptorKeyID key, int32_t* length) {
  const CPSValue* v = nullptr;
  if (!length) return paramErr;
  const SPErr error = Read(d, key, &v, typeRawData);
  if (error == noErr) *length = static_cast<int32_t>(v->bytes.size());
  return error;
}
SPErr GetData(PIActionDescriptor d, DescriptorKeyID key, void* value) {
  const CPSValue* v = nullptr;
  if (!value) return paramErr;
  const SPErr error = Read(d, key, &v, typeRawData);
  if (error == noErr && !v->bytes.empty()) std::memcpy(value, v->bytes.data(), v->bytes.size());
  return error;
}
SPErr GetZString(PIActionDescriptor d, DescriptorKeyID key, ASZString* zstring) {
  const CPSValue* v = nullptr;
  if (!zstring) return paramErr;
  *zstring = nullptr;
  const SPErr error = Read(d, key, &v, typeChar);
  if (error != noErr) return error;
  try {
    auto text = std::make_unique<CPSZString>();
    text->text = v->text;
    *zstring = reinterpret_cast<ASZString>(CPSHost::Shared().mZStrings.Add(std::move(text)));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

const PSActionDescriptorProcs kSuite = {
    Make, Free, GetType, GetKey, HasKey, GetCount, IsEqual, Erase, Clear, AsHandle, HandleToDescriptor,
    PutInteger, PutFloat, PutUnitFloat, PutString, PutBoolean, PutEnumerated, PutObject, PutClass, PutReference,
    PutAlias, PutInteger64, PutData, PutZString,
    GetInteger, GetFloat, GetUnitFloat, GetStringLength, GetString, GetBoolean, GetEnumerated, GetObject, GetClass,
    GetReference, GetAlias, GetInteger64, GetDataLength, GetData, GetZString,
};

}  // namespace

const PSActionDescriptorProcs* CPSDescriptorSuite() { return &kSuite; }

PIActionDescriptor CPSLendDescriptor(const CPSDescriptor& descriptor) {
  try {
    return reinterpret_cast<PIActionDescriptor>(CPSHost::Shared().mDescriptors.Add(std::make_unique<CPSDescriptor>(descriptor)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CPSDescriptor* CPSFindDescriptor(PIActionDescriptor descriptor) { return Live(descriptor); }

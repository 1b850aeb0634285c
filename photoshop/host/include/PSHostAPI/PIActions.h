// The action suites: action control 3 (play, get, string identifiers, suspended history),
// action descriptor 3, action reference 3, and the ZString suite 1.
#pragma once

#include "PITypes.h"

#define kPSActionControlSuite "Photoshop Action Control Suite for Plug-ins"
#define kPSActionControlSuiteVersion 3
#define kPSActionDescriptorSuite "Photoshop Action Descriptor Suite for Plug-ins"
#define kPSActionDescriptorSuiteVersion 3
#define kPSActionReferenceSuite "Photoshop Action Reference Suite for Plug-ins"
#define kPSActionReferenceSuiteVersion 3
#define kASZStringSuite "AS ZString Suite"
#define kASZStringSuiteVersion1 1

// Value types that GetType reports.
enum : DescriptorTypeID {
  typeInteger = PSFourCC("long"),
  typeLargeInteger = PSFourCC("comp"),
  typeFloat = PSFourCC("doub"),
  typeUnitFloat = PSFourCC("UntF"),
  typeBoolean = PSFourCC("bool"),
  typeEnumerated = PSFourCC("enum"),
  typeChar = PSFourCC("TEXT"),
  typeObject = PSFourCC("Objc"),
  typeType = PSFourCC("type"),
  typeObjectReference = PSFourCC("obj "),
  typeAlias = PSFourCC("alis"),
  typeRawData = PSFourCC("tdta"),
};

// Forms of a reference.
enum : DescriptorFormID {
  formClass = PSFourCC("Clss"),
  formEnumerated = PSFourCC("Enmr"),
  formIdentifier = PSFourCC("Idnt"),
  formIndex = PSFourCC("indx"),
  formName = PSFourCC("name"),
  formOffset = PSFourCC("rele"),
  formProperty = PSFourCC("prop"),
};

typedef SPErr (*PISuspendHistoryCallback)(void* data);

struct PSActionControlProcs {
  // Plays `event` with `descriptor` (borrowed; may be null). *result receives a new result
  // descriptor (+1, may be null when the event answers none; for a played plug-in, null
  // means it was cancelled). Returns the event's result.
  SPErr (*Play)(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                PIDialogPlayOptions options);
  // Gets what `reference` (borrowed) names into a new descriptor (+1).
  SPErr (*Get)(PIActionDescriptor* result, PIActionReference reference);
  SPErr (*StringIDToTypeID)(const char* stringID, DescriptorTypeID* typeID);
  // Writes the string identifier of `typeID` into `stringID` (stringLength bytes with the
  // terminator; 256 is enough).
  SPErr (*TypeIDToStringID)(DescriptorTypeID typeID, char* stringID, uint32_t stringLength);
  // Runs callback(data) at once and folds everything it changes in the referenced document
  // into one history state called `name` (borrowed). Its result is the callback's.
  SPErr (*SuspendHistory)(PIActionReference documentReference, PISuspendHistoryCallback callback, void* data,
                          ASZString name);
};

struct PSActionDescriptorProcs {
  SPErr (*Make)(PIActionDescriptor* descriptor);
  SPErr (*Free)(PIActionDescriptor descriptor);
  SPErr (*GetType)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorTypeID* type);
  SPErr (*GetKey)(PIActionDescriptor descriptor, uint32_t index, DescriptorKeyID* key);
  SPErr (*HasKey)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey);
  SPErr (*GetCount)(PIActionDescriptor descriptor, uint32_t* count);
  SPErr (*IsEqual)(PIActionDescriptor descriptor, PIActionDescriptor other, Boolean* isEqual);
  SPErr (*Erase)(PIActionDescriptor descriptor, DescriptorKeyID key);
  SPErr (*Clear)(PIActionDescriptor descriptor);
  // A flat copy of the descriptor in a new handle (+1), and a new descriptor (+1) from one.
  SPErr (*AsHandle)(PIActionDescriptor descriptor, PIDescriptorHandle* handle);
  SPErr (*HandleToDescriptor)(PIDescriptorHandle handle, PIActionDescriptor* descriptor);

  SPErr (*PutInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t value);
  SPErr (*PutFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double value);
  SPErr (*PutUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID unit, double value);
  SPErr (*PutString)(PIActionDescriptor descriptor, DescriptorKeyID key, const char* cstr);
  SPErr (*PutBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value);
  SPErr (*PutEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID type,
                         DescriptorEnumID value);
  // The object and reference values are copied: the caller keeps and frees its own.
  SPErr (*PutObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type,
                     PIActionDescriptor value);
  SPErr (*PutClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type);
  SPErr (*PutReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference value);
  // The alias is a handle holding the item's path (UTF-8); its bytes are copied.
  SPErr (*PutAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle value);
  SPErr (*PutInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, int64_t value);
  SPErr (*PutData)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t length, const void* value);
  SPErr (*PutZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString zstring);

  SPErr (*GetInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* value);
  SPErr (*GetFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double* value);
  SPErr (*GetUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID* unit, double* value);
  SPErr (*GetStringLength)(PIActionDescriptor descriptor, DescriptorKeyID key, uint32_t* stringLength);
  // Copies the text as UTF-8, cut to maxLength bytes including the terminator.
  SPErr (*GetString)(PIActionDescriptor descriptor, DescriptorKeyID key, char* cstr, uint32_t maxLength);
  SPErr (*GetBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* value);
  SPErr (*GetEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID* type,
                         DescriptorEnumID* value);
  // New copies (+1) of the object and reference values.
  SPErr (*GetObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type,
                     PIActionDescriptor* value);
  SPErr (*GetClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type);
  SPErr (*GetReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference* value);
  SPErr (*GetAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle* value);  // new handle (+1)
  SPErr (*GetInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, int64_t* value);
  SPErr (*GetDataLength)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* length);
  // Copies the data; `value` must hold GetDataLength bytes.
  SPErr (*GetData)(PIActionDescriptor descriptor, DescriptorKeyID key, void* value);
  SPErr (*GetZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* zstring);  // +1
};

struct PSActionReferenceProcs {
  SPErr (*Make)(PIActionReference* reference);
  SPErr (*Free)(PIActionReference reference);
  // Forms are chained in the order they are put: the first names the item asked for, each
  // further one its container.
  SPErr (*GetForm)(PIActionReference reference, DescriptorFormID* value);
  SPErr (*GetDesiredClass)(PIActionReference reference, DescriptorClassID* value);
  SPErr (*PutName)(PIActionReference reference, DescriptorClassID desiredClass, const char* cstrValue);
  SPErr (*PutIndex)(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value);
  SPErr (*PutIdentifier)(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value);
  SPErr (*PutOffset)(PIActionReference reference, DescriptorClassID desiredClass, int32_t value);
  SPErr (*PutEnumerated)(PIActionReference reference, DescriptorClassID desiredClass, DescriptorEnumTypeID type,
                         DescriptorEnumID value);
  SPErr (*PutProperty)(PIActionReference reference, DescriptorClassID desiredClass, DescriptorKeyID value);
  SPErr (*PutClass)(PIActionReference reference, DescriptorClassID desiredClass);
  SPErr (*GetNameLength)(PIActionReference reference, uint32_t* stringLength);
  SPErr (*GetName)(PIActionReference reference, char* name, uint32_t maxLength);
  SPErr (*GetIndex)(PIActionReference reference, uint32_t* value);
  SPErr (*GetIdentifier)(PIActionReference reference, uint32_t* value);
  SPErr (*GetOffset)(PIActionReference reference, int32_t* value);
  SPErr (*GetEnumerated)(PIActionReference reference, DescriptorEnumTypeID* type, DescriptorEnumID* enumValue);
  SPErr (*GetProperty)(PIActionReference reference, DescriptorKeyID* value);
  // A new reference (+1) of the forms after the first; null when there are none.
  SPErr (*GetContainer)(PIActionReference reference, PIActionReference* value);
};

struct ASZStringSuite {
  // A new string (+1) of `length` UTF-16 units of `src` (borrowed).
  ASErr (*MakeFromUnicode)(const ASUnicode* src, size_t length, ASZString* newZString);
  // A new string (+1) of UTF-8 text of `byteCount` bytes.
  ASErr (*MakeFromCString)(const char* src, size_t byteCount, ASZString* newZString);
  ASErr (*AddRef)(ASZString zstring);
  ASErr (*Release)(ASZString zstring);
  // The length as a zero-terminated UTF-16 string, terminator included.
  ASErr (*LengthAsUnicodeCString)(ASZString zstring, ASUInt32* length);
  // Copies the text and a terminator into `str` of `strSize` units. With checkStrSize the
  // call fails with 'PARM' when the text does not fit; without it the text is cut to fit.
  ASErr (*AsUnicodeCString)(ASZString zstring, ASUnicode* str, ASUInt32 strSize, ASBoolean checkStrSize);
};

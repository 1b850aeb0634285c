// KEPresetToner: the toner preset of the Black & White and Antique records: a highlight
// colour and a shadow colour, a strength for each, the balance between them and the blend
// mode the tint is laid over the picture with.
//
// The four integers live in the preset's data dictionary; the two colours live in members
// and reach the dictionary only when presetData writes them. Stored form (the dictionary a
// record writes under "tonerPreset" or "antiqueColor", and the form of each toner preset
// file): the common preset fields, "highlightAmount", "shadowAmount", "balance",
// "tonerBlendMode", "presetTonerVersion" 8 and the colour dictionaries "highlightColor" and
// "shadowColor". Values are read by the engine's rules (EEPresetValues: colour components
// held to 0 .. 255) and kept otherwise as stored; no setter checks a range.
//
// A toner made from a dictionary starts from the default colours (opaque white highlights,
// opaque black shadows), so one whose dictionary lacks a colour has a usable colour there.
// Used by one thread at a time.
#pragma once

#include <HBX/EEPreset.h>

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRColor.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class EEFilterData;

class KEPresetToner : public EEPreset {
 public:
  static constexpr int32_t kHighlightAmountMin = 0;
  static constexpr int32_t kHighlightAmountMax = 100;
  static constexpr int32_t kShadowAmountMin = 0;
  static constexpr int32_t kShadowAmountMax = 100;
  static constexpr int32_t kBalanceMin = 0;
  static constexpr int32_t kBalanceMax = 100;
  static constexpr int32_t kDefaultAmount = 100;
  static constexpr int32_t kDefaultBalance = 50;
  static constexpr ZRBlendMode kDefaultBlendMode = 0x6E6F726D;  // 'norm'
  static constexpr int32_t kVersion = 8;
  static const CFStringRef kVersionKey;          // "presetTonerVersion"
  static const CFStringRef kHighlightAmountKey;  // "highlightAmount"
  static const CFStringRef kShadowAmountKey;     // "shadowAmount"
  static const CFStringRef kBalanceKey;          // "balance"
  static const CFStringRef kBlendModeKey;        // "tonerBlendMode"
  static const CFStringRef kHighlightColorKey;   // "highlightColor"
  static const CFStringRef kShadowColorKey;      // "shadowColor"

  KEPresetToner();
  KEPresetToner(const KEPresetToner& other);
  explicit KEPresetToner(CFMutableDictionaryRef data);
  ~KEPresetToner() override;

  void setHighlightAmount(int32_t amount);
  void setShadowAmount(int32_t amount);
  void setBalance(int32_t balance);
  void setBlendMode(ZRBlendMode mode);
  void setHighlightColor(ZRColor color) { mHighlightColor = color; }
  void setShadowColor(ZRColor color) { mShadowColor = color; }
  int32_t highlightAmount() const;
  int32_t shadowAmount() const;
  int32_t balance() const;
  ZRBlendMode blendMode() const;
  ZRColor highlightColor() const { return mHighlightColor; }
  ZRColor shadowColor() const { return mShadowColor; }

  // The six toner keys; false for every other (the base is not asked).
  bool supportsControl(const ZRString& key) override;
  // A toner key takes the command's value before (undo) or after (redo) the edit: the
  // variant's integer for the four integer keys, its colour for the colour keys. True when
  // the key was a toner key and the value of its kind; false otherwise (nothing changed),
  // so that the caller can hand the command elsewhere.
  bool undo(EEUndoCommand* command) override;
  bool redo(EEUndoCommand* command) override;

  // With `loadCommon`, the common preset fields; then the four integers (each key's
  // default when missing), from the dictionary (borrowed).
  void copyPresetData(CFDictionaryRef data, bool loadCommon);
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // The version and both colours into the preset's own dictionary, which is lent.
  CFMutableDictionaryRef presetData() override;
  KEPresetToner& operator=(const KEPresetToner& other);
  EEPreset& operator=(const EEPreset& other) override;
  // The integers and colours of `other`; the name and common fields stay.
  void copyParameterData(const EEPreset& other) override;

  // A stored toner (borrowed; null does nothing) read back into the record's toner list:
  // the listed toner of its name takes its parameters and becomes current, or else the
  // custom entry takes it whole.
  static void loadStoredToner(EEFilterData& record, CFDictionaryRef stored);

 private:
  bool apply(EEUndoCommand* command, bool useNewValue);

  ZRColor mHighlightColor;
  ZRColor mShadowColor;
};

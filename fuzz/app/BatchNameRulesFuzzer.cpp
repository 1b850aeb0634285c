// The batch rename rules as the settings store may hold them ("BatchSettingsBM", written by
// this program, an earlier version or anyone who edits the store): the stored dictionary is
// read, every rule loaded and applied to a name with and without advancing its serial
// number, and the rules are stored back into the same dictionary as Apply does.
#include "FuzzHome.h"
#include "KLBatchNameRule.h"
#include "KLBatchRenameDialog.h"
#include "KLHostConfig.h"
#include "KLSettings.h"

#include <QCoreApplication>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzHome();
  static int argc = 1;
  static char name[] = "fuzz_app_batch_rules";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  KLSettings* settings = KLSettings::sharedInstance();
  settings->mBatchSettingsBM = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
  CFArrayRef stored = KLBatchRenameDialog::readBatchNameRules(*settings);
  if (!stored) return 0;
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
  for (CFIndex i = 0; i < CFArrayGetCount(stored) && i < 64; ++i) {
    CFTypeRef value = CFArrayGetValueAtIndex(stored, i);
    if (!value || CFGetTypeID(value) != CFDictionaryGetTypeID()) continue;
    auto* rule = new KLBatchNameRule();
    rule->load(static_cast<CFDictionaryRef>(value));
    CFArrayAppendValue(rules, rule);
    rule->Release();
  }
  CFRelease(stored);
  KLBatchNameRule::createNameFromRules(QStringLiteral("IMG_0001"), rules, true);
  for (int i = 0; i < 3; ++i) KLBatchNameRule::createNameFromRules(QStringLiteral("IMG_0001"), rules, false);
  KLBatchRenameDialog::persistBatchNameRules(*settings, rules);
  CFRelease(rules);
  return 0;
}

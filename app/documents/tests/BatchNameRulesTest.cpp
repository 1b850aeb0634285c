// Output base names of batches and exports: how a rule list builds a name, how serial
// numbers keep and grow their width, and that the stored form carries every rule type.
#include "AppTestSupport.h"

#include "KLBatchNameRule.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// One rule in table form. Rows for types other than the serial number leave serial at 0.
struct RuleSpec {
  KLBatchNameRuleType type;
  QString text;
  int32_t serial;
};

// Builds the array through the same setters a caller would use. The caller owns the result and
// releases it; the local reference to each rule is dropped once the array has it.
CFMutableArrayRef makeRules(const QList<RuleSpec>& specs) {
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
  for (const RuleSpec& spec : specs) {
    auto* rule = new KLBatchNameRule();
    rule->setType(spec.type);
    // The number first: the editors set the typed text last, and it sets the width.
    rule->setSerialNumber(spec.serial);
    rule->setText(spec.text);
    CFArrayAppendValue(rules, rule);
    rule->Release();
  }
  return rules;
}

// The width comes from the typed text and is a minimum: 0998 goes on to 0999 and then 1000, still
// four places, while 7 reaches 10 by growing to two. An empty text gives an empty name first and
// counts from 1 after that.
TEST(batch_name_rules, ListsBuildTheExpectedNamesOverSuccessiveFiles) {
  struct Case {
    const char* what;
    QList<RuleSpec> rules;
    bool preview;
    QStringList names;  // one per call, current name "IMG_0001"
  } cases[] = {
      {"no rules keep the name", {}, false, {"IMG_0001", "IMG_0001"}},
      {"current name and a text", {{kBatchNameRuleCurrentName, "", 0}, {kBatchNameRuleText, "_web", 0}}, false,
       {"IMG_0001_web", "IMG_0001_web"}},
      {"text and a three-place serial", {{kBatchNameRuleText, "Trip-", 0}, {kBatchNameRuleSerialNumber, "001", 1}}, false,
       {"Trip-001", "Trip-002", "Trip-003"}},
      {"a preview never advances", {{kBatchNameRuleText, "Trip-", 0}, {kBatchNameRuleSerialNumber, "001", 1}}, true,
       {"Trip-001", "Trip-001", "Trip-001"}},
      {"one place grows to two", {{kBatchNameRuleSerialNumber, "7", 7}}, false, {"7", "8", "9", "10", "11"}},
      {"four places keep their width", {{kBatchNameRuleSerialNumber, "0998", 998}}, false,
       {"0998", "0999", "1000", "1001"}},
      {"an empty serial adds nothing first", {{kBatchNameRuleSerialNumber, "", 0}}, false, {"", "1", "2"}},
      {"unknown types add nothing",
       {{static_cast<KLBatchNameRuleType>(0), "x", 0}, {kBatchNameRuleCurrentName, "", 0},
        {static_cast<KLBatchNameRuleType>(9), "y", 0}},
       false, {"IMG_0001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFMutableArrayRef rules = makeRules(c.rules);
    QStringList names;
    // The same array goes into all calls of a row, because the running number is kept in the rules
    // between calls. With preview set the number stays put, so Trip-001 repeats.
    for (int i = 0; i < c.names.size(); ++i)
      names << KLBatchNameRule::createNameFromRules(QStringLiteral("IMG_0001"), rules, c.preview);
    EXPECT_EQ(names, c.names);
    CFRelease(rules);
  }
}

// 0 and 9 are types that name building ignores; they must still be stored and loaded unchanged,
// not replaced by a known type.
TEST(batch_name_rules, EveryTypeAndItsNumberSurviveTheStoredForm) {
  for (int32_t type : {0, 1, 2, 3, 9}) {
    SCOPED_TRACE(type);
    auto* rule = new KLBatchNameRule();
    rule->setType(static_cast<KLBatchNameRuleType>(type));
    rule->setText(QStringLiteral("042"));
    // Set after the text here, the other way round from makeRules; the text must still come back
    // as 042 with its leading zero.
    rule->setSerialNumber(42);
    CFMutableDictionaryRef stored = rule->createDictionary();
    auto* loaded = new KLBatchNameRule();
    loaded->load(stored);
    EXPECT_EQ(loaded->type(), type);
    EXPECT_EQ(loaded->text(), QStringLiteral("042"));
    EXPECT_EQ(loaded->serialNumber(), 42);
    CFRelease(stored);
    rule->Release();
    loaded->Release();
  }
}

}  // namespace

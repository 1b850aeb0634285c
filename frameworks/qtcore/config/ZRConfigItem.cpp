/*
 * Builds the items and reports their changes: a setter swaps the atomic value and, only if it
 * differs, valueChanged hands the item to the model.
 */
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtBase/ZRConfigItem.h>

ZRConfigItem::ZRConfigItem(ZRConfig* model, const QString& bundleClassID, const QString& name,
                           const QString& displayName, int32_t valueType)
    : mModel(model), mBundleClassID(bundleClassID), mName(name), mDisplayName(displayName), mValueType(valueType) {}

void ZRConfigItem::valueChanged() {
  // Loaded once, so the null test and the call use the same pointer even if detach stores null in
  // between.
  if (ZRConfig* model = mModel.load()) model->itemChanged(this);
}

ZRConfigItemBool::ZRConfigItemBool(ZRConfig* model, const QString& bundleClassID, const QString& name,
                                   const QString& displayName, bool defaultValue)
    : ZRConfigItem(model, bundleClassID, name, displayName, kValueTypeBool), mValue(defaultValue), mDefault(defaultValue) {}

void ZRConfigItemBool::setValue(bool value) {
  // The exchange returns the old value in the same atomic step, so when two threads both write
  // true over false, only one reports a change.
  if (mValue.exchange(value) != value) valueChanged();
}

ZRConfigItemInt::ZRConfigItemInt(ZRConfig* model, const QString& bundleClassID, const QString& name,
                                 const QString& displayName, int32_t defaultValue,
                                 const QVector<ZRConfigChoice>& choices)
    : ZRConfigItem(model, bundleClassID, name, displayName, kValueTypeInt),
      mValue(defaultValue),
      mDefault(defaultValue),
      mChoices(choices) {}

void ZRConfigItemInt::setValue(int32_t value) {
  if (mValue.exchange(value) != value) valueChanged();
}

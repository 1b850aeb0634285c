/*
 * Flattens a model's bundles, group by group, into one list and walks it both ways from a start
 * bundle. The list is built once, in the constructor, so bundles added to the model later are not
 * visited.
 */
#include <ZRQtStack/ZRCoreStackBundleIterator.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>

ZRCoreStackBundleIterator::ZRCoreStackBundleIterator(ZRCoreStackModel* model, ZRCoreStackBundle* start) {
  if (!model) return;
  for (int32_t g = 0; g < model->groupCount(); ++g) {
    ZRCoreStackGroup* group = model->groupAtIndex(g);
    for (int32_t b = 0; group && b < group->bundleCount(); ++b) {
      if (ZRCoreStackBundle* bundle = group->bundleAtIndex(b)) mBundles.append(bundle);
    }
  }
  mPosition = mBundles.indexOf(start);
  // With a start bundle outside the model, the emptied list makes every step return null.
  if (mPosition < 0) mBundles.clear();
}

ZRCoreStackBundle* ZRCoreStackBundleIterator::current() const { return mBundles.value(mPosition, nullptr); }

ZRCoreStackBundle* ZRCoreStackBundleIterator::next() {
  // Stops one past the end, so previous() from there returns the last bundle.
  if (mPosition < mBundles.size()) ++mPosition;
  return current();
}

ZRCoreStackBundle* ZRCoreStackBundleIterator::previous() {
  if (mPosition >= 0) --mPosition;
  return current();
}

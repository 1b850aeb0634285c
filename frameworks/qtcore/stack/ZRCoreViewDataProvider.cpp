/*
 * Defines the view data provider's defaulted destructor out of line.
 */
#include <ZRQtStack/ZRCoreViewDataProvider.h>

ZRCoreViewDataProvider::~ZRCoreViewDataProvider() = default;

#include <ZRQtCore/ZRCoreViewDataProvider.h>

ZRCoreViewDataProvider::~ZRCoreViewDataProvider() = default;

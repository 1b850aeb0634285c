#include <ZRQtCore/ZRExploreParams.h>

const QStringList ZRExploreParams::kMetadataFileExtensions = {QStringLiteral("xmp"), QStringLiteral("corvane"),
                                                              QStringLiteral("cvx")};

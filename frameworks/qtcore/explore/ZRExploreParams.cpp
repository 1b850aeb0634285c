/*
 * Lists the extensions of metadata files, in lower case without the dot.
 */
#include <ZRQtExplore/ZRExploreParams.h>

const QStringList ZRExploreParams::kMetadataFileExtensions = {QStringLiteral("xmp"), QStringLiteral("corvane"),
                                                              QStringLiteral("cvx")};

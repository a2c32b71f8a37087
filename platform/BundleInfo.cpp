/*
 * Wraps three string literals that the build must define as macros.
 */
#include "platform/BundleInfo.h"

BundleInfo BundleInfo::main()
{
    return BundleInfo{
        QStringLiteral(DORVANQUIST_VERSION),
        QStringLiteral(DORVANQUIST_BUILD_NUMBER),
        QStringLiteral(DORVANQUIST_SUPPORT_ADDRESS),
    };
}

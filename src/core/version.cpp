/*
 * Gives callers the QD_VERSION text through one plain function call.
 */
#include "core/version.h"

const char *qd_version()
{
    return QD_VERSION;
}

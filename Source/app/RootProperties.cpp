/*
 * Binds the wrapper to the Root tree type and adds no behaviour.
 */
#include "RootProperties.h"

RootProperties::RootProperties ()
    : ValueTreeWrapper (RootTypeId)
{
}

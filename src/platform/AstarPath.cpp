/*
 * Passes a scan request on to the object Navigation::Get() returns.
 */
#include "platform/AstarPath.h"

#include "platform/Navigation.h"

void AstarPath::Scan() { Navigation::Get().Scan(); }

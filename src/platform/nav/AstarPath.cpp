/*
 * Hands the rescan request on to the object that Navigation::Get() returns, keeping no state.
 */
#include "platform/nav/AstarPath.h"

#include "platform/nav/Navigation.h"

void AstarPath::Scan() { Navigation::Get().Scan(); }

/*
 * Writes one fixed line to the log when called.
 */
#include "tools/ContextMemuDemo.h"

#include "platform/core/Log.h"

void ContextMemuDemo::Test() { Log::Write("Test"); }

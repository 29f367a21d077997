#include "tools/ContextMemuDemo.h"

#include "platform/Log.h"

void ContextMemuDemo::Test() { Log::Write("Test"); }

#include "levels/AnalyticsStarter.h"

#include "platform/Analytics.h"

void AnalyticsStarter::Start() { Analytics::Initialize(); }

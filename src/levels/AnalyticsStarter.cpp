/*
 * Initialises analytics when a scene object carrying this behaviour starts.
 */
#include "levels/AnalyticsStarter.h"

#include "platform/android/Analytics.h"

void AnalyticsStarter::Start() { Analytics::Initialize(); }

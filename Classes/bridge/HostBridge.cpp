/*
 * Holds the one installed bridge as an unowned pointer, null until set.
 */
#include "bridge/HostBridge.h"

namespace {
HostBridge* g_bridge = nullptr;
}

HostBridge* HostBridge::current() { return g_bridge; }
void HostBridge::setCurrent(HostBridge* bridge) { g_bridge = bridge; }

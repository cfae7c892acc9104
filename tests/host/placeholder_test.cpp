/*
 * Runs one frame of a host with console logging off.
 */
#include <gtest/gtest.h>
#include "host/host.h"
TEST(Placeholder, Builds) { host::HostOptions o; o.consoleLog = false; host::Host h(o); h.RunFrame(0.016f); }

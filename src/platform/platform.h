// What stands in for the PC: the pixel surface, the emulated video BIOS, I/O ports and ROM
// that the adapter probes talk to, the time-of-day clock, and the sinks that show the screen.
// A file that needs only one of them includes its own header.
#pragma once

#include "platform/page_sink.h"
#include "platform/pc.h"
#include "platform/png.h"
#include "platform/surface.h"

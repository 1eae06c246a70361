// SPDX-License-Identifier: MIT
#pragma once

// Whether the Wayland compositor a program runs on has a seat: a keyboard and
// pointer that could ever give a window the focus. Headless and kiosk
// compositors may have none.

#include <optional>

namespace velmo {

// Whether Qt will start on its Wayland platform, judged before a
// QGuiApplication exists as Qt judges it: "-platform NAME" among the
// arguments, else QT_QPA_PLATFORM, else XDG_SESSION_TYPE.
bool WaylandPlatformRequested(int argc, char** argv);

// Asks the compositor named by the environment (WAYLAND_DISPLAY) over a
// connection of its own whether it announces a seat. Nothing to ask (no
// compositor, no client library, or WAYLAND_SOCKET, which only one
// connection may take): nullopt. The answer is kept for CompositorIsSeatless.
std::optional<bool> ProbeCompositorSeat();

// True when the running QGuiApplication is on Wayland and its compositor has
// no seat; probes once on the first call if nothing has asked yet.
bool CompositorIsSeatless();

}  // namespace velmo

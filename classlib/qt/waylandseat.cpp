// SPDX-License-Identifier: MIT
#include "waylandseat.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velmo {

namespace {

// The few calls of libwayland-client the probe makes, taken at run time: Qt's
// Wayland platform loads the library anyway, and a program on X needs none of it.
struct wl_proxy;
struct wl_interface;
using Connect = wl_proxy* (*)(const char*);
using Disconnect = void (*)(wl_proxy*);
using Roundtrip = int (*)(wl_proxy*);
using MarshalConstructor = wl_proxy* (*)(wl_proxy*, std::uint32_t, const wl_interface*, ...);
using AddListener = int (*)(wl_proxy*, void (**)(), void*);
using Destroy = void (*)(wl_proxy*);

// wl_registry's events, in the order of the protocol.
struct RegistryListener {
    void (*global)(void* data, wl_proxy* registry, std::uint32_t name, const char* interface,
                   std::uint32_t version);
    void (*globalRemove)(void* data, wl_proxy* registry, std::uint32_t name);
};
constexpr std::uint32_t kDisplayGetRegistry = 1;

std::optional<bool> gSeat;
bool gProbed = false;

template <class F>
F Symbol(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

std::optional<bool> AskCompositor() {
    // The socket in WAYLAND_SOCKET is handed to one connection only: Qt's.
    if (std::getenv("WAYLAND_SOCKET") != nullptr) return std::nullopt;
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    auto connect = Symbol<Connect>(library, "wl_display_connect");
    auto disconnect = Symbol<Disconnect>(library, "wl_display_disconnect");
    auto roundtrip = Symbol<Roundtrip>(library, "wl_display_roundtrip");
    auto marshal = Symbol<MarshalConstructor>(library, "wl_proxy_marshal_constructor");
    auto addListener = Symbol<AddListener>(library, "wl_proxy_add_listener");
    auto destroy = Symbol<Destroy>(library, "wl_proxy_destroy");
    auto* registryInterface =
        static_cast<const wl_interface*>(dlsym(library, "wl_registry_interface"));
    std::optional<bool> seat;
    if (connect && disconnect && roundtrip && marshal && addListener && destroy &&
        registryInterface) {
        if (wl_proxy* display = connect(nullptr)) {
            bool found = false;
            static const RegistryListener listener = {
                [](void* data, wl_proxy*, std::uint32_t, const char* interface, std::uint32_t) {
                    if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
                },
                [](void*, wl_proxy*, std::uint32_t) {},
            };
            wl_proxy* registry = marshal(display, kDisplayGetRegistry, registryInterface, nullptr);
            if (registry != nullptr) {
                addListener(registry,
                            reinterpret_cast<void (**)()>(const_cast<RegistryListener*>(&listener)),
                            &found);
                // The reply to a round trip comes after every global announced before it.
                if (roundtrip(display) >= 0) seat = found;
                destroy(registry);
            }
            disconnect(display);
        }
    }
    // Kept: Qt's Wayland platform loads the same library next.
    return seat;
}

}  // namespace

bool WaylandPlatformRequested(int argc, char** argv) {
    std::string_view platform;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if ((arg == "-platform" || arg == "--platform") && i + 1 < argc) platform = argv[i + 1];
    }
    if (platform.empty()) {
        if (const char* env = std::getenv("QT_QPA_PLATFORM")) platform = env;
    }
    if (platform.empty()) {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        return session != nullptr && std::string_view(session) == "wayland";
    }
    // The first of a list such as "wayland;xcb" is tried first.
    return platform.substr(0, platform.find(';')).starts_with("wayland");
}

std::optional<bool> ProbeCompositorSeat() {
    gSeat = AskCompositor();
    gProbed = true;
    return gSeat;
}

bool CompositorIsSeatless() {
    if (QGuiApplication::instance() == nullptr ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    if (!gProbed) ProbeCompositorSeat();
    return gSeat.has_value() && !*gSeat;
}

}  // namespace velmo

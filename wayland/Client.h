// The Wayland protocol as the saver's Wayland files see it: every wayland/*.cpp
// includes this header, never the system's client headers. The inline requests
// of the protocol headers call libwayland-client's functions by name; here
// those names stand for the functions of the library loaded at run time
// (wayland/Library.h), so nothing links against the library itself.
#pragma once

#include "wayland/Library.h"  // wayland-client-core.h: the functions declared first

#define wl_display_connect (*WaylandClient.display_connect)
#define wl_display_disconnect (*WaylandClient.display_disconnect)
#define wl_display_get_fd (*WaylandClient.display_get_fd)
#define wl_display_flush (*WaylandClient.display_flush)
#define wl_display_roundtrip (*WaylandClient.display_roundtrip)
#define wl_display_prepare_read (*WaylandClient.display_prepare_read)
#define wl_display_read_events (*WaylandClient.display_read_events)
#define wl_display_cancel_read (*WaylandClient.display_cancel_read)
#define wl_display_dispatch_pending (*WaylandClient.display_dispatch_pending)
#define wl_display_get_error (*WaylandClient.display_get_error)
#define wl_proxy_marshal_flags (*WaylandClient.proxy_marshal_flags)
#define wl_proxy_add_listener (*WaylandClient.proxy_add_listener)
#define wl_proxy_destroy (*WaylandClient.proxy_destroy)
#define wl_proxy_get_version (*WaylandClient.proxy_get_version)
#define wl_proxy_set_user_data (*WaylandClient.proxy_set_user_data)
#define wl_proxy_get_user_data (*WaylandClient.proxy_get_user_data)

#include <wayland-client-protocol.h>

#include <ext-idle-notify-v1-client.h>
#include <kde-idle-client.h>
#include <wlr-layer-shell-unstable-v1-client.h>
#include <xdg-activation-v1-client.h>
#include <xdg-output-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <cstdint>
#include <memory>

// How each proxy the saver holds ends: by its destructor request, or where
// the interface has none (or got it in a later version than the one bound)
// by forgetting it. One overload per interface.
struct TProxyEnd {
  void operator()(wl_registry* p) const { wl_registry_destroy(p); }
  void operator()(wl_compositor* p) const { wl_compositor_destroy(p); }
  void operator()(wl_shm* p) const { wl_shm_destroy(p); }
  void operator()(wl_surface* p) const { wl_surface_destroy(p); }
  void operator()(wl_callback* p) const { wl_callback_destroy(p); }
  void operator()(wl_output* p) const { EndSince(p, 3, wl_output_release); }
  void operator()(wl_seat* p) const { EndSince(p, 5, wl_seat_release); }
  void operator()(wl_keyboard* p) const { EndSince(p, 3, wl_keyboard_release); }
  void operator()(wl_pointer* p) const { EndSince(p, 3, wl_pointer_release); }
  void operator()(xdg_wm_base* p) const { xdg_wm_base_destroy(p); }
  void operator()(xdg_surface* p) const { xdg_surface_destroy(p); }
  void operator()(xdg_toplevel* p) const { xdg_toplevel_destroy(p); }
  void operator()(zxdg_output_manager_v1* p) const { zxdg_output_manager_v1_destroy(p); }
  void operator()(zxdg_output_v1* p) const { zxdg_output_v1_destroy(p); }
  void operator()(xdg_activation_v1* p) const { xdg_activation_v1_destroy(p); }
  void operator()(zwlr_layer_shell_v1* p) const { EndSince(p, 3, zwlr_layer_shell_v1_destroy); }
  void operator()(zwlr_layer_surface_v1* p) const { zwlr_layer_surface_v1_destroy(p); }
  void operator()(ext_idle_notifier_v1* p) const { ext_idle_notifier_v1_destroy(p); }
  void operator()(ext_idle_notification_v1* p) const { ext_idle_notification_v1_destroy(p); }
  void operator()(org_kde_kwin_idle* p) const { wl_proxy_destroy(reinterpret_cast<wl_proxy*>(p)); }
  void operator()(org_kde_kwin_idle_timeout* p) const { org_kde_kwin_idle_timeout_release(p); }

 private:
  template <class T>
  static void EndSince(T* proxy, std::uint32_t since, void (*request)(T*)) {
    auto* const plain = reinterpret_cast<wl_proxy*>(proxy);
    if (wl_proxy_get_version(plain) >= since) {
      request(proxy);
    } else {
      wl_proxy_destroy(plain);
    }
  }
};

// A proxy owned: it ends with its owner.
template <class T>
using TProxy = std::unique_ptr<T, TProxyEnd>;

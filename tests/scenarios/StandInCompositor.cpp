// A Wayland compositor that shows nothing: it answers what Qt needs to open its windows on one output of
// 1280 x 800, says on its standard output which titles its clients give their windows, and drops them on a
// signal. SIGUSR1 tells each client that it broke the protocol, as a compositor does before it cuts one off;
// SIGUSR2 closes each connection without a word, as a compositor that crashes does; SIGTERM ends it.
//
//     stand-in-compositor NAME      (the socket is NAME in XDG_RUNTIME_DIR)
#include <signal.h>
#include <wayland-server.h>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Both the mode of the output and the size sent to full-screen and maximised windows come from
// these, so the two agree.
constexpr int kWidth = 1280, kHeight = 800;

// Global because the signal handlers are registered with null data and reach the display through
// it.
wl_display* display = nullptr;
// Frame callbacks not yet answered, of all surfaces of all clients together: a commit on one
// surface answers those asked for on another too.
std::vector<wl_resource*> frameCallbacks;

// Serves surfaces and regions alike. Destroying the resource runs the destructor set on it, which
// is DestroySurface for a surface and none for a region.
void DestroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// Runs when a callback goes before it is answered, as when its client disconnects. Without it the
// next commit, perhaps of another client, would send to a freed resource.
void ForgetCallback(wl_resource* resource) {
    std::erase(frameCallbacks, resource);
}

// A surface keeps nothing: each commit gives back the buffer attached and answers the frame callbacks asked
// for, so that the client draws on.
struct Surface {
    // Not owned: the client may destroy the buffer at any time, and bufferGone then clears this
    // pointer. The listener is linked into the buffer's list exactly while this is not null.
    wl_resource* buffer = nullptr;
    wl_listener bufferGone{};
};

void ForgetBuffer(Surface& surface) {
    if (!surface.buffer) return;
    wl_list_remove(&surface.bufferGone.link);
    surface.buffer = nullptr;
}

// The listener is a member of its Surface, so the surface is found from the listener's address,
// with no user data needed.
void BufferGone(wl_listener* listener, void*) {
    Surface* surface = wl_container_of(listener, surface, bufferGone);
    ForgetBuffer(*surface);
}

Surface& SurfaceOf(wl_resource* resource) {
    return *static_cast<Surface*>(wl_resource_get_user_data(resource));
}

// The listener has to be unlinked before the delete, or a buffer that outlives its surface would
// later notify freed memory.
void DestroySurface(wl_resource* resource) {
    ForgetBuffer(SurfaceOf(resource));
    delete &SurfaceOf(resource);
}

void SurfaceAttach(wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
    Surface& surface = SurfaceOf(resource);
    // One listener can stand in one list at a time, so the old buffer is let go before the new one
    // is added, even if both are the same. A null buffer leaves the surface with none.
    ForgetBuffer(surface);
    if (!buffer) return;
    surface.buffer = buffer;
    surface.bufferGone.notify = BufferGone;
    wl_resource_add_destroy_listener(buffer, &surface.bufferGone);
}
void SurfaceDamage(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
void SurfaceFrame(wl_client* client, wl_resource* surface, uint32_t id) {
    wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    if (!callback) return wl_resource_post_no_memory(surface);
    // A callback takes no requests, so it has no table of handlers, just the destructor that
    // removes it from the list.
    wl_resource_set_implementation(callback, nullptr, nullptr, ForgetCallback);
    frameCallbacks.push_back(callback);
}
void SurfaceRegion(wl_client*, wl_resource*, wl_resource*) {}
void SurfaceCommit(wl_client*, wl_resource* resource) {
    Surface& surface = SurfaceOf(resource);
    // The pixels are not read, so the buffer can go back at once. The release comes before
    // ForgetBuffer, which clears the pointer; a second commit with no new attach then releases
    // nothing.
    if (surface.buffer) wl_buffer_send_release(surface.buffer);
    ForgetBuffer(surface);
    // The exchange empties the shared list first, so the loop walks a vector of its own that
    // ForgetCallback cannot change.
    for (wl_resource* callback : std::exchange(frameCallbacks, {})) {
        // The callback has left the list already, so its destructor has nothing to erase.
        wl_resource_set_destructor(callback, nullptr);
        wl_callback_send_done(callback, 0);
        wl_resource_destroy(callback);
    }
}
void SurfaceTransform(wl_client*, wl_resource*, int32_t) {}
void SurfaceScale(wl_client*, wl_resource*, int32_t) {}
void SurfaceOffset(wl_client*, wl_resource*, int32_t, int32_t) {}

// The handlers stand in the order of the protocol's requests. SurfaceRegion serves the opaque and
// the input region, and SurfaceDamage both kinds of damage, as their arguments are alike. The word
// struct is needed because libwayland also has a variable named wl_surface_interface.
const struct wl_surface_interface surfaceRequests = {
    DestroyResource, SurfaceAttach,    SurfaceDamage, SurfaceFrame,  SurfaceRegion, SurfaceRegion,
    SurfaceCommit,   SurfaceTransform, SurfaceScale,  SurfaceDamage, SurfaceOffset};

void RegionArea(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
const struct wl_region_interface regionRequests = {DestroyResource, RegionArea, RegionArea};

void CreateSurface(wl_client* client, wl_resource* compositor, uint32_t id) {
    wl_resource* surface =
        wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    if (!surface) return wl_resource_post_no_memory(compositor);
    // The resource owns the new Surface; DestroySurface frees it, whether the client destroys the
    // surface or disconnects.
    wl_resource_set_implementation(surface, &surfaceRequests, new Surface, DestroySurface);
}

void CreateRegion(wl_client* client, wl_resource* compositor, uint32_t id) {
    wl_resource* region = wl_resource_create(client, &wl_region_interface, 1, id);
    if (!region) return wl_resource_post_no_memory(compositor);
    wl_resource_set_implementation(region, &regionRequests, nullptr, nullptr);
}

const struct wl_compositor_interface compositorRequests = {CreateSurface, CreateRegion};

void BindCompositor(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* compositor = wl_resource_create(client, &wl_compositor_interface, int(version), id);
    if (!compositor) return wl_client_post_no_memory(client);
    wl_resource_set_implementation(compositor, &compositorRequests, nullptr, nullptr);
}

// A window of the old shell is shown as soon as it has a role; a maximised or full-screen one takes the
// output.
void ShellPong(wl_client*, wl_resource*, uint32_t) {}
void ShellMove(wl_client*, wl_resource*, wl_resource*, uint32_t) {}
void ShellResize(wl_client*, wl_resource*, wl_resource*, uint32_t, uint32_t) {}
void ShellToplevel(wl_client*, wl_resource*) {}
void ShellTransient(wl_client*, wl_resource*, wl_resource*, int32_t, int32_t, uint32_t) {}
// The size is a request to the client, which answers by drawing a buffer of 1280 x 800. The 0 says
// that no edge is being dragged.
void ShellFullScreen(wl_client*, wl_resource* shellSurface, uint32_t, uint32_t, wl_resource*) {
    wl_shell_surface_send_configure(shellSurface, 0, kWidth, kHeight);
}
void ShellPopup(wl_client*, wl_resource*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t, uint32_t) {}
void ShellMaximized(wl_client*, wl_resource* shellSurface, wl_resource*) {
    wl_shell_surface_send_configure(shellSurface, 0, kWidth, kHeight);
}
void ShellTitle(wl_client*, wl_resource*, const char* title) {
    std::printf("title %s\n", title);
    // Standard output into a pipe is buffered in blocks, so without the flush a reader would not
    // see the title while this program runs on.
    std::fflush(stdout);
}
void ShellClass(wl_client*, wl_resource*, const char*) {}

// Again in the protocol's order; a handler moved to another place would be called for the wrong
// request.
const struct wl_shell_surface_interface shellSurfaceRequests = {
    ShellPong,       ShellMove,  ShellResize,    ShellToplevel, ShellTransient,
    ShellFullScreen, ShellPopup, ShellMaximized, ShellTitle,    ShellClass};

void GetShellSurface(wl_client* client, wl_resource* shell, uint32_t id, wl_resource*) {
    wl_resource* shellSurface = wl_resource_create(client, &wl_shell_surface_interface, 1, id);
    if (!shellSurface) return wl_resource_post_no_memory(shell);
    wl_resource_set_implementation(shellSurface, &shellSurfaceRequests, nullptr, nullptr);
}

const struct wl_shell_interface shellRequests = {GetShellSurface};

void BindShell(wl_client* client, void*, uint32_t, uint32_t id) {
    wl_resource* shell = wl_resource_create(client, &wl_shell_interface, 1, id);
    if (!shell) return wl_client_post_no_memory(client);
    wl_resource_set_implementation(shell, &shellRequests, nullptr, nullptr);
}

void ReleaseOutput(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}
// Release came with version 3 of the output, and main offers version 2.
const struct wl_output_interface outputRequests = {ReleaseOutput};

void BindOutput(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* output = wl_resource_create(client, &wl_output_interface, int(version), id);
    if (!output) return wl_client_post_no_memory(client);
    wl_resource_set_implementation(output, &outputRequests, nullptr, nullptr);
    // The size is in millimetres: 1280 pixels over 340 mm make about 96 dots per inch, an ordinary
    // screen at scale 1.
    wl_output_send_geometry(output, 0, 0, 340, 210, WL_OUTPUT_SUBPIXEL_UNKNOWN, "stand-in", "screen",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    // The rate is in thousandths of a hertz, so 60000 is 60 Hz.
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, kWidth, kHeight, 60000);
    // A client that bound version 1 does not know these two events. Done comes last, as it tells
    // the client that the description is complete.
    if (version >= 2) {
        wl_output_send_scale(output, 1);
        wl_output_send_done(output);
    }
}

// A copy of the list, since destroying a client unlinks it and would upset a walk over the list
// itself.
std::vector<wl_client*> Clients() {
    std::vector<wl_client*> clients;
    wl_client* client = nullptr;
    wl_client_for_each(client, wl_display_get_client_list(display)) clients.push_back(client);
    return clients;
}

int BreakClients(int, void*) {
    for (wl_client* client : Clients())
        wl_client_post_implementation_error(client, "the stand-in compositor gives up on this client");
    // The errors are still in the connections' buffers; they must be sent before the clients are
    // destroyed, which closes their sockets.
    wl_display_flush_clients(display);
    // The list is taken anew because the flush itself destroys a client whose connection fails.
    for (wl_client* client : Clients()) wl_client_destroy(client);
    return 0;
}

int DropClients(int, void*) {
    for (wl_client* client : Clients()) wl_client_destroy(client);
    return 0;
}

// This makes wl_display_run return; main then does the cleaning up.
int End(int, void*) {
    wl_display_terminate(display);
    return 0;
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 2) {
        std::fprintf(stderr, "usage: stand-in-compositor NAME\n");
        return 2;
    }
    display = wl_display_create();
    // The order matters: a null display stops the test before it is used.
    if (!display || wl_display_add_socket(display, arguments[1]) != 0 || wl_display_init_shm(display) != 0) {
        std::fprintf(stderr, "stand-in-compositor: cannot listen at %s\n", arguments[1]);
        return 1;
    }
    // The versions offered here bound what clients may ask, so raising one calls for handlers and
    // events to match.
    wl_global_create(display, &wl_compositor_interface, 4, nullptr, BindCompositor);
    wl_global_create(display, &wl_shell_interface, 1, nullptr, BindShell);
    wl_global_create(display, &wl_output_interface, 2, nullptr, BindOutput);
    wl_event_loop* loop = wl_display_get_event_loop(display);
    for (const int signal : {SIGUSR1, SIGUSR2, SIGTERM}) {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, signal);
        // A signal that comes before the loop watches for it now stays pending, where by default
        // it would end the process.
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
    }
    wl_event_loop_add_signal(loop, SIGUSR1, BreakClients, nullptr);
    wl_event_loop_add_signal(loop, SIGUSR2, DropClients, nullptr);
    wl_event_loop_add_signal(loop, SIGTERM, End, nullptr);
    // Printed once the socket and the signal handlers are in place, so whoever waits for this line
    // can then start clients or send signals.
    std::printf("listening\n");
    std::fflush(stdout);
    wl_display_run(display);
    // Destroying the display does not destroy its clients, so they go first, and their surfaces
    // are freed with them.
    wl_display_destroy_clients(display);
    wl_display_destroy(display);
    return 0;
}

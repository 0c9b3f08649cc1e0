// SPDX-License-Identifier: GPL-3.0-or-later
#include "xwatch.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <poll.h>

namespace xwatch {

// c_ stays null until Connect runs, so a Watch that never connected disconnects nothing.
Watch::~Watch() {
    if (c_)
        xcb_disconnect(c_);
}

// Stops at the first thing missing, fills *error and returns false. Otherwise it finds the root of
// the screen that DISPLAY names, readies DAMAGE, and checks for XTEST. It then asks the root for
// substructure events, which report every top-level window created, reparented, mapped or
// configured.
bool Watch::Connect(std::string* error) {
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c_)) {
        *error = "cannot connect to the X server named by DISPLAY";
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // xcb_connect put the screen number from DISPLAY in screenNumber; the iterator steps that many
    // screens past the first.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
    if (!damage || !damage->present) {
        *error = "the X server has no DAMAGE extension";
        return false;
    }
    // DAMAGE events arrive numbered from first_event, so Handle recognises a damage notify as
    // damageBase_ + XCB_DAMAGE_NOTIFY.
    damageBase_ = damage->first_event;
    // The DAMAGE protocol requires this version query before any other request of the extension,
    // such as the creates in Handle.
    std::free(xcb_damage_query_version_reply(
        c_, xcb_damage_query_version(c_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c_, &xcb_test_id);
    if (!xtest || !xtest->present) {
        *error = "the X server has no XTEST extension";
        return false;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the root's event mask is in force before Connect returns.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    return true;
}

// Destroys each client's damage object before forgetting it. The round trip then makes every event
// the server has queued arrive, so the drain loop below discards them all.
void Watch::Reset() {
    for (const Client& client : clients_) {
        if (client.damage)
            xcb_damage_destroy(c_, client.damage);
    }
    clients_.clear();
    // Events of windows made while nobody read them (by the drivers) belong to no later start.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
        std::free(event);
}

Client* Watch::Find(xcb_window_t window) {
    for (Client& client : clients_) {
        if (client.window == window)
            return &client;
    }
    return nullptr;
}

Client* FindFrame(std::vector<Client>& clients, xcb_window_t frame) {
    for (Client& client : clients) {
        if (client.frame == frame)
            return &client;
    }
    return nullptr;
}

void Watch::Handle(xcb_generic_event_t* event, std::int64_t now) {
    const std::uint8_t type = event->response_type & 0x7f;
    // Read once, on the first event handled.
    static const bool debug = std::getenv("BENCH_XDEBUG") != nullptr;
    if (debug) {
        // Prints every event's event and window fields at the map-notify layout.
        const auto* any = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        std::fprintf(stderr, "x %lld type %d event 0x%x window 0x%x\n", (long long)(now / 1000), type,
                     any->event, any->window);
        if (type == damageBase_ + XCB_DAMAGE_NOTIFY) {
            auto* n = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            std::fprintf(stderr, "  damage 0x%x %dx%d+%d+%d geometry %dx%d\n", n->drawable, n->area.width,
                         n->area.height, n->area.x, n->area.y, n->geometry.width, n->geometry.height);
        }
    }
    if (type == damageBase_ + XCB_DAMAGE_NOTIFY) {
        auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        Client* client = Find(notify->drawable);
        if (!client)
            return;
        // Empties the damage region even for windows not yet counted or not watched.
        xcb_damage_subtract(c_, notify->damage, XCB_NONE, XCB_NONE);
        // Drawing before both the window and its frame are mapped is not counted toward painting.
        if (client->frameMappedNs == 0 || client->mappedNs == 0)
            return;
        ++client->damageEvents;
        // Rectangles are summed as reported, so an area drawn twice counts twice. For an 800x600
        // window, paintedNs is set once the sum reaches 432000 pixels, 90% of 480000.
        client->damagedArea += (long long)notify->area.width * notify->area.height;
        // Most of the window drawn: the program has painted it (the frame's borders are not in it).
        if (client->paintedNs == 0 &&
            client->damagedArea * 10 >= (long long)client->width * client->height * 9)
            client->paintedNs = now;
        return;
    }
    switch (type) {
    case XCB_CREATE_NOTIFY: {
        auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
        // Only children of the root become clients, and each only once.
        if (create->parent != root_ || Find(create->window))
            return;
        Client client;
        client.window = create->window;
        client.createdNs = now;
        client.width = create->width;
        client.height = create->height;
        client.overrideRedirect = create->override_redirect;
        // Structure events on the window itself carry it as both event and window, which the cases
        // below test for.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, client.window, XCB_CW_EVENT_MASK, &mask);
        client.damage = xcb_generate_id(c_);
        xcb_damage_create(c_, client.damage, client.window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // Flushed at once so the mask and the damage object reach the server before the window is
        // likely to map.
        xcb_flush(c_);
        clients_.push_back(client);
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
        // A reparent back to the root leaves the client unframed, with a frame of 0.
        if (Client* client = Find(reparent->window); client && reparent->event == reparent->window)
            client->frame = reparent->parent == root_ ? 0 : reparent->parent;
        return;
    }
    case XCB_MAP_NOTIFY: {
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        // A map of the window itself keeps its first time. Any other map is looked up as a frame,
        // which also keeps only its first time.
        if (Client* client = Find(map->window); client && map->event == map->window) {
            if (client->mappedNs == 0)
                client->mappedNs = now;
            return;
        }
        if (Client* client = FindFrame(clients_, map->window); client && client->frameMappedNs == 0)
            client->frameMappedNs = now;
        return;
    }
    case XCB_UNMAP_NOTIFY: {
        auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
        // Only a window already painted is marked unmapped.
        if (Client* client = Find(unmap->window);
            client && unmap->event == unmap->window && client->paintedNs)
            client->unmapped = true;
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        // The size follows resizes, so the 90% test in the damage case uses the current size.
        if (Client* client = Find(configure->window); client && configure->event == configure->window) {
            client->width = configure->width;
            client->height = configure->height;
        }
        return;
    }
    default:
        return;
    }
}

// Handles queued events one at a time and checks done() after each one. With the queue empty, it
// waits in poll for the remaining milliseconds plus one, capped at 100. For example, 250 ms left
// waits 100 ms, and 30.5 ms left waits 31. It returns false once the deadline passes or the
// connection fails.
bool Watch::PumpUntil(const std::function<bool()>& done, std::int64_t deadlineNs) {
    while (!done()) {
        xcb_generic_event_t* event = xcb_poll_for_event(c_);
        if (!event) {
            const std::int64_t left = deadlineNs - NowNs();
            if (left <= 0)
                return false;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, int(std::min<std::int64_t>(left / 1000000 + 1, 100)));
            if (xcb_connection_has_error(c_))
                return false;
            continue;
        }
        Handle(event, NowNs());
        std::free(event);
    }
    return true;
}

// The pointers point into clients_, so a later push_back in Handle or a Reset can leave them
// dangling. The list holds framed clients whose window and frame are both mapped and that are not
// override-redirect, earliest mapping first.
std::vector<const Client*> Watch::MappedClients() const {
    std::vector<const Client*> mapped;
    for (const Client& client : clients_) {
        if (client.frame && client.mappedNs && client.frameMappedNs && !client.overrideRedirect)
            mapped.push_back(&client);
    }
    std::sort(mapped.begin(), mapped.end(),
              [](const Client* a, const Client* b) { return a->mappedNs < b->mappedNs; });
    return mapped;
}

// Interns the name, creating the atom if needed; XCB_NONE when no reply came.
xcb_atom_t Watch::Atom(const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// Returns 0 unless the property holds exactly one 32-bit value.
std::uint32_t Watch::Pid(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::uint32_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&pid, xcb_get_property_value(reply), 4);
    std::free(reply);
    return pid;
}

// Counts a window manager as running when the root carries one window in _NET_SUPPORTING_WM_CHECK;
// that window itself is not examined.
bool Watch::WindowManagerRunning() {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool running = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return running;
}

// Translates the point from window to root coordinates, moves the pointer there, and presses and
// releases button 1. If the translation gets no reply, for example because the window is gone,
// nothing is sent.
void Watch::Click(xcb_window_t window, int x, int y) {
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, window, root_, std::int16_t(x), std::int16_t(y)), nullptr);
    if (!at)
        return;
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, at->dst_x, at->dst_y, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(at);
    // The round trip returns only after the server has processed the fake input.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

} // namespace xwatch

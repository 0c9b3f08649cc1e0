// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Watches the X server from outside a program: which top-level windows it creates, when the
// window manager has framed and mapped them, and when the program has painted them (the DAMAGE
// extension reports every drawing into a window); and clicks into them with XTEST, as a mouse
// would. The program under watch needs no hook of any kind.

#include "proc.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <poll.h>

namespace xwatch {

struct Client {
    xcb_window_t window = 0, frame = 0; // the frame: the window manager's, once reparented
    std::int64_t mappedNs = 0, frameMappedNs = 0;
    std::int64_t paintedNs = 0; // drawn over most of its area after it was on the screen
    int width = 0, height = 0;
    long long damagedArea = 0; // since it was on the screen

    bool onScreen() const { return mappedNs && frameMappedNs; }
    std::int64_t onScreenNs() const { return std::max(mappedNs, frameMappedNs); }
};

class Watch {
public:
    ~Watch() { xcb_disconnect(c_); }

    // Connects to the X server named by DISPLAY (its first screen): what is wrong, or nothing.
    std::string Connect() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return "cannot connect to the X server named by DISPLAY";
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c_, &xcb_test_id);
        if (!damage || !damage->present || !xtest || !xtest->present)
            return "the X server lacks the DAMAGE or the XTEST extension";
        damageBase_ = damage->first_event;
        std::free(xcb_damage_query_version_reply(
            c_, xcb_damage_query_version(c_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        RoundTrip();
        return "";
    }

    // Forgets the windows seen so far (gone with their programs, and their damage objects with
    // them), and the events of windows made while nobody read them: they belong to no later start.
    void Reset() {
        clients_.clear();
        RoundTrip();
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
    }

    // Reads the server's events until done() holds or the deadline passes; false on timeout.
    bool PumpUntil(const std::function<bool()>& done, std::int64_t deadlineNs) {
        while (!done()) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                Handle(event, bench::NowNs());
                std::free(event);
                continue;
            }
            const std::int64_t left = deadlineNs - bench::NowNs();
            if (left <= 0 || xcb_connection_has_error(c_))
                return false;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, int(std::min<std::int64_t>(left / 1000000 + 1, 100)));
        }
        return true;
    }

    // The windows created since Reset that a window manager framed, in the order of their mapping.
    std::vector<const Client*> Mapped() const {
        std::vector<const Client*> mapped;
        for (const Client& client : clients_)
            if (client.frame && client.onScreen())
                mapped.push_back(&client);
        std::sort(mapped.begin(), mapped.end(),
                  [](const Client* a, const Client* b) { return a->mappedNs < b->mappedNs; });
        return mapped;
    }

    // The process that owns the window, by _NET_WM_PID.
    std::uint32_t Pid(xcb_window_t window) {
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, 11, "_NET_WM_PID"), nullptr);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, atom ? atom->atom : XCB_NONE, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::uint32_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&pid, xcb_get_property_value(reply), 4);
        std::free(reply);
        std::free(atom);
        return pid;
    }

    // A left click at (x, y) inside the window, through the server's input as a mouse would.
    void Click(xcb_window_t window, int x, int y) {
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root_, std::int16_t(x), std::int16_t(y)), nullptr);
        if (!at)
            return;
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, at->dst_x, at->dst_y, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(at);
        RoundTrip();
    }

private:
    void RoundTrip() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    Client* Find(xcb_window_t window, bool frame = false) {
        for (Client& client : clients_)
            if ((frame ? client.frame : client.window) == window)
                return &client;
        return nullptr;
    }

    // Events about a window itself (not about its children) carry it as both window and event.
    template <class Event> Client* Own(const Event* e) {
        return e->event == e->window ? Find(e->window) : nullptr;
    }

    void Handle(xcb_generic_event_t* event, std::int64_t now) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == damageBase_ + XCB_DAMAGE_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            xcb_damage_subtract(c_, notify->damage, XCB_NONE, XCB_NONE);
            Client* client = Find(notify->drawable);
            if (!client || !client->onScreen())
                return;
            client->damagedArea += (long long)notify->area.width * notify->area.height;
            // Most of the window drawn: the program has painted it (the frame's borders are not in it).
            if (!client->paintedNs &&
                client->damagedArea * 10 >= (long long)client->width * client->height * 9)
                client->paintedNs = now;
        } else if (type == XCB_CREATE_NOTIFY) {
            auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (create->parent != root_ || Find(create->window))
                return;
            clients_.push_back({.window = create->window, .width = create->width, .height = create->height});
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, create->window, XCB_CW_EVENT_MASK, &mask);
            xcb_damage_create(c_, xcb_generate_id(c_), create->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(c_);
        } else if (type == XCB_REPARENT_NOTIFY) {
            auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            if (Client* client = Own(reparent))
                client->frame = reparent->parent == root_ ? 0 : reparent->parent;
        } else if (type == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (Client* client = Own(map)) {
                if (!client->mappedNs)
                    client->mappedNs = now;
            } else if (Client* framed = Find(map->window, true); framed && !framed->frameMappedNs) {
                framed->frameMappedNs = now;
            }
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            if (Client* client = Own(configure)) {
                client->width = configure->width;
                client->height = configure->height;
            }
        }
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t damageBase_ = 0;
    std::vector<Client> clients_;
};

} // namespace xwatch

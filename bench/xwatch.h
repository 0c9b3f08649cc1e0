// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Watches the X server from outside a program: which top-level windows it creates, when the
// window manager has framed and mapped them, and when the program has painted them (the DAMAGE
// extension reports every drawing into a window). It also clicks into windows with XTEST, as a
// mouse would. The program under watch needs no hook of any kind.

#include "proc.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xwatch {

using bench::NowNs;

struct Client {
    xcb_window_t window = 0;
    xcb_window_t frame = 0; // the window manager's frame, once reparented
    xcb_damage_damage_t damage = 0;
    std::int64_t createdNs = 0;
    std::int64_t mappedNs = 0;      // the client window mapped
    std::int64_t frameMappedNs = 0; // its frame mapped: the window is on the screen
    std::int64_t paintedNs = 0;     // drawn over most of its area after it was on the screen
    int width = 0;
    int height = 0;
    long long damagedArea = 0; // since it was on the screen
    int damageEvents = 0;
    bool overrideRedirect = false;
    bool unmapped = false;
};

class Watch {
public:
    ~Watch();
    bool Connect(std::string* error);

    // Forgets the windows seen so far.
    void Reset();
    // Reads the server's events until done() holds or the deadline passes; false on timeout.
    bool PumpUntil(const std::function<bool()>& done, std::int64_t deadlineNs);

    // The windows created since Reset that a window manager framed, in order of their mapping.
    std::vector<const Client*> MappedClients() const;
    std::uint32_t Pid(xcb_window_t window);
    bool WindowManagerRunning();

    // A left click at (x, y) inside the window, through the server's input as a mouse would.
    void Click(xcb_window_t window, int x, int y);

private:
    Client* Find(xcb_window_t window);
    void Handle(xcb_generic_event_t* event, std::int64_t now);
    xcb_atom_t Atom(const char* name);

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t damageBase_ = 0;
    std::vector<Client> clients_;
};

} // namespace xwatch

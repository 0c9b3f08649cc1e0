// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's start: the buttons' focus mark made part of the style, and the five windows
// created hidden, in order, into their globals; the first one created is the main window. Once
// the menu has painted its first screen, what that screen does not need follows, one step for
// each turn of the event loop: the windows' icon, then the hidden windows' fonts.
void CreateForms();
void DestroyForms();

// The windows' icon for the window manager.
void SetProgramIcon();

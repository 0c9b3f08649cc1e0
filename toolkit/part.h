// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A control of a window whose controls are built when the window is first shown, or earlier when
// one of them is first used (tk::Form::DeferBuild); or a single control built later than its
// window, by a builder of its own. The member reads like the control's pointer; reading it builds
// the control first, so no caller sees a control that is not there.

#include "form.h"

#include <functional>
#include <utility>

namespace tk {

template <class T> class Part {
public:
    explicit Part(Form* form) : build_([form] { form->EnsureBuilt(); }) {}
    // `build` makes the control (and sets this member) unless it is made already.
    explicit Part(std::function<void()> build) : build_(std::move(build)) {}

    // Set by the layout builder while it builds the window.
    Part& operator=(T* control) {
        control_ = control;
        return *this;
    }

    T* get() const {
        build_();
        return control_;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    std::function<void()> build_;
    T* control_ = nullptr;
};

} // namespace tk

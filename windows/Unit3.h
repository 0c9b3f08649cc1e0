// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drill window of the big times table: the one drill design with its own row of data.

#include "drillwindow.h"

class TForm3 final : public TDrillForm {
    Q_OBJECT
public:
    TForm3();
};

extern TForm3* Form3;

// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drill window of square numbers: the one drill design with its own row of data.

#include "drillwindow.h"

class TForm4 final : public TDrillForm {
    Q_OBJECT
public:
    TForm4();
};

extern TForm4* Form4;

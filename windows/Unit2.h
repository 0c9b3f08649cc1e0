// SPDX-FileCopyrightText: 2026 Velloran
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drill window of the small times table: the one drill design with its own row of data.

#include "drillwindow.h"

class TForm2 final : public TDrillForm {
    Q_OBJECT
public:
    TForm2();
};

extern TForm2* Form2;

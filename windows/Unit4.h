#pragma once

#include "drillwindow.h"

class TForm4 final : public TDrillForm {
    Q_OBJECT
public:
    TForm4();
};

extern TForm4* Form4;

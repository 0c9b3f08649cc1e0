#pragma once

#include "drillwindow.h"

class TForm3 final : public TDrillForm {
    Q_OBJECT
public:
    TForm3();
};

extern TForm3* Form3;

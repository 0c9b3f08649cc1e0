#pragma once

#include "drillwindow.h"

class TForm2 final : public TDrillForm {
    Q_OBJECT
public:
    TForm2();
};

extern TForm2* Form2;

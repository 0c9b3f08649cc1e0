#pragma once

// The evaluation window: the number of tasks, the right and wrong answers, the rate and the
// grade of the drill results, read afresh on every activation.

#include "form.h"

class QFrame;

namespace tk {
class BitBtn;
class Label;
} // namespace tk

class TForm5 final : public tk::Form {
    Q_OBJECT
public:
    TForm5();

    QFrame* Panel1 = nullptr;
    tk::Label* Label1 = nullptr;
    tk::Label* Label2 = nullptr;
    tk::Label* Label3 = nullptr;
    tk::Label* Label4 = nullptr;
    tk::Label* Label5 = nullptr;
    tk::Label* Label8 = nullptr;
    tk::Label* Label7 = nullptr;
    tk::Label* Label9 = nullptr;
    tk::Label* Label10 = nullptr;
    tk::BitBtn* BitBtn1 = nullptr;
    tk::Label* Label11 = nullptr;

private:
    void FormCreate();
    void FormActivate();
    void ShowGrade(const QString& gradeText);
};

extern TForm5* Form5;

// One transfer between a dialog's members and its controls. Rows run in the order the dialog
// gives them; once a row fails (text that is not an unsigned number, a value outside its
// range) the dialog has shown the prompt and focused that control, and every later row is
// skipped, so later members keep their old values.
#pragma once

#include "fw/widgets/Controls.h"

#include <QString>

namespace fw {

class Dialog;

class DataExchange
{
public:
    DataExchange(Dialog& dialog, bool saveAndValidate);

    [[nodiscard]] bool saveAndValidate() const { return m_save; }
    [[nodiscard]] bool failed() const { return m_failed; }

    void control(int id, Control& control);
    void text(int id, unsigned& value);
    void text(int id, QString& value);
    // A number with its range check. A value outside [min, max] is reported and not stored:
    // the member keeps the last value that passed, so a rejected value never travels on.
    void number(int id, unsigned& value, unsigned min, unsigned max);

private:
    void fail(int id, const QString& prompt);

    Dialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};

} // namespace fw

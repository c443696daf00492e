/*
 * Runs one transfer row by row: each call moves one member to or from a control by id through the
 * dialog. The first failing row sets m_failed, shows the prompt and focuses its control, and every
 * later call then returns at once.
 */
#include "fw/widgets/DataExchange.h"
#include "fw/widgets/Dialog.h"
#include "fw/widgets/NumberText.h"

#include <limits>

namespace fw {

DataExchange::DataExchange(Dialog& dialog, bool saveAndValidate) : m_dialog(dialog), m_save(saveAndValidate)
{
}

void DataExchange::control(int id, Control& control)
{
    // A control stays bound to the widget of its first transfer; later transfers leave it alone,
    // as do all calls after a failure.
    if (m_failed || control.isAttached())
        return;
    control.attach(m_dialog.item(id));
}

void DataExchange::text(int id, unsigned& value)
{
    number(id, value, 0, std::numeric_limits<unsigned>::max());
}

void DataExchange::number(int id, unsigned& value, unsigned min, unsigned max)
{
    if (m_failed)
        return;
    if (!m_save) {
        m_dialog.setItemText(id, QString::number(value));
        return;
    }
    const std::optional<unsigned> parsed = parseUnsigned(m_dialog.itemText(id).toStdString());
    if (!parsed) {
        fail(id, m_dialog.dataExchangePrompts().notUnsigned);
        return;
    }
    // With min 1 and max 100, a parsed 250 fails here with the range prompt filled with 1 and 100,
    // and value keeps its old number.
    if (*parsed < min || *parsed > max) {
        fail(id, m_dialog.dataExchangePrompts().outOfRange.arg(min).arg(max));
        return;
    }
    value = *parsed;
}

void DataExchange::text(int id, QString& value)
{
    if (m_failed)
        return;
    if (m_save)
        value = m_dialog.itemText(id);
    else
        m_dialog.setItemText(id, value);
}

void DataExchange::fail(int id, const QString& prompt)
{
    m_failed = true;
    m_dialog.messageBox(prompt, BoxButtons::Ok, BoxIcon::Warning);
    m_dialog.focusItem(id);
}

} // namespace fw

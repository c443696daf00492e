// The port selector: COM1 to COM4, then the machine's serial ports, listed afresh each time the
// list drops down; its edit field takes a typed device name. It starts on the remembered port.
#include "config/RememberedChoices.h"
#include "config/Settings.h"
#include "panel/CTrelmoDlg.h"
#include "serial/OpenFailure.h"
#include "serial/PortNames.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QSerialPortInfo>
#include <QSignalBlocker>

#include <functional>
#include <utility>

namespace {

// Refreshes the list just before it drops down (a click on the box or its arrow, F4, Alt+Down).
class DropDownWatcher final : public QObject
{
public:
    DropDownWatcher(QComboBox* combo, std::function<void()> refresh)
        : QObject(combo), m_refresh(std::move(refresh))
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_refresh();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool altArrow = (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
                                  (key->modifiers() & Qt::AltModifier);
            if (key->key() == Qt::Key_F4 || altArrow)
                m_refresh();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_refresh;
};

std::vector<ports::MachinePort> machinePorts()
{
    std::vector<ports::MachinePort> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        found.push_back({info.systemLocation().toStdString(), info.description().toStdString(),
                         info.manufacturer().toStdString()});
    return found;
}

std::vector<std::string> fixedDevices()
{
    std::vector<std::string> devices;
    for (unsigned n = 1; n <= ports::kFixedPorts; ++n)
        devices.push_back(serial::comDeviceName(n));
    return devices;
}

} // namespace

void CTrelmoDlg::SetUpPortSelector()
{
    m_portItems = ports::portItems({}, {});
    auto* combo = qobject_cast<QComboBox*>(m_cbPort.widget());
    if (!combo)
        return;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    new DropDownWatcher(combo, [this] { RefreshPortList(); });
    RefreshPortList();
    SelectStartPort(*combo);
}

void CTrelmoDlg::SelectStartPort(QComboBox& combo)
{
    std::vector<int> overridden;
    for (unsigned n = 1; n <= ports::kFixedPorts; ++n) {
        if (!config::comOverride(n).empty())
            overridden.push_back(static_cast<int>(n));
    }
    const ports::StartSelection start = ports::startSelection(m_portItems, config::port(), overridden);
    const QSignalBlocker quiet(&combo);
    combo.setCurrentIndex(start.index);
    if (start.index < 0)
        combo.setEditText(QString::fromStdString(start.editText));
}

void CTrelmoDlg::RefreshPortList()
{
    auto* combo = qobject_cast<QComboBox*>(m_cbPort.widget());
    if (!combo)
        return;
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    const bool typed = index < 0 || combo->itemText(index) != text;

    const std::vector<std::string> fixed = fixedDevices();
    m_portItems = ports::portItems(machinePorts(), fixed);
    ports::markDeniedPorts(
        m_portItems, fixed,
        [](const std::string& device) { return serial::isDeniedToUser(serial::inspectDevice(device)); },
        Text(res::Str::PortNoAccessMark).toStdString());
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const ports::PortItem& item : m_portItems)
        combo->addItem(QString::fromStdString(item.text));
    // The choice stays what it was: the same entry, or the typed text.
    const int again = typed ? -1 : combo->findText(text);
    combo->setCurrentIndex(again);
    if (again < 0)
        combo->setEditText(text);
}

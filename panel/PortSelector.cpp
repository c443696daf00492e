// The port selector: COM1 to COM4, then the machine's serial ports, listed afresh each time the
// list drops down; its edit field takes a typed device name. It starts on the remembered port.
// Listing the machine's ports looks at every tty device the system has (well over a thousand
// opens), so the start lists COM1 to COM4 only and the machine's ports follow once the window
// is on the screen.
#include "config/RememberedChoices.h"
#include "config/Settings.h"
#include "fw/widgets/AfterFirstPaint.h"
#include "panel/CTrelmoDlg.h"
#include "serial/OpenFailure.h"
#include "serial/PortNames.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <utility>

namespace panel {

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

// Whether the list marks an entry; the mark itself is drawn beside the text, never in it.
constexpr int kDeniedRole = Qt::UserRole + 1;

// Draws a denied entry with the mark of the language shown after its text; the edit field
// shows the text alone, so the port's name is never pushed out of the narrow selector.
class PortMarkDelegate final : public QStyledItemDelegate
{
public:
    PortMarkDelegate(QObject* parent, std::function<QString()> mark)
        : QStyledItemDelegate(parent), m_mark(std::move(mark))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(kDeniedRole).toBool())
            option->text += m_mark();
    }

private:
    std::function<QString()> m_mark;
};

std::vector<MachinePort> systemPorts()
{
    std::vector<MachinePort> found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        found.push_back({info.systemLocation().toStdString(), info.description().toStdString(),
                         info.manufacturer().toStdString()});
    return found;
}

MachinePortLister& machinePortLister()
{
    static MachinePortLister lister;
    return lister;
}

std::vector<MachinePort> machinePorts()
{
    const MachinePortLister& lister = machinePortLister();
    return lister ? lister() : systemPorts();
}

std::vector<std::string> fixedDevices()
{
    std::vector<std::string> devices;
    for (unsigned n = 1; n <= kFixedPorts; ++n)
        devices.push_back(serial::comDeviceName(n));
    return devices;
}

} // namespace

bool CTrelmoDlg::PortDeniedToUser(const std::string& device)
{
    return serial::isDeniedToUser(serial::inspectDevice(device));
}

void setMachinePortLister(MachinePortLister lister)
{
    machinePortLister() = std::move(lister);
}

void CTrelmoDlg::SetUpPortSelector()
{
    m_portItems = portItems({}, {});
    auto* combo = qobject_cast<QComboBox*>(m_cbPort.widget());
    if (!combo)
        return;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setItemDelegate(new PortMarkDelegate(combo, [this] { return Text(res::Str::PortNoAccessMark); }));
    connect(combo, &QComboBox::currentTextChanged, this, [this] { ShowPortHint(); });
    new DropDownWatcher(combo, [this] { RefreshPortList(); });
    RefreshPortList(false);
    SelectStartPort(*combo);
    fw::afterFirstPaint(this, [this, combo, startText = combo->currentText()] {
        RefreshPortList();
        // A remembered device that was shown as typed text becomes its list entry, unless the
        // operator has chosen meanwhile.
        if (combo->currentIndex() < 0 && combo->currentText() == startText)
            SelectStartPort(*combo);
    });
}

void CTrelmoDlg::SelectStartPort(QComboBox& combo)
{
    std::vector<int> overridden;
    for (unsigned n = 1; n <= kFixedPorts; ++n) {
        if (!config::comOverride(n).empty())
            overridden.push_back(static_cast<int>(n));
    }
    const PortStartSelection start = portStartSelection(m_portItems, config::port(), overridden);
    const QSignalBlocker quiet(&combo);
    combo.setCurrentIndex(start.index);
    if (start.index < 0)
        combo.setEditText(QString::fromStdString(start.editText));
}

void CTrelmoDlg::RefreshPortList(bool withMachinePorts)
{
    auto* combo = qobject_cast<QComboBox*>(m_cbPort.widget());
    if (!combo)
        return;
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    const bool typed = index < 0 || combo->itemText(index) != text;

    const std::vector<std::string> fixed = fixedDevices();
    m_portItems = portItems(withMachinePorts ? machinePorts() : std::vector<MachinePort>{}, fixed);
    markDeniedPorts(m_portItems, fixed, m_portDenied);
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const PortItem& item : m_portItems)
            combo->addItem(QString::fromStdString(item.text));
        // The choice stays what it was: the same entry, or the typed text.
        const int again = typed ? -1 : combo->findText(text);
        combo->setCurrentIndex(again);
        if (again < 0)
            combo->setEditText(text);
    }
    ShowPortMarks();
}

void CTrelmoDlg::ShowPortMarks()
{
    auto* combo = qobject_cast<QComboBox*>(m_cbPort.widget());
    if (!combo)
        return;
    const std::string mark = Text(res::Str::PortNoAccessMark).toStdString();
    const int count = std::min(combo->count(), static_cast<int>(m_portItems.size()));
    {
        // A changed entry puts its text into the edit field: what was typed there stays.
        const QString typed = combo->currentText();
        const QSignalBlocker quiet(combo);
        for (int i = 0; i < count; ++i) {
            const PortItem& item = m_portItems[static_cast<std::size_t>(i)];
            const QString shown = QString::fromStdString(shownPortText(item, mark));
            if (combo->itemData(i, kDeniedRole).toBool() != item.denied)
                combo->setItemData(i, item.denied, kDeniedRole);
            if (combo->itemData(i, Qt::AccessibleTextRole).toString() != shown) {
                combo->setItemData(i, shown, Qt::AccessibleTextRole);
                combo->setItemData(i, item.denied ? shown : QVariant(), Qt::ToolTipRole);
            }
        }
        if (combo->currentText() != typed)
            combo->setEditText(typed);
    }
    ShowPortHint();
}

void CTrelmoDlg::ShowPortHint()
{
    // The box shows the chosen port's name alone; where that port is marked, its tooltip and
    // description say so.
    auto* combo = qobject_cast<QComboBox*>(m_cbPort.widget());
    if (!combo)
        return;
    const int index = combo->currentIndex();
    const bool chosenDenied = index >= 0 && static_cast<std::size_t>(index) < m_portItems.size() &&
                              combo->currentText() == combo->itemText(index) &&
                              m_portItems[static_cast<std::size_t>(index)].denied;
    const QString hint = chosenDenied ? combo->itemData(index, Qt::AccessibleTextRole).toString() : QString();
    combo->setToolTip(hint);
    combo->setAccessibleDescription(hint);
    if (combo->lineEdit())
        combo->lineEdit()->setAccessibleDescription(hint);
}

} // namespace panel

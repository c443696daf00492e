// Turns the rows of a dialog template into Qt widgets placed in pixels converted from dialog
// units with the dialog font's base units.
#include "fw/widgets/Controls.h"
#include "fw/widgets/Dialog.h"
#include "fw/widgets/DialogFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace fw {

namespace {

QString utf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

QWidget* makeWidget(const ControlTemplate& row, QWidget* parent, QSize size)
{
    switch (row.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        button->setDefault(row.kind == ControlKind::DefPushButton);
        if (row.flags & kIconButton) {
            const int side = std::max(1, std::min(size.width(), size.height()) - 6);
            button->setIconSize(QSize(side * 2, side)); // the pictures are wider than tall
        } else {
            button->setText(utf8(row.caption));
        }
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    }
    case ControlKind::AutoCheckBox: {
        auto* box = new QCheckBox(utf8(row.caption), parent);
        box->setFocusPolicy(Qt::StrongFocus);
        return box;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(utf8(row.caption), parent);
    case ControlKind::EditText: {
        auto* edit = new QLineEdit(parent);
        if (row.flags & kPassword)
            edit->setEchoMode(QLineEdit::Password);
        edit->setAlignment((row.flags & kCentred) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        edit->setFocusPolicy(Qt::StrongFocus);
        return edit;
    }
    case ControlKind::LText:
    case ControlKind::RText: {
        auto* label = new QLabel(utf8(row.caption), parent);
        // Texts shown here come from the laser as well: never interpret them as markup.
        label->setTextFormat(Qt::PlainText);
        Qt::Alignment horizontal = row.kind == ControlKind::RText ? Qt::AlignRight : Qt::AlignLeft;
        if (row.flags & kCentred)
            horizontal = Qt::AlignHCenter;
        const bool multiLine = size.height() >= 2 * QFontMetrics(parent->font()).height();
        label->setWordWrap(multiLine);
        label->setAlignment(horizontal | (multiLine ? Qt::AlignTop : Qt::AlignVCenter));
        return label;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true); // drop-down list with an edit field
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setFocusPolicy(Qt::StrongFocus);
        return combo;
    }
    }
    return nullptr;
}

} // namespace

void Dialog::buildControls()
{
    const QFont font = dialogFont(m_template.fontFace, m_template.pointSize);
    setFont(font);
    const DialogBaseUnits base = dialogBaseUnits(font);
    setFixedSize(duToPixelsX(m_template.cx, base), duToPixelsY(m_template.cy, base));
    setWindowTitle(utf8(m_template.caption));

    QList<QWidget*> frames;
    for (const ControlTemplate& row : m_template.controls) {
        const QRect rect(duToPixelsX(row.x, base), duToPixelsY(row.y, base), duToPixelsX(row.cx, base),
                         duToPixelsY(row.cy, base));
        QWidget* widget = makeWidget(row, this, rect.size());
        widget->setGeometry(rect);
        widget->setObjectName(row.id >= 0 ? QStringLiteral("idc_%1").arg(row.id) : QString());
        if (row.id >= 0)
            m_items.insert(row.id, widget);
        if (row.kind == ControlKind::GroupBox)
            frames.append(widget);
        if (row.kind == ControlKind::Icon && row.icon != 0)
            setWidgetIcon(widget,
                          m_template.loadPicture ? m_template.loadPicture(row.icon) : loadIcon(row.icon));
        // A disabled label draws its picture greyed and is announced as unavailable: a lamp
        // (an icon static) takes no input, so it stays enabled and shows its picture as it is.
        if ((row.flags & kDisabled) && row.kind != ControlKind::Icon)
            widget->setEnabled(false);
        widget->setVisible(!(row.flags & kHidden));
        if (row.id >= 0)
            connectNotifications(row.id, widget);
    }
    // Frames hold their controls as siblings; keep them beneath everything they surround.
    for (QWidget* frame : frames)
        frame->lower();

    for (const ComboItems& init : m_template.comboItems) {
        auto* combo = qobject_cast<QComboBox*>(item(init.id));
        if (!combo)
            continue;
        for (const char* text : init.items)
            combo->addItem(utf8(text));
        const auto rowIt = std::find_if(m_template.controls.begin(), m_template.controls.end(),
                                        [&](const ControlTemplate& row) { return row.id == init.id; });
        if (rowIt != m_template.controls.end() && (rowIt->flags & kSorted))
            combo->model()->sort(0);
        combo->setCurrentIndex(-1);
    }
}

} // namespace fw

// Control objects bound to a dialog's controls by id (the data exchange binds them once), so
// that handlers can address a lamp, a check box or the port selector directly.
#pragma once

#include "fw/widgets/Icon.h"

#include <QString>

class QWidget;

namespace fw {

// Shows `icon` on an icon static or an icon button and remembers its resource id.
void setWidgetIcon(QWidget* widget, const Icon& icon);
[[nodiscard]] int widgetIconId(const QWidget* widget);

class Control
{
public:
    void attach(QWidget* widget) { m_widget = widget; }
    [[nodiscard]] QWidget* widget() const { return m_widget; }
    [[nodiscard]] bool isAttached() const { return m_widget != nullptr; }

    void enable(bool enabled);
    [[nodiscard]] bool isEnabled() const;

protected:
    QWidget* m_widget = nullptr;
};

// A static that shows an icon (a lamp).
class IconStatic : public Control
{
public:
    void setIcon(const Icon& icon);
    [[nodiscard]] int iconId() const; // resource id of the picture shown
};

// A push button or a check box.
class Button : public Control
{
public:
    [[nodiscard]] int getCheck() const; // 1 checked, 0 not
    void setCheck(int checked);
    void setIcon(const Icon& icon); // the picture of an icon button
    [[nodiscard]] int iconId() const;
};

class ComboBox : public Control
{
public:
    [[nodiscard]] int getCurSel() const; // -1 when nothing is selected
    void setCurSel(int index);
    [[nodiscard]] int getCount() const;
    [[nodiscard]] QString getItemText(int index) const;
};

} // namespace fw

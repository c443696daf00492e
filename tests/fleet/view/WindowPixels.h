// A lamp of the fleet table as the real window draws it: the row scrolled into view, the window
// grabbed, and the cell's pixels judged.
#pragma once

#include "fleet/view/FleetWindow.h"
#include "support/LampColour.h"

#include <QTableView>

namespace testing_support {

inline Lamp drawnLamp(fleet::FleetWindow& window, const QString& serial, int column)
{
    const fleet::FleetModel& model = window.model();
    const QModelIndex cell = model.index(model.rowOf(serial), column);
    QTableView& table = *window.table();
    table.scrollTo(cell);
    const QImage image = window.grab().toImage();
    const QRect inTable = table.visualRect(cell);
    const QPoint topLeft = table.viewport()->mapTo(&window, inTable.topLeft());
    return lampIn(image, QRect(topLeft, inTable.size()));
}

} // namespace testing_support

// The trend window module's one entry point, looked up by name when the module is loaded
// (TrendWindowLoader): everything else in it stays inside.
#include "trend/TrendWindow.h"

extern "C" Q_DECL_EXPORT trend::TrendView* trelmo_create_trend_view(const record::TrendHistory& history,
                                                                    QWidget* parent)
{
    return new trend::TrendWindow(history, parent);
}

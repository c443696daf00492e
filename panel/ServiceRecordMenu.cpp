// The panel's part of the service record: two system-menu entries (status recording, trend)
// and the hand-out of every completed status chain and read-out as typed values.
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"

#include <QMenu>

namespace panel {

void CTrelmoDlg::AppendServiceRecordItems()
{
    if (!m_pServiceRecord || !systemMenu())
        return;
    appendSystemMenuSeparator();
    appendSystemMenuItem(ID_RECORD_ITEM, QString(), QKeySequence(Qt::CTRL | Qt::Key_R));
    appendSystemMenuItem(ID_TREND_ITEM, QString(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // Recording can also stop without the menu (a write that failed): the texts are brought up
    // to date whenever the menu opens.
    connect(systemMenu(), &QMenu::aboutToShow, this, [this] { RefreshServiceRecordItems(); });
    RefreshServiceRecordItems();
}

void CTrelmoDlg::RefreshServiceRecordItems()
{
    if (!m_pServiceRecord)
        return;
    const res::Str record =
        m_pServiceRecord->isRecording() ? res::Str::StopRecordingItem : res::Str::RecordStatusItem;
    setSystemMenuItemText(ID_RECORD_ITEM, Text(record));
    setSystemMenuItemText(ID_TREND_ITEM, Text(res::Str::TrendItem));
}

void CTrelmoDlg::OnServiceRecordCommand(unsigned nID)
{
    if (!m_pServiceRecord)
        return;
    if (nID == ID_RECORD_ITEM) {
        m_pServiceRecord->toggleRecording();
        RefreshServiceRecordItems();
    } else if (nID == ID_TREND_ITEM) {
        m_pServiceRecord->showTrend();
    }
}

void CTrelmoDlg::HandOutReply(protocol::ReplyAction action, std::string_view cut)
{
    if (!m_pServiceRecord)
        return;
    switch (m_statusAssembler.accept(action, cut, protocol::SampleClock::now())) {
    case protocol::StatusAssembler::Completed::Sample:
        m_pServiceRecord->statusSampled(m_statusAssembler.sample());
        break;
    case protocol::StatusAssembler::Completed::Info:
        m_pServiceRecord->laserInfoRead(m_statusAssembler.info());
        break;
    case protocol::StatusAssembler::Completed::Nothing:
        break;
    }
}

} // namespace panel

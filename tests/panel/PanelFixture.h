// A panel on real widgets (offscreen), with virtual time and scripted message boxes.
#pragma once

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

// Each test builds a fresh panel over its own virtual clock and scripted boxes, so the timers and
// boxes it counts start empty for that test.
class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel holds the clock and boxes it is given; dlg is declared after them and is reset
        // in TearDown, so the panel is destroyed while both still exist.
        dlg = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        dlg->create();
        QApplication::processEvents();
    }
    void TearDown() override { dlg.reset(); }

    // Yields null when the id names no item or the item is not a W, so callers assert before using
    // the pointer.
    template <class W> W* widget(int id) const { return qobject_cast<W*>(dlg->item(id)); }
    QLineEdit* edit(int id) const { return widget<QLineEdit>(id); }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> dlg;
};

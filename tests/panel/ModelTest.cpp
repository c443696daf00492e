// The panel model's tables: edit length limits and the six enable and disable groups.
#include "PanelFixture.h"
#include "res/resource.h"

#include <QTest>

#include <set>
#include <vector>

namespace {

using panel::CTrelmoDlg;

// Each edit's maxLength must equal its table entry; kDefaultLimit marks the edits that keep the
// control's own limit.
TEST_F(PanelFixture, EditLengthLimits)
{
    constexpr int kDefaultLimit = 32767; // the edit control's own limit
    const std::pair<int, int> limits[] = {
        {1058, 4},
        {1056, 3},
        {1054, 3},
        {1015, 3},
        {1016, 4},
        {1017, 3},
        {1051, 12},
        {1088, 11},
        {1052, 3},
        {1053, 3},
        {1089, 2},
        {1057, 3},
        {1162, 3},
        {1090, 2},
        {1086, 3},
        {1085, 3},
        {1084, 3},
        {1083, 3},
        {1082, 3},
        {1081, 3},
        {1080, 3},
        {1079, 3},
        {1078, 3},
        {1077, 3},
        {1076, 3},
        {1075, 3},
        {1074, 3},
        {1073, 3},
        {1072, 3},
        {1071, 3},
        {1209, 3},
        {1212, 3},
        {1087, kDefaultLimit},
        {1091, kDefaultLimit},
        {1092, kDefaultLimit},
        {1093, kDefaultLimit},
        {1094, 3}, // fan values: three characters, as their echo
        {1095, 3},
        {1182, kDefaultLimit},
    };
    for (const auto& [id, limit] : limits) {
        // Asserting first means a missing edit stops the loop before the next line dereferences
        // it.
        ASSERT_NE(edit(id), nullptr) << id;
        EXPECT_EQ(edit(id)->maxLength(), limit) << id;
    }
}

TEST_F(PanelFixture, TypingStopsAtTheLimit)
{
    dlg->EnableAfterInit(); // the access box is usable once the read-out has ended
    QLineEdit* box = edit(IDC_ACCESS_CODE);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("abcdefghijklmnop"));
    // The access code edit takes 11 characters, so the 16 typed keep only the first 11. Default
    // PRR takes 4, so "123456" stops at "1234".
    EXPECT_EQ(box->text(), QStringLiteral("abcdefghijk"));
    QLineEdit* defPrr = edit(IDC_DEF_PRR);
    defPrr->clear();
    QTest::keyClicks(defPrr, QStringLiteral("123456"));
    EXPECT_EQ(defPrr->text(), QStringLiteral("1234"));
}

// One enable or disable operation: the member function to call, whether it enables or disables,
// and the ids it must change.
struct GroupCase
{
    const char* name;
    void (CTrelmoDlg::*operation)();
    bool enables;
    std::vector<int> controls;
};

// The emission group is the PA group plus 1017 and 1016.
const std::vector<int> kEmission = {1017, 1016, 1056, 1054, 1058, 1019, 1170,
                                    1008, 1032, 1002, 1006, 1025, 1023};
const std::vector<int> kPa = {1056, 1054, 1058, 1019, 1170, 1008, 1032, 1002, 1006, 1025, 1023};

const GroupCase kGroups[] = {
    {"DisableAllControls",
     &CTrelmoDlg::DisableAllControls,
     false,
     {1015, 1017, 1016, 1141, 1056, 1054, 1058, 1019, 1170, 1008, 1032, 1002, 1006, 1001, 1088,
      1213, 1214, 1215, 1216, 1209, 1212, 1055, 1113, 1114, 1112, 1217, 1174, 1051, 1025, 1023}},
    {"DisableForEmission", &CTrelmoDlg::DisableForEmission, false, kEmission},
    {"EnableAfterEmission", &CTrelmoDlg::EnableAfterEmission, true, kEmission},
    {"DisablePaGroup", &CTrelmoDlg::DisablePaGroup, false, kPa},
    {"EnablePaGroup", &CTrelmoDlg::EnablePaGroup, true, kPa},
};

// Each operation changes exactly the controls of its table: all of them, nothing else.
TEST_F(PanelFixture, EnableAndDisableGroupsFollowTheirTables)
{
    std::vector<int> ids;
    for (const fw::ControlTemplate& row : dlg->dialogTemplate().controls) {
        // Rows with IDC_STATIC are skipped, so only controls with their own ids are checked.
        if (row.id != IDC_STATIC)
            ids.push_back(row.id);
    }
    for (const GroupCase& group : kGroups) {
        SCOPED_TRACE(group.name);
        // A duplicated id in a group's list would make the set smaller than the list and fail
        // here.
        EXPECT_EQ(std::set<int>(group.controls.begin(), group.controls.end()).size(), group.controls.size());
        // Every control is first put in the opposite state. That way, a listed control the
        // operation misses, or an unlisted one it touches, shows up as a mismatch.
        for (int id : ids)
            dlg->enableItem(id, !group.enables);
        (dlg.get()->*group.operation)();
        const std::set<int> listed(group.controls.begin(), group.controls.end());
        for (int id : ids) {
            // Listed controls must end in the operation's state, and all other controls must keep
            // the opposite state.
            const bool expected = listed.count(id) ? group.enables : !group.enables;
            EXPECT_EQ(dlg->isItemEnabled(id), expected) << id;
        }
    }
}

TEST_F(PanelFixture, EnableAfterInitEnablesItsThirteen)
{
    const int listed[] = {1056, 1054, 1058, 1019, 1170, 1008, 1032, 1002, 1006, 1001, 1088, 1025, 1023};
    // Of the thirteen listed, none is a set-point edit or the laser switch; those stay disabled
    // here.
    dlg->EnableAfterInit();
    for (int id : listed)
        EXPECT_TRUE(dlg->isItemEnabled(id)) << id;
    // The set-point edits and the laser switch wait for the control mode.
    for (int id : {IDC_POWER, IDC_PRR, IDC_PULSE_WIDTH, IDC_LASER_SWITCH})
        EXPECT_FALSE(dlg->isItemEnabled(id)) << id;
}

TEST_F(PanelFixture, GroupsNeverTouchTheAlwaysUsableControls)
{
    // The operations run one after another on the same dialog without a reset, and after each one
    // the four always-usable controls must still be enabled.
    for (const GroupCase& group : kGroups) {
        (dlg.get()->*group.operation)();
        for (int id : {IDC_CONNECT, IDC_PORT, IDC_LANGUAGE, IDC_GUIDE})
            EXPECT_TRUE(dlg->isItemEnabled(id)) << group.name << " " << id;
    }
}

} // namespace

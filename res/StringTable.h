// Every operator-visible text of the program that exists in Chinese and English, in one table
// looked up by a named id; the panel chooses the column by its language at the moment a text is
// shown. Plain C++ (UTF-8 texts), so that any layer can use it.
#pragma once

#include <span>

namespace res {

enum class Str : int
{
    // Captions that the language switch sets (their order there is the panel's caption table).
    PowerLabel,
    LaserControlFrame,
    Connect,
    PulseWidthLabel,
    PrrLabel,
    DefaultsFrame,
    DefSimmerLabel,
    DefPulseLabel,
    RangeHeading,
    DefPrrLabel,
    ExtPrr,
    SystemFrame,
    SnLabel,
    AccessCodeLabel,
    PreSimmerLabel,
    PreMarkLabel,
    BoardTempHLabel,
    PowMarkLabel,
    PowSimHLabel,
    PumpTempHLabel,
    CutoffFrame,
    StatusFrame,
    LivePowerLabel,
    LiveBoardTempLabel,
    LivePumpTempLabel,
    AlarmPumpTemp,
    AlarmBoardTemp,
    AlarmPreLow,
    AlarmSeedTec,
    AlarmNoPulse,
    UpdateParams,
    SelectAll,
    GuiPower,
    GuiPulseWidth,
    GuiPrr,
    GuiEmission,
    SaveMode,
    LivePulseWidthLabel,
    LivePrrLabel,
    FirmwareFrame,
    ClearAlarms,
    LaserSwitch,
    ControlModeFrame,
    FeedbackFrame,
    OperateFrame,
    AlarmVoltage,

    // Prompts of the data exchange (%1, %2: the bounds).
    PromptNotUnsigned,
    PromptOutOfRange,

    // Standard items of the window's system menu.
    SysMenuMinimize,
    SysMenuClose,

    // Accessibility: names of controls without a caption, and the states of the lamps.
    A11yPort,
    A11yLinkLamp,
    A11yLanguageButton,
    A11yLaserOnLamp,
    A11yLaserOffLamp,
    A11ySimmerMax,
    A11ySlope,
    A11yIntercept,
    A11yLamp,
    A11yCount,
    A11yReading,
    A11yLampOn,
    A11yLampOff,
    A11yLampAlarm,

    // Operator commands: prompts, refusal and failure boxes, service-area boxes.
    CommandWaiting,
    SaveModePrompt,
    EmissionOnPrompt,
    EmissionOffPrompt,
    RefusedDuringEmission,
    ControlModeFailing,
    LaserSwitchFailing,
    SetPowerLabel,
    SetPrrLabel,
    SetPulseWidthLabel,
    SetDefSimmerLabel,
    SetDefPulseLabel,
    SetDefPrrLabel,
    SetSlopeLabel,
    SetInterceptLabel,
    SetFanLLabel,
    SetFanHLabel,
    SetSnLabel,
    ExtPrrOnPrompt,
    ExtPrrOffPrompt,
    Pin9OnPrompt,
    Pin9OffPrompt,
    Pin23OnPrompt,
    Pin23OffPrompt,
    GuideOnPrompt,
    GuideOffPrompt,
    GuideOnCaption,
    GuideOffCaption,
    ClearAlarmsPrompt,
    PrrFailing,
    PulseWidthFailing,
    ExtPrrFailing,
    DefPrrFailing,
    DefPulseFailing,
    DefSimmerFailing,
    SlopeFailing,
    InterceptFailing,
    FanLFailing,
    FanHFailing,
    Pin9Failing,
    Pin23Failing,
    TextNotSent,
    SysParamUpdatePrompt,
    SysParamWriteDone,
    SysParamWriteFailed,

    // The link: connect and disconnect, the read-out, replies shown as they are.
    Disconnect,
    GuiClosed,
    GuiInitialized,
    ConnectFailed, // one text in both languages
    ConnectionLost,
    RefusalBox,    // the "E" box; one text in both languages
    AlarmsCleared, // one text in both languages
    GuideOn,       // one text in both languages
    GuideOff,      // one text in both languages

    // The service record: system-menu entries, the status recording and the trend window.
    RecordStatusItem,
    StopRecordingItem,
    TrendItem,
    PublishItem,       // the entry when nothing is published
    PublishItemState,  // %1: the state below
    PublishWaiting,    // %1: the broker
    PublishConnecting, // %1: the broker
    PublishConnected,  // %1: the broker
    PublishRetrying,   // %1: the broker, %2: the reason (the library's own words)
    PublishStopped,    // %1: the broker
    PublishDropped,    // %1: how many messages were dropped
    PublishChooseTitle,
    PublishChooseLabel,
    PublishCannotStart, // %1: what was given, %2: why not
    RecordChooseTitle,
    RecordFileFilter,
    RecordCannotOpen,  // %1: the file, %2: the system's reason
    RecordOtherHeader, // %1: the file
    RecordWriteFailed, // %1: the file, %2: the system's reason
    RecordNotRegular,  // %1: the file
    ReasonNoSpace,     // the common reasons of the system, in both languages
    ReasonReadOnly,
    ReasonIsDirectory,
    ReasonNoPermission,
    ReasonNoFolder,
    TrendTitle,
    TrendCannotOpen, // %1: why (the trend window module did not load)
    TrendSpanLabel,
    TrendSpan1,
    TrendSpan10,
    TrendSpan60,
    TrendPower,
    TrendPulseWidth,
    TrendPrr,
    TrendBoardTemp,
    TrendPumpTemp,
    TrendTemperature,
    TrendAlarmRaisedMarks,
    TrendAlarmClearedMarks,
    TrendAlarmChanges,
    TrendTime,
    TrendAlarm,
    TrendChange,
    AlarmRaised,
    AlarmCleared,
    TrendTimeOfDay,  // %1: the date the time axis shows
    TrendMarkTip,    // %1: the alarm, %2: raised or cleared, %3: the time
    TrendUpperChart, // the charts' accessible names
    TrendLowerChart,
    TrendLatest, // %1: the latest values, one after the other
    TrendNoReadings,
    TrendListSeparator,

    // The fleet window: every laser that publishes to the broker, one row each.
    FleetItem,
    FleetTitle,
    FleetOnline,
    FleetSerial,
    FleetAge,
    FleetAgeSeconds, // %1: whole seconds
    FleetAgeMinutes, // %1: whole minutes
    FleetNoStatus,
    FleetA11yOnline,  // %1: the serial number
    FleetA11yOffline, // %1: the serial number
    FleetA11ySilent,  // %1: the serial number
    FleetA11yPower,   // %1: the serial number, %2: the reading
    FleetA11yPulseWidth,
    FleetA11yPrr,
    FleetA11yBoardTemp,
    FleetA11yPumpTemp,
    FleetA11yAlarm,      // %1: the serial number, %2: the alarm (raised)
    FleetA11yAlarmClear, // the same, the alarm clear
    FleetA11yAge,        // %1: the serial number, %2: the age
    FleetConnecting,     // %1: the broker
    FleetConnected,      // %1: the broker, %2: the number of lasers
    FleetRetrying,       // %1: the broker, %2: the reason
    FleetDropped,        // %1: the number of messages
    FleetTableName,

    // The mark of a listed port that this user may not open.
    PortNoAccessMark,

    // The buttons of the message boxes.
    BoxOk,
    BoxRetry,
    BoxCancel,

    Count // not a text: the number of rows
};

struct StringRow
{
    Str id;
    const char* zh; // UTF-8
    const char* en;
};

// The alarms' names in the order of the laser's replies and of the panel's lamps: the panel's
// captions, the trend window and the fleet window read them here.
inline constexpr Str kAlarmNames[] = {Str::AlarmPumpTemp, Str::AlarmBoardTemp, Str::AlarmPreLow,
                                      Str::AlarmSeedTec,  Str::AlarmNoPulse,   Str::AlarmVoltage};

[[nodiscard]] const char* text(Str id, bool english);
[[nodiscard]] std::span<const StringRow> stringRows();

// The string resources that exist in one form only; nullptr for an id without a string.
[[nodiscard]] const char* loadString(int resourceId);

} // namespace res

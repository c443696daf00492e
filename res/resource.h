// Named ids of the program's resources: dialog templates, icons, strings, the system-menu item
// and every control of the panel (template 102) and of the about box (template 100). Handlers
// address controls only through these names.
#pragma once

// Dialog templates, strings, icons.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_TRELMO_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128; // application icon
inline constexpr int IDI_BIG_GRAY = 134;  // link lamp: idle or waiting
inline constexpr int IDI_BIG_GREEN = 135; // link lamp: a reply frame arrived
inline constexpr int IDI_RED = 137;       // small lamp: alarm
inline constexpr int IDI_GRAY = 138;      // small lamp: off
inline constexpr int IDI_GREEN = 139;     // small lamp: on
inline constexpr int IDI_CHINESE = 140;   // language button while English texts are shown
inline constexpr int IDI_ENGLISH = 144;   // language button while Chinese texts are shown

// System-menu command of the about item (ids 16 to 31 all open the about box).
inline constexpr unsigned ID_ABOUT_ITEM = 0x0010;
// System-menu commands of the service record: start or stop the status recording, open the trend.
inline constexpr unsigned ID_RECORD_ITEM = 0x0100;
inline constexpr unsigned ID_TREND_ITEM = 0x0110;
// System-menu command that opens the fleet window.
inline constexpr unsigned ID_FLEET_ITEM = 0x0120;
// System-menu command that sets, changes or clears the broker the panel publishes to.
inline constexpr unsigned ID_PUBLISH_ITEM = 0x0130;

// Labels that the program never addresses.
inline constexpr int IDC_STATIC = -1;

// The hidden default button; command id 1 does nothing.
inline constexpr int IDOK = 1;

// Frames.
inline constexpr int IDC_FRAME_LASER_CONTROL = 1102;
inline constexpr int IDC_FRAME_OPERATE_PROMPT = 1181;
inline constexpr int IDC_FRAME_FEEDBACK_PROMPT = 1180;
inline constexpr int IDC_FRAME_DEFAULTS = 1106;
inline constexpr int IDC_FRAME_SYSTEM = 1112;
inline constexpr int IDC_FRAME_CUTOFF = 1124;
inline constexpr int IDC_FRAME_CONTROL_MODE = 1179;
inline constexpr int IDC_FRAME_FORMULA = 1217;
inline constexpr int IDC_FRAME_STATUS = 1126;
inline constexpr int IDC_FRAME_FIRMWARE = 1178;

// Laser control.
inline constexpr int IDC_LINK_LAMP = 1039;
inline constexpr int IDC_PORT = 1004;
inline constexpr int IDC_CONNECT = 1005;
inline constexpr int IDC_LANGUAGE = 1010;
inline constexpr int IDC_POWER_LABEL = 1101;
inline constexpr int IDC_POWER = 1015;
inline constexpr int IDC_PRR_LABEL = 1105;
inline constexpr int IDC_PRR = 1016;
inline constexpr int IDC_PULSE_WIDTH_LABEL = 1104;
inline constexpr int IDC_PULSE_WIDTH = 1017;
inline constexpr int IDC_LASER_SWITCH = 1141;
inline constexpr int IDC_GUIDE = 1142;
inline constexpr int IDC_LASER_ON_LAMP = 1040;
inline constexpr int IDC_LASER_OFF_LAMP = 1060;
inline constexpr int IDC_OPERATE_PROMPT = 1172;
inline constexpr int IDC_FEEDBACK_PROMPT = 1173;

// Defaults, PRR source, PIN9, PIN23.
inline constexpr int IDC_RANGE_HEADING = 1107;
inline constexpr int IDC_DEF_SIMMER_LABEL = 1108;
inline constexpr int IDC_DEF_SIMMER = 1056;
inline constexpr int IDC_SIMMER_RANGE_PREFIX = 1138; // "0-" before the simmer maximum
inline constexpr int IDC_SIMMER_MAX = 1158;
inline constexpr int IDC_DEF_PULSE_LABEL = 1109;
inline constexpr int IDC_DEF_PULSE = 1054;
inline constexpr int IDC_DEF_PRR_LABEL = 1110;
inline constexpr int IDC_DEF_PRR = 1058;
inline constexpr int IDC_PIN9 = 1025;
inline constexpr int IDC_PIN23 = 1023;
inline constexpr int IDC_EXT_PRR = 1019;

// System parameters: serial number, access code, service values.
inline constexpr int IDC_SN_LABEL = 1113;
inline constexpr int IDC_SN = 1051;
inline constexpr int IDC_ACCESS_CODE_LABEL = 1114;
inline constexpr int IDC_ACCESS_CODE = 1088;
inline constexpr int IDC_UPDATE_PARAMS = 1055;
inline constexpr int IDC_SERVICE_RANGE_HEADING_1 = 1122;
inline constexpr int IDC_SERVICE_RANGE_HEADING_2 = 1123;
inline constexpr int IDC_PRE_SIMMER_LABEL = 1115;
inline constexpr int IDC_PRE_SIMMER = 1052;
inline constexpr int IDC_PRE_SIMMER_RANGE = 1184;
inline constexpr int IDC_PRE_MARK_LABEL = 1117;
inline constexpr int IDC_PRE_MARK = 1053;
inline constexpr int IDC_PRE_MARK_RANGE = 1185;
inline constexpr int IDC_BOARD_TEMP_H_LABEL = 1121;
inline constexpr int IDC_BOARD_TEMP_H = 1089;
inline constexpr int IDC_BOARD_TEMP_H_RANGE = 1186;
inline constexpr int IDC_LASER_BIAS_LABEL = 1183;
inline constexpr int IDC_LASER_BIAS = 1182;
inline constexpr int IDC_LASER_BIAS_RANGE = 1187;
inline constexpr int IDC_FAN_L_LABEL = 1135;
inline constexpr int IDC_FAN_L = 1095;
inline constexpr int IDC_FAN_L_RANGE = 1219;
inline constexpr int IDC_POW_MARK_LABEL = 1116;
inline constexpr int IDC_POW_MARK = 1057;
inline constexpr int IDC_POW_MARK_RANGE = 1188;
inline constexpr int IDC_POW_SIM_H_LABEL = 1118;
inline constexpr int IDC_POW_SIM_H = 1162;
inline constexpr int IDC_POW_SIM_H_RANGE = 1189;
inline constexpr int IDC_PUMP_TEMP_H_LABEL = 1120;
inline constexpr int IDC_PUMP_TEMP_H = 1090;
inline constexpr int IDC_PUMP_TEMP_H_RANGE = 1190;
inline constexpr int IDC_FAN_H_LABEL = 1125;
inline constexpr int IDC_FAN_H = 1094;
inline constexpr int IDC_FAN_H_RANGE = 1218;
inline constexpr int IDC_CLEAR_ALARMS = 1174;

// Cut-off table: edits by entry index (the order of the system-parameter block) and the labels
// naming the pulse width of each entry.
inline constexpr int IDC_CUTOFF_0 = 1071;
inline constexpr int IDC_CUTOFF_1 = 1072;
inline constexpr int IDC_CUTOFF_2 = 1073;
inline constexpr int IDC_CUTOFF_3 = 1074;
inline constexpr int IDC_CUTOFF_4 = 1075;
inline constexpr int IDC_CUTOFF_5 = 1076;
inline constexpr int IDC_CUTOFF_6 = 1077;
inline constexpr int IDC_CUTOFF_7 = 1078;
inline constexpr int IDC_CUTOFF_8 = 1079;
inline constexpr int IDC_CUTOFF_9 = 1080;
inline constexpr int IDC_CUTOFF_10 = 1081;
inline constexpr int IDC_CUTOFF_11 = 1082;
inline constexpr int IDC_CUTOFF_12 = 1083;
inline constexpr int IDC_CUTOFF_13 = 1084;
inline constexpr int IDC_CUTOFF_14 = 1085;
inline constexpr int IDC_CUTOFF_15 = 1086;
inline constexpr int IDC_CUTOFF_16 = 1087;
inline constexpr int IDC_CUTOFF_17 = 1091;
inline constexpr int IDC_CUTOFF_18 = 1092;
inline constexpr int IDC_CUTOFF_19 = 1093;
inline constexpr int IDC_CUTOFF_LABEL_1NS = 1191;
inline constexpr int IDC_CUTOFF_LABEL_2NS = 1192;
inline constexpr int IDC_CUTOFF_LABEL_4NS = 1193;
inline constexpr int IDC_CUTOFF_LABEL_6NS = 1194;
inline constexpr int IDC_CUTOFF_LABEL_9NS = 1195;
inline constexpr int IDC_CUTOFF_LABEL_13NS = 1196;
inline constexpr int IDC_CUTOFF_LABEL_20NS = 1197;
inline constexpr int IDC_CUTOFF_LABEL_30NS = 1198;
inline constexpr int IDC_CUTOFF_LABEL_45NS = 1199;
inline constexpr int IDC_CUTOFF_LABEL_55NS = 1200;
inline constexpr int IDC_CUTOFF_LABEL_60NS = 1201;
inline constexpr int IDC_CUTOFF_LABEL_80NS = 1202;
inline constexpr int IDC_CUTOFF_LABEL_100NS = 1203;
inline constexpr int IDC_CUTOFF_LABEL_150NS = 1204;
inline constexpr int IDC_CUTOFF_LABEL_200NS = 1205;
inline constexpr int IDC_CUTOFF_LABEL_250NS = 1206;
inline constexpr int IDC_CUTOFF_LABEL_350 = 1207;
inline constexpr int IDC_CUTOFF_LABEL_500 = 1208;
inline constexpr int IDC_CUTOFF_LABEL_C = 1210;
inline constexpr int IDC_CUTOFF_LABEL_D = 1211;

// Control mode.
inline constexpr int IDC_SELECT_ALL = 1170;
inline constexpr int IDC_GUI_POWER = 1008;
inline constexpr int IDC_GUI_PULSE_WIDTH = 1032;
inline constexpr int IDC_GUI_PRR = 1002;
inline constexpr int IDC_GUI_EMISSION = 1006;
inline constexpr int IDC_SAVE_MODE = 1001; // hidden "保存到激光器"

// Power-monitor formula y = slope x + intercept.
inline constexpr int IDC_FORMULA_Y = 1213;
inline constexpr int IDC_FORMULA_EQUALS = 1214;
inline constexpr int IDC_SLOPE = 1209;
inline constexpr int IDC_FORMULA_X = 1215;
inline constexpr int IDC_FORMULA_PLUS = 1216;
inline constexpr int IDC_INTERCEPT = 1212;

// Laser status: alarm lamps 0 to 5, their labels and counters.
inline constexpr int IDC_ALARM_LAMP_0 = 1020;
inline constexpr int IDC_ALARM_LAMP_1 = 1021;
inline constexpr int IDC_ALARM_LAMP_2 = 1022;
inline constexpr int IDC_ALARM_LAMP_3 = 1024;
inline constexpr int IDC_ALARM_LAMP_4 = 1026;
inline constexpr int IDC_ALARM_LAMP_5 = 1028;
inline constexpr int IDC_ALARM_LABEL_0 = 1130;
inline constexpr int IDC_ALARM_LABEL_1 = 1131;
inline constexpr int IDC_ALARM_LABEL_2 = 1132;
inline constexpr int IDC_ALARM_LABEL_3 = 1133;
inline constexpr int IDC_ALARM_LABEL_4 = 1134;
inline constexpr int IDC_ALARM_LABEL_5 = 1220;
inline constexpr int IDC_ALARM_COUNT_0 = 1150;
inline constexpr int IDC_ALARM_COUNT_1 = 1151;
inline constexpr int IDC_ALARM_COUNT_2 = 1152;
inline constexpr int IDC_ALARM_COUNT_3 = 1153;
inline constexpr int IDC_ALARM_COUNT_4 = 1154;
inline constexpr int IDC_ALARM_COUNT_5 = 1155;

// DB25 interface lamps.
inline constexpr int IDC_DB25_D7 = 1042;
inline constexpr int IDC_DB25_D6 = 1043;
inline constexpr int IDC_DB25_D5 = 1044;
inline constexpr int IDC_DB25_D4 = 1045;
inline constexpr int IDC_DB25_D3 = 1046;
inline constexpr int IDC_DB25_D2 = 1047;
inline constexpr int IDC_DB25_D1 = 1048;
inline constexpr int IDC_DB25_D0 = 1049;
inline constexpr int IDC_DB25_PA = 1050;
inline constexpr int IDC_DB25_MO = 1059;

// Firmware version and live values.
inline constexpr int IDC_FIRMWARE = 1157;
inline constexpr int IDC_LIVE_POWER_LABEL = 1127;
inline constexpr int IDC_LIVE_POWER = 1163;
inline constexpr int IDC_LIVE_BOARD_TEMP_LABEL = 1128;
inline constexpr int IDC_LIVE_BOARD_TEMP = 1166;
inline constexpr int IDC_LIVE_PUMP_TEMP_LABEL = 1129;
inline constexpr int IDC_LIVE_PUMP_TEMP = 1167;
inline constexpr int IDC_LIVE_PULSE_WIDTH_LABEL = 1176;
inline constexpr int IDC_LIVE_PULSE_WIDTH = 1164;
inline constexpr int IDC_LIVE_PRR_LABEL = 1177;
inline constexpr int IDC_LIVE_PRR = 1165;

// Identifiers of the main dialog, its controls and its strings.
#pragma once

constexpr int IDD_COLLECT_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDS_SOCKETS_INIT_FAILED = 103;

constexpr int IDC_BTN_START = 1000;
constexpr int IDC_BTN_STOP = 1001;
constexpr int IDC_CHK_BAIDU = 1002;
constexpr int IDC_CHK_GOOGLEHK = 1003;
constexpr int IDC_CHK_SAVETOFILE = 1004;
constexpr int IDC_EDIT_OUTPUTPATH = 1005;
constexpr int IDC_BTN_IMPORT = 1006;
constexpr int IDC_EDIT_THREADCOUNT = 1007;
constexpr int IDC_EDIT_ADDITIONWORD = 1008;
constexpr int IDC_STATIC_TOTAL = 1009;
constexpr int IDC_STATIC_SEARCHED = 1010;
constexpr int IDC_STATIC_REMAINING = 1011;
constexpr int IDC_RADIO_ONLYLIST = 1012;
constexpr int IDC_RADIO_NEXTLEVEL = 1013;
constexpr int IDC_STATIC_ELAPSED = 1014;
constexpr int IDC_STATIC_MAILCOUNT = 1015;
constexpr int IDC_LIST_RESULT = 1016;
constexpr int IDC_EDIT_MAXPAGE = 1017;
constexpr int IDC_BTN_SAVEPROGRESS = 1018;
constexpr int IDC_BTN_LOADPROGRESS = 1019;
constexpr int IDC_RADIO_TXT = 1020;
constexpr int IDC_RADIO_CSV = 1021;
constexpr int IDC_CHK_BING = 1022;
constexpr int IDC_CHK_SO360 = 1023;
constexpr int IDC_CHK_SOGOU = 1024;
// Controls of the Linux port's own.
constexpr int IDC_BTN_BROWSEOUTPUT = 1030;  // "..." beside the output path
constexpr int IDC_BTN_NETSETTINGS = 1031;   // opens the 网络设置 dialog
constexpr int IDC_CHK_UNIQUE = 1040;        // 每个地址只记一次
constexpr int IDC_RADIO_SITE = 1041;        // 采集搜索结果及其网站联系页

// A control without an identifier of its own (group boxes and labels).
constexpr int IDC_STATIC = -1;

// The elapsed-time timer of the dialog window.
constexpr int kElapsedTimerId = 1;

// The numbers of the Windows resources (res/tokivo.rc) and of their controls, shared by the
// resource script and the code that loads them. Plain defines, as the resource compiler reads them.
#pragma once

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_TOKIVO_DIALOG 102
#define IDD_RENAME_CONF 131
// The progress window of a long batch, with its Cancel button.
#define IDD_BATCH_PROGRESS 140
// The options dialog: the date rule, the companions and the clock offset.
#define IDD_OPTIONS 141
// The list of the files a batch did not rename, opened from its summary.
#define IDD_NOT_RENAMED 142

// String table: the About item of the main dialog's system menu.
#define IDS_ABOUTBOX 101
// The Options item of the system menu.
#define IDS_OPTIONS 103

// Icon 128 (the application icon), bitmap 129 (the main dialog's picture) and bitmap 130 (the same
// picture drawn at twice the size, for a screen of 192 dots an inch or more).
#define IDR_MAINFRAME 128
#define IDB_PICTURE 129
#define IDB_PICTURE_2X 130

// Controls of the main dialog.
#define IDC_ALPHABETIC_RADIO 1000
#define IDC_NUMERIC_RADIO 1001
#define IDC_LOG_CHECK 1002
// The listing of the confirmation dialog (a list view whose items are the lines).
#define IDC_LISTING 1005
// The stage text and the bar of the progress window.
#define IDC_PROGRESS_TEXT 1010
#define IDC_PROGRESS_BAR 1011
// The 詳細 button of a summary box, and the list it opens.
#define IDC_DETAILS_BUTTON 1030
#define IDC_NOT_RENAMED_EDIT 1031
// The controls of the options dialog.
#define IDC_DATE_LATEST_RADIO 1020
#define IDC_DATE_TAKEN_RADIO 1021
#define IDC_COMPANIONS_CHECK 1022
#define IDC_OFFSET_EDIT 1023

// The system-menu command that opens the About box (commands 0x10 to 0x1F, masked with 0xFFF0).
#define IDM_ABOUTBOX 0x0010
// The system-menu command after it that takes back the last batch (0x20 to 0x2F).
#define IDM_UNDO 0x0020
// The system-menu command that opens the options dialog (0x30 to 0x3F).
#define IDM_OPTIONS 0x0030

// A control without an id of its own.
#define IDC_NONE -1

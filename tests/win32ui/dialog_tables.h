// The dialogs as the program is to show them: caption, font, style, place and size of each
// dialog, and of every control its kind, id, text (or picture), place, size and style, in template
// order. The resource test holds the compiled templates against these rows, the window tests the
// dialogs on the screen.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <vector>

namespace tokivo::test_support {

// Expected values for four dialogs, kept as plain data that tests read. Each function builds its
// row once and hands out a reference to that same object, so callers share one table and cannot
// change it. A dialog row owns its list of controls, while its strings are literals that live as
// long as the program. The constant here stands in the id field of labels, pictures and group
// boxes; several controls of one dialog share it, so it cannot tell them apart.
inline constexpr int kNoId = -1;

// Rows are filled by position, so a field added or moved here shifts the values in every table
// below; swapped neighbours of the same type, such as x and y, still compile.
struct ControlRow {
  const char* name;            // for the failure message
  const wchar_t* windowClass;  // "Button", "Static", "Edit"
  int id;
  const char* text;         // UTF-8; nullptr when the control shows a picture
  // 0 in the rows that have a text.
  int picture;              // the bitmap or icon it shows, when text is nullptr
  int x, y, width, height;  // dialog units
  DWORD style;              // WS_CHILD and WS_VISIBLE included
  DWORD exStyle;
};

// Filled by position too, with the controls last.
struct DialogRow {
  const char* name;
  int id;
  // UTF-8, like the control texts; the window tests convert it to UTF-16 to find the confirmation
  // by its title.
  const char* caption;
  // Dialog units are derived from the dialog's font, so face and size also decide how many pixels
  // each place and size comes to.
  const wchar_t* face;
  int points;
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;
  // The order carries meaning: Tab moves through the controls in it, and a WS_GROUP control starts
  // a group that runs up to the next one.
  std::vector<ControlRow> controls;
};

// The resource compiler gives controls these two bits by itself, so a row has to spell them out to
// equal the compiled style.
inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The two radio buttons follow each other with no WS_GROUP between them, so choosing one clears
// the other. The log box is BS_3STATE, not the automatic kind: a click alone does not change its
// mark, the dialog's code has to.
inline const DialogRow& MainDialogRow() {
  static const DialogRow row{
      "main dialog",
      102,
      "Tokivo",
      L"MS UI Gothic",
      9,
      0x90CA00C0,
      0x00040010,
      0,
      0,
      255,
      206,
      {
          {"picture", L"Static", kNoId, nullptr, 129, 131, 142, 118, 57,
           kChild | SS_BITMAP | WS_BORDER, WS_EX_CLIENTEDGE},
          {"edition", L"Static", kNoId, "Tokivo 2018年 2月 4日版", 0, 12, 13, 232, 8,
           kChild | WS_GROUP | SS_RIGHT, 0},
          {"description", L"Static", kNoId,
           "このダイアログにドロップされた拡張子 .jpg ファイル内にある、\n"
           "「日付と思われる情報」\u3000を抽出して、そのファイルの名前を、問答無用でリネームします"
           "。\n\n元に戻せませんので、充分注意して、使ってくださいね。",
           0, 12, 30, 172, 42, kChild | WS_GROUP | SS_LEFT, 0},
          {"naming pattern", L"Static", kNoId, "リネーム仕様：年月日_時分秒(_枝番).jpg", 0, 34, 79,
           121, 8, kChild | WS_GROUP | SS_RIGHT, 0},
          {"naming example", L"Static", kNoId, "例：20090118_102223.jpg", 0, 84, 92, 71, 8,
           kChild | WS_GROUP | SS_RIGHT, 0},
          {"same-time example", L"Static", kNoId, "20090118_112233_a.jpg\n20090118_112233_b.jpg", 0,
           78, 101, 82, 20, kChild | WS_GROUP | SS_RIGHT, 0},
          {"group box", L"Button", kNoId, "同時刻撮影画像どーする？", 0, 14, 143, 111, 40,
           kChild | BS_GROUPBOX, 0},
          {"alphabetic", L"Button", 1000, "枝番アルファベット", 0, 23, 155, 63, 10,
           kChild | BS_AUTORADIOBUTTON, 0},
          {"numeric", L"Button", 1001, "枝番数字（3桁連番）", 0, 23, 168, 74, 10,
           kChild | BS_AUTORADIOBUTTON, 0},
          {"log", L"Button", 1002, "LOGを残す（自分で消してね）", 0, 23, 185, 96, 10,
           kChild | WS_TABSTOP | BS_3STATE, 0},
      }};
  return row;
}

// Run, decline, listing is the Tab order that the keyboard test walks. LVS_OWNERDATA means the
// list view keeps no line texts and asks its parent for them; LVS_SHOWSELALWAYS keeps a selected
// row marked while a button has the focus.
inline const DialogRow& ConfirmationRow() {
  static const DialogRow row{
      "confirmation",
      131,
      "ファイル名変更確認",
      L"MS Shell Dlg",
      8,
      0x80CC00C8,
      0,
      0,
      0,
      282,
      161,
      {
          {"run", L"Button", IDOK, "実行する！", 0, 162, 11, 50, 14,
           kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
          {"decline", L"Button", IDCANCEL, "やめとく", 0, 225, 11, 50, 14,
           kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
          {"listing", L"SysListView32", 1005, "", 0, 14, 28, 253, 120,
           kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDATA |
               LVS_SINGLESEL | LVS_SHOWSELALWAYS,
           0},
          {"heading", L"Static", kNoId, "以下の通り、変更される予定です。", 0, 15, 14, 112, 8,
           kChild | WS_GROUP | SS_LEFT, 0},
      }};
  return row;
}

// The version text is joined from adjacent literals, so TOKIVO_VERSION must be a macro giving a
// narrow string literal. SS_NOPREFIX shows an ampersand as it is.
inline const DialogRow& AboutRow() {
  static const DialogRow row{
      "About box",
      100,
      "バージョン情報 Tokivo",
      L"MS UI Gothic",
      9,
      0x80C800C0,
      0,
      0,
      0,
      235,
      55,
      {
          {"icon", L"Static", kNoId, nullptr, 128, 12, 17, 20, 20, kChild | SS_ICON, 0},
          {"version", L"Static", kNoId, "Tokivo Version " TOKIVO_VERSION, 0, 40, 16, 119, 8,
           kChild | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0},
          {"OK", L"Button", IDOK, "OK", 0, 178, 7, 50, 16,
           kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      }};
  return row;
}

// WS_GROUP on the first radio button opens their group and on the companions box ends it. The
// offset label and its edit field share a middle line: 70 + 8 / 2 and 68 + 12 / 2 both give 74.
inline const DialogRow& OptionsRow() {
  static const DialogRow row{
      "options",
      141,
      "オプション",
      L"MS UI Gothic",
      9,
      0x80C800C0,
      0,
      0,
      0,
      250,
      112,
      {
          {"date group", L"Button", kNoId, "名前にする日付", 0, 7, 7, 236, 38, kChild | BS_GROUPBOX,
           0},
          {"latest", L"Button", 1020, "ファイル中の一番新しい日付（標準）", 0, 14, 18, 224, 10,
           kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0},
          {"taken", L"Button", 1021, "撮影日時（Exif。なければ一番新しい日付）", 0, 14, 30, 224, 10,
           kChild | BS_AUTORADIOBUTTON, 0},
          {"companions", L"Button", 1022, "同じ名前の RAW・XMP・動画なども一緒にリネームする", 0,
           10, 52, 233, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
          {"offset label", L"Static", kNoId, "時差（±時:分、今回だけ）：", 0, 10, 70, 118, 8,
           kChild | WS_GROUP | SS_LEFT, 0},
          {"offset", L"Edit", 1023, "", 0, 130, 68, 50, 12,
           kChild | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0},
          {"OK", L"Button", IDOK, "OK", 0, 136, 91, 50, 14,
           kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
          {"cancel", L"Button", IDCANCEL, "キャンセル", 0, 193, 91, 50, 14,
           kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
      }};
  return row;
}

}  // namespace tokivo::test_support

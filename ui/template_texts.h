// The texts, numbers and control ids of the three dialog templates and of string 101, exactly as
// the user sees them (UTF-8; \n is a line break, \u3000 the full-width space).
#pragma once

namespace tokivo::ui {

// Main dialog, template 102.
inline constexpr const char* kMainCaption = "Tokivo";
inline constexpr const char* kEditionText = "Tokivo 2018年 2月 4日版";
inline constexpr const char* kDescriptionText =
    "このダイアログにドロップされた拡張子 .jpg ファイル内にある、\n"
    "「日付と思われる情報」\u3000を抽出して、そのファイルの名前を、問答無用でリネームします。\n"
    "\n"
    "元に戻せませんので、充分注意して、使ってくださいね。";
inline constexpr const char* kNamingPatternText = "リネーム仕様：年月日_時分秒(_枝番).jpg";
inline constexpr const char* kNamingExampleText = "例：20090118_102223.jpg";
inline constexpr const char* kSameTimeExampleText = "20090118_112233_a.jpg\n20090118_112233_b.jpg";
inline constexpr const char* kSameTimeGroupText = "同時刻撮影画像どーする？";
inline constexpr const char* kAlphabeticRadioText = "枝番アルファベット";
inline constexpr const char* kNumericRadioText = "枝番数字（3桁連番）";
inline constexpr const char* kLogCheckText = "LOGを残す（自分で消してね）";

inline constexpr int kIdAlphabeticRadio = 1000;
inline constexpr int kIdNumericRadio = 1001;
inline constexpr int kIdLogCheck = 1002;
inline constexpr int kIdListingEdit = 1005;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// String 101: the About item of the main dialog's menu; command 0x10 opens the About box.
inline constexpr const char* kAboutItemText = "バージョン情報 Tokivo(&A)...";
inline constexpr int kAboutCommand = 0x10;
// The undo item after it (its text is the engine's kUndoItemText); command 0x20 takes back the
// last batch.
inline constexpr int kUndoCommand = 0x20;

// The item of the main dialog's menu that opens the options dialog, command 0x30.
inline constexpr const char* kOptionsItemText = "オプション(&O)...";
inline constexpr int kOptionsCommand = 0x30;

// Options dialog, template 141.
inline constexpr const char* kOptionsCaption = "オプション";
inline constexpr const char* kDateGroupText = "名前にする日付";
inline constexpr const char* kDateLatestRadioText = "ファイル中の一番新しい日付（標準）";
inline constexpr const char* kDateTakenRadioText = "撮影日時（Exif。なければ一番新しい日付）";
inline constexpr const char* kCompanionsCheckText =
    "同じ名前の RAW・XMP・動画なども一緒にリネームする";
inline constexpr const char* kOffsetLabelText = "時差（±時:分、今回だけ）：";
inline constexpr const char* kOptionsOkText = "OK";
inline constexpr const char* kOptionsCancelText = "キャンセル";
inline constexpr int kIdDateLatestRadio = 1020;
inline constexpr int kIdDateTakenRadio = 1021;
inline constexpr int kIdCompanionsCheck = 1022;
inline constexpr int kIdOffsetEdit = 1023;

// Confirmation dialog, template 131.
inline constexpr const char* kConfirmCaption = "ファイル名変更確認";
inline constexpr const char* kConfirmRunText = "実行する！";
inline constexpr const char* kConfirmDeclineText = "やめとく";
inline constexpr const char* kConfirmHeadingText = "以下の通り、変更される予定です。";

// About box, template 100.
inline constexpr const char* kAboutCaption = "バージョン情報 Tokivo";
inline constexpr const char* kAboutVersionText = "Tokivo Version 0.0.2";
inline constexpr const char* kAboutOkText = "OK";

}  // namespace tokivo::ui

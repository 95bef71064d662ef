// The command line of tokivo-cli.
#include "cli/command_line.h"

#include "engine/clock_offset.h"
#include "engine/escape.h"
#include "platform/code_page.h"

namespace tokivo {

namespace {

// Turns the argument list into a CommandLine in one left-to-right pass, settles on a single action
// once everything has been seen, and builds the bilingual usage and help texts. Nothing is printed
// here: the caller looks at the action and writes the error or the text. Help and the wording of
// errors come back already in the host's code page, while the usage text is unconverted and still
// has to go through HostText. Both synopses serve the usage and the help alike, so a new option
// belongs in them, in the parser and in both language halves of the help.
constexpr const char* kSynopsis =
    "tokivo-cli [--yes] [--dry-run] [--suffix=alpha|numeric] [--log|--no-log]\n"
    "           [--date=latest|taken] [--companions|--no-companions] [--offset=±H:MM] PATH...";
// The eight spaces inside match the indent that UsageText and HelpText put before this synopsis,
// so its two lines start in the same column.
constexpr const char* kUndoSynopsis =
    "tokivo-cli [--yes] [--dry-run] [--log|--no-log] --undo [BATCH]\n"
    "        tokivo-cli --history";

// A batch number as typed: decimal digits only, not 0.
std::optional<uint64_t> BatchNumberFrom(const std::string& text) {
  // Nineteen digits at most stay below 2^64 (9999999999999999999 against 18446744073709551615), so
  // std::stoull cannot throw for range. The empty test is needed because find_first_not_of finds
  // nothing wrong with an empty string, on which std::stoull would throw. Allowing digits only
  // also keeps out signs and spaces, which std::stoull accepts: "-1" would wrap to a huge number.
  if (text.empty() || text.size() > 19 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const uint64_t value = std::stoull(text);
  // Tested on the value, not the text, so "000" is refused as well, while "007" is batch 7.
  if (value == 0) return std::nullopt;
  return value;
}

// What is wrong with an option that was not taken, before the argument itself.
const char* UsageErrorText(const std::string& arg) {
  // Compares the prefix only, so "--suffix", "--suffix=" and "--suffix=beta" all get the hint
  // about the allowed values instead of being called unknown.
  if (arg.rfind("--suffix", 0) == 0) {
    return "--suffix は alpha か numeric / --suffix takes alpha or numeric: ";
  }
  if (arg.rfind("--date", 0) == 0) {
    return "--date は latest か taken / --date takes latest or taken: ";
  }
  // An "--offset=" value that ParseClockOffset refuses ends up here too, since the parser's branch
  // for it needs a successful parse.
  if (arg.rfind("--offset", 0) == 0) {
    return "--offset は ±時:分（48:00 まで） / --offset takes ±H:MM up to 48:00: ";
  }
  return "不明なオプション / unknown option: ";
}

}  // namespace

// Options may stand before, between or after the PATHs, and a repeated one takes its last value:
// "--log --no-log" leaves logFlag at 0. Only the first error is kept, but reading goes on after
// it, so that a later --help or --version is still seen.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  bool help = false;
  bool version = false;
  bool undo = false;
  bool history = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The empty test has to come before front(), which is undefined on an empty string. An empty
    // argument and a lone "-" count as PATHs.
    if (optionsEnded || arg.empty() || arg.front() != '-' || arg == "-") {
      line.paths.push_back(arg);
    } else if (arg == "--undo") {
      undo = true;
      // The next argument is taken as the batch number unless it is empty or starts with "-". So
      // "--undo --yes" leaves --yes to be read as an option, while "--undo photo.jpg" is a wrong
      // batch number, not a PATH.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1].front() != '-') {
        line.undoBatch = BatchNumberFrom(args[i + 1]);
        if (!line.undoBatch && line.error.empty()) {
          line.error =
              HostText("--undo の後は記録の番号 / --undo takes a batch number: ") + args[i + 1];
        }
        // Steps over the number just read; otherwise the 12 of "--undo 12" would come round again
        // as a PATH, which --undo does not allow.
        ++i;
      }
    } else if (arg == "--history") {
      history = true;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--yes") {
      line.yes = true;
    } else if (arg == "--dry-run") {
      line.dryRun = true;
    } else if (arg == "--suffix=alpha") {
      // The optional tells "not given" from 0 (numeric): when it stays empty, the caller falls
      // back to the mode from the settings. logFlag, dateRule and companions work the same way.
      line.suffixMode = 1;
    } else if (arg == "--suffix=numeric") {
      line.suffixMode = 0;
    } else if (arg == "--log") {
      line.logFlag = 1;
    } else if (arg == "--no-log") {
      line.logFlag = 0;
    } else if (arg == "--date=latest") {
      line.dateRule = DateRule::kLatest;
    } else if (arg == "--date=taken") {
      line.dateRule = DateRule::kTaken;
    } else if (arg == "--companions") {
      line.companions = true;
    } else if (arg == "--no-companions") {
      line.companions = false;
    } else if (arg.rfind("--offset=", 0) == 0 && ParseClockOffset(arg.substr(9))) {
      // The 9 is the length of "--offset=". The condition above has already parsed the same text
      // with success, so there is a value to dereference.
      line.offsetMinutes = *ParseClockOffset(arg.substr(9));
    } else if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (line.error.empty()) {
      // The program's words in the host's code page, the argument escaped as a name is: a file
      // name reached by a glob must not steer the terminal.
      line.error = HostText(UsageErrorText(arg)) + EscapeName(arg);
    }
  }
  // The order of these tests is the precedence. Help and version come before the error, so
  // "--bogus --help" prints the help; the error comes before undo and history, so a bad batch
  // number is a usage error and never turns into an undo of the latest batch.
  if (help) {
    line.action = CommandLine::Action::kHelp;
  } else if (version) {
    line.action = CommandLine::Action::kVersion;
  } else if (!line.error.empty()) {
    line.action = CommandLine::Action::kUsageError;
  } else if (undo || history) {
    line.action = undo ? CommandLine::Action::kUndo : CommandLine::Action::kHistory;
    // --undo goes together with --yes and --dry-run because it asks and lists like a rename batch;
    // --history asks nothing, so "--history --yes" is refused.
    if ((undo && history) || !line.paths.empty() || (history && (line.yes || line.dryRun))) {
      line.action = CommandLine::Action::kUsageError;
      line.error = HostText(
          "--undo と --history は PATH と一緒に使えない / --undo and --history stand alone");
    }
  } else if (line.paths.empty()) {
    // Reached also when only options were given, as in "--dry-run", or when "--" is the last
    // argument and no PATH came before it.
    line.action = CommandLine::Action::kUsageError;
    line.error = HostText("PATH がありません / no PATH given");
  }
  return line;
}

// The leading std::string makes the first + a string concatenation; two char pointers cannot be
// added.
std::string UsageText() {
  return std::string("使い方: ") + kSynopsis + "\n        " + kUndoSynopsis +
         "\nUsage:  " + kSynopsis + "\n        " + kUndoSynopsis +
         "\n詳しくは / more: tokivo-cli --help\n";
}

// The result is fully converted and goes to the output as it is. The exit statuses described in it
// have to agree with the ExitStatus values in cli/main.cpp.
std::string HelpText(const std::string& workFolder) {
  // The program's words in the host's code page, the work folder escaped as a name is and as names
  // leave the program.
  const std::string folderJa =
      workFolder.empty() ? HostText("（分かりません）") : HostNameText(EscapeName(workFolder));
  // The English fallback is plain ASCII and needs no conversion, unlike the Japanese one.
  const std::string folderEn =
      workFolder.empty() ? "(cannot be told)" : HostNameText(EscapeName(workFolder));
  // The text is joined from separately converted pieces because the folder goes through
  // HostNameText and the words through HostText; one HostText around the whole would treat the
  // folder's name as the program's words. In the literals, "\\xNN" prints as \xNN and "\\\\" as
  // two backslashes.
  return HostText(
             std::string("使い方: ") + kSynopsis + "\n        " + kUndoSynopsis +
             "\n"
             "\n"
             "PATH に置かれた .jpg ファイル（フォルダなら中のファイルも）を、写真の中の日付で\n"
             "YYYYMMDD_HHMMSS.jpg の形にリネームします。同じ秒のファイルには枝番が付きます。\n"
             "リネームの前に一覧を見せて確認します。\n"
             "\n"
             "  --yes             質問にすべて「はい」と答える\n"
             "  --dry-run         リネームの一覧を出すだけで、何もリネームしない\n"
             "  --suffix=alpha    枝番アルファベット（_a, _b, ...）\n"
             "  --suffix=numeric  枝番数字（3桁連番: _001, _002, ...）\n"
             "  --log, --no-log   リネームログ（renamelog.txt）を付ける／付けない\n"
             "  --date=latest     "
             "ファイルの先頭にある日付のうち一番新しいもので名前を付ける（既定）\n"
             "  --date=taken      Exif の撮影日時で名前を付ける（ない写真は --date=latest "
             "の通り）\n"
             "  --companions, --no-companions\n"
             "                    同じ名前の RAW・XMP・AAE・THM・MOV・MP4 などを写真と一緒に\n"
             "                    リネームする／しない（既定はしない）\n"
             "  --offset=±H:MM    名前にする日時をずらす（-1:00 なら1時間前、この実行だけ）\n"
             "  --undo [BATCH]    記録 BATCH（なければ、まだ戻していない最後のリネーム）を\n"
             "                    元に戻す。確認は同じ（--yes と --dry-run も効く）\n"
             "  --history         元に戻せる記録（番号、日時、フォルダ、数）を出す\n"
             "  --help, --version この説明／版を出す\n"
             "\n"
             "元に戻す: 新しい名前から古い名前へ、後のものから順に、置き換えずにリネームします。\n"
             "リネームの後で書き換えられた、なくなった、別のファイルに替わった、古い名前がもう\n"
             "使われているファイルは触らず、理由を出します。元に戻したことも記録され、それも\n"
             "元に戻せます。そのため、ログの有無にかかわらず、作業フォルダの renamejournal.txt に\n"
             "最後の 20 回のリネームのパスを記録します。\n"
             "\n"
             "オプションはこの実行にだけ効きます。初期設定ファイルとオプションファイル\n"
             "Tokivo.options は読むだけで書きません。\n"
             "\n"
             "初期設定ファイル Tokivo.pref とリネームログ renamelog.txt は作業フォルダ\n"
             "  ") +
         folderJa +
         HostText(
             std::string("\n") +
             "にあります。インストールしたものでは ${XDG_STATE_HOME:-$HOME/.local/state}/tokivo、\n"
             "それ以外ではプログラムの横の work です。\n"
             "\n"
             "標準入力が端末でなければ、--yes がない限り質問にはすべて「いいえ」と答えます。\n"
             "PATH はファイルシステムがたどる通りに解決します（リンクの後の .. はリンク先の親）。\n"
             "一覧とログでは、名前の制御文字を \\xNN や \\u{XXXX}、名前の中の \\ を \\\\ "
             "と書きます。\n"
             "リネームできなかったファイルは、理由と一緒に最後に標準エラーに出します。\n"
             "Ctrl-C で、今のファイルの後で止めます。止める間にもう一度押すと、すぐ終わります。\n"
             "終了コード: 0 成功（または --dry-run）、1 リネームできなかったファイル、\n"
             "受け付けられなかったか見つからないパス、書けなかったログ行がある、元に戻すものが\n"
             "ない、2 使い方の誤り、\n"
             "3 質問に「いいえ」と答えた（何もリネームしていない）、130 Ctrl-C で止めた。\n"
             "\n"
             "Usage:  " +
             kSynopsis + "\n        " + kUndoSynopsis +
             "\n"
             "\n"
             "Renames the .jpg files at each PATH (and, for a folder, inside it) after the date\n"
             "written in the photo, as YYYYMMDD_HHMMSS.jpg; files of the same second get a "
             "suffix.\n"
             "The planned renames are listed for confirmation first.\n"
             "\n"
             "  --yes             answer yes to every question\n"
             "  --dry-run         print the rename listing and stop; nothing is renamed\n"
             "  --suffix=alpha    alphabetic suffixes (_a, _b, ...)\n"
             "  --suffix=numeric  three-digit numeric suffixes (_001, _002, ...)\n"
             "  --log, --no-log   keep or skip the rename log (renamelog.txt)\n"
             "  --date=latest     name after the latest date in the file's head (the default)\n"
             "  --date=taken      name after the Exif date taken (--date=latest without one)\n"
             "  --companions, --no-companions\n"
             "                    rename same-named raw, .xmp, .aae, .thm, .mov, .mp4... files\n"
             "                    with their photo, or not (the default)\n"
             "  --offset=±H:MM    shift the date the name is made of (-1:00: an hour earlier),\n"
             "                    this run only\n"
             "  --undo [BATCH]    take back batch BATCH (none: the last one not yet taken\n"
             "                    back), asked as a batch is (--yes and --dry-run apply)\n"
             "  --history         list the batches kept: number, time, folders, counts\n"
             "  --help, --version print this help or the version\n"
             "\n"
             "Undo renames each file back from its new name to its old one, newest first, never\n"
             "replacing a file. A file edited since, gone, replaced by another, or whose old name\n"
             "is taken is left alone and listed with its reason. An undo is kept as a batch too,\n"
             "so it can be undone. For this, whether or not the log is kept, the paths of the "
             "last\n"
             "20 batches are kept in renamejournal.txt in the work folder.\n"
             "\n"
             "Options count for this run only; the settings file and the options file\n"
             "Tokivo.options are read, never written.\n"
             "\n"
             "The settings file Tokivo.pref and the rename log renamelog.txt are in the work "
             "folder\n"
             "  ") +
         folderEn +
         HostText(
             "\n"
             "An installed copy keeps them in ${XDG_STATE_HOME:-$HOME/.local/state}/tokivo, any "
             "other\n"
             "copy in work beside the program.\n"
             "\n"
             "When standard input is not a terminal, every question is answered no unless --yes.\n"
             "PATHs are resolved as the file system does (.. after a link is the target's "
             "parent).\n"
             "In the listing and the log a name's control characters are written as \\xNN or\n"
             "\\u{XXXX}, and a backslash in a name as \\\\.\n"
             "The files not renamed are listed with their reasons on stderr at the end.\n"
             "Ctrl-C stops after the file at hand; a second Ctrl-C while it stops ends at once.\n"
             "Exit status: 0 success (or --dry-run), 1 some file was not renamed, a path was "
             "refused\n"
             "or not found, a log line could not be written, or nothing to undo, 2 usage error,\n"
             "3 declined at a question (nothing renamed), 130 stopped by Ctrl-C.\n"
             "\n"
             "詳しくは / more: man tokivo-cli\n");
}

}  // namespace tokivo

// The command line of tokivo-cli.
#include "cli/command_line.h"

#include "platform/code_page.h"

namespace tokivo {

namespace {

constexpr const char* kSynopsis =
    "tokivo-cli [--yes] [--dry-run] [--suffix=alpha|numeric] [--log|--no-log] PATH...";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  bool help = false;
  bool version = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg.empty() || arg.front() != '-' || arg == "-") {
      line.paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--yes") {
      line.yes = true;
    } else if (arg == "--dry-run") {
      line.dryRun = true;
    } else if (arg == "--suffix=alpha") {
      line.suffixMode = 1;
    } else if (arg == "--suffix=numeric") {
      line.suffixMode = 0;
    } else if (arg == "--log") {
      line.logFlag = 1;
    } else if (arg == "--no-log") {
      line.logFlag = 0;
    } else if (arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (line.error.empty()) {
      // The program's words in the host's code page, the argument as it was typed.
      line.error = HostText(arg.rfind("--suffix", 0) == 0
                                ? "--suffix は alpha か numeric / --suffix takes alpha or numeric: "
                                : "不明なオプション / unknown option: ") +
                   arg;
    }
  }
  if (help) {
    line.action = CommandLine::Action::kHelp;
  } else if (version) {
    line.action = CommandLine::Action::kVersion;
  } else if (!line.error.empty()) {
    line.action = CommandLine::Action::kUsageError;
  } else if (line.paths.empty()) {
    line.action = CommandLine::Action::kUsageError;
    line.error = HostText("PATH がありません / no PATH given");
  }
  return line;
}

std::string UsageText() {
  return std::string("使い方: ") + kSynopsis + "\nUsage:  " + kSynopsis +
         "\n詳しくは / more: tokivo-cli --help\n";
}

std::string HelpText(const std::string& workFolder) {
  // The program's words in the host's code page, the work folder as the bytes it is.
  const std::string folderJa = workFolder.empty() ? HostText("（分かりません）") : workFolder;
  const std::string folderEn = workFolder.empty() ? "(cannot be told)" : workFolder;
  return HostText(
             std::string("使い方: ") + kSynopsis +
             "\n"
             "\n"
             "PATH に置かれた .jpg ファイル（フォルダなら中のファイルも）を、写真の中の日付で\n"
             "YYYYMMDD_HHMMSS.jpg の形にリネームします。同じ秒のファイルには枝番が付きます。\n"
             "リネームの前に一覧を見せて確認します。元に戻すことはできません。\n"
             "\n"
             "  --yes             質問にすべて「はい」と答える\n"
             "  --dry-run         リネームの一覧を出すだけで、何もリネームしない\n"
             "  --suffix=alpha    枝番アルファベット（_a, _b, ...）\n"
             "  --suffix=numeric  枝番数字（3桁連番: _001, _002, ...）\n"
             "  --log, --no-log   リネームログ（renamelog.txt）を付ける／付けない\n"
             "  --help, --version この説明／版を出す\n"
             "\n"
             "オプションはこの実行にだけ効きます。初期設定ファイルは読むだけで書きません。\n"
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
             "Ctrl-C で、今のファイルの後で止めます。\n"
             "終了コード: 0 成功（または --dry-run）、1 リネームできなかったファイル、\n"
             "受け付けられなかったか見つからないパス、書けなかったログ行がある、2 使い方の誤り、\n"
             "3 質問に「いいえ」と答えた（何もリネームしていない）、130 Ctrl-C で止めた。\n"
             "\n"
             "Usage:  " +
             kSynopsis +
             "\n"
             "\n"
             "Renames the .jpg files at each PATH (and, for a folder, inside it) after the date\n"
             "written in the photo, as YYYYMMDD_HHMMSS.jpg; files of the same second get a "
             "suffix.\n"
             "The planned renames are listed for confirmation first. Nothing can be undone.\n"
             "\n"
             "  --yes             answer yes to every question\n"
             "  --dry-run         print the rename listing and stop; nothing is renamed\n"
             "  --suffix=alpha    alphabetic suffixes (_a, _b, ...)\n"
             "  --suffix=numeric  three-digit numeric suffixes (_001, _002, ...)\n"
             "  --log, --no-log   keep or skip the rename log (renamelog.txt)\n"
             "  --help, --version print this help or the version\n"
             "\n"
             "Options count for this run only; the settings file is read, never written.\n"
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
             "Ctrl-C stops after the file at hand.\n"
             "Exit status: 0 success (or --dry-run), 1 some file was not renamed, a path was "
             "refused\n"
             "or not found, or a log line could not be written, 2 usage error, 3 declined at a\n"
             "question (nothing renamed), 130 stopped by Ctrl-C.\n"
             "\n"
             "詳しくは / more: man tokivo-cli\n");
}

}  // namespace tokivo

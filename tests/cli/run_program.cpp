// Runs a real program as a child process.
#include "tests/cli/run_program.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/temp_folder.h"

namespace tokivo::test_support {

namespace {

// Runs only in a forked child and never returns. The folder is changed before execv, so a relative
// program path is looked up from workingFolder. Statuses 126 (no such folder) and 127 (program not
// started) reach the test as the exit status.
[[noreturn]] void ExecInChild(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingFolder) {
  if (chdir(workingFolder.c_str()) != 0) {
    _exit(126);
  }
  // The pointers refer to the strings of program and args, which outlive the call. execv wants
  // char* without const, hence the casts, and a null pointer at the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers inherited
  // from the parent, which would otherwise run or be written a second time.
  _exit(127);
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal that interrupts the wait is no failure, so the wait is repeated; any other error
    // gives -1, as does a child ended by a signal.
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& workingFolder) {
  // Plain files take any amount of output, so the parent can wait first and read afterwards
  // without the child blocking on a full pipe. The folder lives until the return, after both files
  // are read.
  TempFolder io;
  const std::string inPath = io.Join("in");
  const std::string outPath = io.Join("out");
  const std::string errPath = io.Join("err");
  WriteFile(inPath, input);

  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Any failure ends the child with 125 before the program starts, so it never runs on the
    // test's own streams.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(125);
    }
    ExecInChild(program, args, workingFolder);
  }
  ProgramResult result;
  if (pid < 0) {
    return result;
  }
  result.exitStatus = WaitForExit(pid);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

ProgramResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input, const std::string& workingFolder) {
  int master = -1;
  // The child gets the terminal as its standard input, output and error; the parent keeps only the
  // master side, so both output streams arrive mixed in result.out.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ExecInChild(program, args, workingFolder);
  }
  ProgramResult result;
  if (pid < 0) {
    return result;
  }
  // Typed ahead: the terminal keeps the lines until the program reads them. A final end-of-file
  // (Ctrl-D) answers any question left over, so that a missing answer never hangs the test.
  const std::string typed = input + "\x04";
  // write may take only part of the text, so the loop goes on from the first byte not yet
  // accepted.
  std::size_t written = 0;
  while (written < typed.size()) {
    const ssize_t n = write(master, typed.data() + written, typed.size() - written);
    if (n <= 0) {
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  char buffer[4096];
  for (;;) {
    // On Linux this read fails with EIO once the program's side is closed, so an error other than
    // EINTR ends the loop just as 0 does.
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      result.out.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // end of output: the program closed its side of the terminal
    }
  }
  close(master);
  // Waiting comes after the output is drained: a child blocked on a full terminal would never
  // exit.
  result.exitStatus = WaitForExit(pid);
  return result;
}

}  // namespace tokivo::test_support

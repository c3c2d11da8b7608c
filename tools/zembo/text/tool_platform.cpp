// The tool's platform pieces: Windows and POSIX side by side.
#include "text/tool_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "text/messages.h"

namespace fs = std::filesystem;

namespace {
// The locale variables in the order POSIX gives them weight; true with
// french set when one of them is set.
bool localeVariableIsFrench(bool& french) {
  // The first variable with a value settles it, whatever the language: LC_ALL=C wins over
  // LANG=fr_FR.UTF-8. An empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The comma sets french first, then returns true to say that a variable was found.
    if (value && *value) return french = isFrenchLocaleName(value), true;
  }
  return false;
}
}  // namespace

#ifdef _WIN32

namespace {
// Called with length -1, the conversion counts the closing null: "é" needs 3 bytes, and the last
// is cut off after the second call. A size of 1 is an empty string and 0 a failure; both give an
// empty result.
std::string narrow(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size) - 1);
  return out;
}
}  // namespace

std::vector<std::string> commandLineUtf8(int argc, char** argv) {
  int count = 0;
  // Windows keeps the command line in UTF-16, so it is split again from there; argc and argv serve
  // only when that fails.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(narrow(wide[i]));
  // CommandLineToArgvW puts the array and its strings in one block, so a single LocalFree releases
  // them, after the last narrow call.
  LocalFree(wide);
  return args;
}

void prepareConsole() { SetConsoleOutputCP(CP_UTF8); }

bool userLanguageIsFrench() {
  bool french = false;
  if (localeVariableIsFrench(french)) return french;
  // The primary language leaves the region out, so French of France and of Canada both match.
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_FRENCH;
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

void setStandardOutputBinary() { _setmode(_fileno(stdout), _O_BINARY); }

fs::path ownExecutablePath() {
  std::wstring buffer(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A result equal to the buffer size means the path was cut short; 0 means the call failed.
  if (n == 0 || n >= buffer.size()) return fs::path();
  buffer.resize(n);
  return fs::path(buffer);
}

bool replaceFile(const fs::path& from, const fs::path& to, std::string& error) {
  // Write-through makes the call return only once the move is on the disk. Without the copy flag,
  // a move to another volume fails, so both paths must be on the same one.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  error = message(MessageId::RenameFailedWindows, {{"path", to.u8string()}, {"code", GetLastError()}});
  return false;
}

fs::path userCacheFolder(std::string& error) {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local && *local) return fs::path(local);
  error = message(MessageId::NoLocalAppData);
  return fs::path();
}

int openQuizAndWait(const fs::path& exe, const fs::path& workDir, std::string& error) {
  // The quotes keep a path with blanks as one argument. CreateProcessW may write into this buffer,
  // so it has to be a modifiable string of our own.
  std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(), &startup,
                      &process)) {
    error = message(MessageId::StartFailedWindows, {{"path", exe.u8string()}, {"code", GetLastError()}});
    return -1;
  }
  // Blocks until the quiz is closed; the exit code is final only after that.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  // Both handles belong to the caller of CreateProcessW. The process handle is closed last because
  // the exit code is read through it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

#else

std::vector<std::string> commandLineUtf8(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void prepareConsole() {}

bool userLanguageIsFrench() {
  bool french = false;
  // With no variable set the answer is false; there is no UI language to fall back on here.
  return localeVariableIsFrench(french) && french;
}

bool stderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

void setStandardOutputBinary() {}

fs::path ownExecutablePath() {
  std::error_code ec;
  // Linux keeps a link to the running program here. The error code form does not throw on a failed
  // read, which becomes an empty path.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

bool replaceFile(const fs::path& from, const fs::path& to, std::string& error) {
  // rename replaces an existing file in one step but cannot cross file systems, so the new file
  // must be written on the same one as its target.
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = message(MessageId::RenameFailed, {{"path", to.string()}, {"reason", std::strerror(errno)}});
  return false;
}

fs::path userCacheFolder(std::string& error) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg);
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".cache";
  error = message(MessageId::NoHome);
  return fs::path();
}

int openQuizAndWait(const fs::path& exe, const fs::path& workDir, std::string& error) {
  // Made before the fork, so the child has its own copy to point at until execvp replaces the
  // process.
  const std::string exeArg = exe.string();
  const pid_t child = fork();
  if (child < 0) {
    error = message(MessageId::WineNotStarted, {{"reason", std::strerror(errno)}});
    return -1;
  }
  if (child == 0) {
    // The child changes folder before wine starts, so a relative exe would be looked up from
    // workDir. It leaves by _exit so that output buffered in the parent before the fork is not
    // written twice.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    char* const args[] = {const_cast<char*>("wine"), const_cast<char*>(exeArg.c_str()), nullptr};
    execvp("wine", args);
    // Reached only when execvp fails. The child has its own memory and cannot set the parent's
    // error, so it prints the reason itself.
    std::fprintf(stderr, "%s\n", message(MessageId::WineMissing, {{"reason", std::strerror(errno)}}).c_str());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // A signal may interrupt the wait while the child still runs; only other errors end it.
    if (errno != EINTR) {
      error = message(MessageId::WineLost, {{"reason", std::strerror(errno)}});
      return -1;
    }
  }
  // The status holds an exit code only if the child ended by itself; one killed by a signal gives
  // -1.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  error = message(MessageId::WineSignal);
  return -1;
}

#endif

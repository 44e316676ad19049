// The terminal's keyboard during pauses, and the terminal's state given back on every way
// out. A signal handler can reach nothing but globals, so what it needs to put the terminal
// back lives here, file-local: the one state of penscope outside a run.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>

#include "platform/terminal.h"

namespace penscope {
namespace {

volatile std::sig_atomic_t g_keyboard = -1;  // the controlling terminal while keys are read
volatile std::sig_atomic_t g_raw = 0;        // its modes are ours now
volatile std::sig_atomic_t g_picture = 0;    // a picture is being written
termios g_saved;                             // its modes before
termios g_keys;                              // non-canonical, no echo

bool in_foreground(int descriptor) { return tcgetpgrp(descriptor) == getpgrp(); }

void give_back(int when) {
  if (g_keyboard >= 0 && g_raw) tcsetattr(g_keyboard, when, &g_saved);
  g_raw = 0;
}

void take(int descriptor) {
  if (!g_raw && in_foreground(descriptor) && tcsetattr(descriptor, TCSANOW, &g_keys) == 0) g_raw = 1;
}

// Ends the escape sequence an interrupted picture was in (a string terminator ends a
// sixel or image sequence; the attributes go back to normal) and starts a fresh line.
void close_picture() {
  static const char kClose[] = "\x1b\\\x1b[0m\r\n";
  if (g_picture) {
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, kClose, sizeof kClose - 1);
  }
}

void on_ending_signal(int signal) {
  const int saved_errno = errno;
  close_picture();
  give_back(TCSANOW);
  // Registered to reset and not to block itself: raising it again ends the program the
  // way the signal would have.
  std::raise(signal);
  errno = saved_errno;
}

void on_stop_signal(int) {
  const int saved_errno = errno;
  const bool raw = g_raw;
  give_back(TCSANOW);
  // Stop as the signal would have, then take the terminal again when continued in front.
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  struct sigaction again{};
  again.sa_handler = on_stop_signal;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  if (raw && g_keyboard >= 0) take(g_keyboard);
  errno = saved_errno;
}

void guard_terminal() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  struct sigaction ending{};
  ending.sa_handler = on_ending_signal;
  ending.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&ending.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction before{};
    // A signal the caller ignores (nohup) stays ignored.
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(s, &ending, nullptr);
  }
  struct sigaction stop{};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  struct sigaction before{};
  if (sigaction(SIGTSTP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(SIGTSTP, &stop, nullptr);
}

}  // namespace

std::unique_ptr<TerminalKeys> TerminalKeys::open() {
  const int descriptor = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  if (!in_foreground(descriptor) || tcgetattr(descriptor, &g_saved) != 0) {
    close(descriptor);
    return nullptr;
  }
  g_keys = g_saved;
  g_keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  g_keys.c_cc[VMIN] = 0;
  g_keys.c_cc[VTIME] = 0;
  guard_terminal();
  g_keyboard = descriptor;
  take(descriptor);
  return std::unique_ptr<TerminalKeys>(new TerminalKeys(descriptor));
}

TerminalKeys::~TerminalKeys() {
  // Keys pressed for penscope are not left for the shell.
  give_back(TCSAFLUSH);
  g_keyboard = -1;
  close(descriptor_);
}

bool TerminalKeys::wait(int milliseconds) {
  // In the background the terminal is not ours to read: the pause just takes its time.
  if (!in_foreground(descriptor_)) {
    poll(nullptr, 0, milliseconds);
    return false;
  }
  take(descriptor_);
  pollfd watch{descriptor_, POLLIN, 0};
  if (poll(&watch, 1, milliseconds) <= 0) return false;
  char keys[64];
  if ((watch.revents & POLLIN) && read(descriptor_, keys, sizeof keys) > 0) return true;
  poll(nullptr, 0, milliseconds);  // a terminal gone away answers at once: no spinning on it
  return false;
}

PictureWriting::PictureWriting() {
  guard_terminal();
  g_picture = 1;
}

PictureWriting::~PictureWriting() { g_picture = 0; }

}  // namespace penscope

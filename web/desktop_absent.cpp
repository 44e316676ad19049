// The desktop window and the terminal in the web build: the page draws on its own canvas,
// so --window and --term are refused as on a machine without a display or libchafa.
#include "platform/terminal.h"
#include "platform/window.h"

namespace penscope {

struct ScreenWindow::Sdl {};

std::unique_ptr<ScreenWindow> ScreenWindow::open(WindowFailure& failure, std::string& error) {
  failure = WindowFailure::no_display;
  error = "the web build draws on the page";
  return nullptr;
}
ScreenWindow::~ScreenWindow() = default;
void ScreenWindow::show(const Surface&, const uint8_t (*)[3], bool) {}
void ScreenWindow::show_at_window_size(const Surface&, const uint8_t (*)[3]) {}
Extent ScreenWindow::output_size() const { return {}; }
void ScreenWindow::set_title(const std::string&) {}
WindowEvent ScreenWindow::poll() { return WindowEvent::quit; }
WindowEvent ScreenWindow::wait(int) { return WindowEvent::quit; }
uint32_t ScreenWindow::ticks() const { return 0; }

struct TerminalScreen::Chafa {};

std::unique_ptr<TerminalScreen> TerminalScreen::open(TerminalMode, std::string& error) {
  error = "the web build draws on the page";
  return nullptr;
}
TerminalScreen::~TerminalScreen() = default;
std::string TerminalScreen::picture(const Surface&, const uint8_t (*)[3], const TerminalLayout&) { return {}; }

}  // namespace penscope

// The SDL window. Each show() converts the surface's colour values through the palette
// into one streaming texture and lets the renderer scale it with sharp pixels; a picture
// larger than the window is shrunk first, keeping every line.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/shared_library.h"
#include "platform/window.h"

namespace penscope {
namespace {

// Two notches of the wheel zoom as far as one key.
constexpr double kWheelZoomStep = 1.4142135623730951;

// Every SDL function the window calls: the table below holds one pointer to each.
#define PENSCOPE_SDL_FUNCTIONS(F)                                                             \
  F(SDL_InitSubSystem) F(SDL_QuitSubSystem) F(SDL_SetHint) F(SDL_GetError)                    \
  F(SDL_GetCurrentVideoDriver) F(SDL_GetTicks) F(SDL_PollEvent) F(SDL_WaitEventTimeout)       \
  F(SDL_CreateWindow) F(SDL_DestroyWindow) F(SDL_SetWindowTitle) F(SDL_SetWindowSize)         \
  F(SDL_SetWindowPosition) F(SDL_ShowWindow) F(SDL_GetWindowDisplayIndex)                     \
  F(SDL_GetDisplayUsableBounds) F(SDL_CreateRenderer) F(SDL_DestroyRenderer)                  \
  F(SDL_GetRendererOutputSize) F(SDL_SetRenderDrawColor) F(SDL_RenderClear) F(SDL_RenderCopy) \
  F(SDL_RenderPresent) F(SDL_CreateTexture) F(SDL_DestroyTexture) F(SDL_UpdateTexture)        \
  F(SDL_GetMouseState) F(SDL_GetWindowSize)

struct SdlFunctions {
#define PENSCOPE_SDL_POINTER(name) decltype(&::name) name;
  PENSCOPE_SDL_FUNCTIONS(PENSCOPE_SDL_POINTER)
#undef PENSCOPE_SDL_POINTER
};

// SDL2's functions, looked up once; null when the library or one of them is missing,
// and then the loader's message in `error`.
const SdlFunctions* sdl_functions(std::string& error) {
  static std::string failure;
  static const SdlFunctions* const loaded = []() -> const SdlFunctions* {
    static SdlFunctions table;
    SharedLibrary library("libSDL2-2.0.so.0");
#define PENSCOPE_SDL_FIND(name) library.find(table.name, #name);
    PENSCOPE_SDL_FUNCTIONS(PENSCOPE_SDL_FIND)
#undef PENSCOPE_SDL_FIND
    failure = library.error();
    return library.complete() ? &table : nullptr;
  }();
  if (!loaded) error = failure;
  return loaded;
}

}  // namespace

struct ScreenWindow::Sdl {
  const SdlFunctions& lib;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  std::vector<uint32_t> rgb;  // the picture in the texture's pixel format
  // The picture shown, kept to be shrunk again when the window changes size.
  std::vector<uint8_t> values;
  int width = 0, height = 0;
  uint32_t lookup[256] = {};
  std::vector<uint8_t> shrunk;
  Extent uploaded_for;  // the drawing area the texture was made for

  explicit Sdl(const SdlFunctions& functions) : lib(functions) {}
  ~Sdl() {
    if (texture) lib.SDL_DestroyTexture(texture);
    if (renderer) lib.SDL_DestroyRenderer(renderer);
    if (window) lib.SDL_DestroyWindow(window);
    lib.SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<ScreenWindow> ScreenWindow::open(WindowFailure& failure, std::string& error) {
  // No desktop named: SDL would probe for one noisily and fall back to drawing nowhere.
  const auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
  };
  failure = WindowFailure::no_display;
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) {
    error = "DISPLAY and WAYLAND_DISPLAY name none";
    return nullptr;
  }
  const SdlFunctions* functions = sdl_functions(error);
  if (!functions) {
    failure = WindowFailure::no_library;
    return nullptr;
  }
  const SdlFunctions& lib = *functions;
  // Only X named: no probing for Wayland, which would only complain.
  if (!named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) lib.SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (lib.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = lib.SDL_GetError();
    return nullptr;
  }
  auto sdl = std::make_unique<Sdl>(lib);
  // A desktop that cannot be reached also ends in drawing nowhere, unless someone asked
  // for that driver by name.
  const char* driver = lib.SDL_GetCurrentVideoDriver();
  if (!named("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no desktop answers";
    return nullptr;
  }
  lib.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Created hidden; the first show() gives it its size and shows it.
  sdl->window = lib.SDL_CreateWindow("penscope", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sdl->window) sdl->renderer = lib.SDL_CreateRenderer(sdl->window, -1, 0);
  if (!sdl->renderer) {
    error = lib.SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<ScreenWindow>(new ScreenWindow(std::move(sdl)));
}

ScreenWindow::ScreenWindow(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}
ScreenWindow::~ScreenWindow() = default;

void ScreenWindow::set_title(const std::string& title) { sdl_->lib.SDL_SetWindowTitle(sdl_->window, title.c_str()); }

uint32_t ScreenWindow::ticks() const { return sdl_->lib.SDL_GetTicks(); }

void ScreenWindow::take(const Surface& surface, const uint8_t (*palette)[3]) {
  Sdl& s = *sdl_;
  s.width = surface.width();
  s.height = surface.height();
  s.values = surface.pixels();
  for (int v = 0; v < 256; ++v)
    s.lookup[v] = 0xFF000000u | (uint32_t{palette[v][0]} << 16) | (uint32_t{palette[v][1]} << 8) | palette[v][2];
}

void ScreenWindow::show(const Surface& surface, const uint8_t (*palette)[3], bool four_by_three) {
  if (surface.width() <= 0 || surface.height() <= 0) return;
  take(surface, palette);
  const Extent shown = display_extent(surface.width(), surface.height(), four_by_three);
  // A new shape (the first page, or a mode of another size) sizes the window anew.
  if (!sized_ || shown.width != page_shape_.width || shown.height != page_shape_.height) fit_to_desktop(shown);
  shown_ = shown;
  upload();
  present();
}

void ScreenWindow::show_at_window_size(const Surface& surface, const uint8_t (*palette)[3]) {
  if (surface.width() <= 0 || surface.height() <= 0) return;
  take(surface, palette);
  shown_ = {surface.width(), surface.height()};
  upload();
  present();
}

void ScreenWindow::fit_to_desktop(Extent shown) {
  Sdl& s = *sdl_;
  SDL_Rect usable{0, 0, shown.width, shown.height};
  s.lib.SDL_GetDisplayUsableBounds(s.lib.SDL_GetWindowDisplayIndex(s.window), &usable);
  const Extent size = initial_window_size(shown, {usable.w, usable.h});
  s.lib.SDL_SetWindowSize(s.window, size.width, size.height);
  // Centred on the usable desktop, never off it.
  s.lib.SDL_SetWindowPosition(s.window, usable.x + std::max(0, (usable.w - size.width) / 2),
                              usable.y + std::max(0, (usable.h - size.height) / 2));
  s.lib.SDL_ShowWindow(s.window);
  page_shape_ = shown;
  sized_ = true;
}

Extent ScreenWindow::output_size() const {
  int width = 0, height = 0;
  sdl_->lib.SDL_GetRendererOutputSize(sdl_->renderer, &width, &height);
  return {width, height};
}

void ScreenWindow::upload() {
  Sdl& s = *sdl_;
  if (s.width <= 0 || s.height <= 0) return;
  const Extent out = output_size();
  s.uploaded_for = out;
  // Smaller than the picture: each window pixel keeps the ink of the pixels it stands for.
  const Box box = letterbox(shown_, out);
  int width = s.width, height = s.height;
  const uint8_t* values = s.values.data();
  if (box.width > 0 && box.height > 0 && (box.width < width || box.height < height)) {
    width = std::min(width, box.width);
    height = std::min(height, box.height);
    shrink_keeping_ink(s.values.data(), s.width, s.height, s.shrunk, width, height);
    values = s.shrunk.data();
  }
  if (!s.texture || s.texture_width != width || s.texture_height != height) {
    if (s.texture) s.lib.SDL_DestroyTexture(s.texture);
    s.texture =
        s.lib.SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    s.texture_width = width;
    s.texture_height = height;
  }
  s.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0, n = s.rgb.size(); i < n; ++i) s.rgb[i] = s.lookup[values[i]];
  if (s.texture) s.lib.SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), width * 4);
}

void ScreenWindow::present() {
  Sdl& s = *sdl_;
  const Extent out = output_size();
  if (out.width != s.uploaded_for.width || out.height != s.uploaded_for.height) upload();
  const Box box = letterbox(shown_, out);
  s.lib.SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  s.lib.SDL_RenderClear(s.renderer);
  if (s.texture) {
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    s.lib.SDL_RenderCopy(s.renderer, s.texture, nullptr, &target);
  }
  s.lib.SDL_RenderPresent(s.renderer);
}

WindowEvent ScreenWindow::translate(const void* sdl_event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdl_event);
  const Sdl& s = *sdl_;
  // The pointer's window coordinates in the drawing area's pixels (they differ on a
  // high-density display).
  const auto scale = [&](double& x, double& y) {
    int window_width = 0, window_height = 0;
    s.lib.SDL_GetWindowSize(s.window, &window_width, &window_height);
    const Extent out = output_size();
    if (window_width > 0 && window_height > 0) {
      x = x * out.width / window_width;
      y = y * out.height / window_height;
    }
  };
  const auto at_middle = [&](WindowEvent event) {
    const Extent out = output_size();
    zoom_point_ = {out.width / 2.0, out.height / 2.0};
    zoom_step_ = 2;
    return event;
  };
  switch (e.type) {
    case SDL_QUIT:
      return WindowEvent::quit;
    case SDL_MOUSEBUTTONDOWN:
      return WindowEvent::proceed;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.y == 0) return WindowEvent::none;
      int x = 0, y = 0;
      s.lib.SDL_GetMouseState(&x, &y);
      zoom_point_ = {static_cast<double>(x), static_cast<double>(y)};
      scale(zoom_point_.x, zoom_point_.y);
      zoom_step_ = kWheelZoomStep;
      const bool away = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y > 0 : e.wheel.y < 0;
      return away ? WindowEvent::zoom_out : WindowEvent::zoom_in;
    }
    case SDL_MOUSEMOTION: {
      if ((e.motion.state & SDL_BUTTON_LMASK) == 0) return WindowEvent::none;
      double dx = e.motion.xrel, dy = e.motion.yrel;
      scale(dx, dy);
      drag_.x += dx;
      drag_.y += dy;
      return WindowEvent::drag;
    }
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_q:
          return WindowEvent::quit;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          return WindowEvent::proceed;
        case SDLK_PAGEUP:
          return WindowEvent::previous_page;
        case SDLK_PAGEDOWN:
          return WindowEvent::next_page;
        case SDLK_LEFT:
          return WindowEvent::left;
        case SDLK_RIGHT:
          return WindowEvent::right;
        case SDLK_UP:
          return WindowEvent::up;
        case SDLK_DOWN:
          return WindowEvent::down;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
          return at_middle(WindowEvent::zoom_in);
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
          return at_middle(WindowEvent::zoom_out);
        case SDLK_0:
        case SDLK_KP_0:
        case SDLK_HOME:
          return WindowEvent::whole_page;
        default:
          return WindowEvent::none;
      }
    case SDL_WINDOWEVENT: {
      // Resized or uncovered: draw the picture again.
      const Extent before = sdl_->uploaded_for;
      present();
      const Extent now = sdl_->uploaded_for;
      return now.width != before.width || now.height != before.height ? WindowEvent::resized : WindowEvent::none;
    }
    default:
      return WindowEvent::none;
  }
}

WindowEvent ScreenWindow::poll() {
  const SdlFunctions& lib = sdl_->lib;
  SDL_Event e;
  while (lib.SDL_PollEvent(&e)) {
    const WindowEvent event = translate(&e);
    if (event != WindowEvent::none) return event;
  }
  return WindowEvent::none;
}

WindowEvent ScreenWindow::wait(int milliseconds) {
  const SdlFunctions& lib = sdl_->lib;
  const uint32_t end = lib.SDL_GetTicks() + static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    const WindowEvent event = poll();
    if (event != WindowEvent::none) return event;
    const uint32_t now = lib.SDL_GetTicks();
    if (static_cast<int32_t>(end - now) <= 0) return WindowEvent::none;
    SDL_Event e;
    if (lib.SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) {
      const WindowEvent got = translate(&e);
      if (got != WindowEvent::none) return got;
    }
  }
}

}  // namespace penscope

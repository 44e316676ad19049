// The SDL window. Each show() converts the surface's colour values through the palette
// into one streaming texture and lets the renderer scale it with sharp pixels.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/shared_library.h"
#include "platform/window.h"

namespace penscope {
namespace {

// Every SDL function the window calls: the table below holds one pointer to each.
#define PENSCOPE_SDL_FUNCTIONS(F)                                                             \
  F(SDL_InitSubSystem) F(SDL_QuitSubSystem) F(SDL_SetHint) F(SDL_GetError)                    \
  F(SDL_GetCurrentVideoDriver) F(SDL_GetTicks) F(SDL_PollEvent) F(SDL_WaitEventTimeout)       \
  F(SDL_CreateWindow) F(SDL_DestroyWindow) F(SDL_SetWindowTitle) F(SDL_SetWindowSize)         \
  F(SDL_SetWindowPosition) F(SDL_ShowWindow) F(SDL_GetWindowDisplayIndex)                     \
  F(SDL_GetDisplayUsableBounds) F(SDL_CreateRenderer) F(SDL_DestroyRenderer)                  \
  F(SDL_GetRendererOutputSize) F(SDL_SetRenderDrawColor) F(SDL_RenderClear) F(SDL_RenderCopy) \
  F(SDL_RenderPresent) F(SDL_CreateTexture) F(SDL_DestroyTexture) F(SDL_UpdateTexture)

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
  std::vector<uint32_t> rgb;  // the surface in the texture's pixel format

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

void ScreenWindow::show(const Surface& surface, const uint8_t (*palette)[3], bool four_by_three) {
  Sdl& s = *sdl_;
  const int width = surface.width(), height = surface.height();
  if (width <= 0 || height <= 0) return;
  if (!s.texture || s.texture_width != width || s.texture_height != height) {
    if (s.texture) s.lib.SDL_DestroyTexture(s.texture);
    s.texture =
        s.lib.SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    s.texture_width = width;
    s.texture_height = height;
    s.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  }
  const Extent shown = display_extent(width, height, four_by_three);
  if (!sized_ || shown.width != shown_.width || shown.height != shown_.height) {
    // A new shape (the first page, or a mode of another size): open at the largest whole
    // multiple that fits the desktop.
    SDL_Rect usable{0, 0, shown.width, shown.height};
    s.lib.SDL_GetDisplayUsableBounds(s.lib.SDL_GetWindowDisplayIndex(s.window), &usable);
    const int scale = initial_scale(shown, {usable.w, usable.h});
    s.lib.SDL_SetWindowSize(s.window, shown.width * scale, shown.height * scale);
    s.lib.SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    s.lib.SDL_ShowWindow(s.window);
    shown_ = shown;
    sized_ = true;
  }

  uint32_t lookup[256];
  for (int v = 0; v < 256; ++v)
    lookup[v] = 0xFF000000u | (uint32_t{palette[v][0]} << 16) | (uint32_t{palette[v][1]} << 8) | palette[v][2];
  const uint8_t* in = surface.pixels().data();
  for (size_t i = 0, n = s.rgb.size(); i < n; ++i) s.rgb[i] = lookup[in[i]];
  s.lib.SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), width * 4);
  present();
}

void ScreenWindow::present() {
  Sdl& s = *sdl_;
  int out_width = 0, out_height = 0;
  s.lib.SDL_GetRendererOutputSize(s.renderer, &out_width, &out_height);
  const Box box = letterbox(shown_, {out_width, out_height});
  s.lib.SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  s.lib.SDL_RenderClear(s.renderer);
  if (s.texture) {
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    s.lib.SDL_RenderCopy(s.renderer, s.texture, nullptr, &target);
  }
  s.lib.SDL_RenderPresent(s.renderer);
}

namespace {

WindowEvent translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return WindowEvent::quit;
    case SDL_MOUSEBUTTONDOWN:
      return WindowEvent::proceed;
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
        case SDLK_LEFT:
          return WindowEvent::previous_page;
        case SDLK_PAGEDOWN:
        case SDLK_RIGHT:
          return WindowEvent::next_page;
        default:
          return WindowEvent::none;
      }
    default:
      return WindowEvent::none;
  }
}

}  // namespace

WindowEvent ScreenWindow::poll() {
  const SdlFunctions& lib = sdl_->lib;
  SDL_Event e;
  while (lib.SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT) {
      present();  // resized or uncovered: draw the picture again
      continue;
    }
    const WindowEvent event = translate(e);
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
      if (e.type == SDL_WINDOWEVENT) {
        present();
        continue;
      }
      const WindowEvent got = translate(e);
      if (got != WindowEvent::none) return got;
    }
  }
}

}  // namespace penscope

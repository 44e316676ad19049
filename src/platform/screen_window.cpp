// The SDL window. Each show() converts the surface's colour values through the palette
// into one streaming texture and lets the renderer scale it with sharp pixels.
#include <SDL.h>

#include <cstring>

#include "platform/window.h"

namespace penscope {

struct ScreenWindow::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  std::vector<uint32_t> rgb;  // the surface in the texture's pixel format

  ~Sdl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<ScreenWindow> ScreenWindow::open(std::string& error) {
  // No desktop named: SDL would probe for one noisily and fall back to drawing nowhere.
  const auto named = [](const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
  };
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) {
    error = "DISPLAY and WAYLAND_DISPLAY name none";
    return nullptr;
  }
  // Only X named: no probing for Wayland, which would only complain.
  if (!named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  auto sdl = std::make_unique<Sdl>();
  // A desktop that cannot be reached also ends in drawing nowhere, unless someone asked
  // for that driver by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!named("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "no desktop answers";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Created hidden; the first show() gives it its size and shows it.
  sdl->window = SDL_CreateWindow("penscope", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sdl->window) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
  if (!sdl->renderer) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<ScreenWindow>(new ScreenWindow(std::move(sdl)));
}

ScreenWindow::ScreenWindow(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}
ScreenWindow::~ScreenWindow() = default;

void ScreenWindow::set_title(const std::string& title) { SDL_SetWindowTitle(sdl_->window, title.c_str()); }

uint32_t ScreenWindow::ticks() const { return SDL_GetTicks(); }

void ScreenWindow::show(const Surface& surface, const uint8_t (*palette)[3], bool four_by_three) {
  Sdl& s = *sdl_;
  const int width = surface.width(), height = surface.height();
  if (width <= 0 || height <= 0) return;
  if (!s.texture || s.texture_width != width || s.texture_height != height) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    s.texture_width = width;
    s.texture_height = height;
    s.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  }
  const Extent shown = display_extent(width, height, four_by_three);
  if (!sized_ || shown.width != shown_.width || shown.height != shown_.height) {
    // A new shape (the first page, or a mode of another size): open at the largest whole
    // multiple that fits the desktop.
    SDL_Rect usable{0, 0, shown.width, shown.height};
    SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(s.window), &usable);
    const int scale = initial_scale(shown, {usable.w, usable.h});
    SDL_SetWindowSize(s.window, shown.width * scale, shown.height * scale);
    SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(s.window);
    shown_ = shown;
    sized_ = true;
  }

  uint32_t lookup[256];
  for (int v = 0; v < 256; ++v)
    lookup[v] = 0xFF000000u | (uint32_t{palette[v][0]} << 16) | (uint32_t{palette[v][1]} << 8) | palette[v][2];
  const uint8_t* in = surface.pixels().data();
  for (size_t i = 0, n = s.rgb.size(); i < n; ++i) s.rgb[i] = lookup[in[i]];
  SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), width * 4);
  present();
}

void ScreenWindow::present() {
  Sdl& s = *sdl_;
  int out_width = 0, out_height = 0;
  SDL_GetRendererOutputSize(s.renderer, &out_width, &out_height);
  const Box box = letterbox(shown_, {out_width, out_height});
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  if (s.texture) {
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &target);
  }
  SDL_RenderPresent(s.renderer);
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
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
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
  const uint32_t end = SDL_GetTicks() + static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0);
  for (;;) {
    const WindowEvent event = poll();
    if (event != WindowEvent::none) return event;
    const uint32_t now = SDL_GetTicks();
    if (static_cast<int32_t>(end - now) <= 0) return WindowEvent::none;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now))) {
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

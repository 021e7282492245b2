#include "platform/ui/window.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/back_stack.h"
#include "platform/ui/input_field.h"

namespace hokm::ui {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The software renderer draws into the window's own framebuffer; without this SDL may put
  // an OpenGL texture behind it just to show the picture.
  if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (options.renderDriver.empty())
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  else
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, options.renderDriver.c_str());
  // Touches arrive as finger events; their mouse copies would double every tap.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("No display: ") + SDL_GetError();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool headless = driver == "dummy" || driver == "offscreen";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (headless && !(asked && *asked)) {
    // SDL falls back to an invisible window when no display answers; only a run that asked
    // for one (tests, benchmarks, screenshots) should get it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = "No display: none could be opened (SDL_VIDEODRIVER=dummy runs headless)";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->safeArea_ = options.safeArea;
  int width = options.width, height = options.height;
  SDL_Rect usable;
  if (!headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
      height > usable.h) {
    // Keep the portrait shape on displays lower than the window.
    width = width * usable.h / height;
    height = usable.h;
  }
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                    (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!w->window_) {
    if (error) *error = std::string("No window: ") + SDL_GetError();
    return nullptr;
  }
  Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, flags);
  if (!w->renderer_ && !options.software)
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    if (error) *error = std::string("No renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0) w->rendererName_ = info.name;
  w->FitViewport();
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  w->context_ = std::make_unique<RenderContext>(w->renderer_);
  // Frames are drawn over the previous one where the window is known to keep it: the
  // software renderer draws into the window's own surface, and the headless driver's GL
  // surface is a single buffer that presenting leaves as it is. Elsewhere a presented
  // buffer comes back undefined, and every frame is drawn whole.
  w->context_->SetOutputKeepsPixels(options.software || w->rendererName_ == "software" ||
                                    driver == "offscreen");
  SDL_StopTextInput();
  return w;
}

Window::~Window() {
  context_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::FitViewport() {
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  Viewport::Instance().Fit({float(pw), float(ph)}, safeArea_);
}

Vec2 Window::FingerToCanvas(float nx, float ny) const {
  const Vec2 canvas = Viewport::Instance().canvas();
  return {nx * canvas.x, ny * canvas.y};
}

Vec2 Window::MouseToCanvas(int x, int y) const {
  // Mouse positions come in window points, which differ from pixels on high-density screens.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 canvas = Viewport::Instance().canvas();
  return {x * canvas.x / std::max(ww, 1), y * canvas.y / std::max(wh, 1)};
}

void Window::TrackTouch(FrameInput& frame, int id, Vec2 position, TouchPhase phase) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Touch& t) { return t.id == id; });
  if (it != held_.end())
    *it = {id, position, phase};
  else if (phase == TouchPhase::kBegan)
    held_.push_back({id, position, phase});
  for (auto& t : frame.touches)
    if (t.id == id) {
      t.position = position;
      if (t.phase != TouchPhase::kBegan) {
        t.phase = phase;
      } else if (phase == TouchPhase::kEnded) {
        // Began and ended within one frame: "began" now, "ended" in the next frame.
        lateEnds_.push_back({id, position, phase});
        std::erase_if(held_, [&](const Touch& h) { return h.id == id; });
      }
      return;
    }
  frame.touches.push_back({id, position, phase});
}

void Window::PumpEvents(FrameInput& frame, PointerRouter& router) {
  // Touches that ended last frame are gone; the rest carry over as stationary.
  std::erase_if(held_, [](const Touch& t) { return t.phase == TouchPhase::kEnded; });
  frame = FrameInput{};
  for (Touch t : held_) {
    t.phase = TouchPhase::kStationary;
    frame.touches.push_back(t);
  }
  frame.touches.insert(frame.touches.end(), lateEnds_.begin(), lateEnds_.end());
  lateEnds_.clear();
  FitViewport();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        frame.quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        CancelPointers(frame, router);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        context_->Invalidate();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          context_->Invalidate();
        // A drag the window can no longer follow must end now, not when a later touch
        // happens to arrive: focus lost, minimised, or the mouse gone out with its button held.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            (e.window.event == SDL_WINDOWEVENT_LEAVE && mouseDown_))
          CancelPointers(frame, router);
        break;
      case SDL_TEXTEDITING:
        if (InputField* field = InputField::Focused())
          field->SetComposition(e.edit.text, e.edit.start);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        mouseDown_ = true;
        router.Down(0, MouseToCanvas(e.button.x, e.button.y));
        TrackTouch(frame, 0, MouseToCanvas(e.button.x, e.button.y), TouchPhase::kBegan);
        break;
      case SDL_MOUSEMOTION:
        if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
        router.Move(0, MouseToCanvas(e.motion.x, e.motion.y));
        TrackTouch(frame, 0, MouseToCanvas(e.motion.x, e.motion.y), TouchPhase::kMoved);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        router.Up(0, MouseToCanvas(e.button.x, e.button.y));
        TrackTouch(frame, 0, MouseToCanvas(e.button.x, e.button.y), TouchPhase::kEnded);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);
        const Vec2 p = FingerToCanvas(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) router.Down(id, p);
        if (e.type == SDL_FINGERMOTION) router.Move(id, p);
        if (e.type == SDL_FINGERUP) router.Up(id, p);
        TrackTouch(frame, id, p,
                   e.type == SDL_FINGERDOWN ? TouchPhase::kBegan
                   : e.type == SDL_FINGERUP ? TouchPhase::kEnded
                                            : TouchPhase::kMoved);
        break;
      }
      case SDL_TEXTINPUT:
        frame.text += e.text.text;
        if (InputField* field = InputField::Focused()) field->TypeText(e.text.text);
        break;
      case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          case SDLK_AC_BACK:
            frame.keysDown.push_back(Key::kBack);
            BackStack::Instance().Back();
            break;
          case SDLK_LEFT:
            frame.keysDown.push_back(Key::kLeft);
            break;
          case SDLK_RIGHT:
            frame.keysDown.push_back(Key::kRight);
            break;
          case SDLK_UP:
            frame.keysDown.push_back(Key::kUp);
            break;
          case SDLK_DOWN:
            frame.keysDown.push_back(Key::kDown);
            break;
          case SDLK_RETURN:
            frame.keysDown.push_back(Key::kEnter);
            if (InputField* field = InputField::Focused()) field->Unfocus();
            break;
          case SDLK_BACKSPACE:
            frame.keysDown.push_back(Key::kBackspace);
            if (InputField* field = InputField::Focused()) field->Backspace();
            break;
        }
        break;
    }
  }
  PlaceTextInput();
}

void Window::CancelPointers(FrameInput& frame, PointerRouter& router) {
  router.CancelAll();
  mouseDown_ = false;
  for (Touch& t : frame.touches) t.phase = TouchPhase::kEnded;
  for (Touch& t : held_) t.phase = TouchPhase::kEnded;
  lateEnds_.clear();
}

void Window::PlaceTextInput() {
  // The input method's candidate window opens next to the field being edited.
  InputField* field = InputField::Focused();
  if (!field) return;
  const LocalRect r = field->Rect();
  const Affine world = field->WorldTransform();
  const Vec2 a = world.Apply({r.x, r.y}), b = world.Apply({r.x + r.w, r.y + r.h});
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 canvas = Viewport::Instance().canvas();
  const float sx = ww / canvas.x, sy = wh / canvas.y;
  SDL_Rect rect{
      static_cast<int>(std::min(a.x, b.x) * sx), static_cast<int>(std::min(a.y, b.y) * sy),
      static_cast<int>(std::fabs(b.x - a.x) * sx), static_cast<int>(std::fabs(b.y - a.y) * sy)};
  if (!SDL_RectEquals(&rect, &textInputRect_)) {
    textInputRect_ = rect;
    SDL_SetTextInputRect(&rect);
  }
}

}  // namespace hokm::ui

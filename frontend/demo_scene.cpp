// The UI demo: every part of the UI layer once, laid out for any window shape. It is also the
// example a new screen copies: texts by key, parts anchored to the edges they belong to, rows
// and columns instead of coordinates, and the shared services (toast, message box, fader).
#include "frontend/demo_scene.h"

#include <cmath>
#include <string>

#include "frontend/camera_fix.h"
#include "frontend/fade_manager.h"
#include "frontend/lang_switcher.h"
#include "frontend/msg_box.h"
#include "frontend/sound_manager.h"
#include "frontend/swipe_input.h"
#include "frontend/toast_manager.h"
#include "frontend/tutorial.h"
#include "frontend/user_data.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/box.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/frame_input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/radial_fill.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/strings.h"
#include "platform/ui/theme.h"
#include "platform/ui/toggle.h"
#include "platform/ui/tween.h"

namespace hokm {
namespace {
using ui::Anchor;
using ui::Vec2;

constexpr float kTableWidth = 7.2f;   // world units across the screen
constexpr float kHeaderHeight = 400;  // title, texts and the form row, from the safe top
constexpr float kFooterHeight = 350;  // buttons and the hand, from the safe bottom

void RegisterDemoTexts() {
  ui::Strings& s = ui::Strings::Instance();
  s.Add("demo.title", "حکم", "Hokm");
  s.Add("demo.league", "ورودی لیگ: 50 سکه، جایزه: 150 سکه",
        "League entry: 50 coins, prize: 150 coins");
  s.Add("demo.version", "Hokm نسخه‌ی جدید بازی است",
        "Hokm (v2) · the new version");
  s.Add("demo.name", "نام شما", "Your name");
  s.Add("demo.toast", "پیام کوتاه", "Toast");
  s.Add("demo.message", "پیام", "Message");
  s.Add("demo.language", "English", "فارسی");
  s.Add("demo.shake", "لرزش", "Shake");
  s.Add("demo.guide", "راهنما", "Guide");
  s.Add("demo.reload", "از نو", "Reload");
  s.Add("demo.coins", "۵۰ سکه به حساب شما اضافه شد", "50 coins were added");
  s.Add("demo.league_message",
        "ورودی این لیگ 50 سکه است و جایزه‌ی برنده 150 سکه.",
        "This league costs 50 coins; the winner takes 150.");
  s.Add("demo.quit", "برای خروج پنجره را ببندید", "Close the window to quit");
}

ui::Label* Text(ui::Node& parent, const std::string& key, float fontSize) {
  auto* label = parent.Make<ui::Label>("text", "", fontSize);
  label->SetKey(key);
  label->size = {680, fontSize * 1.6f};
  return label;
}

ui::Button* Action(ui::Node& row, const std::string& key, std::function<void()> action) {
  auto* button = row.Make<ui::Button>("button");  // the theme's size and type
  button->label()->SetKey(key);
  button->onClick = [action = std::move(action)](const ui::PointerEvent&) {
    if (SoundManager* sound = SoundManager::Instance()) sound->StartButtonSound();
    action();
  };
  return button;
}

// A playing card drawn from panels: white face, rank and suit in the suit's colour.
ui::Panel* Card(ui::Node& parent, const std::string& face, Vec2 at, float rotation) {
  const bool red = face.find("♥") != std::string::npos || face.find("♦") != std::string::npos;
  auto* card = parent.Make<ui::Panel>("card", 0.1f);
  card->size = {1.0f, 1.45f};
  card->position = at;
  card->rotation = rotation;
  card->color = {252, 252, 248, 255};
  auto* label = card->Make<ui::Label>("face", face, 0.42f);
  label->size = {1.0f, 1.45f};
  label->color = red ? ui::Color{200, 30, 40, 255} : ui::Color{20, 20, 20, 255};
  return card;
}

// The table lives in world units under the fitted camera. Its groups follow the canvas's
// free middle: the hand sits just above the footer, the trick beside the list.
void AddTable(ui::Scene& scene) {
  auto* world = scene.root().Make<ui::WorldLayer>();
  auto* camera = scene.Add<CameraFix>(world->camera, scene.owner(), kTableWidth, true);
  camera->Start();
  ui::Node* hand = world->Make<ui::Node>("hand");
  const char* faces[] = {"A♠", "K♥", "Q♦", "J♣", "10♥"};
  for (int i = 0; i < 5; ++i)
    Card(*hand, faces[i], {-1.6f + 0.8f * i, -std::fabs(i - 2.0f) * 0.08f}, (2 - i) * 8.0f);
  // The trick turns slowly, to show turned cards drawn smoothly.
  ui::Node* trick = world->Make<ui::Node>("trick");
  const char* played[] = {"7♠", "9♥", "A♦", "2♣"};
  for (int i = 0; i < 4; ++i)
    Card(*trick, played[i], {0.55f * std::cos(i * 1.57f), 0.55f * std::sin(i * 1.57f)},
         i * 90.0f + 12);
  // One card to drag around the table.
  ui::Panel* loose = Card(*world, "5♠", {-2.6f, 0}, -6);
  loose->raycastTarget = true;
  ui::Camera* cam = &world->camera;
  loose->onDrag = [loose, cam](const ui::PointerEvent& e) {
    loose->position = cam->ScreenToWorld(e.position);
  };
  // Let go, it straightens up with a little overshoot and a knock.
  loose->onEndDrag = [loose](const ui::PointerEvent&) {
    ui::tween::Sequence()
        .Then([loose](auto o) { return ui::tween::Rotate(*loose, 0, 0.35, o); }, ui::Ease::kOutBack)
        .Call([] {
          if (SoundManager* sound = SoundManager::Instance()) sound->PlayPlaceSound();
        })
        .Play(loose->Owner());
  };
  Scheduler::Instance().AddUpdate(
      [trick, hand, loose, cam, placed = false](double dt) mutable {
        trick->rotation += static_cast<float>(12 * dt);
        const ui::LocalRect safe = ui::Viewport::Instance().SafeRect();
        const float middle = safe.y + kHeaderHeight + (safe.h - kHeaderHeight - kFooterHeight) / 2;
        trick->position = cam->ScreenToWorld({560, middle});
        hand->position = cam->ScreenToWorld({360, safe.y + safe.h - kFooterHeight + 70});
        if (!placed)
          loose->position = cam->ScreenToWorld({62, safe.y + safe.h - kFooterHeight + 70});
        placed = true;
      },
      scene.owner());
}

// The top of the screen: a column of texts and the form row, below the safe area's top.
ui::Column* AddHeader(ui::Scene& scene) {
  auto* header = scene.root().Make<ui::Column>("header");
  header->anchors = {Anchor::kCenter, Anchor::kStart, {.top = 12}, true};
  header->spacing = 4;
  const ui::Theme& theme = ui::Theme::Instance();
  ui::Label* title = Text(*header, "demo.title", theme.titleSize);
  // The title pops in: grows past its size and settles, then warms from white to gold.
  title->scale = {0.6f, 0.6f};
  title->color = {255, 255, 255, 255};
  ui::tween::Sequence()
      .Then(
          [title](auto o) {
            return ui::tween::Scale(*title, {1, 1}, 0.5, o);
          },
          ui::Ease::kOutBack)
      .Wait(0.2)
      .Then(
          [title](auto o) {
            return ui::tween::Tint(*title, {255, 226, 150, 255}, 0.6, o);
          },
          ui::Ease::kInOutSine)
      .Play(scene.owner());
  Text(*header, "demo.league", theme.bodySize);
  Text(*header, "demo.version", 30);
  auto* suits = header->Make<ui::Label>("suits", "Hokm ♠ ♥ ♦ ♣ حکم [۱۰] · (50%)", 30);
  suits->size = {680, 46};
  return header;
}

void AddForm(ui::Node& header, ui::Scene& scene) {
  auto* form = header.Make<ui::Row>("form");
  form->spacing = 24;
  auto* name = form->Make<ui::InputField>("name", Vec2{380, 72}, 30);
  name->placeholder = ui::Strings::Instance().Get("demo.name");
  name->characterLimit = 16;
  name->SetText(PlainPrefs::Instance().GetString("name"));
  name->onEndEdit = [](const std::string& text) {
    PlainPrefs::Instance().SetString("name", text);
    PlainPrefs::Instance().Save();
  };
  auto* music = form->Make<ui::Toggle>("music");
  music->SetIsOn(SoundManager::isStartedMusic, false);
  music->onValueChanged = [](bool on) {
    if (SoundManager* sound = SoundManager::Instance())
      on ? sound->StartMusic() : sound->StopMusic();
  };
  auto* ring = form->Make<ui::RadialFill>("countdown");
  ring->size = {100, 100};
  ring->color = ui::Theme::Instance().accent;
  auto* seconds = ring->Make<ui::Label>("seconds", "10", 40);
  seconds->size = ring->size;
  Scheduler::Instance().AddUpdate(
      [ring, seconds](double) {
        const double left = 10 - std::fmod(Scheduler::Instance().time(), 10.0);
        ring->fillAmount = static_cast<float>(left / 10);
        seconds->text = std::to_string(static_cast<int>(std::ceil(left)));
      },
      scene.owner());
}

// The names of the computer players: a list that keeps only its visible rows and grows with
// the canvas's height.
void AddNames(ui::Scene& scene) {
  const UserData* data = UserData::Instance();
  const std::vector<std::string> names = data ? data->allnames : std::vector<std::string>{};
  auto* list = scene.root().Make<ui::ScrollList>("names", Vec2{300, 300});
  list->anchors = {Anchor::kStart,
                   Anchor::kStretch,
                   {.top = kHeaderHeight, .bottom = kFooterHeight + 20, .left = 30},
                   true};
  list->SetRows(
      static_cast<int>(names.size()), 62,
      [] {
        auto row = std::make_unique<ui::Panel>("row", 12);
        row->size = {280, 56};
        row->color = {255, 255, 255, 40};
        auto* label = row->Make<ui::Label>("name", "", 28);
        label->size = row->size;
        return row;
      },
      [names](ui::Node& row, int index) {
        static_cast<ui::Label*>(row.children()[0].get())->text = names[index];
      });
}

void AddButtons(ui::Scene& scene, Tutorial* tutorial) {
  auto* footer = scene.root().Make<ui::Column>("footer");
  footer->anchors = {Anchor::kCenter, Anchor::kEnd, {.bottom = 24}, true};
  footer->spacing = 12;
  auto* upper = footer->Make<ui::Row>("upper");
  upper->spacing = 15;
  auto* lower = footer->Make<ui::Row>("lower");
  lower->spacing = 15;
  Action(*upper, "demo.shake", [] {
    if (CameraFix* camera = CameraFix::Instance()) camera->ShakeCamera();
  });
  Action(*upper, "demo.guide", [tutorial] { tutorial->Open(); });
  Action(*upper, "demo.reload", [] {
    if (FadeManager* fader = FadeManager::Instance()) fader->FadeToScene("Demo");
  });
  static int toastColor = 0;
  Action(*lower, "demo.toast", [] {
    if (ToastManager* toasts = ToastManager::Instance())
      toasts->ShowToast(ui::Strings::Instance().Get("demo.coins"), toastColor++ % 3, 2);
  });
  Action(*lower, "demo.message", [] {
    if (MsgBox* box = MsgBox::Instance())
      box->Show(ui::Strings::Instance().Get("demo.league_message"));
  });
  Action(*lower, "demo.language", [] { SetFarsi(!IsFarsi()); });
}

void BuildDemo(ui::Scene& scene) {
  RegisterDemoTexts();
  scene.background = ui::Theme::Instance().felt;
  AddTable(scene);
  AddForm(*AddHeader(scene), scene);
  AddNames(scene);
  auto* tutorial = scene.Add<Tutorial>(
      scene,
      std::vector<std::string>{"کارت‌ها را به وسط میز بکشید.",
                               "حاکم، حکم را انتخاب می‌کند."},
      std::vector<std::string>{"Drag your cards to the middle of the table.",
                               "The hakem names the trump suit."});
  AddButtons(scene, tutorial);
  scene.Add<SwipeInput>(scene.owner());
  Scheduler::Instance().AddUpdate(
      [](double) {
        ToastManager* toasts = ToastManager::Instance();
        if (!toasts) return;
        if (SwipeInput::swipedLeft || SwipeInput::swipedRight)
          toasts->ShowToast(SwipeInput::swipedLeft ? "←" : "→", 1, 1);
      },
      scene.owner());
  // The screen's own back, under whatever dialogs push while they are open.
  ui::BackStack::Instance().Push(
      [] {
        if (ToastManager* toasts = ToastManager::Instance())
          toasts->ShowToast(ui::Strings::Instance().Get("demo.quit"), 0, 2);
      },
      scene.owner());
  scene.Add<MsgBox>(scene);
  scene.Add<ToastManager>(scene);
  scene.Add<FadeManager>(scene);
}
}  // namespace

void RegisterDemoScene() {
  ui::SceneManager::Instance().Register("Demo", BuildDemo);
}

}  // namespace hokm

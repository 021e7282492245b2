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
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/frame_input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/radial_fill.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/toggle.h"

namespace hokm {
namespace {
using ui::Vec2;

constexpr float kTableWidth = 7.2f;  // world units across the screen

ui::Label* Text(ui::Node& parent, const std::string& fa, Vec2 at, float size, ui::Scene& scene,
                const std::string& en = "") {
  auto* label = parent.Make<ui::Label>("text", fa, size);
  label->position = at;
  label->size = {680, size * 1.6f};
  if (!en.empty()) scene.Add<LangSwitcher>(*label, en);
  return label;
}

ui::Button* Action(ui::Scene& scene, const std::string& fa, const std::string& en, Vec2 at,
                   std::function<void()> action) {
  auto* button = scene.root().Make<ui::Button>("button", fa, Vec2{210, 76}, 30);
  button->position = at;
  scene.Add<LangSwitcher>(*button->label(), en);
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

void AddTable(ui::Scene& scene) {
  auto* world = scene.root().Make<ui::WorldLayer>();
  auto* camera = scene.Add<CameraFix>(world->camera, scene.owner(), kTableWidth, true);
  camera->Start();
  const char* faces[] = {"A♠", "K♥", "Q♦", "J♣", "10♥"};
  for (int i = 0; i < 5; ++i)
    Card(*world, faces[i], {-1.6f + 0.8f * i, -2.9f - std::fabs(i - 2.0f) * 0.08f}, (2 - i) * 8.0f);
  // The trick in the middle turns slowly, to show turned cards drawn smoothly.
  ui::Node* trick = world->Make<ui::Node>("trick");
  trick->position = {1.7f, -0.1f};
  const char* played[] = {"7♠", "9♥", "A♦", "2♣"};
  for (int i = 0; i < 4; ++i)
    Card(*trick, played[i], {0.55f * std::cos(i * 1.57f), 0.55f * std::sin(i * 1.57f)},
         i * 90.0f + 12);
  Scheduler::Instance().AddUpdate([trick](double dt) { trick->rotation += 12 * dt; },
                                  scene.owner());
  // One card to drag around the table.
  ui::Panel* loose = Card(*world, "5♠", {-2.2f, -1.4f}, -6);
  loose->raycastTarget = true;
  ui::Camera* cam = &world->camera;
  loose->onDrag = [loose, cam](const ui::PointerEvent& e) {
    loose->position = cam->ScreenToWorld(e.position);
  };
  loose->onEndDrag = [](const ui::PointerEvent&) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayPlaceSound();
  };
}

void AddCountdown(ui::Scene& scene) {
  auto* ring = scene.root().Make<ui::RadialFill>("countdown");
  ring->position = {620, 330};
  ring->size = {110, 110};
  ring->color = {240, 190, 60, 255};
  auto* seconds = scene.root().Make<ui::Label>("seconds", "10", 40);
  seconds->position = ring->position;
  seconds->size = ring->size;
  Scheduler::Instance().AddUpdate(
      [ring, seconds](double) {
        const double left = 10 - std::fmod(Scheduler::Instance().time(), 10.0);
        ring->fillAmount = static_cast<float>(left / 10);
        seconds->text = std::to_string(static_cast<int>(std::ceil(left)));
      },
      scene.owner());
}

void AddForm(ui::Scene& scene) {
  auto* name = scene.root().Make<ui::InputField>("name", Vec2{420, 72}, 30);
  name->position = {250, 330};
  name->placeholder = "نام شما";
  name->characterLimit = 16;
  name->SetText(PlainPrefs::Instance().GetString("name"));
  name->onEndEdit = [](const std::string& text) {
    PlainPrefs::Instance().SetString("name", text);
    PlainPrefs::Instance().Save();
  };
  auto* music = scene.root().Make<ui::Toggle>("music");
  music->position = {500, 330};
  auto* note = scene.root().Make<ui::Label>("note", "♪", 30);
  note->position = {500, 390};
  music->SetIsOn(SoundManager::isStartedMusic, false);
  music->onValueChanged = [](bool on) {
    if (SoundManager* sound = SoundManager::Instance())
      on ? sound->StartMusic() : sound->StopMusic();
  };
  auto* list = scene.root().Make<ui::ScrollList>("names", Vec2{300, 300});
  list->position = {190, 560};
  const UserData* data = UserData::Instance();
  for (const auto& person : data ? data->allnames : std::vector<std::string>{}) {
    auto row = std::make_unique<ui::Panel>("row", 12);
    row->size = {280, 56};
    row->color = {255, 255, 255, 40};
    auto* label = row->Make<ui::Label>("name", person, 28);
    label->size = row->size;
    list->AddItem(std::move(row));
  }
}

void AddButtons(ui::Scene& scene) {
  static int toastColor = 0;
  Action(scene, "پیام کوتاه", "Toast", {130, 1180}, [] {
    if (ToastManager* toasts = ToastManager::Instance())
      toasts->ShowToast(IsFarsi() ? "۵۰ سکه به حساب شما اضافه شد" : "50 coins were added",
                        toastColor++ % 3, 2);
  });
  Action(scene, "پیام", "Message", {360, 1180}, [] {
    if (MsgBox* box = MsgBox::Instance())
      box->Show(IsFarsi()
                    ? "ورودی این لیگ 50 سکه است و جایزه‌ی برنده 150 "
                      "سکه."
                    : "This league costs 50 coins; the winner takes 150.");
  });
  Action(scene, "English", "فارسی", {590, 1180}, [] { SetFarsi(!IsFarsi()); });
  Action(scene, "لرزش", "Shake", {130, 1080}, [] {
    if (CameraFix* camera = CameraFix::Instance()) camera->ShakeCamera();
  });
  Action(scene, "از نو", "Reload", {590, 1080}, [] {
    if (FadeManager* fader = FadeManager::Instance()) fader->FadeToScene("Demo");
  });
}

void BuildDemo(ui::Scene& scene) {
  auto* felt = scene.root().Make<ui::Image>("felt");
  felt->position = {360, 640};
  felt->size = {720, 1280};
  felt->color = {18, 92, 60, 255};
  AddTable(scene);
  Text(scene.root(), "حکم", {360, 90}, 84, scene, "Hokm");
  Text(scene.root(), "ورودی لیگ: 50 سکه، جایزه: 150 سکه", {360, 190}, 34, scene,
       "League entry: 50 coins, prize: 150 coins");
  Text(scene.root(), "Hokm ♠ ♥ ♦ ♣ حکم", {360, 250}, 30, scene);
  AddCountdown(scene);
  AddForm(scene);
  AddButtons(scene);
  auto tutorialSlot = std::make_shared<Tutorial*>(nullptr);
  Action(scene, "راهنما", "Guide", {360, 1080}, [tutorialSlot] {
    if (*tutorialSlot) (*tutorialSlot)->Open();
  });
  *tutorialSlot = scene.Add<Tutorial>(
      scene,
      std::vector<std::string>{"کارت‌ها را به وسط میز بکشید.",
                               "حاکم، حکم را انتخاب می‌کند."},
      std::vector<std::string>{"Drag your cards to the middle of the table.",
                               "The hakem names the trump suit."});
  scene.Add<SwipeInput>(scene.owner());
  Scheduler::Instance().AddUpdate(
      [](double) {
        ToastManager* toasts = ToastManager::Instance();
        if (!toasts) return;
        if (SwipeInput::swipedLeft || SwipeInput::swipedRight)
          toasts->ShowToast(SwipeInput::swipedLeft ? "←" : "→", 1, 1);
        if (ui::Input::Instance().BackPressed()) {
          if (MsgBox* box = MsgBox::Instance(); box && box->root()->active)
            box->closeMe();
          else
            toasts->ShowToast(IsFarsi() ? "برای خروج پنجره را ببندید" : "Close the window to quit",
                              0, 2);
        }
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

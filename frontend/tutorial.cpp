/*
 * Pages through an introduction in one of two languages. The constructor builds a hidden panel
 * with a label for each language; Open picks the page list and label, and Next, Prev and ShowPage
 * work through those pointers until the next Open. The handle backEntry_ ties the open panel to
 * the back key, with 0 meaning no entry.
 */
#include "frontend/tutorial.h"

#include "frontend/lang_switcher.h"
#include "frontend/sound_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/back_stack.h"

namespace hokm {
namespace {
void Click() {
  // Without a sound manager the buttons still work, silently.
  if (SoundManager* sound = SoundManager::Instance()) sound->StartButtonSound();
}
}  // namespace

Tutorial::Tutorial(ui::Scene& scene, std::vector<std::string> pagesFa,
                   std::vector<std::string> pagesEn)
    : matnsfa(std::move(pagesFa)), matnseng(std::move(pagesEn)) {
  auto* box = scene.root().Make<ui::Panel>("tutorial", 28);
  panel = box;
  box->anchors = {ui::Anchor::kCenter, ui::Anchor::kCenter};
  box->size = {640, 760};
  box->color = {250, 246, 236, 255};
  box->raycastTarget = true;
  box->active = false;
  for (ui::Label** label : {&txtmatnfa, &txtmatnen}) {
    *label = box->Make<ui::Label>("page", "", 34);
    (*label)->size = {580, 560};
    (*label)->position = {0, -60};
    (*label)->wrap = true;
    (*label)->color = {30, 30, 30, 255};
  }
  txtmatnfa->direction = ui::TextDirection::kRightToLeft;
  txtmatnfa->align = ui::TextAlign::kStart;
  txtmatnen->direction = ui::TextDirection::kLeftToRight;
  btnNext = box->Make<ui::Button>("next", "", ui::Vec2{240, 84});
  btnNext->position = {150, 300};
  btnNext->onClick = [this](const ui::PointerEvent&) { Next(); };
  btnPrev = box->Make<ui::Button>("prev", "", ui::Vec2{240, 84});
  btnPrev->position = {-150, 300};
  btnPrev->onClick = [this](const ui::PointerEvent&) { Prev(); };
}

void Tutorial::Open() {
  farsi_ = IsFarsi();
  matns = farsi_ ? &matnsfa : &matnseng;
  txtmatn = farsi_ ? txtmatnfa : txtmatnen;
  (farsi_ ? txtmatnen : txtmatnfa)->active = false;
  txtmatn->active = true;
  currindx = 0;
  panel->active = true;
  // The back key puts the tutorial away without marking it as done.
  if (!backEntry_) backEntry_ = ui::BackStack::Instance().Push([this] { Hide(); }, panel->Owner());
  btnPrev->interactable = false;
  btnPrev->label()->text = farsi_ ? "قبلی" : "Back";
  btnNext->interactable = true;
  btnNext->label()->text =
      matns->size() <= 1 ? (farsi_ ? "شروع" : "Start") : (farsi_ ? "بعدی" : "Next");
  ShowPage();
}

void Tutorial::Hide() {
  panel->active = false;
  ui::BackStack::Instance().Pop(backEntry_);
  // Cleared so that the next Open registers the back key again.
  backEntry_ = 0;
}

Tutorial::~Tutorial() {
  // The entry's callback holds this object, so it must not outlive a tutorial destroyed while
  // open.
  ui::BackStack::Instance().Pop(backEntry_);
}

void Tutorial::ShowPage() {
  if (matns && currindx >= 0 && currindx < static_cast<int>(matns->size()))
    txtmatn->text = (*matns)[currindx];
}

void Tutorial::Next() {
  Click();
  // With no pages, last would be -1 and page 0 would already count as the end, storing the
  // tutorial as done.
  if (!matns || matns->empty()) return;
  const int last = static_cast<int>(matns->size()) - 1;
  // With three pages last is 2: the press that reaches page 2 renames the button, and only the
  // following press finishes.
  if (currindx >= last) {
    Hide();
    ProtectedPrefs::Instance().SetBool("tutorial", false);
    return;
  }
  ++currindx;
  btnPrev->interactable = true;
  if (currindx == last) btnNext->label()->text = farsi_ ? "شروع" : "Start";
  ShowPage();
}

void Tutorial::Prev() {
  Click();
  if (!matns || currindx <= 0) return;
  --currindx;
  btnNext->interactable = true;
  // Undoes the Start label set on the last page; on other pages the text is already this one.
  btnNext->label()->text = farsi_ ? "بعدی" : "Next";
  if (currindx == 0) btnPrev->interactable = false;
  ShowPage();
}

}  // namespace hokm

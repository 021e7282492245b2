#pragma once
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scene.h"

namespace hokm {

// The paged introduction shown after the first sign-in. Closing it on its last page stores
// the protected key "tutorial" as false, for good.
class Tutorial : public ui::SceneObject {
 public:
  Tutorial(ui::Scene& scene, std::vector<std::string> pagesFa, std::vector<std::string> pagesEn);
  ~Tutorial() override;
  void Open();  // shows the panel on page 0 in the current language; the back key hides it
  void Next();
  void Prev();

  ui::Node* panel;
  ui::Label *txtmatnfa, *txtmatnen;
  std::vector<std::string> matnsfa, matnseng;
  const std::vector<std::string>* matns = nullptr;
  ui::Label* txtmatn = nullptr;
  ui::Button *btnNext, *btnPrev;
  int currindx = 0;

 private:
  bool farsi_ = false;
  uint64_t backEntry_ = 0;
  void ShowPage();
  void Hide();
};

}  // namespace hokm

#pragma once
#include <string>

#include "platform/ui/node.h"
#include "platform/ui/text_renderer.h"

namespace hokm::ui {

// Text in Persian and/or English, shaped and laid out in visual order. The text sits inside
// the node's rectangle by `align` and is centred vertically; with `wrap` it breaks at the
// rectangle's width.
class Label : public Node {
 public:
  explicit Label(std::string name = "", std::string text = "", float fontSize = 32)
      : Node(std::move(name)), text(std::move(text)), fontSize(fontSize) {}
  ~Label() override;
  void Draw(RenderContext& context, const Affine& world, float alpha) override;

  // Shows the string-table text of `key` in the current language from now on, switching on
  // every language-changed event until the label is destroyed or given a key or text anew.
  void SetKey(const std::string& key);
  void SetText(std::string utf8);  // a fixed text (a name, a number): drops the key
  const std::string& key() const { return key_; }

  std::string text;
  float fontSize;
  TextAlign align = TextAlign::kCenter;
  bool wrap = false;

 private:
  void Unsubscribe();
  std::string key_;
  uint64_t listener_ = 0;
};

}  // namespace hokm::ui

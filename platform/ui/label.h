#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/node.h"
#include "platform/ui/text_renderer.h"

namespace hokm::ui {

// What a label does with text that does not fit its rectangle.
enum class Overflow : uint8_t {
  kOverflow,  // draws it whole, past the edges
  kClip,      // cuts it at the edges
  kEllipsis,  // drops characters from the end and shows "…" (on the last line that fits)
  kShrink,    // a smaller font, down to minFontSize, until it fits
  kGrow,      // the label's height follows the text (with wrap: a paragraph of any length)
};

// Text in Persian and/or English, shaped and laid out in visual order, drawn at the pixels it
// covers. The text sits inside the node's rectangle by `align` and is centred vertically; with
// `wrap` it breaks at the rectangle's width. `direction` decides which way each paragraph
// reads: automatic (by its first letter) for names, numbers and card faces; the language's for
// the screen's own texts, which SetKey chooses, so a Persian screen reads right to left even
// where a sentence opens with a Latin word, and kStart/kEnd alignment turns with the language.
class Label : public Node {
 public:
  explicit Label(std::string name = "", std::string text = "", float fontSize = 32)
      : Node(std::move(name)), text(std::move(text)), fontSize(fontSize) {}
  ~Label() override;
  void Draw(RenderContext& context, const Affine& world, float alpha) override;
  void Measure() override;  // kGrow: the height of the wrapped text

  // Shows the string-table text of `key` in the current language from now on, switching on
  // every language-changed event until the label is destroyed or given a key or text anew.
  // The direction becomes the language's.
  void SetKey(const std::string& key);
  void SetText(std::string utf8);  // a fixed text (a name, a number): drops the key
  const std::string& key() const { return key_; }

  // kLanguage resolved to the current language's direction.
  TextDirection ResolvedDirection() const;
  // What is drawn at `pixelSize` after the overflow rule: the text (cut, for kEllipsis) and
  // the pixel size (smaller, for kShrink). Kept until text, size or rule change.
  std::pair<std::string, int> Fitted(int pixelSize);

  std::string text;
  float fontSize;
  TextAlign align = TextAlign::kCenter;
  TextDirection direction = TextDirection::kAuto;
  bool wrap = false;
  Overflow overflow = Overflow::kOverflow;
  float minFontSize = 0;  // kShrink's floor; 0: half of fontSize

 private:
  void Unsubscribe();
  TextStyle StyleAt(int pixelSize, float pixelsPerUnit) const;
  std::string key_;
  uint64_t listener_ = 0;
  std::string fitKey_, fitText_;
  int fitPixels_ = 0;
  std::string rtlFor_;
  TextDirection rtlDirection_ = TextDirection::kAuto;
  bool rtl_ = false;
};

}  // namespace hokm::ui

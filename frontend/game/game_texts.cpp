/*
 * Fills the string table with the texts of the table and of the match settings screen. A call
 * gives the key, then the Persian text, then the English one; labels are given the key through
 * SetKey and not the words. RegisterGameScenes runs this before it registers a scene, so the keys
 * exist when labels are built.
 */
#include "frontend/game/game_texts.h"

#include "platform/ui/strings.h"

namespace hokm {

void RegisterGameTexts() {
  ui::Strings& s = ui::Strings::Instance();
  // Header and profiles.
  s.Add("game.us", "ما", "Us");
  s.Add("game.them", "حریف", "Them");
  // The Persian word holds a zero-width non-joiner (U+200C), which many editors do not show.
  // Several texts below have it too; without it the letters join and the word is misspelled.
  s.Add("game.hands", "دست‌ها", "Hands");
  // Shown for seat 0 while its name is empty.
  s.Add("game.you", "شما", "You");
  s.Add("game.trump", "حکم", "Trump");
  // Trump panel.
  s.Add("game.choose_trump", "حکم را انتخاب کنید", "Choose the trump suit");
  // TableHud picks this key and the next two by trump choice 4, 5 and 6.
  s.Add("game.saras", "سرآس", "Saras");
  s.Add("game.naras", "نرآس", "Naras");
  s.Add("game.taknaras", "تک‌نرآس", "Tak-naras");
  s.Add("game.no_trump", "یا بدون حکم بازی کنید", "or play without trump");
  // Per-hand banner and history.
  s.Add("game.hand_over", "پایان دست", "Hand over");
  s.Add("game.history", "تاریخچه", "History");
  s.Add("game.history_title", "دست‌های این بازی", "Hands of this match");
  s.Add("game.history_points", "امتیاز", "Points");
  s.Add("game.history_empty", "هنوز دستی تمام نشده است", "No hand has finished yet");
  s.Add("game.close", "بستن", "Close");
  // End of the match.
  s.Add("game.home", "خانه", "Home");
  s.Add("game.rate", "امتیاز بدهید", "Rate us");
  s.Add("game.prize", "جایزه", "Prize");
  s.Add("game.disconnected", "ارتباط حریف قطع شد", "The other player left");
  s.Add("game.final_score", "نتیجه‌ی نهایی", "Final score");
  // Leaving, rating, video offers.
  s.Add("game.leave_title", "خروج از بازی", "Leave the match");
  // Adjacent pieces are joined into one text, so the space that ends a piece is the only gap
  // between the words.
  s.Add("game.leave_body",
        "از بازی خارج می‌شوید؟ بعداً می‌توانید آن را "
        "ادامه "
        "دهید.",
        "Leave the table? You can resume this match later.");
  s.Add("game.yes", "بله", "Yes");
  s.Add("game.no", "خیر", "No");
  s.Add("game.rate_title", "از بازی لذت بردید؟", "Enjoying Hokm?");
  s.Add("game.rate_body", "با امتیاز دادن به ما کمک کنید.", "Help us with a rating.");
  s.Add("game.rate_ok", "امتیاز می‌دهم", "Rate now");
  s.Add("game.rate_skip", "بعداً", "Later");
  s.Add("game.rate_never", "هرگز", "Never");
  s.Add("game.video_title", "سکه‌ی رایگان", "Free coins");
  s.Add("game.video_body", "یک ویدیوی کوتاه ببینید و سکه بگیرید.",
        "Watch a short video and get coins.");
  s.Add("game.video_watch", "دیدن ویدیو", "Watch");
  s.Add("game.video_lose_body", "باختید! با دیدن یک ویدیو سکه بگیرید.",
        "You lost! Watch a video to get some coins.");
  s.Add("game.video_offer", "سکه با دیدن ویدیو", "Coins for a video");
  s.Add("game.video_no", "نه، ممنون", "No, thanks");
  // The match settings screen.
  s.Add("home.title", "حکم", "Hokm");
  s.Add("home.subtitle", "بازی با کامپیوتر", "Play against the computer");
  s.Add("home.difficulty", "سختی", "Difficulty");
  s.Add("home.hands", "تعداد دست", "Hands");
  s.Add("home.saras", "با سرآس و نرآس", "With Saras and Naras");
  s.Add("home.start", "شروع بازی", "Start");
  s.Add("home.resume", "ادامه‌ی بازی قبلی", "Resume match");
  // Crossed: the Persian column reads English and the English column reads Persian, so the text
  // names the other language.
  s.Add("home.language", "English", "فارسی");
}

}  // namespace hokm

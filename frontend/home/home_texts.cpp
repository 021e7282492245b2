/*
 * Fills the shared string table with the texts of the home menu, the result panel and the shop,
 * each under a key with its Persian and English wording. One call registers them all, including
 * those that the shop catalog adds at the end, and labels then refer to the keys.
 */
#include "frontend/home/home_texts.h"

#include "frontend/home/shop_catalog.h"
#include "platform/ui/strings.h"

namespace hokm {

void RegisterHomeTexts() {
  ui::Strings& s = ui::Strings::Instance();
  // The Persian text comes before the English one in each call; swapping them would show each
  // language in place of the other.
  s.Add("menu.title", "حکم", "Hokm");
  s.Add("menu.subtitle", "بازی با کامپیوتر", "Play against the computer");
  s.Add("menu.play", "شروع بازی", "Play");
  s.Add("menu.shop", "فروشگاه", "Shop");
  s.Add("menu.settings", "تنظیمات", "Settings");
  s.Add("menu.rate", "امتیاز", "Rate");
  s.Add("menu.exit", "خروج", "Exit");
  // Crossed on purpose: each language shows the name of the other, the one a switch leads to.
  s.Add("menu.language", "English", "فارسی");
  // The Persian word holds a zero-width non-joiner, as do several texts below. It is invisible in
  // most editors, but without it the letters on both sides would join.
  s.Add("menu.free_coins", "سکه‌ی رایگان", "Free coins");
  s.Add("menu.collect", "برداشت", "Collect");
  s.Add("menu.video", "سکه با ویدیو", "Coins for a video");
  s.Add("menu.video_text", "با دیدن یک ویدیوی کوتاه سکه بگیرید.",
        "Watch a short video and get coins.");
  s.Add("menu.watch", "دیدن ویدیو", "Watch");
  s.Add("menu.close", "بستن", "Close");
  s.Add("menu.back", "بازگشت", "Back");
  s.Add("menu.yes", "بله", "Yes");
  s.Add("menu.no", "خیر", "No");
  s.Add("menu.ok", "تأیید", "OK");
  s.Add("menu.cancel", "انصراف", "Cancel");
  // Difficulty and variant.
  s.Add("menu.choose_level", "سختی بازی", "Difficulty");
  // The levels are numbered from 0, easiest first, so the number in the key follows the
  // difficulty.
  s.Add("menu.level0", "آسان", "Easy");
  s.Add("menu.level1", "معمولی", "Normal");
  s.Add("menu.level2", "سخت", "Hard");
  s.Add("menu.level3", "استاد", "Expert");
  s.Add("menu.free", "رایگان", "Free");
  s.Add("menu.fee", "ورودی", "Entry");
  s.Add("menu.prize", "جایزه", "Prize");
  s.Add("menu.hands", "تعداد دست", "Hands");
  s.Add("menu.variant", "نوع بازی", "Kind of game");
  s.Add("menu.with_saras", "با سرآس و نرس", "With saras and naras");
  s.Add("menu.without_saras", "فقط حکم", "Trump only");
  s.Add("menu.no_coins", "سکه کافی نیست", "Not enough coins");
  // Resume, name, exit.
  s.Add("menu.resume_title", "بازی نیمه‌تمام", "Unfinished match");
  s.Add("menu.resume_text", "بازی قبلی را ادامه می‌دهید؟",
        "Do you want to go on with your last match?");
  s.Add("menu.resume", "ادامه", "Resume");
  s.Add("menu.new_game", "بازی جدید", "New match");
  s.Add("menu.name_title", "نام شما", "Your name");
  s.Add("menu.name_hint", "نام خود را بنویسید", "Type your name");
  s.Add("menu.name_empty", "نام شما نمی تواند خالی باشد.", "Your name cannot be empty.");
  s.Add("menu.exit_title", "خروج", "Exit");
  s.Add("menu.exit_text", "از بازی خارج می‌شوید؟",
        "Do you want to leave the game?");
  // Names the exit button by its label, so it has to change together with "menu.exit".
  s.Add("menu.exit_hint", "برای خروج دکمه خروج را بزنید", "Tap Exit to leave the game");
  // Settings.
  s.Add("menu.music", "موسیقی", "Music");
  s.Add("menu.sfx", "صداها", "Sound effects");
  s.Add("menu.fast", "بازی سریع", "Fast cards");
  s.Add("menu.velto", "صدای بازیکنان", "Voice lines");
  // Result.
  s.Add("menu.win", "پیروزی", "Victory");
  s.Add("menu.lose", "شکست", "Defeat");
  // Neither wording contains the amount, so the number has to be shown beside it.
  s.Add("menu.prize_won", "سکه به حساب شما اضافه شد", "coins were added to your purse");
  s.Add("menu.no_prize", "این بار سکه‌ای نگرفتید", "No coins this time");
  // Here the amount is part of the text, in Persian digits on the Persian side. A different reward
  // needs both wordings changed.
  s.Add("menu.video_200", "۲۰۰ سکه با ویدیو", "200 coins for a video");
  // Shop.
  s.Add("shop.title", "فروشگاه", "Shop");
  s.Add("shop.fields", "زمین بازی", "Table fields");
  s.Add("shop.backs", "پشت کارت", "Card backs");
  s.Add("shop.select", "انتخاب", "Select");
  s.Add("shop.buy", "خرید", "Buy");
  s.Add("shop.selected", "انتخاب شده", "Selected");
  // Separate from "menu.no_coins", so the shop and the menu can word the same refusal differently.
  s.Add("shop.no_coins", "سکه کافی ندارید", "You do not have enough coins");
  s.Add("shop.buy_field", "این زمین را می‌خرید؟", "Buy this table field?");
  s.Add("shop.buy_back", "این پشت کارت را می‌خرید؟", "Buy this card back?");
  RegisterShopTexts();
}

}  // namespace hokm

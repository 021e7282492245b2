/*
 * Keeps the hub's texts in a compile-time table with a Persian and an English wording for each,
 * and looks them up by scanning it. Pick copies the wording for the requested language and fills
 * in its placeholder. No state is kept between calls, so the caller passes the language every
 * time.
 */
#include "client/client_texts.h"

#include <array>

namespace hokm::client {

namespace {

// The views point at string literals, which live for the whole run, so an entry owns no memory.
struct Entry {
  Text text;
  std::string_view fa;
  std::string_view en;
};

// Entries are found by their text value, not their position, so their order is free. A Text value
// added without an entry here still compiles, but Pick then returns an empty string for it.
constexpr std::array kTexts = {
    Entry{Text::kReferralWrong, "کد معرف اشتباه است!", "Refferal Code is Wrong!"},
    Entry{Text::kReferralOwn, "کد معرف متعلق به خود شماست!", "Refferal Code Is For You!"},
    Entry{Text::kPrizeEarned, "تبریک!جایزه به شما تعلق گرفت!", "You Earn Prize!"},
    Entry{Text::kAccountBlocked, "حساب کاربری شما به دلیل تخلف تا اطلاع ثانوی مسدود شده است!",
          "حساب کاربری شما به دلیل تخلف تا اطلاع ثانوی مسدود شده است!"},
    Entry{Text::kLongerName, "لطفا نام کاربری طولانی تری انتخاب کنید",
          "Please Select A Longer Displayname!"},
    Entry{Text::kNameTaken, "نام کاربری تکراری است!",
          "Username Is Taken! Please Select Another Username"},
    Entry{Text::kMyId, "ID:{0}", "ID:{0}"},
    Entry{Text::kFriendRequestSent, "درخواست دوستی ارسال شد", "Friend Request Sent!"},
    Entry{Text::kFriendRequestDeclined, "ایشان درخواست دوستی شما را رد کرده اند",
          "Friend Request Is Decilined!"},
    Entry{Text::kFriendRequestAlreadySent, "درخواست دوستی قبلا ارسال شده است",
          "Friend Request Already Sent!"},
    Entry{Text::kEnterFriendName, "لطفا نام دوست خود را وارد کنید",
          "Please Enter Your Friend`s Name!"},
    Entry{Text::kFriendRequestTitle, "درخواست دوستی", "درخواست دوستی"},
    Entry{Text::kFriendAccepted, "{0} درخواست دوستی شما را پذیرفت",
          "{0} Acsept Your Friend Request!"},
    Entry{Text::kFriendDenied, "{0} درخواست دوستی شما را نپذیرفت",
          "{0} Decline Your Friend Request!"},
    Entry{Text::kFriendGameDeclined, "{0} درخواست بازی شما را رد کرد",
          "{0} Declined Your Friend Request!"},
    Entry{Text::kReferralPrizeMessage,
          "{0} با کد معرف شما ثبت نام کرده است! جایزه به شما تعلق گرفت!",
          "{0} Registered With Your Refferal Code.You Earn Free Coins!"},
    Entry{Text::kMatchRequest, " درخواست بازی با شما را دارد ", "Requested To Play With You"},
    Entry{Text::kAvatarChosen, "آواتار انتخاب شد", "Done!"},
    Entry{Text::kCardChosen, "کارت انتخاب شد", "Done!"},
    Entry{Text::kNoName, "------", "------"},
    Entry{Text::kSearchOpponent, "در حال جست جو هم تیمی...", "Search For opponent..."},
    Entry{Text::kSearchOpponentFriend, "در حال جست جو هم تیمی...", "Search For Opponent..."},
    Entry{Text::kNotFound, "در حال حاظر هم تیمی پیدا نشد!", "Not Find!"},
    Entry{Text::kReadyWait, "هم تیمی آماده هست.لطفا کمی صبر کنید", "Ready! Please Wait..."},
    Entry{Text::kTeammateLeft, "هم تیمی از بازی خارج شد!", "Opponent Disconnected!"},
    Entry{Text::kConnectionProblem, "مشکل در برقرای ارتباط با سرور", "Connection Problem!"},
    Entry{Text::kConnectionLost, "اتصال شما به سرور قطع شد!", "Connection Lost!"},
    Entry{Text::kOpponentDisconnected, "حریف شما از بازی خارج شد!", "Opponent Disconnected!"},
};

}  // namespace

std::string Pick(Text text, bool farsi, std::string_view argument) {
  for (const Entry& entry : kTexts) {
    if (entry.text != text) continue;
    // A copy is needed because the table is constant and the placeholder is replaced in place.
    std::string out(farsi ? entry.fa : entry.en);
    if (const size_t at = out.find("{0}"); at != std::string::npos) {
      // 3 is the length of "{0}". With argument "42", kMyId gives "ID:42"; with the default empty
      // argument it gives "ID:". Only the first placeholder is replaced, and the inserted text is
      // not searched again, so a name that itself contains "{0}" stays as it is. Wordings without
      // a placeholder ignore the argument.
      out.replace(at, 3, argument);
    }
    return out;
  }
  // Reached only when the table has no entry for the value.
  return {};
}

}  // namespace hokm::client

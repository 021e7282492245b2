// Coins and prizes with their continuations, the server clock and the wheel.
#include <limits>

#include "client/core.h"

namespace hokm::client {

namespace {

constexpr int64_t kMsPerHour = 3'600'000;
constexpr int64_t kTicksPerMs = 10'000;  // ticks of 100 ns

// Saturates instead of wrapping: a value beyond the int64_t range becomes the nearest limit.
int64_t Clamp(__int128 value) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  return value < kMin ? kMin : value > kMax ? kMax : static_cast<int64_t>(value);
}

// Widening to int64_t before the negation keeps the smallest int32_t representable. A comma goes
// in where the digits still to come are a multiple of three: 1234567 gets one at index 1 (6 left)
// and index 4 (3 left), giving 1,234,567.
std::string WithThousands(int32_t value) {
  const std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace

void Core::ShowCoins() {
  view_.SetLabel(Label::kCoinCount, WithThousands(coincount));
}

void Core::SendCoin(int32_t coin, std::function<void()> result, std::function<void()> err) {
  // Queued in sending order, because onSendCoinResult pairs a reply with the front of the queue.
  coinWaits_.push_back({std::move(result), std::move(err)});
  net_.AddCoin(Arguments("", coin));
}

void Core::onSendCoinResult(const protocol::CallbackReturn& cr) {
  // The entry leaves the queue before it runs, so a continuation may call SendCoin again. With an
  // empty queue both functions stay empty and are skipped.
  CoinWait wait;
  if (!coinWaits_.empty()) {
    wait = std::move(coinWaits_.front());
    coinWaits_.pop_front();
  }
  if (cr.Sucsess) {
    // On success errorCode carries the new balance.
    coincount = cr.errorCode;
    ShowCoins();
    view_.PlayCoinEffects();
    if (wait.result) wait.result();
    return;
  }
  if (wait.err) wait.err();
  Log("error send coin ");
}

void Core::SendPrize(int32_t coin, std::function<void()> result) {
  prizeWaits_.push_back(std::move(result));
  net_.SendPrize(Arguments("", coin));
}

void Core::onSendPrizeResult(const protocol::CallbackReturn& cr) {
  std::function<void()> result;
  if (!prizeWaits_.empty()) {
    result = std::move(prizeWaits_.front());
    prizeWaits_.pop_front();
  }
  if (cr.Sucsess) {
    coincount = cr.errorCode;
    ShowCoins();
    view_.PlayCoinEffects();
    Log("Sucsess send coin");
  } else {
    Log("error send coin ");
  }
  // Unlike the pair given to SendCoin, this single continuation runs on success and on failure
  // alike.
  if (result) result();
}

void Core::checkSpinAvv() {
  forspin = true;
  // The queued flag tells OnGetNowCallback what the reply is for: true updates the arrow, false
  // (from showSpin) opens the wheel.
  clockWaits_.push_back(true);
  net_.GetNow(protocol::Model_Users{});
}

void Core::showSpin() {
  view_.SetVisible(Panel::kBusy, true);
  forspin = false;
  clockWaits_.push_back(false);
  net_.GetNow(protocol::Model_Users{});
}

bool Core::WheelFree(int64_t now, int64_t lastspin) const {
  if (lastspin == 0) return true;
  // The 128-bit sum cannot overflow on a large lastspin. The comparison is strict: lastspin
  // 1,000,000 with spinhours 2 gives 8,200,000, so the wheel is free from 8,200,001.
  return static_cast<__int128>(lastspin) + static_cast<__int128>(spinhours) * kMsPerHour < now;
}

void Core::OnGetNowCallback(const protocol::ServerClock& data) {
  // Each reply answers the oldest clock request, so a sign-in's request and a wheel opened
  // before its answer each get their own.
  if (!clockWaits_.empty()) {
    forspin = clockWaits_.front();
    clockWaits_.pop_front();
  }
  if (forspin) {
    Log(std::to_string(data.now));
    // The arrow says the wheel is free: never spun, or the waiting time is over.
    view_.SetVisible(Panel::kSpinArrow, WheelFree(data.now, data.lastspin));
    return;
  }
  checktime(data.now, data.lastspin);
  view_.SetVisible(Panel::kBusy, false);
}

void Core::checktime(int64_t now, int64_t lastspin) {
  dt = now;
  timenow = now;
  if (lastspin == 0) {
    view_.OpenWheel({rewards, true, 0, 0});
    return;
  }
  const __int128 next =
      static_cast<__int128>(lastspin) + static_cast<__int128>(spinhours) * kMsPerHour;
  const bool maySpin = next < timenow;
  // 5 ms left becomes 50,000 ticks, and a wheel already free gives a negative number. The product
  // can exceed int64_t, hence the clamp.
  const int64_t remaining = Clamp((next - timenow) * kTicksPerMs);
  view_.OpenWheel({rewards, maySpin, remaining, lastspin});
}

}  // namespace hokm::client

/*
 * Drives one client with at most one request outstanding. Tick starts the pace, gives up on
 * overdue answers and sends through SendNext, which takes its request from Next. OnReceive matches
 * the reply to waitingFor_, records the time and clears waiting_, which frees a later Tick to
 * send. Replies also set signedIn_ and named_, which decide what Next picks.
 */
#include "bench/load/load_client.h"

#include "protocol/records/account.h"

namespace hokm::load {

using protocol::OPCODES;

namespace {

// The script travels as JSON inside JSON: its text becomes a field of the user, which is then
// serialized itself.
std::string WithScript(int32_t extrInt, std::string extraString, protocol::Model_Users user = {}) {
  protocol::ScriptData script;
  script.extrInt = extrInt;
  script.extraString = std::move(extraString);
  user.scriptData = protocol::ToJson(script);
  return protocol::ToJson(user);
}

// A display name of the run's client `index`, within the name rules' length: "p", the run tag
// without its "load" prefix, and the index.
std::string DisplayName(const std::string& runTag, int index) {
  // A tag shorter than four characters would make substr throw.
  return "p" + runTag.substr(4) + "-" + std::to_string(index);
}

}  // namespace

LoadClient::LoadClient(int index, Scenario scenario, std::string runTag, Clock::duration interval,
                       Clock::duration phase)
    : SimClient(index),
      scenario_(scenario),
      runTag_(std::move(runTag)),
      interval_(interval),
      phase_(phase) {}

LoadClient::Request LoadClient::Next() {
  const std::string me = runTag_ + "-" + std::to_string(index_);
  ++sequence_;
  if (scenario_ == Scenario::kKeepAlive) return {OPCODES::Keep_Connection_Alive, {}, false};
  // In the other scenarios that get here, sign-in repeats until one has yielded a user id.
  if (scenario_ == Scenario::kSignIn || scenario_ == Scenario::kReturning || !signedIn_) {
    protocol::Model_Users request;
    request.deviceId = scenario_ == Scenario::kSignIn ? me + "-" + std::to_string(sequence_) : me;
    return {OPCODES::Device_Login, protocol::ToJson(request)};
  }
  if (!named_) {
    protocol::Model_Users request;
    request.userId = userId_;
    request.displayName = DisplayName(runTag_, index_);
    return {OPCODES::Change_Displayname, protocol::ToJson(request)};
  }
  switch (sequence_ % 3) {
    case 0:
      // Sequence 3 gives 1, 6 gives -1 and 9 gives 1 again, so the amounts cancel in pairs.
      return {OPCODES::Add_Coin, WithScript(sequence_ % 2 ? 1 : -1, {})};
    case 1:
      return {OPCODES::Find_Player, WithScript(0, DisplayName(runTag_, 0))};
    default:
      return {OPCODES::Get_Now, "{}"};
  }
}

// Error replies count as answers too, so a refused request is timed and does not run into the time
// limit.
bool LoadClient::Answers(OPCODES reply) const {
  switch (waitingFor_) {
    case OPCODES::Device_Login:
      return reply == OPCODES::Device_LoginSuscess || reply == OPCODES::Device_LoginErr;
    case OPCODES::Change_Displayname:
      return reply == OPCODES::Change_Dname_Succ || reply == OPCODES::Change_Dname_Err;
    case OPCODES::Add_Coin:
      return reply == OPCODES::Add_Coin_Callback;
    case OPCODES::Find_Player:
      return reply == OPCODES::Find_Player_Succ;
    case OPCODES::Get_Now:
      return reply == OPCODES::Get_Now_Callback;
    case OPCODES::Keep_Connection_Alive:
      return reply == OPCODES::None;
    default:
      return false;
  }
}

void LoadClient::SendNext(Clock::time_point now) {
  Request request = Next();
  protocol::Packet packet{request.code, static_cast<int32_t>(peer_->outgoingPeerID),
                          std::move(request.data)};
  // On failure waiting_ and nextSend_ stay as they were, so the next Tick tries again, with a new
  // sequence number.
  if (!SendText(protocol::ToJson(packet), request.reliable)) return;
  waitingFor_ = request.code;
  waiting_ = true;
  sentAt_ = now;
  // Without an interval nextSend_ stays in the past, and only waiting_ holds back the next
  // request.
  if (interval_.count() == 0) return;
  // Slots stay on the client's grid: a late answer skips the slots it missed instead of
  // moving the client into step with every other client that waited for the same stall.
  nextSend_ += interval_;
  // With an interval of 100 ms, a slot at 200 and now at 450, this adds 2 + 1 intervals and lands
  // on 500, strictly after now.
  if (nextSend_ <= now) nextSend_ += ((now - nextSend_) / interval_ + 1) * interval_;
}

void LoadClient::OnReceive(std::string_view text, Clock::time_point now, bool measuring,
                           Samples& samples) {
  if (!waiting_) return;
  auto envelope = protocol::ReadEnvelope(text);
  auto* packet = std::get_if<protocol::Packet>(&envelope);
  if (packet == nullptr || !Answers(packet->OpCode)) return;
  if (measuring) {
    const std::chrono::duration<float, std::milli> took = now - sentAt_;
    samples[static_cast<int32_t>(waitingFor_)].millis.push_back(took.count());
  }
  if (packet->OpCode == OPCODES::Device_LoginSuscess) {
    auto user = protocol::FromJson<protocol::User_Data>(packet->Data);
    if (user) userId_ = user->userId;
    // Without a user id the client stays signed out, and Next asks for a sign-in again.
    signedIn_ = !userId_.empty();
  }
  // Set on either reply, so a refused name is not asked for again.
  if (waitingFor_ == OPCODES::Change_Displayname) named_ = true;
  waiting_ = false;
}

void LoadClient::Tick(Clock::time_point now, bool running, bool measuring, Samples& samples) {
  if (!connected_) return;
  if (running && !started_) {
    // Every client starts its grid when the run starts, at its own phase of the interval.
    started_ = true;
    nextSend_ = now + phase_;
  }
  // Checked before sending, so the tick that gives up on one request can already send the next.
  if (waiting_ && now - sentAt_ > AnswerLimit()) {
    if (measuring) ++samples[static_cast<int32_t>(waitingFor_)].timeouts;
    waiting_ = false;
  }
  if (!waiting_ && running && now >= nextSend_) SendNext(now);
}

// The worker ticks at the earliest of these times: max keeps an unconnected client from causing
// ticks, min asks for one on every pass until the start is seen.
Clock::time_point LoadClient::NextDue() const {
  if (!connected_) return Clock::time_point::max();
  if (!started_) return Clock::time_point::min();
  return waiting_ ? sentAt_ + AnswerLimit() : nextSend_;
}

// Keep-alives are sent unreliably, so a lost one is not resent and waiting longer would gain
// nothing.
Clock::duration LoadClient::AnswerLimit() const {
  return waitingFor_ == OPCODES::Keep_Connection_Alive ? std::chrono::seconds(1)
                                                       : std::chrono::seconds(5);
}

}  // namespace hokm::load

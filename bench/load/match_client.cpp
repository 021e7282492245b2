/*
 * Plays one player as a state machine driven from two sides: Tick acts once nextDue_ has passed,
 * and OnReceive moves the state when a packet comes in. The state goes from sign-in to search, to
 * waiting for a room, to playing, and through Leave back to search. Send notes which request is
 * out and since when; OnPacket turns that into a round trip, Tick into a time-out. nextDue_ serves
 * both as the deadline of a request and as the pause before the next card.
 */
#include "bench/load/match_client.h"

#include <charconv>

#include "protocol/records/account.h"
#include "protocol/records/room.h"

namespace hokm::load {

using protocol::OPCODES;

namespace {

// A request unanswered this long is sent again; a room not found this long is searched again.
constexpr auto kAnswerLimit = std::chrono::seconds(5);
constexpr auto kRoomLimit = std::chrono::seconds(70);

}  // namespace

// The multiplier is odd, so under 32-bit wrap-around different indexes give different seeds: 1 for
// index 0, 2654435762 for index 1.
MatchClient::MatchClient(int index, std::string runTag)
    : SimClient(index),
      deviceId_(runTag + "-" + std::to_string(index)),
      random_(static_cast<uint32_t>(index) * 2654435761u + 1) {}

Clock::duration MatchClient::Between(double lowSeconds, double highSeconds) {
  std::uniform_real_distribution<double> seconds(lowSeconds, highSeconds);
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(seconds(random_)));
}

void MatchClient::Send(OPCODES code, std::string data, Clock::time_point now) {
  protocol::Packet packet{code, static_cast<int32_t>(peer_->outgoingPeerID), std::move(data)};
  // A refused send leaves waiting_, sentAt_ and nextDue_ as they were, so a request that never
  // left is not timed.
  if (!SendText(protocol::ToJson(packet), true)) return;
  // OnPacket knows no answer to Remove_RT_Session, so waiting for one could only end in a false
  // time-out.
  waiting_ = code != OPCODES::Remove_RT_Session;
  waitingFor_ = code;
  sentAt_ = now;
  nextDue_ = now + kAnswerLimit;
}

void MatchClient::StartSearch(Clock::time_point now) {
  protocol::ScriptData script;
  script.extrInt = 1;  // LEAGUE: every client meets every other
  protocol::User_Data record;
  record.userId = userId_;
  record.scriptData = protocol::ToJson(script);
  state_ = State::kSearch;
  Send(OPCODES::Match_Making, protocol::ToJson(record), now);
}

void MatchClient::SendCard(Clock::time_point now) {
  protocol::PacketRT card;
  card.OpCodes = protocol::OPCODE::ME;
  card.Sender = peerId_;
  card.roomId = roomId_;
  card.relible = true;
  // The stamp is a raw steady_clock count, so sender and receiver must read the same clock for the
  // difference to mean anything.
  card.Data = std::to_string(now.time_since_epoch().count());
  SendText(protocol::ToJson(card), true);
  // After the last card the due time is now, so the next Tick leaves without a further pause.
  nextDue_ = --cardsLeft_ > 0 ? now + Between(0.5, 2.0) : now;
}

void MatchClient::Leave(Clock::time_point now) {
  Send(OPCODES::Remove_RT_Session, {}, now);
  // With the id cleared, late cards that name the old room no longer match in OnReceive and give
  // no samples.
  roomId_.clear();
  StartSearch(now);
}

void MatchClient::OnReceive(std::string_view text, Clock::time_point now, bool measuring,
                            Samples& samples) {
  auto envelope = protocol::ReadEnvelope(text);
  if (auto* packet = std::get_if<protocol::Packet>(&envelope)) {
    OnPacket(*packet, now, measuring, samples);
    return;
  }
  auto* card = std::get_if<protocol::PacketRT>(&envelope);
  if (card == nullptr || card->roomId != roomId_ || !measuring) return;
  Clock::rep sent = 0;
  const char* end = card->Data.data() + card->Data.size();
  if (std::from_chars(card->Data.data(), end, sent).ptr != end) return;
  const std::chrono::duration<float, std::milli> took =
      now - Clock::time_point(Clock::duration(sent));
  samples[kRelayKey].millis.push_back(took.count());
}

void MatchClient::OnPacket(const protocol::Packet& packet, Clock::time_point now, bool measuring,
                           Samples& samples) {
  const bool answer =
      waiting_ &&
      ((waitingFor_ == OPCODES::Device_Login && packet.OpCode == OPCODES::Device_LoginSuscess) ||
       (waitingFor_ == OPCODES::Match_Making && packet.OpCode == OPCODES::Match_Making_callback));
  if (answer) {
    waiting_ = false;
    if (measuring) {
      const std::chrono::duration<float, std::milli> took = now - sentAt_;
      samples[static_cast<int32_t>(waitingFor_)].millis.push_back(took.count());
    }
  }
  switch (packet.OpCode) {
    case OPCODES::Device_LoginSuscess:
      // Without a user id the state stays kSignIn, and Tick signs in again once the deadline set
      // by Send passes.
      if (auto user = protocol::FromJson<protocol::User_Data>(packet.Data)) userId_ = user->userId;
      if (!userId_.empty()) StartSearch(now);
      break;
    case OPCODES::Match_Making_callback:
      state_ = State::kWaitRoom;
      nextDue_ = now + kRoomLimit;
      break;
    case OPCODES::Match_Find: {
      auto room = protocol::FromJson<protocol::Model_Room>(packet.Data);
      // A room is taken only after Match_Making_callback has set kWaitRoom; in another state the
      // message is ignored.
      if (!room || state_ != State::kWaitRoom) break;
      for (const auto& player : room->users) {
        if (player.userId == userId_) peerId_ = player.peerId;
      }
      roomId_ = room->roomId;
      state_ = State::kPlaying;
      // Each card is preceded by one pause, so a match lasts from about 4 s (8 cards at 0.5 s) to
      // 48 s (24 at 2 s).
      cardsLeft_ = std::uniform_int_distribution<int>(8, 24)(random_);
      nextDue_ = now + Between(0.5, 2.0);
      break;
    }
    case OPCODES::Match_Not_Find:
      if (state_ == State::kWaitRoom) StartSearch(now);
      break;
    case OPCODES::Disconnect_From_Room:
      if (state_ == State::kPlaying) Leave(now);
      break;
    default:
      break;
  }
}

void MatchClient::Tick(Clock::time_point now, bool running, bool measuring, Samples& samples) {
  // nextDue_ starts at the minimum time, so the first Tick after connecting, once the run is on,
  // signs in at once.
  if (!connected_ || !running || now < nextDue_) return;
  if (waiting_) {
    // No answer: counted, and asked again.
    if (measuring) ++samples[static_cast<int32_t>(waitingFor_)].timeouts;
    // Cleared before the new send, so that if ENet refuses it the next Tick does not count the
    // same time-out twice.
    waiting_ = false;
  }
  switch (state_) {
    case State::kSignIn: {
      protocol::Model_Users request;
      request.deviceId = deviceId_;
      Send(OPCODES::Device_Login, protocol::ToJson(request), now);
      break;
    }
    case State::kSearch:
    case State::kWaitRoom:
      StartSearch(now);
      break;
    case State::kPlaying:
      if (cardsLeft_ > 0) {
        SendCard(now);
      } else {
        Leave(now);
      }
      break;
  }
}

Clock::time_point MatchClient::NextDue() const {
  return connected_ ? nextDue_ : Clock::time_point::max();
}

}  // namespace hokm::load

/*
 * Plays one match by joining a GameManager to the other player's device: the Send methods pack
 * messages for the flow, and Receive unpacks the peer's messages and hands them to it. In a robot
 * game there is no flow, so no game messages pass and the table's own game-over event ends the
 * match. `ended_` shuts both directions and lets the end be reported once; `left_` keeps the room
 * from being left twice. Table events pass through here to `inner_`.
 */
#include "client/online_table.h"

#include "client/core.h"
#include "platform/runtime/log.h"
#include "protocol/items.h"
#include "protocol/json_view.h"
#include "protocol/records/game_sync.h"

namespace hokm::client {

using protocol::OPCODE;

// The constructor reads the hub once through this, so the match kind, names and avatars must be
// set there before the table is made.
TableSettings OnlineTableSettings(const Core& core, bool seat0Computer) {
  TableSettings s;
  s.isOnline = true;
  s.isRobot = core.isRobot;
  // A lead of at least one point: the first hand decides a match whose number is missing.
  s.currdast = std::max(core.currdast, 1);
  s.dastCount = s.currdast;
  s.roundforsat = core.roundforsat;
  s.hokmselectforsat = core.hokmselectforsat;
  s.currcoinprize = core.currcoinprize;
  s.uname = core.uname;
  s.avatarindx = core.avatarindx;
  s.anotheename = core.anotheename;
  s.anotheravatar = core.anotheravatar;
  // A real opponent's avatar comes from the room's user list; a robot keeps the one drawn for it.
  if (!core.isRobot && !core.playersInfo.empty()) s.anotheravatar = core.playersInfo[0].avatar;
  s.avatarCount = static_cast<int>(core.lstavatars.size());
  s.currentField = 0;
  s.seat0Computer = seat0Computer;
  s.seat0Difficulty = AIDiff::Normal;
  return s;
}

namespace {

// The number under key `key` of a payload object ("object: 1 = x").
bool ReadNumber(const std::string& data, std::string_view key, int& out) {
  static thread_local protocol::JsonDocument doc;
  if (!doc.Parse(data)) return false;
  bool found = false;
  auto visit = [&](std::string_view k, protocol::JsonView v) {
    int64_t n = 0;
    // True goes on to the next member and false stops. For {"1":5,"2":2} and key "1" the visit
    // stops at once with `out` 5; a value that is no integer or does not fit an int stops it with
    // `out` untouched.
    if (k != key) return true;
    if (!v.GetInt64(n) || n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int>(n);
    found = true;
    return false;
  };
  doc.Root().ForEachMember(visit);
  return found;
}

std::optional<DeckShuffle> ReadShuffle(const std::string& text) {
  auto list = protocol::FromJson<protocol::ItemList<protocol::cardShuffle>>(text);
  // No value means unreadable text; a readable list without entries gives an empty shuffle.
  if (!list) return std::nullopt;
  DeckShuffle out;
  for (const auto& s : list->Items) out.push_back({s.num1, s.num2});
  return out;
}

std::string WriteShuffle(const DeckShuffle& shuffle) {
  protocol::ItemList<protocol::cardShuffle> list;
  for (const DeckSwap& s : shuffle) list.Items.push_back({s.num1, s.num2});
  return protocol::ToJson(list);
}

}  // namespace

OnlineTable::OnlineTable(Core& core, ClientBehaviourScript& net, Scheduler& scheduler, Random& rng,
                         bool seat0Computer, TableView* inner)
    : core_(core), net_(net), inner_(inner ? inner : &TableView::Silent()) {
  table_ = std::make_unique<GameManager>(scheduler, rng, OnlineTableSettings(core, seat0Computer));
  table_->view = this;
  if (!core.isRobot) {
    flow_ = std::make_unique<OnlineFlow>(*table_, *this, core.mypeerid, core.anotherpeerid,
                                         core.waitforoppoment);
    flow_->onEnded = [this](OnlineEnd how) { Ended(how); };
  }
}

OnlineTable::~OnlineTable() {
  table_->LeaveTable();
  // The flow was given a reference to the table, so it goes while the table still exists.
  flow_.reset();
}

void OnlineTable::Start() {
  table_->StartScene();
  if (flow_) flow_->Start();
}

bool OnlineTable::IsOver() const {
  return ended_;
}

void OnlineTable::Ended(OnlineEnd how) {
  if (ended_) return;
  // The first reason wins; later ones, such as a lost connection after a departure, are ignored.
  // Set before the callbacks so that an end raised from inside them is ignored too.
  ended_ = true;
  if (how == OnlineEnd::kConnectionLost) core_.Notify(Text::kConnectionLost);
  if (how == OnlineEnd::kOpponentLeft) core_.Notify(Text::kOpponentDisconnected);
  if (onEnded) onEnded(how);
}

void OnlineTable::Receive(const protocol::PacketRT& packet) {
  if (!flow_ || ended_) return;
  if (packet.Sender != core_.anotherpeerid) {
    Log("in-game message from peer " + std::to_string(packet.Sender) + " dropped");
    return;
  }
  OnlineFlow& f = *flow_;
  int n = 0;
  switch (packet.OpCodes) {
    case OPCODE::I_AM:
      return f.Receive_IAm();
    case OPCODE::INIT_VALS: {
      Log("sh " + packet.Data);
      auto values = protocol::FromJson<protocol::initVals>(packet.Data);
      // The shuffle is JSON text within the JSON record, so it is parsed separately, and failure
      // at either level is reported as unreadable.
      auto shuffle = values ? ReadShuffle(values->shuffle) : std::nullopt;
      if (!shuffle) return f.ReceiveUnreadable("INIT_VALS");
      return f.Recevie_Init_Vals({std::move(*shuffle), values->current_online, values->name1,
                                  values->name2, values->rnd1, values->rnd2});
    }
    case OPCODE::RESHUFFLE: {
      auto values = protocol::FromJson<protocol::initVals>(packet.Data);
      auto shuffle = values ? ReadShuffle(values->shuffle) : std::nullopt;
      if (!shuffle) return f.ReceiveUnreadable("RESHUFFLE");
      // Only the shuffle and rnd1 are read, where SendReshuffle puts globalHakem.
      return f.Recevie_Reshuffle(std::move(*shuffle), values->rnd1);
    }
    case OPCODE::HOKM_INIT:
      if (!ReadNumber(packet.Data, "1", n)) return f.ReceiveUnreadable("HOKM_INIT");
      return f.Recevie_Hokm_Init(n);
    case OPCODE::HOKM:
      if (!ReadNumber(packet.Data, "1", n)) return f.ReceiveUnreadable("HOKM");
      return f.Recieve_Hokm(n);
    case OPCODE::ME:
      if (!ReadNumber(packet.Data, "1", n)) return f.ReceiveUnreadable("ME");
      return f.Receive_ME(n);
    case OPCODE::AI:
      if (!ReadNumber(packet.Data, "1", n)) return f.ReceiveUnreadable("AI");
      // SendAi also sends the seat under "2", which is not read here.
      return f.Receive_AI(n);
    default:
      return;  // the server's own codes and the unused ones
  }
}

void OnlineTable::PlayerLeft(int32_t peerId) {
  if (flow_) flow_->OnPlayerDisconnected(peerId);
}

void OnlineTable::ConnectionLost() {
  if (flow_) return flow_->ConnectionLost();
  // A robot game needs no server until its prize.
}

void OnlineTable::Leave() {
  // Done before LeaveTable, whose kRemoveRTsession event, if raised, then finds `left_` set and
  // does not leave the room again.
  if (!left_ && !core_.isRobot) net_.RemoveRTsession();
  left_ = true;
  // Nothing more is sent or acted on; leaving is no lost connection to tell the player about.
  ended_ = true;
  if (flow_) flow_->ConnectionLost();
  table_->LeaveTable();
}

void OnlineTable::Send(OPCODE code, std::string data) {
  if (ended_) return;
  protocol::PacketRT packet;
  packet.OpCodes = code;
  packet.targetPeerId = -1;
  packet.Data = std::move(data);
  packet.relible = true;
  net_.SendDataRT(std::move(packet), true);
}

void OnlineTable::SendNumbers(OPCODE code, int first, const int* second) {
  // The keys are "1" and, when `second` is given, "2": 5 and 2 give {"1":5,"2":2}, and 5 alone
  // gives {"1":5}.
  std::string data = "{\"1\":" + std::to_string(first);
  if (second) data += ",\"2\":" + std::to_string(*second);
  Send(code, data + "}");
}

void OnlineTable::SendIAm() {
  Send(OPCODE::I_AM, "null");
}

void OnlineTable::SendInitVals(const OnlineInitVals& v) {
  protocol::initVals record{
      WriteShuffle(v.shuffle), v.current_online, v.name1, v.name2, v.rnd1, v.rnd2};
  Log("dataaaa " + protocol::ToJson(record));
  Send(OPCODE::INIT_VALS, protocol::ToJson(record));
}

void OnlineTable::SendHokmInit(int globalHakem) {
  SendNumbers(OPCODE::HOKM_INIT, globalHakem);
}

void OnlineTable::SendReshuffle(const DeckShuffle& shuffle, int globalHakem) {
  protocol::initVals record;
  record.shuffle = WriteShuffle(shuffle);
  record.rnd1 = globalHakem;
  Send(OPCODE::RESHUFFLE, protocol::ToJson(record));
}

void OnlineTable::SendHokm(int choice) {
  SendNumbers(OPCODE::HOKM, choice);
}

void OnlineTable::SendMe(int position) {
  SendNumbers(OPCODE::ME, position);
}

void OnlineTable::SendAi(int position, int seat) {
  SendNumbers(OPCODE::AI, position, &seat);
}

void OnlineTable::OnTableEvent(TableEvent event, int arg) {
  switch (event) {
    case TableEvent::kAskPrize:
      // Once per match, however the match ended.
      if (prizeRequests > 0) break;
      core_.SendPrize(arg, nullptr);
      ++prizeRequests;
      break;
    case TableEvent::kGameover:
      // With a flow the end comes from its onEnded; only a robot game ends on this event.
      if (!flow_) Ended(OnlineEnd::kFinished);
      break;
    case TableEvent::kRemoveRTsession:
      if (!left_ && !core_.isRobot) net_.RemoveRTsession();
      left_ = true;
      break;
    default:
      break;
  }
  // Reached from every case, also when a second prize request is skipped, so `inner_` sees each
  // event after it was handled here.
  inner_->OnTableEvent(event, arg);
}

}  // namespace hokm::client

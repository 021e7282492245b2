/*
 * Stores a game in progress as entries in a preference store and rebuilds the hands, trick and
 * piles from them. Setters change their entries and then call Written, which decides whether the
 * store is saved now or later. Card lists are kept as text, one entry per card: AppendEntry writes
 * an entry and ParseSampleCard takes one apart. HasResume and LoadData both rely on ReadSavedTable
 * to accept the save, and clear the resume flag when it does not.
 */
#include "engine/save/data_base_handler.h"

#include <charconv>

#include "engine/save/table_saved_game.h"
#include "platform/runtime/log.h"

namespace hokm {
namespace {
// Points to the handler that registered first, without owning it; null when that one is gone.
DataBaseHandler* gInstance = nullptr;

// The position in this array is the suit index, used for writing and for parsing. Changing the
// order would make existing saves read back with other suits.
constexpr const char* kSuitCodes[] = {"de", "pi", "ke", "ka"};
}  // namespace

SavedGameKeys::SavedGameKeys() {
  for (int s = 0; s < 4; ++s) {
    maxOfCards[s] = "MaxOfCards" + std::to_string(s);
    typesGone[s] = "TypesGone" + std::to_string(s);
    // The first number is the index and the second the pid of SetNadare, so SetNadare(0, 2, true)
    // writes "Nadare0:2".
    for (int p = 0; p < 4; ++p)
      nadare[s][p] = "Nadare" + std::to_string(s) + ":" + std::to_string(p);
    playerName[s] = playerNameString + std::to_string(s);
    playerAvatar[s] = playerAvatarString + std::to_string(s);
  }
}

DataBaseHandler::DataBaseHandler(PlainPrefs& prefs) : prefs_(prefs) {
  if (!gInstance) gInstance = this;
}

DataBaseHandler::~DataBaseHandler() {
  // Writes of a step that is still open are not saved from here.
  if (stepDepth_ == 0 && dirty_) Flush();
  if (gInstance == this) gInstance = nullptr;
}

DataBaseHandler* DataBaseHandler::Instance() {
  return gInstance;
}

// Outside a step each write is saved at once. While stepDepth_ is not zero it only sets dirty_, so
// several entries can share one save.
void DataBaseHandler::Written() {
  dirty_ = true;
  if (stepDepth_ == 0) Flush();
}

void DataBaseHandler::Flush() {
  if (!dirty_) return;
  dirty_ = false;
  prefs_.Save();
}

void DataBaseHandler::SetResumeOn() {
  prefs_.SetInt(keys_.hasResumeString, 1);
  Written();
}

void DataBaseHandler::SetResumeOff() {
  prefs_.SetInt(keys_.hasResumeString, 0);
  Written();
}

// This query can write: a flagged save that cannot be read loses its flag, so the next call stops
// at the first test.
bool DataBaseHandler::HasResume() {
  if (!HasResumeFlag()) return false;
  std::string why;
  if (ReadSavedTable(*this, &why)) return true;
  Log("Saved game discarded: " + why);
  SetResumeOff();
  return false;
}

// ---- card lists ----

void DataBaseHandler::AppendEntry(std::string& out, CardId card, int seat) {
  // e.g. "de/p0/12*": at most 9 characters, built on the stack and appended at once.
  char entry[9];
  // The mask keeps the index inside the four codes.
  const char* code = kSuitCodes[SuitIndex(card.type) & 3];
  int n = 0;
  entry[n++] = code[0];
  entry[n++] = code[1];
  entry[n++] = '/';
  entry[n++] = 'p';
  entry[n++] = static_cast<char>('0' + (seat & 3));
  entry[n++] = '/';
  // Numbers run 0..12, so the tens digit can only be 1: 12 is written as '1' then '2', 7 as '7'
  // alone.
  if (card.number >= 10) entry[n++] = '1';
  entry[n++] = static_cast<char>('0' + card.number % 10);
  entry[n++] = '*';
  out.append(entry, n);
}

std::string DataBaseHandler::CardListText(const std::vector<CardId>& cards, int seat) {
  std::string out;
  // Nine characters is the longest entry, so the text never outgrows this reservation.
  out.reserve(cards.size() * 9);
  for (const CardId& c : cards) AppendEntry(out, c, seat);
  return out;
}

std::string DataBaseHandler::CardListText(const std::vector<PlayedCard>& cards) {
  std::string out;
  out.reserve(cards.size() * 9);
  for (const PlayedCard& c : cards) AppendEntry(out, c.card, c.seat);
  return out;
}

void DataBaseHandler::SetHandCards(const std::vector<CardId>& cards, int id) {
  // The shared buffer must be emptied first, since AppendEntry only adds to the end.
  scratch_.clear();
  for (const CardId& c : cards) AppendEntry(scratch_, c, id);
  prefs_.SetString(keys_.playerHandCardsString[id & 3], scratch_);
  Written();
}

void DataBaseHandler::SetList(const std::string& key, const std::vector<PlayedCard>& cards) {
  scratch_.clear();
  for (const PlayedCard& c : cards) AppendEntry(scratch_, c.card, c.seat);
  prefs_.SetString(key, scratch_);
  Written();
}

void DataBaseHandler::AddCardToField(bool, const PlayedCard& card) {
  // The new entry goes behind the stored text, which keeps the field in order of play.
  scratch_ = prefs_.GetString(keys_.fieldCardString);
  AppendEntry(scratch_, card.card, card.seat);
  prefs_.SetString(keys_.fieldCardString, scratch_);
  Written();
}

void DataBaseHandler::SetFieldCards(const std::vector<PlayedCard>& cards) {
  SetList(keys_.fieldCardString, cards);
}

void DataBaseHandler::ResetFieldCards() {
  prefs_.SetString(keys_.fieldCardString, "");
  Written();
}

void DataBaseHandler::AddCardToWin(bool isOwn, const PlayedCard& card) {
  const std::string& key = keys_.playerWinCardsString[isOwn ? 0 : 1];
  scratch_ = prefs_.GetString(key);
  AppendEntry(scratch_, card.card, card.seat);
  prefs_.SetString(key, scratch_);
  Written();
}

void DataBaseHandler::SetWinCards(bool isOwn, const std::vector<PlayedCard>& cards) {
  SetList(keys_.playerWinCardsString[isOwn ? 0 : 1], cards);
}

// Empties the two won piles; the entries for the cards in hand stay as they are.
void DataBaseHandler::ResetHandCards() {
  prefs_.SetString(keys_.playerWinCardsString[0], "");
  prefs_.SetString(keys_.playerWinCardsString[1], "");
  Written();
}

bool DataBaseHandler::ParseSampleCard(std::string_view text, SampleCard& out) {
  // Exactly the form written: suit code, "/p" seat, "/" number 0..12.
  const auto a = text.find('/');
  // A missing first slash passes npos on to b, so one test covers both slashes.
  const auto b = a == std::string_view::npos ? a : text.find('/', a + 1);
  if (b == std::string_view::npos) return false;
  const auto suit = text.substr(0, a), seat = text.substr(a + 1, b - a - 1),
             number = text.substr(b + 1);
  int type = -1;
  for (int s = 0; s < 4; ++s)
    if (suit == kSuitCodes[s]) type = s;
  // The seat part must be 'p' and one digit, such as "p2".
  if (type < 0 || seat.size() != 2 || seat[0] != 'p' || seat[1] < '0' || seat[1] > '3')
    return false;
  int n = -1;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  // The whole text must be used up, so "12" passes but "12*" fails: the closing star has to be cut
  // off before the call. The test for n < 0 is needed because from_chars accepts a minus sign.
  if (ec != std::errc() || end != number.data() + number.size() || n < 0 || n > 12) return false;
  // Written only on success, so after a failed GetSampleCard sampleCard_ still holds the earlier
  // card.
  out = SampleCard{n, type, seat[1] - '0'};
  return true;
}

bool DataBaseHandler::GetSampleCard(std::string_view text) {
  return ParseSampleCard(text, sampleCard_);
}

// ---- number pairs and plain values ----

int DataBaseHandler::PairDigit(const std::string& key, int pn) const {
  // A missing entry reads as "00", and a position outside the text or a character that is no digit
  // gives 0 as well.
  const std::string text = prefs_.GetString(key, "00");
  if (pn < 0 || static_cast<size_t>(pn) >= text.size()) return 0;
  const char c = text[pn];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

void DataBaseHandler::SetPair(const std::string& key, int p1, int p2) {
  // The two numbers are joined without a separator: 7 and 5 become "75", from which PairDigit
  // reads 5 at position 1.
  prefs_.SetString(key, std::to_string(p1) + std::to_string(p2));
  Written();
}

void DataBaseHandler::SetScore(int p1, int p2) {
  SetPair(keys_.scorePlayersString, p1, p2);
}
int DataBaseHandler::GetScore(int pn) const {
  return PairDigit(keys_.scorePlayersString, pn);
}
void DataBaseHandler::SetResult(int p1, int p2) {
  SetPair(keys_.resultString, p1, p2);
}
int DataBaseHandler::GetResult(int pn) const {
  return PairDigit(keys_.resultString, pn);
}

void DataBaseHandler::SetDastCount(int dast) {
  prefs_.SetInt(keys_.dastCount, dast);
  Written();
}
int DataBaseHandler::GetDastCount() const {
  // Without an entry the count is 3, the same as the default of MatchGoal::points.
  return prefs_.GetInt(keys_.dastCount, 3);
}

void DataBaseHandler::SetHokmPlayer(int id) {
  prefs_.SetInt(keys_.hokmPlayerString, id);
  Written();
}
int DataBaseHandler::GetHokmPlayer() const {
  return prefs_.GetInt(keys_.hokmPlayerString, 0);
}

void DataBaseHandler::SetHokm(int id) {
  prefs_.SetInt(keys_.hokmString, id);
  Written();
}
int DataBaseHandler::GetHokm() const {
  const int v = prefs_.GetInt(keys_.hokmString, 0);
  // Anything outside 1..3, a missing entry included, reads as suit 0.
  return v >= 1 && v <= 3 ? v : 0;
}

void DataBaseHandler::SetGameType(GameType type) {
  prefs_.SetInt(keys_.gameType, static_cast<int>(type));
  Written();
}
GameType DataBaseHandler::GetGameType() const {
  // Saves without the entry come from hands with a trump.
  const int v = prefs_.GetInt(keys_.gameType, static_cast<int>(GameType::hokm));
  // The range check comes before the cast, so a stray number becomes hokm and not an undefined
  // variant.
  return v >= 0 && v <= 3 ? static_cast<GameType>(v) : GameType::hokm;
}

void DataBaseHandler::SetCurrentPlayer(int id) {
  prefs_.SetInt(keys_.currentPlayerString, id);
  Written();
}
int DataBaseHandler::GetCurrentPlayer() const {
  return prefs_.GetInt(keys_.currentPlayerString, 0);
}

void DataBaseHandler::SetPlayerName(int id, const std::string& name) {
  prefs_.SetString(keys_.playerName[id & 3], name);
  Written();
}
std::string DataBaseHandler::GetPlayerName(int id) const {
  return prefs_.GetString(keys_.playerName[id & 3]);
}

void DataBaseHandler::SetPlayerAvatar(int id, int indx) {
  prefs_.SetInt(keys_.playerAvatar[id & 3], indx);
  Written();
}
int DataBaseHandler::GetPlayerAvatar(int id) const {
  return prefs_.GetInt(keys_.playerAvatar[id & 3], 0);
}

void DataBaseHandler::SetDifficulity(int d) {
  prefs_.SetInt(keys_.difString, d);
  Written();
}
int DataBaseHandler::GetDifficulity() const {
  return prefs_.GetInt(keys_.difString, 0);
}

void DataBaseHandler::SetMaxOfCards(int index, int num) {
  prefs_.SetInt(keys_.maxOfCards[index & 3], num);
  Written();
}
int DataBaseHandler::GetMaxOfCards(int index) const {
  // The default matches the value ResetPlayRecord gives at a new hand.
  return prefs_.GetInt(keys_.maxOfCards[index & 3], 12);
}

void DataBaseHandler::SetTypesGone(int index, int num) {
  prefs_.SetInt(keys_.typesGone[index & 3], num);
  Written();
}
// No card of a suit has been played until the table says otherwise.
int DataBaseHandler::GetTypesGone(int index) const {
  return prefs_.GetInt(keys_.typesGone[index & 3], 0);
}

void DataBaseHandler::SetNadare(int index, int pid, bool nad) {
  prefs_.SetInt(keys_.nadare[index & 3][pid & 3], nad ? 1 : 0);
  Written();
}
bool DataBaseHandler::GetNadare(int index, int pid) const {
  // Only a stored 1 counts as set; a missing entry or another number reads as false.
  return prefs_.GetInt(keys_.nadare[index & 3][pid & 3], 0) == 1;
}

void DataBaseHandler::SetAIHokmLazem(bool hl) {
  prefs_.SetInt(keys_.hokmLazem, hl ? 1 : 0);
  Written();
}
bool DataBaseHandler::GetAIHokmLazem() const {
  return prefs_.GetInt(keys_.hokmLazem, 0) == 1;
}

// ---- rebuilding ----

std::optional<SavedTable> DataBaseHandler::LoadData(Table& table) {
  std::string why;
  // The save is read in full before the table is touched, so a rejected one leaves the table as it
  // was.
  auto saved = ReadSavedTable(*this, &why);
  if (!saved) {
    Log("Saved game discarded: " + why);
    SetResumeOff();
    return std::nullopt;
  }
  auto played = [](const SavedCard& s) { return PlayedCard{{s.type, s.number}, s.seat}; };
  // The hands and piles are filled by appending, so cards of an earlier hand must go first.
  for (Player& p : table.players) {
    p.cards.clear();
    p.rafte.clear();
  }
  table.fieldCards.clear();
  for (int seat = 0; seat < 4; ++seat)
    for (const SavedCard& s : saved->hands[seat])
      table.players[seat].cards.push_back({s.type, s.number});
  // The saved order is kept because element 0 decides the led suit.
  for (const SavedCard& s : saved->trick) table.fieldCards.push_back(played(s));
  for (const SavedCard& s : saved->piles[0]) table.players[0].rafte.push_back(played(s));
  for (const SavedCard& s : saved->piles[1]) table.players[1].rafte.push_back(played(s));
  // Only cards were placed: variant, trump, scores and the record of play in the table are
  // unchanged at this point.
  return saved;
}

}  // namespace hokm

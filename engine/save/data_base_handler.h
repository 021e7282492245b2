#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules/table.h"
#include "engine/save/table_saved_game.h"
#include "platform/prefs/prefs.h"

namespace hokm {

// The keys of the saved offline match in the plain preference store, all in one place. The
// first group are this game's own texts; the "dastcount", "MaxOfCards", "TypesGone",
// "Nadare" and "HokmLazem" keys have fixed texts that other screens share.
struct SavedGameKeys {
  std::string hasResumeString = "hasResume";
  std::array<std::string, 4> playerHandCardsString = {"PlayerCards0", "PlayerCards1",
                                                      "PlayerCards2", "PlayerCards3"};
  std::array<std::string, 2> playerWinCardsString = {"WinCards0", "WinCards1"};
  std::string fieldCardString = "FieldCards";
  std::string scorePlayersString = "ScorePlayers";
  std::string resultString = "Result";
  std::string dastCount = "dastcount";
  std::string hokmPlayerString = "HokmPlayer";
  std::string hokmString = "Hokm";
  std::string currentPlayerString = "CurrentPlayer";
  std::string playerNameString = "PlayerName";  // followed by the seat 1..3
  std::string playerAvatarString = "PlayerAvatar";
  std::string difString = "Difficulity";
  std::string hokmLazem = "HokmLazem";
  // Our own addition: the variant of the hand (GameType), so that a hand without trump
  // resumes as the variant that was chosen.
  std::string gameType = "GameType";

  // Keys with a suit (and a seat) in them, built once.
  std::array<std::string, 4> maxOfCards, typesGone;
  std::array<std::array<std::string, 4>, 4> nadare;     // [suit][seat]: "Nadare" s ":" p
  std::array<std::string, 4> playerName, playerAvatar;  // [seat], seats 1..3 used

  SavedGameKeys();
};

// A parsed entry of a stored card list.
struct SampleCard {
  int number = 0;
  int type = 0;
  int player = 0;  // seat
};

// The saved offline match. Each write goes to the store and is saved at once, except inside
// a Step: the writes of one step of the match are saved together when the step ends, so an
// interruption never leaves half a step stored.
//
// What the table stores, step by step, always describes a table that can be played on:
// - a hand about to be dealt, and a hand just won, store an undealt table (no cards in any
//   list, trick counts 0): the points and the hakem are final, and a resume deals the next
//   hand afresh instead of replaying leftovers or scoring a hand twice;
// - cards 1 to 3 of a trick are stored with the owner's hand and what they changed in the
//   record of play; the player to move follows from the stored trick;
// - the fourth card is stored with the trick it completes (counts, pile, emptied trick, its
//   owner's hand, the winner to lead), so until then the match resumes with three cards on
//   the table and that card back in its owner's hand.
// On load every card must be accounted for exactly once and the rest must agree with the
// cards; anything else is discarded with a log line.
class DataBaseHandler {
 public:
  explicit DataBaseHandler(PlainPrefs& prefs);
  ~DataBaseHandler();
  DataBaseHandler(const DataBaseHandler&) = delete;
  DataBaseHandler& operator=(const DataBaseHandler&) = delete;

  // The first handler created (game or home scene); later ones do not replace it.
  static DataBaseHandler* Instance();

  class Step {
   public:
    explicit Step(DataBaseHandler* db) : db_(db) {
      if (db_) ++db_->stepDepth_;
    }
    ~Step() {
      if (db_ && --db_->stepDepth_ == 0) db_->Flush();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    DataBaseHandler* db_;
  };
  Step BeginStep() { return Step(this); }

  void SetResumeOn();
  void SetResumeOff();
  // A saved match exists and can be resumed. A save that cannot be read back into a legal
  // table is discarded here (logged, flag turned off), so the menu never offers it.
  bool HasResume();

  void SetHandCards(const std::vector<CardId>& cards, int id);
  void AddCardToField(bool isOwn, const PlayedCard& card);
  // The whole trick at once, in order of play (each entry names the seat that played it).
  void SetFieldCards(const std::vector<PlayedCard>& cards);
  void ResetFieldCards();
  void AddCardToWin(bool isOwn, const PlayedCard& card);
  // A team's whole won pile at once.
  void SetWinCards(bool isOwn, const std::vector<PlayedCard>& cards);
  void ResetHandCards();  // empties both won piles
  void SetScore(int p1, int p2);
  int GetScore(int pn) const;
  void SetResult(int p1, int p2);
  int GetResult(int pn) const;
  void SetDastCount(int dast);
  int GetDastCount() const;
  void SetHokmPlayer(int id);
  int GetHokmPlayer() const;
  void SetHokm(int id);
  int GetHokm() const;
  void SetGameType(GameType type);
  GameType GetGameType() const;
  void SetCurrentPlayer(int id);
  int GetCurrentPlayer() const;
  void SetPlayerName(int id, const std::string& name);
  std::string GetPlayerName(int id) const;
  void SetPlayerAvatar(int id, int indx);
  int GetPlayerAvatar(int id) const;
  void SetDifficulity(int d);
  int GetDifficulity() const;
  void SetMaxOfCards(int index, int num);
  int GetMaxOfCards(int index) const;
  void SetTypesGone(int index, int num);
  int GetTypesGone(int index) const;
  void SetNadare(int index, int pid, bool nad);
  bool GetNadare(int index, int pid) const;
  void SetAIHokmLazem(bool hl);
  bool GetAIHokmLazem() const;

  std::string GetHandText(int id) const {
    return prefs_.GetString(keys_.playerHandCardsString[id]);
  }
  std::string GetFieldText() const { return prefs_.GetString(keys_.fieldCardString); }
  std::string GetWinText(int team) const {
    return prefs_.GetString(keys_.playerWinCardsString[team]);
  }
  bool HasResumeFlag() const { return prefs_.GetInt(keys_.hasResumeString, 0) == 1; }
  // Raw number pairs, for the consistency check.
  std::string GetScoreText() const { return prefs_.GetString(keys_.scorePlayersString, "00"); }
  std::string GetResultText() const { return prefs_.GetString(keys_.resultString, "00"); }

  // Parses one card-list entry (without its "*") into the shared sample card; false when the
  // entry is not one this handler writes.
  bool GetSampleCard(std::string_view text);
  static bool ParseSampleCard(std::string_view text, SampleCard& out);
  const SampleCard& sampleCard() const { return sampleCard_; }

  // Rebuilds hands, trick and won piles of `table` from the store. Checks the whole save
  // first; on an inconsistent save it logs why, turns the save off, changes nothing and
  // returns nothing. Otherwise returns the rest of the save as read.
  std::optional<SavedTable> LoadData(Table& table);

  const SavedGameKeys& keys() const { return keys_; }
  PlainPrefs& prefs() { return prefs_; }

  // The card-list text of a hand, each entry naming `seat`, or of played cards, each naming
  // the seat that played it.
  static void AppendEntry(std::string& out, CardId card, int seat);
  static std::string CardListText(const std::vector<CardId>& cards, int seat);
  static std::string CardListText(const std::vector<PlayedCard>& cards);

 private:
  void Written();
  void SetList(const std::string& key, const std::vector<PlayedCard>& cards);
  void Flush();
  int PairDigit(const std::string& key, int pn) const;
  void SetPair(const std::string& key, int p1, int p2);

  PlainPrefs& prefs_;
  SavedGameKeys keys_;
  SampleCard sampleCard_;
  int stepDepth_ = 0;
  bool dirty_ = false;
  std::string scratch_;
};

}  // namespace hokm

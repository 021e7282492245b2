// Scene start and the first hakem of a new match.
#include "engine/rules/hakem.h"
#include "engine/save/data_base_handler.h"
#include "engine/table/game_manager.h"
#include "engine/table/names.h"

namespace hokm {
namespace {
// The shipped names, parsed once per process.
const std::vector<std::string>& ShippedNames() {
  static const std::vector<std::string> names = LoadNames();
  return names;
}

std::vector<std::string> NamePool(const std::vector<std::string>& given) {
  if (given.empty()) return ShippedNames();
  // Same clean-up as the shipped list, so three distinct names can always be drawn.
  std::string text;
  for (const auto& n : given) text += n + "\n";
  return ParseNames(text);
}
}  // namespace

std::string GameManager::ScoreText(int team1, int team2) {
  return std::to_string(team1) + "  -  " + std::to_string(team2);
}

void GameManager::StartScene() {
  if (ads->IsBannerLoaded()) {
    ads->ShowBanner();
    scheduler->Invoke([this] { ads->ShowBanner(); }, 1.0, TimeKind::kGame, owner);
    state.bannerAdRoom = true;
  }
  speedmultiplier = settings.SpeedMultiplier();
  Motion().StartFrames();
  if (settings.isOnline && !settings.isRobot) {
    // The online table runs its own handshake; it starts from clean profiles and header.
    ResetProfiles();
    state.header.txtdastcount = std::to_string(settings.currdast);
    Raise(TableEvent::kHeader);
    return;
  }
  scheduler->Start(IStartGameFirst(), owner);
}

void GameManager::ResetProfiles() {
  for (int s = 0; s < kSeatCount; ++s) {
    StartTimer(s, false, settings.roundforsat);
    state.profiles[s].imgtaj = state.profiles[s].imgnobat = false;
    Raise(TableEvent::kProfile, s);
  }
  state.header = HeaderState{};
}

Routine GameManager::IStartGameFirst() {
  ResetProfiles();
  state.header.txtdastcount =
      std::to_string(settings.isRobot ? settings.currdast : settings.dastCount);
  Raise(TableEvent::kHeader);
  co_await WaitForSeconds{0.1};

  state.profiles[0].txtname = settings.uname;
  state.profiles[0].avatar = settings.avatarindx;
  Raise(TableEvent::kProfile, 0);
  if (settings.isRobot && db) db->SetResumeOff();
  if (DataBaseHandler* save = Save(); save && save->HasResume()) {
    co_await Resume();
    co_return;
  }
  co_await NewMatch();
}

// Names for the computer seats, a fresh deck and the search for the first hakem.
Routine GameManager::NewMatch() {
  ChooseNames();
  state.hokmImage = false;
  Raise(TableEvent::kTrumpImage, -1);
  isGameStarted = false;
  ShuffelCards();
  view->StartShuffleSound();
  co_await WaitForSeconds{1.0};
  table.team1GameScore = table.team2GameScore = 0;
  table.hokm = CardType::None;
  Motion().StackDeck();
  co_await HakemSearch();
}

void GameManager::ChooseNames() {
  namePool_ = NamePool(settings.allnames);
  const int poolSize = static_cast<int>(namePool_.size());
  auto randomName = [&] { return namePool_[rng->Range(0, poolSize)]; };
  auto randomAvatar = [&] {
    return rng->Range(0, settings.avatarCount > 0 ? settings.avatarCount : 1);
  };
  auto& pr = state.profiles;
  if (settings.isRobot) {
    pr[1].txtname = settings.anotheename;
    pr[1].avatar = settings.anotheravatar;
  } else {
    pr[1].txtname = randomName();
    pr[1].avatar = randomAvatar();
  }
  do pr[2].txtname = randomName();
  while (pr[2].txtname == pr[1].txtname);
  do pr[3].txtname = randomName();
  while (pr[3].txtname == pr[1].txtname || pr[3].txtname == pr[2].txtname);
  pr[2].avatar = randomAvatar();
  pr[3].avatar = randomAvatar();
  std::array<std::string, kSeatCount> names;
  std::array<int, kSeatCount> avatars{};
  for (int s = 1; s < kSeatCount; ++s) {
    Raise(TableEvent::kProfile, s);
    names[s] = pr[s].txtname;
    avatars[s] = pr[s].avatar;
  }
  StepEvent seated = Step(MatchStep::kPlayersSeated);
  seated.names = &names;
  seated.avatars = &avatars;
  RaiseStep(seated);
}

// Deals face-up cards round the table from a random seat until an ace shows; that seat is
// the first hakem. At most 48 other cards come before an ace.
Routine GameManager::HakemSearch() {
  int c = rng->Range(0, kSeatCount);
  const double s = speedmultiplier;
  for (size_t top = 0; top < table.shuffeledCards.size(); ++top) {
    const CardId shown = table.shuffeledCards[top];
    co_await Motion().ShowSearchCard(CardAt(shown), layout.firstPlayerPlacePositionForHokm[c],
                                     s * 0.2);
    co_await WaitForSeconds{s * 0.1};
    if (!EndsHakemSearch(shown, table.gameType)) {
      c = NextSearchSeat(c);
      continue;
    }
    table.hokmPlayerNumber = table.currentPlayerNumber = c;
    StepEvent found = Step(MatchStep::kFirstHakemFound);
    found.dastCount = settings.dastCount;
    RaiseStep(found);
    co_await IStartGame();
    co_return;
  }
}

}  // namespace hokm

/*
 * Runs one match on screen: it builds the table controller, its input rules and the nodes, then
 * redraws from their state every frame. Pointer events go from a card's sprite to TableInput,
 * whose placeCard hands a card to the controller. The controller answers in two ways: through
 * state that Frame copies into sprites, HUD and panels, and through one-off events that
 * OnTableEvent turns into sounds, sparks and scene changes. When the canvas changes, Fit has to
 * run before the rest of the frame, because places and picture sizes follow from it.
 */
#include "frontend/game/game_table.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/motion/hand_layout.h"
#include "frontend/art/table_art.h"
#include "frontend/camera_fix.h"
#include "frontend/fade_manager.h"
#include "frontend/game/screen_parts.h"
#include "frontend/game/table_hud.h"
#include "frontend/game/table_panels.h"
#include "frontend/sound_manager.h"
#include "frontend/user_data.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/back_stack.h"
#include "platform/ui/viewport.h"

namespace hokm {
namespace {
// In canvas units: the HUD's bar is 112 high, which leaves 12 for the gap, so the two constants
// have to change together.
constexpr float kHeaderUnits = 124;  // the header bar and a little air under it

// Null while there is no sound manager, so the callers test it and stay silent.
SoundManager* Sound() {
  return SoundManager::Instance();
}
}  // namespace

// One instance for the whole run. The table reads it without resetting it, so the settings and the
// seed stay for the next match until new ones are written.
GameLaunch& GameLaunch::Next() {
  static GameLaunch next;
  return next;
}

GameTable::GameTable(ui::Scene& scene, const GameLaunch& launch)
    : InstanceSlot(this), scene_(scene), rng_(launch.seed ? launch.seed : std::random_device{}()) {
  TableSettings settings = launch.settings;
  if (launch.useSave && settings.IsOfflineMatch())
    db_ = std::make_unique<DataBaseHandler>(PlainPrefs::Instance());
  // db_ is null for a match that is not saved. rng_ and db_ are declared ahead of gm_, so they
  // outlive the controller that is handed them.
  gm_ = std::make_unique<GameManager>(Scheduler::Instance(), rng_, settings, db_.get(), nullptr,
                                      &PlainPrefs::Instance());
  gm_->view = this;
  input_ = std::make_unique<TableInput>(*gm_, gm_->allCards);
  input_->placeCard = [this](Card& card) { gm_->DropCard(card); };

  scene.background = art::FieldColor(settings.currentField);
  world_ = scene.root().Make<ui::WorldLayer>();
  auto* camera = scene.Add<CameraFix>(world_->camera, scene.owner(), kTableWidth, true, rng_);
  camera->Start();
  emblem_ = world_->Make<ArtImage>("emblem");
  emblem_->opaque = true;
  dropArea_ = world_->Make<ui::Node>("drop area");
  dropArea_->raycastTarget = true;
  dropArea_->onDrop = [this](const ui::PointerEvent&) {
    if (input_->dragCard) input_->Drop(*input_->dragCard);
  };
  BuildCards();
  noPic_ = world_->Make<ArtImage>("noPic", "nopic");
  noPic_->size = {1.0f, 1.0f};
  noPic_->active = false;
  hud_ = scene.Add<TableHud>(*this);
  panels_ = scene.Add<TablePanels>(*this);
  hud_->onHistory = [this] { panels_->ShowHistory(); };
  pulse.speed = 0.35f;
  pulse.limit = 0.86f;
  pulse.Start(1);
  Fit();
  if (gm_->state.keepAwake && SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
  ui::BackStack::Instance().Push([this] { OnBack(); }, scene.owner());
  // Comes after the view, layout, HUD and panels are set, because an event raised from here on
  // reaches OnTableEvent, which uses hud_ and panels_ without a null test.
  gm_->StartScene();
  Scheduler::Instance().AddUpdate([this](double dt) { Frame(dt); }, scene.owner());
  // Places sprites, HUD and panels at once, so the first picture does not show them where they
  // were built.
  Frame(0);
}

GameTable::~GameTable() {
  // The table's routines go with it, before the nodes they touch.
  gm_->LeaveTable();
  // The outcome goes to the home menu, which pays and shows it; a resumed match brings the
  // difficulty it was started at.
  if (UserData* data = UserData::Instance(); data && gm_->settings.IsOfflineMatch()) {
    data->gameDifficulty = gm_->settings.gameDifficulty;
    // An outcome already waiting is kept: a table left before its end adds false, which cannot
    // wipe out an earlier win or loss.
    data->win = data->win || gm_->state.outcome.win;
    data->lose = data->lose || gm_->state.outcome.lose;
  }
}

void GameTable::BuildCards() {
  cardsLayer_ = world_->Make<ui::Node>("cards");
  for (Card& card : gm_->allCards) {
    auto* sprite = cardsLayer_->Make<CardSprite>(card);
    sprite->size = {kCardWidth, kCardWidth * art::kCardAspect};
    sprite->backStyle = card.backStyle;
    sprite->faceStyle = card.faceStyle;
    sprites_[card.Id().Index()] = sprite;
    // The handlers hold the card's address, so gm_->allCards must stay in place as long as the
    // sprites do.
    Card* c = &card;
    sprite->onPointerDown = [this, c](const ui::PointerEvent&) { input_->PointerDown(*c); };
    sprite->onBeginDrag = [this, c](const ui::PointerEvent&) { input_->BeginDrag(*c); };
    sprite->onDrag = [this, c](const ui::PointerEvent& e) {
      const ui::Vec2 at = world_->camera.ScreenToWorld(e.position);
      input_->Drag(*c, at.x, at.y);
    };
    sprite->onEndDrag = [this, c](const ui::PointerEvent&) { input_->EndDrag(*c); };
    sprite->onPointerUp = [this, c](const ui::PointerEvent&) { input_->PointerUp(*c); };
  }
}

void GameTable::Fit() {
  const ui::Viewport& viewport = ui::Viewport::Instance();
  fittedCanvas_ = viewport.canvas();
  // The world is 10 units wide and its height follows the screen's shape: a 720 by 1280 canvas
  // gives 5 * 1280 / 720, about 8.89 units from centre to top.
  const float halfHeight = kTableWidth / 2 * fittedCanvas_.y / fittedCanvas_.x;
  const ui::Insets safe = viewport.safeArea();
  spots_ = FitTable(halfHeight, kHeaderUnits + safe.top, safe.bottom);
  // FitTable returns a layout with a freshly placed anchor for seat 0's hand; the one in use is
  // carried over the swap.
  const Pose anchor = gm_->layout.player1CardPositionsParent;
  gm_->layout = spots_.layout;
  gm_->layout.player1CardPositionsParent = anchor;
  emblem_->position = {spots_.dropArea.x, spots_.dropArea.y};
  // Limited by the width or by the space between the hands. On a 720 by 1280 canvas without safe
  // insets dropHeight is about 9.66, so 8.8 wins over 12.06.
  const float emblem = std::min(kTableWidth - 1.2f, spots_.dropHeight + 2.4f);
  emblem_->size = {emblem, emblem};
  // Painted at the pixels it covers, so it is copied, never resampled.
  const float pixelsPerUnit = world_->camera.PixelsPerUnit() * viewport.pixelsPerUnit();
  emblem_->art = "emblem/" + std::to_string(gm_->settings.currentField) + "/" +
                 std::to_string(static_cast<int>(std::lround(emblem * pixelsPerUnit)));
  dropArea_->position = {spots_.dropArea.x, spots_.dropArea.y};
  dropArea_->size = {spots_.dropWidth, spots_.dropHeight};
  trumpPicture.pose = spots_.hokmPlace;
  // A hand in play is laid out again for the new shape, at once.
  if (gm_->isGameStarted)
    for (int seat = 0; seat < kSeatCount; ++seat)
      Scheduler::Instance().Start(
          CorrectHandsCardAfterPlace(gm_->layout, seat, gm_->HandCards(seat), 0), gm_->owner);
  gm_->layout.player1CardPositionsParent = anchor;
}

void GameTable::Frame(double dt) {
  if (ui::Viewport::Instance().canvas() != fittedCanvas_) Fit();
  trumpPicture.Update(dt);
  pulse.Update(dt);
  const float pixelsPerUnit =
      world_->camera.PixelsPerUnit() * ui::Viewport::Instance().pixelsPerUnit();
  // Card pictures are painted at the pixels a card at scale 1 covers.
  const int texture =
      std::clamp(static_cast<int>(std::lround(kCardWidth * pixelsPerUnit)), 48, 400);
  const bool mayPlay = gm_->CanPlay();
  for (CardSprite* sprite : sprites_) {
    Card& card = sprite->card;
    sprite->Follow();
    sprite->textureWidth = texture;
    const bool inHand = gm_->IndexInHand(card) >= 0;
    sprite->raycastTarget = inHand;
    sprite->dimmed = inHand && mayPlay && !gm_->CanPlaceCard(card) && input_->dragCard != &card;
  }
  // The sort comes first, since hiding walks order_ from the top card down.
  SortCards();
  HideCoveredCards();
  noPic_->active = input_->noPic && input_->dragCard;
  if (noPic_->active) {
    const Card& dragged = *input_->dragCard;
    noPic_->position = {dragged.pose.x, dragged.pose.y + 0.2f};
  }
  hud_->Sync(dt);
  panels_->Sync(dt);
}

// Drawing order: won piles and the deck, the other seats' hands, seat 0's hand from left to
// right, the trick in the order it was played, a card in flight, the dragged card on top.
void GameTable::SortCards() {
  // A key is a band shifted left by 40 bits plus a place inside it: band 0 for piles and deck, 1
  // for the other hands, 2 for seat 0, 3 for the trick, 4 for flight, 5 for the drag. Seat 0's
  // third card gets (2 << 40) + 2 and so lies above the other hands, as long as stamps stay below
  // 1 << 40.
  std::array<int64_t, kDeckSize> key{};
  auto& lastSerial = lastSerial_;
  auto& stamp = stamp_;
  for (int i = 0; i < kDeckSize; ++i) {
    const Card& c = gm_->allCards[i];
    // moveSerial is only tested for a change. The running clock turns that into one order across
    // the deck, so among cards sorted by stamp the latest to move lies on top.
    if (c.moveSerial != lastSerial[i]) {
      lastSerial[i] = c.moveSerial;
      stamp[i] = ++clock_;
    }
    key[i] = stamp[i];
  }
  const Table& t = gm_->table;
  for (int seat = 0; seat < kSeatCount; ++seat)
    for (size_t k = 0; k < t.players[seat].cards.size(); ++k) {
      const int i = t.players[seat].cards[k].Index();
      key[i] = seat == 0 ? (2LL << 40) + static_cast<int64_t>(k) : (1LL << 40) + stamp[i];
    }
  for (size_t k = 0; k < t.fieldCards.size(); ++k)
    key[t.fieldCards[k].card.Index()] = (3LL << 40) + static_cast<int64_t>(k);
  for (int i = 0; i < kDeckSize; ++i) {
    const Card& c = gm_->allCards[i];
    // A trick card still in flight keeps its band 3 key, so the trick stays in playing order even
    // while two cards are in the air.
    if (c.isInGoToPosition && key[i] < (3LL << 40)) key[i] = (4LL << 40) + stamp[i];
    if (c.inDragLayer || input_->dragCard == &c) key[i] = 5LL << 40;
  }
  std::vector<int> order(kDeckSize);
  for (int i = 0; i < kDeckSize; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
  if (order == order_) return;
  order_ = order;
  // Re-adding puts a node at the end of the list, so going from the lowest card to the highest
  // leaves the top card last.
  for (int i : order) cardsLayer_->Add(cardsLayer_->Detach(sprites_[i]));
}

// A card that lies exactly under another (the deck, a won trick on its pile) would only be
// painted over: it is not drawn, which spares the fill of a whole stack.
void GameTable::HideCoveredCards() {
  std::vector<const Card*> above;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    CardSprite& sprite = *sprites_[*it];
    const Card& c = sprite.card;
    // A card in flight or turned about its Y axis neither hides another nor is hidden.
    const bool still = !c.isInGoToPosition && c.rotationY == 0;
    bool covered = false;
    if (still)
      for (const Card* a : above)
        if (std::fabs(a->pose.x - c.pose.x) < 1e-4f && std::fabs(a->pose.y - c.pose.y) < 1e-4f &&
            std::fabs(a->pose.rotation - c.pose.rotation) < 1e-3f && a->scale == c.scale) {
          covered = true;
          break;
        }
    sprite.active = !covered;
    if (still && !covered) above.push_back(&c);
  }
}

// One press undoes one layer: an open panel closes first, then a finished match goes home, and
// otherwise the leave panel opens or closes.
void GameTable::OnBack() {
  TableState& s = gm_->state;
  if (panels_->CloseTopmost()) return;
  if (s.gameover.shown) {
    gm_->GotoHome();
    return;
  }
  if (s.backPanel)
    gm_->DisableBackPanel();
  else
    gm_->EnableBackPanel();
}

void GameTable::PlayShoveSound() {
  if (SoundManager* s = Sound()) s->PlayShoveSound();
}
void GameTable::PlayPlaceSound() {
  if (SoundManager* s = Sound()) s->PlayPlaceSound();
}
void GameTable::PlayHokmSound() {
  if (SoundManager* s = Sound()) s->PlayHokmSound();
}
void GameTable::StartShuffleSound() {
  if (SoundManager* s = Sound()) s->StartShuffleSound();
}
void GameTable::ShakeCamera() {
  if (CameraFix* camera = CameraFix::Instance()) camera->ShakeCamera();
}

void GameTable::OnTableEvent(TableEvent event, int arg) {
  switch (event) {
    case TableEvent::kTrumpImage:
      if (arg < 0) break;
      // A new hand's choice appears large in the middle and travels to its place; a resumed
      // one is simply there.
      if (gm_->isGameStarted) {
        trumpPicture.pose = spots_.hokmPlace;
        trumpPicture.scale = 1;
      } else {
        trumpPicture.pose = spots_.dropArea;
        trumpPicture.scale = 2;
        // Shrinks from twice the size over the drop area to scale 1 at its resting place. The
        // scene owns the routine, so it ends with the scene.
        Scheduler::Instance().Start(trumpPicture.GoToPositionWithScale(spots_.hokmPlace, 1, 0.2, 0),
                                    scene_.owner());
      }
      break;
    case TableEvent::kCrownParticle:
      hud_->SparkleCrown(arg);
      break;
    case TableEvent::kHeaderParticle:
      hud_->SparkleScore(arg);
      break;
    case TableEvent::kWinSound:
      if (SoundManager* s = Sound()) s->PlayCheersSound();
      break;
    case TableEvent::kLossSound:
      if (SoundManager* s = Sound()) s->PlayVeltoSound();
      break;
    case TableEvent::kButtonSound:
      if (SoundManager* s = Sound()) s->StartButtonSound();
      break;
    case TableEvent::kLoadScene:
      ui::SceneManager::Instance().LoadScene(gm_->state.sceneRequested);
      break;
    case TableEvent::kFadeToScene:
      GoToScene(gm_->state.sceneRequested);
      break;
    case TableEvent::kGameover:
      panels_->OnGameover();
      break;
    default:
      break;
  }
}

}  // namespace hokm

#pragma once
// The settings document: the game's tunable values, delivered to every client at sign-in and
// edited by the administration tool.
#include <cstdint>
#include <string>

#include "protocol/schema.h"

namespace hokm::protocol {

struct Model_Settings {
  std::string avatargheymats = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
  int32_t spinhours = 3;
  std::string SpinPrizes = "1_2_3_4_5_6_7_8";
  std::string downloadlink;
  int32_t dastCount = 1;
  std::string leaguename1 = "tst";
  std::string leaguename2 = "test2";
  std::string leaguename3 = "test3";
  std::string leaguename4 = "test4";
  std::string leaguename5 = "تست";
  std::string leaguename6 = "تست2";
  int32_t leaguevoroodi1 = 1;
  int32_t leaguevoroodi2 = 2;
  int32_t leaguevoroodi3 = 0;
  int32_t leaguevoroodi4 = 0;
  int32_t leaguevoroodi5 = 0;
  int32_t leaguevoroodi6 = 0;
  int32_t leagueprize1 = 2;
  int32_t leagueprize2 = 4;
  int32_t leagueprize3 = 0;
  int32_t leagueprize4 = 0;
  int32_t leagueprize5 = 0;
  int32_t leagueprize6 = 0;
  int32_t leaguedast1 = 0;
  int32_t leaguedast2 = 0;
  int32_t leaguedast3 = 0;
  int32_t leaguedast4 = 0;
  int32_t leaguedast5 = 0;
  int32_t leaguedast6 = 0;
  int32_t videoreward = 0;
  int32_t voroodifriendly = 0;
  int32_t friendlyprize = 0;
  int32_t refralprize = 0;
  int32_t isrobotEnabled = 0;
  std::string cardgheymats = "1,2,3,4,5,6,7,8,9,10,11,12,13,14";
  std::string cardgheymatsfront = "1,2,3";
  int32_t minVer = 0;
  std::string RewardAd;
  std::string InterAd;
  std::string BannerAd;
  std::string PLACEMENT_ID;
  std::string rewardedPlacement;
  std::string bannerPlacement;
  std::string APP_ID;
  int32_t intercount = 0;
  int32_t isadmob = 0;
  std::string privacy = "test privacy";
  int32_t freez = 0;
  int32_t videoCount = 4;
  // Server-only secrets. The push credentials of a fresh document come from the server's
  // deployment configuration; the program itself has no value for them.
  std::string SERVER_KEY_TOKEN;
  std::string SENDER_ID;
  std::string adminPass;  // hash text of the administrator password
  friend bool operator==(const Model_Settings&, const Model_Settings&) = default;
};
HOKM_RECORD(Model_Settings, HOKM_FIELD(avatargheymats), HOKM_FIELD(spinhours),
            HOKM_FIELD(SpinPrizes), HOKM_FIELD(downloadlink), HOKM_FIELD(dastCount),
            HOKM_FIELD(leaguename1), HOKM_FIELD(leaguename2), HOKM_FIELD(leaguename3),
            HOKM_FIELD(leaguename4), HOKM_FIELD(leaguename5), HOKM_FIELD(leaguename6),
            HOKM_FIELD(leaguevoroodi1), HOKM_FIELD(leaguevoroodi2), HOKM_FIELD(leaguevoroodi3),
            HOKM_FIELD(leaguevoroodi4), HOKM_FIELD(leaguevoroodi5), HOKM_FIELD(leaguevoroodi6),
            HOKM_FIELD(leagueprize1), HOKM_FIELD(leagueprize2), HOKM_FIELD(leagueprize3),
            HOKM_FIELD(leagueprize4), HOKM_FIELD(leagueprize5), HOKM_FIELD(leagueprize6),
            HOKM_FIELD(leaguedast1), HOKM_FIELD(leaguedast2), HOKM_FIELD(leaguedast3),
            HOKM_FIELD(leaguedast4), HOKM_FIELD(leaguedast5), HOKM_FIELD(leaguedast6),
            HOKM_FIELD(videoreward), HOKM_FIELD(voroodifriendly), HOKM_FIELD(friendlyprize),
            HOKM_FIELD(refralprize), HOKM_FIELD(isrobotEnabled), HOKM_FIELD(cardgheymats),
            HOKM_FIELD(cardgheymatsfront), HOKM_FIELD(minVer), HOKM_FIELD(RewardAd),
            HOKM_FIELD(InterAd), HOKM_FIELD(BannerAd), HOKM_FIELD(PLACEMENT_ID),
            HOKM_FIELD(rewardedPlacement), HOKM_FIELD(bannerPlacement), HOKM_FIELD(APP_ID),
            HOKM_FIELD(intercount), HOKM_FIELD(isadmob), HOKM_FIELD(privacy), HOKM_FIELD(freez),
            HOKM_FIELD(videoCount), HOKM_FIELD(SERVER_KEY_TOKEN), HOKM_FIELD(SENDER_ID),
            HOKM_FIELD(adminPass));

// The copy a client may see: the push credentials and the administrator hash blanked. Only the
// administrator's sign-in reply carries the document whole.
inline Model_Settings WithoutSecrets(Model_Settings settings) {
  settings.SERVER_KEY_TOKEN.clear();
  settings.SENDER_ID.clear();
  settings.adminPass.clear();
  return settings;
}

}  // namespace hokm::protocol

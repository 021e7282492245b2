/*
 * Builds fixed sample records for the benchmarks: a settings record, an account reply that carries
 * it, and two in-game envelopes. Nothing here is random or read from outside, so every run encodes
 * and decodes the same texts. FullAccountReply builds on LiveSettings; the in-game messages stand
 * alone.
 */
#pragma once
// The texts the benchmarks encode and decode.
#include <string>

#include "protocol/records.h"

namespace hokm::bench {

// A signed-in account as the server keeps it, with a settings document that has every field
// filled the way a live deployment does (Persian league names, advertising ids, prices).
inline protocol::Model_Settings LiveSettings() {
  protocol::Model_Settings s;
  s.leaguename1 = "لیگ برنزی";
  s.leaguename2 = "لیگ نقره‌ای";
  s.leaguename3 = "لیگ طلایی";
  s.leaguename4 = "لیگ الماس";
  s.leaguename5 = "لیگ قهرمانان";
  s.leaguename6 = "لیگ افسانه‌ها";
  s.downloadlink = "https://example.org/hokm/download/latest";
  s.RewardAd = "ca-app-pub-0000000000000000/1111111111";
  s.InterAd = "ca-app-pub-0000000000000000/2222222222";
  s.BannerAd = "ca-app-pub-0000000000000000/3333333333";
  s.PLACEMENT_ID = "5f3e2a1b-0c9d-4e8f-a7b6-c5d4e3f2a1b0";
  s.rewardedPlacement = "6a4f3b2c-1d0e-4f9a-b8c7-d6e5f4a3b2c1";
  s.bannerPlacement = "7b5a4c3d-2e1f-4a0b-c9d8-e7f6a5b4c3d2";
  s.APP_ID = "8c6b5d4e-3f2a-4b1c-d0e9-f8a7b6c5d4e3";
  s.privacy =
      "حریم خصوصی: اطلاعات حساب شما فقط برای بازی استفاده می‌شود و به هیچ شخص "
      "دیگری "
      "داده "
      "نمی‌شود. Your account data is used only for the game and is never shared.";
  return s;
}

inline protocol::User_Data FullAccountReply() {
  protocol::ScriptData script;
  // Settings go as text into extraString, and the script as text into scriptData, so the inner
  // quotes are escaped again at each level, as on the wire.
  script.extraString = protocol::ToJson(protocol::WithoutSecrets(LiveSettings()));
  protocol::User_Data user;
  user.userId = "aB3dE5gH7jK";
  user.internalId = 17;
  user.userName = "guestaB3dE5gH7jK";
  user.displayName = "مهدی";
  user.scriptData = protocol::ToJson(script);
  user.lastLoginDate = "2026-12-22 21:55:54";
  user.coincount = 1250;
  user.avatar = 4;
  user.avatars =
      R"({"avatar0":true,"avatar1":false,"avatar2":true,"avatar3":false,"avatar4":true})";
  user.cards = "1,0,0,1,0,0,0,0,0,0,0,0,0,0";
  user.cardfront = 1;
  user.refferalCode = "aB3dE5";
  user.messageCount = 3;
  return user;
}

inline protocol::PacketRT InitValsMessage() {
  protocol::ItemList<protocol::cardShuffle> swaps;
  // Both numbers stay within 0 to 51: i = 0 gives (0, 5), i = 1 gives (37, 16), i = 2 gives (22,
  // 27). 37 and 11 share no factor with 52, so each column runs through all 52 values before it
  // repeats.
  for (int i = 0; i < 100; ++i) swaps.Items.push_back({(i * 37) % 52, (i * 11 + 5) % 52});
  protocol::initVals values{protocol::ToJson(swaps), 2, "سارا", "رضا", 7, 12};
  return {protocol::OPCODE::INIT_VALS, 0, -1, protocol::ToJson(values), "Xy7Kp2Qm9Za", false};
}

inline protocol::PacketRT CardMessage() {
  // The last field, relible, starts false so that the relay benchmark has a flag to change.
  return {protocol::OPCODE::ME, 1, -1, R"({"1":4})", "Xy7Kp2Qm9Za", false};
}

}  // namespace hokm::bench

// The wire path: encoding and decoding of the full account reply (the sign-in answer, with the
// settings record two levels deep) and of relayed in-game envelopes.
#include <benchmark/benchmark.h>

#include "bench/protocol/bench_texts.h"
#include "bench/protocol/reference_codecs.h"
#include "protocol/records.h"

namespace hokm::bench {
namespace {

using namespace protocol;

// What the server does for every sign-in: write each layer from the records.
std::string EncodeFullReply(const Model_Settings& settings, const User_Data& account) {
  // Built from the inside out, because each layer holds the finished text of the one below. The
  // account is copied before its scriptData is replaced, so the caller can pass the same record in
  // every iteration.
  ScriptData script;
  script.extraString = ToJson(settings);
  User_Data reply = account;
  reply.scriptData = ToJson(script);
  return ToJson(MakePacket(OPCODES::Device_LoginSuscess, reply));
}

// What the client does with it: read the envelope, then each layer.
bool DecodeFullReply(std::string_view text) {
  // Each step reads the text that the step before it extracted, so a failure at one layer ends the
  // decoding with false.
  const Envelope envelope = ReadEnvelope(text);
  const auto* packet = std::get_if<Packet>(&envelope);
  if (!packet) return false;
  const auto user = ReadData<User_Data>(*packet);
  if (!user) return false;
  const auto script = FromJson<ScriptData>(user->scriptData);
  if (!script) return false;
  const auto settings = FromJson<Model_Settings>(script->extraString);
  // Testing one field makes the result depend on the innermost record. LiveSettings does not
  // assign videoCount, so the expected 4 is not found among the sample values.
  return settings.has_value() && settings->videoCount == 4;
}

std::vector<std::string> FullReplyLayers() {
  // Encodes the reply once and peels it again, to give the text of each layer, outermost first.
  // Callers rely on that order: front() is the whole envelope. The results are used without
  // checks, so the sample records must survive a round trip.
  const std::string envelope = EncodeFullReply(WithoutSecrets(LiveSettings()), FullAccountReply());
  const Packet packet = std::get<Packet>(ReadEnvelope(envelope));
  const User_Data user = *ReadData<User_Data>(packet);
  const ScriptData script = *FromJson<ScriptData>(user.scriptData);
  return {envelope, packet.Data, user.scriptData, script.extraString};
}

void BM_EncodeFullAccountReply(benchmark::State& state) {
  // The records are built before the loop, so only the encoding is timed.
  const Model_Settings settings = WithoutSecrets(LiveSettings());
  const User_Data account = FullAccountReply();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = EncodeFullReply(settings, account);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["envelope_bytes"] = static_cast<double>(bytes);
  // One item is one whole reply, so the reported rate is replies per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeFullAccountReply);

void BM_DecodeFullAccountReply(benchmark::State& state) {
  const std::string text = FullReplyLayers().front();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeFullReply(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFullAccountReply);

// The server's relay: read the in-game envelope, mark it reliable, write it again.
void RelayBench(benchmark::State& state, const PacketRT& message) {
  // The text is encoded once outside the loop; each iteration then pays for one read, one flag
  // change and one write. It comes from a PacketRT and must read back as one, since the pointer
  // from get_if is used directly.
  const std::string text = ToJson(message);
  for (auto _ : state) {
    Envelope envelope = ReadEnvelope(text);
    auto* packet = std::get_if<PacketRT>(&envelope);
    packet->relible = true;
    std::string out = ToJson(*packet);
    benchmark::DoNotOptimize(out);
  }
  // This is the size of the text read, taken before the flag is changed, not that of the text
  // written.
  state.counters["envelope_bytes"] = static_cast<double>(text.size());
  state.SetItemsProcessed(state.iterations());
}

void BM_RelayPacketRT_InitVals(benchmark::State& state) {
  RelayBench(state, InitValsMessage());
}
BENCHMARK(BM_RelayPacketRT_InitVals);

void BM_RelayPacketRT_Card(benchmark::State& state) {
  RelayBench(state, CardMessage());
}
BENCHMARK(BM_RelayPacketRT_Card);

void BM_EncodePacketRT_InitVals(benchmark::State& state) {
  const PacketRT message = InitValsMessage();
  for (auto _ : state) benchmark::DoNotOptimize(ToJson(message));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodePacketRT_InitVals);

void BM_DecodePacketRT_InitVals(benchmark::State& state) {
  const std::string text = ToJson(InitValsMessage());
  for (auto _ : state) {
    const Envelope envelope = ReadEnvelope(text);
    // Three layers are decoded: the envelope, the values in its Data, and the card list held as
    // text in shuffle. Both inner reads depend on the one before having succeeded.
    const auto values = FromJson<initVals>(std::get<PacketRT>(envelope).Data);
    benchmark::DoNotOptimize(FromJson<ItemList<cardShuffle>>(values->shuffle));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodePacketRT_InitVals);

// Reference points.
void BM_Reference_OrderedJson_EncodeFullReply(benchmark::State& state) {
  // The records behind this call are static inside it, so the first call also pays for building
  // them.
  for (auto _ : state) benchmark::DoNotOptimize(EncodeWithOrderedJson());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Reference_OrderedJson_EncodeFullReply);

void BM_Reference_OrderedJson_DecodeFullReply(benchmark::State& state) {
  // The same envelope text as in BM_DecodeFullAccountReply, so the two timings can be compared
  // directly.
  const std::string text = FullReplyLayers().front();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeWithOrderedJson(text));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Reference_OrderedJson_DecodeFullReply);

void BM_Reference_ParseOnly_RapidJson(benchmark::State& state) {
  // All four layers are parsed in each iteration. The inner texts are also string content of the
  // outer ones, so their bytes are scanned more than once, as in a full decode.
  const auto layers = FullReplyLayers();
  for (auto _ : state) benchmark::DoNotOptimize(ParseLayersWithRapidJson(layers));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Reference_ParseOnly_RapidJson);

void BM_Reference_ParseOnly_Simdjson(benchmark::State& state) {
  // The simdjson document is kept between calls while RapidJSON gets a new one for each text, so
  // the two figures differ in that as well.
  const auto layers = FullReplyLayers();
  for (auto _ : state) benchmark::DoNotOptimize(ParseLayersWithSimdjson(layers));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Reference_ParseOnly_Simdjson);

}  // namespace
}  // namespace hokm::bench

BENCHMARK_MAIN();

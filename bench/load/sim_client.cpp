/*
 * Hands one text to ENet, reliable on channel 0 or unreliable on 1, and frees the packet if
 * refused.
 */
#include "bench/load/sim_client.h"

namespace hokm::load {

bool SimClient::SendText(std::string_view text, bool reliable) {
  ENetPacket* message =
      enet_packet_create(text.data(), text.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (enet_peer_send(peer_, reliable ? 0 : 1, message) != 0) {
    enet_packet_destroy(message);
    return false;
  }
  return true;
}

}  // namespace hokm::load

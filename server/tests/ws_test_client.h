/*
 * Holds two clients for the door's port: a WebSocket client that decodes messages into queues, and
 * a single HTTP GET. Each owns an io_context whose callbacks run only inside its Poll, so a test
 * must keep polling the client while the server's loop runs. Connecting starts a chain in which
 * each callback begins the next step. An error in the chain ends it and sets a flag instead of
 * throwing.
 */
#pragma once
// A browser's side of the WebSocket door, for tests: Boost.Beast on an io_context that the test
// polls beside the server's loop (both run on the test's one thread, so nothing here blocks).
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <optional>
#include <string>

#include "protocol/envelope.h"

namespace hokm::server::testing {

// The pending callbacks capture `this`, so a client must stay at one address from Connect until it
// is destroyed.
class WsTestClient {
 public:
  WsTestClient() : ws_(io_) {}

  void Connect(uint16_t port) {
    namespace asio = boost::asio;
    const asio::ip::tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
    boost::beast::get_lowest_layer(ws_).async_connect(server, [this, port](auto error) {
      if (error) return Fail();
      ws_.async_handshake("127.0.0.1:" + std::to_string(port), "/", [this](auto error) {
        if (error) return Fail();
        // Set only after the WebSocket handshake, not after the TCP connect, so open() means
        // messages can be sent.
        open_ = true;
        Read();
      });
    });
  }
  bool open() const { return open_; }
  bool closed() const { return closed_; }

  void Poll() {
    // poll() leaves the context stopped once it runs out of work, and a stopped context runs
    // nothing more until it is restarted.
    if (io_.stopped()) io_.restart();
    io_.poll();
  }

  // One message as text (binary when asked); written at once, the socket takes it whole.
  void SendRaw(const std::string& text, bool binary = false) {
    boost::system::error_code error;
    // The mode stays on the stream, so it is set before each write; otherwise a text after a
    // binary message would go out as binary.
    ws_.binary(binary);
    ws_.write(boost::asio::buffer(text), error);
    if (error) Fail();
  }
  void SendText(protocol::OPCODES code, std::string data) {
    // The sender is 0, as this client keeps no connection id.
    SendRaw(protocol::ToJson(protocol::Packet{code, 0, std::move(data)}));
  }
  template <protocol::IsRecord T>
  void Send(protocol::OPCODES code, const T& record) {
    SendText(code, protocol::ToJson(record));
  }
  // Bytes straight onto the TCP stream, past the WebSocket framing.
  void SendBytes(const std::string& bytes) {
    // The error is dropped and the flags stay as they are; the outcome shows in what the server
    // does with the connection.
    boost::system::error_code error;
    boost::asio::write(boost::beast::get_lowest_layer(ws_).socket(), boost::asio::buffer(bytes),
                       error);
  }

  std::optional<protocol::Packet> Take(protocol::OPCODES code) {
    for (auto it = packets_.begin(); it != packets_.end(); ++it) {
      if (it->OpCode != code) continue;
      protocol::Packet found = std::move(*it);
      packets_.erase(it);
      return found;
    }
    return std::nullopt;
  }
  std::deque<protocol::PacketRT>& relayed() { return relayed_; }

 private:
  // Keeps one read pending at a time. Each message is decoded and queued before the next read
  // begins, so the queues keep the order of arrival. Text that is neither kind of packet is
  // dropped.
  void Read() {
    ws_.async_read(buffer_, [this](auto error, std::size_t) {
      if (error) return Fail();
      protocol::Envelope envelope =
          protocol::ReadEnvelope(boost::beast::buffers_to_string(buffer_.data()));
      // A read appends to the buffer, so without this the next message would be decoded with this
      // one still in front of it.
      buffer_.clear();
      if (auto* packet = std::get_if<protocol::Packet>(&envelope)) {
        packets_.push_back(std::move(*packet));
      } else if (auto* rt = std::get_if<protocol::PacketRT>(&envelope)) {
        relayed_.push_back(std::move(*rt));
      }
      Read();
    });
  }
  // Final for this client: closed_ is never reset. As Read is not called again, nothing more
  // arrives, but packets already queued can still be taken.
  void Fail() {
    open_ = false;
    closed_ = true;
  }

  // Declared before the stream, which is built on it and must be destroyed first.
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<protocol::Packet> packets_;
  std::deque<protocol::PacketRT> relayed_;
  bool open_ = false;
  bool closed_ = false;
};

// One plain HTTP GET, answered on the same polled io_context style: status and body.
struct HttpAnswer {
  int status = 0;
  std::string body;
  std::string type;
};

// The constructor starts the whole exchange, and Poll carries it through connect, write and read.
// The object must stay in place until then, as the callbacks capture `this`.
class HttpTestGet {
 public:
  HttpTestGet(uint16_t port, std::string target) : stream_(io_) {
    namespace http = boost::beast::http;
    // The last value is the HTTP version, 11 for HTTP/1.1.
    request_ = {http::verb::get, target, 11};
    request_.set(http::field::host, "127.0.0.1");
    const boost::asio::ip::tcp::endpoint server(boost::asio::ip::make_address("127.0.0.1"), port);
    stream_.async_connect(server, [this](auto error) {
      if (error) return Finish();
      // The request, buffer and response are members because the asynchronous steps use them after
      // the constructor has returned.
      http::async_write(stream_, request_, [this](auto error, std::size_t) {
        if (error) return Finish();
        http::async_read(stream_, buffer_, response_, [this](auto error, std::size_t) {
          if (!error) {
            answer_.status = response_.result_int();
            answer_.body = response_.body();
            // A response without this header leaves the type empty.
            answer_.type = std::string(response_[http::field::content_type]);
          }
          // Reached on success and on failure alike, so done() does not mean an answer came; after
          // an error the status is still 0.
          Finish();
        });
      });
    });
  }
  void Poll() {
    if (io_.stopped()) io_.restart();
    io_.poll();
  }
  bool done() const { return done_; }
  const HttpAnswer& answer() const { return answer_; }

 private:
  void Finish() { done_ = true; }

  boost::asio::io_context io_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  boost::beast::http::request<boost::beast::http::empty_body> request_;
  boost::beast::http::response<boost::beast::http::string_body> response_;
  HttpAnswer answer_;
  bool done_ = false;
};

}  // namespace hokm::server::testing

#pragma once
// The online client of the browser build: the connection over the server's WebSocket door and
// the hub that signs the player in by device on every connect, for the whole life of the page.
// The server is the page's own host on the page's port (the door that served the page), or
// 11501, the door's port, when the page came from a port of its own kind (80, 443); the page's
// "?server=HOST:PORT" chooses another.
#include <memory>
#include <string>

namespace hokm {

class WebOnline {
 public:
  // Starts connecting at once.
  static WebOnline& Start();
  static WebOnline* Instance();
  ~WebOnline();

  // The frame's network work: the connection's events, the keep-alive, HTTP answers.
  void Step(double deltaSeconds);
  // What the client knows of its connection and account, as JSON (for the page's tests):
  // {"server": "HOST:PORT", "connected": bool, "connects": n, "signIns": n, "userId": ...,
  //  "displayName": ...}.
  std::string StateJson() const;

 private:
  WebOnline();
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace hokm

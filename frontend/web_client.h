#pragma once
#include <string>

namespace hokm {

// The client in a browser: the canvas of the page as its window (the size of the browser's
// window, with the page's safe area kept clear), the same scenes and services as on the
// desktop, the online client over the server's WebSocket door (web_online.h), and the same
// one-frame callback handed to the browser's frame timer. The preferences and the saved game
// live in the browser's IndexedDB and are read back before the first frame. The query of the
// page's address chooses the scene ("?scene=Demo"), the language of a first start ("&lang=fa"),
// the server ("&server=HOST:PORT") and, for tests, a faster game ("&speed=4", 1 to 20). Does not
// return.
int RunWebClient();

// The value of `key` in the query of the page's address; empty when it has none.
std::string PageQueryValue(const char* key);

}  // namespace hokm

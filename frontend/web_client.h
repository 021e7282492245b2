#pragma once

namespace hokm {

// The client in a browser: the canvas of the page as its window (the size of the browser's
// window, with the page's safe area kept clear), the same scenes and services as on the
// desktop, and the same one-frame callback handed to the browser's frame timer. The query of
// the page's address chooses the scene ("?scene=Demo") and the language of a first start
// ("&lang=fa"). Does not return.
int RunWebClient();

}  // namespace hokm

#pragma once

namespace hokm {

// The offline home menu's texts ("menu.*"), the shop's ("shop.*") and the result panel's, in
// Persian and English.
void RegisterHomeTexts();

}  // namespace hokm

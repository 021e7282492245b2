#pragma once

namespace hokm {

// The texts of the table and the match settings screen ("game.*", "home.*").
void RegisterGameTexts();

}  // namespace hokm

// Checks a story script the way the world's builder wants it: every line a
// known command with exactly its fields (a comma inside a text shows as an
// extra field), no blank line, no byte-order mark, nothing after a map
// change, and every name it uses present in the game's tables. Scripts that
// its ADD commands name are checked too. Errors name the script and line.
#pragma once

#include <set>
#include <string>

namespace osk {

void check_script(const std::string& name, std::set<std::string>& checked);

}  // namespace osk

#include "core/globals.hpp"

#include "core/error.hpp"
#include "core/media.hpp"

namespace osk {

SoundTable& sounds() {
    static SoundTable table;
    return table;
}

Sound& sound(const std::string& name) {
    auto it = sounds().find(name);
    if (it == sounds().end() || !it->second) throw DataError("no sound named \"" + name + "\" in sound.dat");
    return *it->second;
}

}  // namespace osk

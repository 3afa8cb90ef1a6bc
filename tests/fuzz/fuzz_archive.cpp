// A damaged outer archive: opened from the bytes, then every inner archive
// a start-up opens and the members it reads first. Each member is tried on
// its own, so that one refused member does not hide the next.
#include "assets/archive.hpp"
#include "fuzz/world.hpp"

#include <utility>
#include <vector>

namespace {

struct Inner {
    const char* key;
    std::vector<const char*> members;
};

// The seed archive holds these members.
const std::vector<Inner> kInner = {
    {"data",
     {"sound.dat", "charachip.dat", "mapchip.dat", "dungeon.dat", "item.dat", "charaimages.dat", "effect.dat",
      "bullet.png", "ipag.ttf"}},
    {"mapchip", {"money.png"}},
    {"charachip", {"human.png"}},
    {"charaimage", {}},
    {"effect", {}},
    {"animation", {"poison.png"}},
    {"se", {}},
    {"bgm", {}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    return fuzz::refused_or_read([&] {
        const auto outer = ArchiveReader::open_memory(fuzz::bytes(data, size), "source.zip", "source");
        for (const Inner& inner : kInner)
            fuzz::refused_or_read([&] {
                const std::string member = std::string(inner.key) + ".zip";
                const auto archive =
                    ArchiveReader::open_memory(outer->read(member), "source.zip: " + member, inner.key);
                for (const char* name : inner.members) fuzz::refused_or_read([&] { archive->read(name); });
            });
    });
}

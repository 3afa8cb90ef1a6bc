// The start-up loaders: the seven definition tables of the data archive and
// the condition sheets of the animation archive, each filling its registry,
// and `load_world`, which runs them all in the game's order.
#pragma once

#include "core/media.hpp"

namespace osk {

class ArchiveReader;
class ReadAhead;

// The start-up world, as the game, the builder's check and the tests load
// it from the open outer archive: with one reader of the data archive the
// seven tables (sounds, character chips, map chips, dungeons, items,
// portraits, overlays), the names of the map files and the bullet picture;
// then with one reader of the animation archive the condition sheets and the
// cells of the animation sprites. Every registry starts empty first, so
// loading again leaves what one load leaves. A close pending between two
// loaders, or after any picture or sound, ends the game there
// (`media::quit_if_pending`).
void load_world();
// Plans `load_world`'s reads on a read-ahead, in its order: the tables, and
// what they name as they read now.
void plan_world(ReadAhead& ahead);
// Empties every class-level registry: those `load_world` fills, and the
// sheets the attack and item-effect objects fill as they are built. The
// registries are then as a new process has them.
void empty_registries();

// Each table read through the data archive's reader, or from its bytes.
void load_sounds(const ArchiveReader& dir_rd);
void load_sounds_from(const Bytes& table);
void load_charachips(const ArchiveReader& dir_rd);
void load_charachips_from(const Bytes& table);
void load_mapchips(const ArchiveReader& dir_rd);
void load_mapchips_from(const Bytes& table);
void load_items(const ArchiveReader& dir_rd);
void load_items_from(const Bytes& table);
void load_charaimages(const ArchiveReader& dir_rd);
void load_charaimages_from(const Bytes& table);
void load_dungeon(const ArchiveReader& dir_rd);
void load_dungeon_from(const Bytes& table);
void load_effects(const ArchiveReader& dir_rd);
void load_effects_from(const Bytes& table);
// The names of the map files of the data archive (NAME for "NAME.map"),
// which tell the places of the world apart (`field/places.hpp`), and of all
// its members, which the lines that name a file are held to.
void load_map_files(const ArchiveReader& dir_rd);
// Without a reader, every sheet opens the animation archive by itself.
void load_abnormal(const ArchiveReader* anime_rd = nullptr);

}  // namespace osk

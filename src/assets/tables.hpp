// The start-up loaders: the seven definition tables of the data archive and
// the condition sheets of the animation archive, each filling its registry.
// The controller calls each once, in this order, with one reader of the data
// archive: load_sounds, load_charachips, load_mapchips, load_dungeon,
// load_items, load_charaimages, load_effects; then load_abnormal with one
// reader of the animation archive.
#pragma once

namespace osk {

class ArchiveReader;

void load_sounds(const ArchiveReader& dir_rd);
void load_charachips(const ArchiveReader& dir_rd);
void load_mapchips(const ArchiveReader& dir_rd);
void load_items(const ArchiveReader& dir_rd);
void load_charaimages(const ArchiveReader& dir_rd);
void load_dungeon(const ArchiveReader& dir_rd);
void load_effects(const ArchiveReader& dir_rd);
// Without a reader, every sheet opens the animation archive by itself.
void load_abnormal(const ArchiveReader* anime_rd = nullptr);

}  // namespace osk

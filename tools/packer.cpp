/*
 * Packs folder trees into a two-level encrypted zip and unpacks them again. Packing builds one
 * inner archive per key in a work folder, reads each back into memory and makes those bytes the
 * members of the outer archive, so both levels go through the same writer. Unpacking takes the
 * inner archives from the already opened sources instead. Both directions walk the same key table
 * and pass over "source", the key of the outer archive itself.
 */
#include "packer.hpp"

#include "assets/archive.hpp"
#include "assets/passwords.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <zip.h>

namespace fs = std::filesystem;

namespace osk::packer {

static constexpr time_t kFixedTime = 1735689600;  // members carry one fixed time

std::vector<unsigned char> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

static void add_member(zip_t* za, const std::string& name, const std::vector<unsigned char>& bytes,
                       const std::string& password) {
    // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees it,
    // so it must outlive the close.
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    if (!src) throw std::runtime_error(name + ": " + zip_strerror(za));
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        // The archive owns the source only once the add succeeds, so it is freed by hand here but
        // not after the failures below.
        zip_source_free(src);
        throw std::runtime_error(name + ": " + zip_strerror(za));
    }
    auto i = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(za, i, ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_encryption(za, i, ZIP_EM_AES_256, password.c_str()) != 0 ||
        zip_file_set_mtime(za, i, kFixedTime, 0) != 0)
        throw std::runtime_error(name + ": " + zip_strerror(za));
}

// Writes an archive of the given members to `path`. The buffers must live
// until this returns (libzip reads them when the archive is closed).
void write_archive(const fs::path& path, const Members& members, const std::string& password) {
    fs::remove(path);
    if (members.empty()) {
        // libzip writes nothing for an archive without members: an empty
        // archive is just its end-of-directory record.
        std::ofstream out(path, std::ios::binary);
        // The remaining 18 bytes are zero, which gives an archive of no entries and no comment.
        const unsigned char eocd[22] = {'P', 'K', 5, 6};
        out.write(reinterpret_cast<const char*>(eocd), sizeof eocd);
        if (!out) throw std::runtime_error("cannot write " + path.string());
        return;
    }
    int code = 0;
    zip_t* za = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) throw std::runtime_error("cannot create " + path.string());
    try {
        for (const auto& [name, bytes] : members) add_member(za, name, bytes, password);
    } catch (...) {
        // Drops the archive without writing it, and frees the sources already added.
        zip_discard(za);
        throw;
    }
    // Members are read, encrypted and written only here, so most write errors show up at this
    // call. A failed close leaves the archive open: its message is copied first, then the handle
    // is discarded.
    if (zip_close(za) != 0) {
        std::string text = zip_strerror(za);
        zip_discard(za);
        throw std::runtime_error("cannot write " + path.string() + ": " + text);
    }
}

void unpack_tree(const fs::path& root) {
    for (const auto& [key, material] : osk::hashes()) {
        if (key == "source") continue;
        const auto inner = osk::open_inner(key);
        fs::create_directories(root / key);
        for (const std::string& name : inner->names()) {
            const osk::Bytes bytes = inner->read(name);
            std::ofstream(root / key / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
}

void pack_tree(const fs::path& out, const std::vector<fs::path>& roots) {
    // Checked before anything is created on disk.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        throw std::runtime_error("this libzip cannot write AES-encrypted members");
    const fs::path work = out.string() + ".parts";
    fs::create_directories(work);
    Members inner_archives;
    for (const auto& [key, material] : osk::hashes()) {
        if (key == "source") continue;
        Members members;
        for (const auto& root : roots) {
            const fs::path dir = root / key;
            // A root may lack a key's folder. If all of them do, the key still gets an archive,
            // with no members.
            if (!fs::is_directory(dir)) continue;
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(dir))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            // Keyed by bare file name, so assigning again is what lets a later root replace an
            // earlier root's file.
            for (const auto& f : files) members[f.filename().string()] = read_file(f);
        }
        const fs::path inner = work / (key + ".zip");
        write_archive(inner, members, osk::member_password(key));
        inner_archives[key + ".zip"] = read_file(inner);
    }
    // Written beside the target and then renamed, so a failure while packing leaves an existing
    // archive at `out` as it was.
    const fs::path tmp = out.string() + ".tmp";
    write_archive(tmp, inner_archives, osk::member_password("source"));
    fs::rename(tmp, out);
    fs::remove_all(work);
}

}  // namespace osk::packer

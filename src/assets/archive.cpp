#include "assets/archive.hpp"

#include <zip.h>

#include "assets/passwords.hpp"
#include "core/error.hpp"

namespace osk {

namespace {

std::shared_ptr<ArchiveReader> g_all_sources;

std::string zip_error_text(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

}  // namespace

ArchiveReader::ArchiveReader(zip_t* za, std::shared_ptr<Bytes> buffer, std::string name, std::string key)
    : za_(za), buffer_(std::move(buffer)), name_(std::move(name)), key_(std::move(key)) {}

ArchiveReader::~ArchiveReader() {
    if (za_) zip_discard(za_);
}

std::shared_ptr<ArchiveReader> ArchiveReader::open_file(const std::string& path, const std::string& key) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za) throw ArchiveError(path + ": cannot open archive: " + zip_error_text(code));
    return std::shared_ptr<ArchiveReader>(new ArchiveReader(za, nullptr, path, key));
}

std::shared_ptr<ArchiveReader> ArchiveReader::open_memory(Bytes bytes, const std::string& name,
                                                          const std::string& key) {
    auto buffer = std::make_shared<Bytes>(std::move(bytes));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(buffer->data(), buffer->size(), 0, &error);
    if (!src) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError(name + ": cannot read archive: " + text);
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!za) {
        zip_source_free(src);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError(name + ": not a readable archive: " + text);
    }
    zip_error_fini(&error);
    return std::shared_ptr<ArchiveReader>(new ArchiveReader(za, std::move(buffer), name, key));
}

Bytes ArchiveReader::read(const std::string& member) const { return read(member, member_password(key_)); }

Bytes ArchiveReader::read(const std::string& member, const std::string& password) const {
    const std::string where = name_ + ": " + member;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(za_, member.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw ArchiveError(where + ": no such member");
    zip_file_t* f = zip_fopen_encrypted(za_, member.c_str(), 0, password.c_str());
    if (!f) throw ArchiveError(where + ": cannot open: " + zip_strerror(za_));
    Bytes bytes(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    auto fail = [&](const std::string& why) {
        std::string text = zip_file_strerror(f);
        zip_fclose(f);
        throw ArchiveError(where + ": " + why + ": " + text);
    };
    while (got < bytes.size()) {
        zip_int64_t n = zip_fread(f, bytes.data() + got, bytes.size() - got);
        if (n < 0) fail("cannot read");
        if (n == 0) fail("ends early");
        got += static_cast<std::size_t>(n);
    }
    // The last read is where a failed checksum or authentication code shows.
    unsigned char extra = 0;
    zip_int64_t n = zip_fread(f, &extra, 1);
    if (n < 0) fail("damaged");
    if (n > 0) fail("longer than its directory entry says");
    if (zip_fclose(f) != 0) throw ArchiveError(where + ": damaged");
    return bytes;
}

void open_all_sources(const std::string& path) { g_all_sources = ArchiveReader::open_file(path, "source"); }

ArchiveReader& all_sources() {
    if (!g_all_sources) throw ArchiveError("source.zip is not open");
    return *g_all_sources;
}

bool all_sources_open() { return g_all_sources != nullptr; }

std::shared_ptr<ArchiveReader> open_inner(const std::string& key) {
    hash_material(key);  // an unknown key is an error before anything is read
    if (key == "source") throw ArchiveError("\"source\" names the outer archive, not an inner one");
    const std::string member = key + ".zip";
    return ArchiveReader::open_memory(all_sources().read(member), all_sources().name() + ": " + member, key);
}

Bytes read_member(const std::string& key, const std::string& name, const ArchiveReader* dir_rd) {
    if (dir_rd) {
        if (dir_rd->key() != key)
            throw ArchiveError("reader of \"" + dir_rd->key() + "\" given for a member of \"" + key + "\"");
        return dir_rd->read(name);
    }
    return open_inner(key)->read(name);
}

}  // namespace osk

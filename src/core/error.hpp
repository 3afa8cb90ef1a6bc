// Errors that end the game. Anything the game cannot go on from (a missing
// archive member, a bad line in a data file, a failed decode) is thrown as one
// of these; the program's entry reports it on one line and exits with status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace osk {

class GameError : public std::runtime_error {
public:
    GameError(std::string kind, const std::string& message) : std::runtime_error(message), kind_(std::move(kind)) {}
    // The fault of the line `line` of a data file ("file line N"), told by
    // the line and then `rest` (" field 2: ...", ": ...").
    GameError(std::string kind, const std::string& line, const std::string& rest)
        : std::runtime_error(line + rest), kind_(std::move(kind)), line_(line) {}
    const std::string& kind() const { return kind_; }
    // The line whose fault it is, as its message starts; empty when it
    // names none.
    const std::string& line() const { return line_; }

private:
    std::string kind_;
    std::string line_;
};

// Archives: missing files or members, wrong passwords, damaged content.
struct ArchiveError : GameError {
    explicit ArchiveError(const std::string& m) : GameError("ArchiveError", m) {}
    ArchiveError(const std::string& line, const std::string& rest) : GameError("ArchiveError", line, rest) {}
};

// Game data that does not read: a bad line, field, name or index.
struct DataError : GameError {
    explicit DataError(const std::string& m) : GameError("DataError", m) {}
    DataError(const std::string& line, const std::string& rest) : GameError("DataError", line, rest) {}
};

// The media layer: SDL and its companions.
struct MediaError : GameError {
    explicit MediaError(const std::string& m) : GameError("MediaError", m) {}
    MediaError(const std::string& line, const std::string& rest) : GameError("MediaError", line, rest) {}
};

// A picture the decoder rejected. "Cannot load image:" has already gone to
// standard output; the message is the decoder's own text, reported alone.
struct ImageDecodeError : GameError {
    explicit ImageDecodeError(const std::string& m) : GameError("", m) {}
};

// A value or index out of the range it must lie in.
struct RangeError : GameError {
    explicit RangeError(const std::string& m) : GameError("RangeError", m) {}
};

// Runs `act` and gives back what it gives. A game error it raises is told
// as the fault of the line `where` ("file line N") that asked for the act,
// unless it is that line's already: an archive's error as an ArchiveError
// (a member missing or damaged), any other as a DataError. With no line
// given, errors pass as they are.
template <class F>
auto as_fault_of(const std::string& where, F&& act) -> decltype(act()) {
    try {
        return act();
    } catch (const GameError& e) {
        if (where.empty() || e.line() == where) throw;
        const std::string told = std::string(": ") + e.what();
        if (dynamic_cast<const ArchiveError*>(&e)) throw ArchiveError(where, told);
        throw DataError(where, told);
    }
}

}  // namespace osk

// Errors that end the game. Anything the game cannot go on from (a missing
// archive member, a bad line in a data file, a failed decode) is thrown as one
// of these; the program's entry reports it on one line and exits with status 1.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace osk {

class GameError : public std::runtime_error {
public:
    GameError(std::string kind, const std::string& message) : std::runtime_error(message), kind_(std::move(kind)) {}
    const std::string& kind() const { return kind_; }

private:
    std::string kind_;
};

// Archives: missing files or members, wrong passwords, damaged content.
struct ArchiveError : GameError {
    explicit ArchiveError(const std::string& m) : GameError("ArchiveError", m) {}
};

// Game data that does not read: a bad line, field, name or index.
struct DataError : GameError {
    explicit DataError(const std::string& m) : GameError("DataError", m) {}
};

// The media layer: SDL and its companions.
struct MediaError : GameError {
    explicit MediaError(const std::string& m) : GameError("MediaError", m) {}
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
// as a DataError, unless it names that line first already; with no line
// given, errors pass as they are.
template <class F>
auto as_fault_of(const std::string& where, F&& act) -> decltype(act()) {
    try {
        return act();
    } catch (const GameError& e) {
        const std::string_view message = e.what();
        const bool named =
            message.substr(0, where.size()) == where &&
            (message.size() == where.size() || message[where.size()] == ':' || message[where.size()] == ' ');
        if (where.empty() || named) throw;
        throw DataError(where + ": " + e.what());
    }
}

}  // namespace osk

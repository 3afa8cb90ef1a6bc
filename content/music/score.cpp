// Reading a score: see score.hpp for the notation.
#include "score.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace music {

namespace {

// The words are views into the caller's text and hold only while that text lives. Runs of blanks
// yield no empty words.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // j equals i only when blanks ran to the end of the line, so nothing is added for them.
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Taking off the carriage return lets files with Windows line endings parse; the result is still a
// view, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The number must use up the whole text, so "120bpm" is refused, as is an empty text. from_chars
// ignores the locale, so the decimal point is the same on every machine.
double to_number(std::string_view text, const std::string& what) {
    double v = 0.0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || text.empty())
        throw ScoreError("bad number \"" + std::string(text) + "\" for " + what);
    return v;
}

// Same rule for whole numbers: "4.0" fails because reading stops at the point.
int to_int(std::string_view text, const std::string& what) {
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || text.empty())
        throw ScoreError("bad whole number \"" + std::string(text) + "\" for " + what);
    return v;
}

std::vector<double> to_numbers(std::string_view text, size_t count, const std::string& what) {
    std::vector<double> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // On the last piece `comma` is npos and substr cuts the huge count at the end of the text.
        // An empty piece, as in "5,,100", is refused by to_number.
        out.push_back(to_number(text.substr(start, comma - start), what));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (out.size() != count)
        throw ScoreError(what + " takes " + std::to_string(count) + " numbers separated by commas");
    return out;
}

Wave to_wave(std::string_view w) {
    if (w == "pulse12") return Wave::Pulse12;
    if (w == "pulse25") return Wave::Pulse25;
    if (w == "pulse50") return Wave::Pulse50;
    if (w == "triangle") return Wave::Triangle;
    if (w == "noise") return Wave::Noise;
    throw ScoreError("unknown wave \"" + std::string(w) + "\"");
}

// Both bounds are allowed values; the message carries the setting's name so the author can find
// it.
void check_range(double v, double lo, double hi, const std::string& what) {
    if (v < lo || v > hi)
        throw ScoreError(what + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
}

// Applies one key=value word to a voice. A value is stored before it is checked, which does no
// harm because parse_score adds the voice only after its last setting has passed. A key given
// twice keeps the later value.
void set_option(Voice& v, std::string_view word) {
    const size_t eq = word.find('=');
    if (eq == std::string_view::npos) throw ScoreError("voice setting \"" + std::string(word) + "\" needs key=value");
    const std::string key(word.substr(0, eq));
    const std::string_view val = word.substr(eq + 1);
    if (key == "vol") {
        v.vol = to_number(val, key);
        check_range(v.vol, 0, 1, key);
    } else if (key == "pan") {
        v.pan = to_number(val, key);
        check_range(v.pan, -1, 1, key);
    } else if (key == "attack") {
        v.attack_ms = to_number(val, key);
        check_range(v.attack_ms, 0.5, 2000, key);
    } else if (key == "decay") {
        v.decay_ms = to_number(val, key);
        check_range(v.decay_ms, 1, 10000, key);
    } else if (key == "sustain") {
        v.sustain = to_number(val, key);
        check_range(v.sustain, 0, 1, key);
    } else if (key == "release") {
        v.release_ms = to_number(val, key);
        check_range(v.release_ms, 1, 4000, key);
    } else if (key == "gate") {
        v.gate = to_number(val, key);
        check_range(v.gate, 0.05, 1, key);
    } else if (key == "arp") {
        v.arp_hz = to_number(val, key);
        check_range(v.arp_hz, 1, 200, key);
    } else if (key == "octave") {
        v.octave = to_int(val, key);
        check_range(v.octave, -4, 4, key);
    } else if (key == "vib") {
        // Three numbers in a fixed order: depth in cents, rate in Hz, delay in milliseconds.
        const auto n = to_numbers(val, 3, key);
        v.vib_cents = n[0];
        v.vib_hz = n[1];
        v.vib_delay_ms = n[2];
        check_range(v.vib_cents, 0, 200, "vibrato depth");
        check_range(v.vib_hz, 0.1, 20, "vibrato rate");
        check_range(v.vib_delay_ms, 0, 5000, "vibrato delay");
    } else if (key == "echo") {
        const auto n = to_numbers(val, 3, key);
        v.echo_ms = n[0];
        v.echo_feedback = n[1];
        v.echo_mix = n[2];
        check_range(v.echo_ms, 10, 2000, "echo delay");
        // Feedback stays below 1 so each repeat in echo_of is quieter than the one before; at 1 or
        // more the echo would not die away.
        check_range(v.echo_feedback, 0, 0.9, "echo feedback");
        check_range(v.echo_mix, 0, 1, "echo level");
    } else {
        throw ScoreError("unknown voice setting \"" + key + "\"");
    }
}

// A length suffix after "/": "8", "4.", "8t".
int parse_length(std::string_view s) {
    bool dotted = false, triplet = false;
    if (!s.empty() && s.back() == 't') {
        triplet = true;
        s.remove_suffix(1);
    }
    if (!s.empty() && s.back() == '.') {
        dotted = true;
        s.remove_suffix(1);
    }
    int den = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), den);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) throw ScoreError("bad length");
    // Also keeps zero and negative values away from the division below.
    if (den != 1 && den != 2 && den != 4 && den != 8 && den != 16 && den != 32)
        throw ScoreError("length must be 1, 2, 4, 8, 16 or 32");
    int ticks = kWhole / den;
    if (dotted) {
        // Lengths stay whole so that bars can be compared exactly. A length of 24 ticks becomes 36
        // when dotted and 16 as a triplet; one that would leave a fraction is refused here or
        // below.
        if (ticks % 2 != 0) throw ScoreError("length too short to dot");
        ticks = ticks * 3 / 2;
    }
    if (triplet) {
        if (ticks % 3 != 0) throw ScoreError("length too short for a triplet");
        ticks = ticks * 2 / 3;
    }
    return ticks;
}

// One named part of the tune. A voice with no line in the section has no entry in the map, and the
// layout treats it as silent there.
struct Section {
    std::string name;
    std::map<std::string, std::vector<std::vector<Token>>> bars;  // voice -> bars
};

}  // namespace

// Returns the MIDI number, or nothing for text that is not a note; parse_token turns that into an
// error. For example c4 is (4 + 1) * 12 + 0 = 60, f#4 is 66 and bb3 is 58.
std::optional<int> parse_pitch(std::string_view text) {
    // Semitones above c, indexed from the letter a. Octaves turn over at c, which is why a and b
    // hold the largest values.
    static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g') return std::nullopt;
    int pc = kClass[text[0] - 'a'];
    size_t i = 1;
    if (text[i] == '#') {
        // Not wrapped at the octave, so b#3 comes out as 60, the same key as c4.
        ++pc;
        ++i;
    } else if (text[i] == 'b' && i + 1 < text.size()) {
        // A "b" counts as a flat only when something follows it; otherwise it falls through and
        // fails the octave test below.
        --pc;
        ++i;
    }
    // Exactly one digit must be left. The length is tested first, so "a#", which has run out of
    // characters, is refused without reading past its end.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return std::nullopt;
    const int octave = text[i] - '0';
    const int midi = (octave + 1) * 12 + pc;
    // Accidentals can step outside the range: cb0 gives 11 and b#8 gives 120, and both are
    // refused.
    if (midi < 12 || midi > 119) return std::nullopt;
    return midi;
}

// Peels the word from the right: accent mark, then length, and what is left is the rest, tie, drum
// or note. `ticks` goes in as the length in force and comes out changed when the word has its own,
// so "c4/8 e4 g4" is three eighths.
Token parse_token(std::string_view text, bool noise_voice, int& ticks) {
    Token t;
    // Kept whole for the error messages, since `text` is cut down below.
    const std::string shown(text);
    if (!text.empty() && (text.back() == '!' || text.back() == '?')) {
        t.accent = text.back() == '!' ? 1.35 : 0.5;
        text.remove_suffix(1);
    }
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        try {
            // parse_length does not know the full word, so its error is caught and sent on with
            // the word attached.
            ticks = parse_length(text.substr(slash + 1));
        } catch (const ScoreError& e) {
            throw ScoreError(std::string(e.what()) + " in \"" + shown + "\"");
        }
        text = text.substr(0, slash);
    }
    // Set before the kinds are told apart, because rests and ties have a length as well and count
    // towards the bar.
    t.ticks = ticks;
    if (text == "r") {
        t.kind = Token::Kind::Rest;
        return t;
    }
    if (text == "-") {
        t.kind = Token::Kind::Tie;
        return t;
    }
    // Rests and ties are already dealt with, so what is left on a noise voice must be a drum
    // letter.
    if (noise_voice) {
        t.kind = Token::Kind::Hit;
        if (text == "k") t.drum = Drum::Kick;
        else if (text == "s") t.drum = Drum::Snare;
        else if (text == "h") t.drum = Drum::HatClosed;
        else if (text == "o") t.drum = Drum::HatOpen;
        else throw ScoreError("a noise voice plays k, s, h, o, r or -, not \"" + shown + "\"");
        return t;
    }
    t.kind = Token::Kind::Note;
    // Splits a chord at "+": "c4+e4+g4" gives 60, 64, 67, kept in written order because add_tone
    // steps through them in that order. A stray "+" leaves an empty piece and is refused.
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        const auto p = parse_pitch(text.substr(start, plus - start));
        if (!p) throw ScoreError("bad note \"" + shown + "\"");
        t.pitches.push_back(*p);
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return t;
}

// Works in three passes: read the lines into voices and sections, check that the parts fit
// together, then lay the sections out as one event track per voice. Any fault throws a ScoreError,
// so the caller gets a full score or none.
Score parse_score(std::string_view text, const std::string& name) {
    Score score;
    score.name = name;
    std::vector<Section> sections;
    bool have_tempo = false, have_order = false;
    std::vector<std::string> order;
    int line_no = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // The step past the end stops the loop after the last line, which need not close with a
        // newline.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++line_no;
        // A comment is a "#" at the start of a line or after a space, so
        // sharps such as f#4 stay notes.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        line = trim(line);
        if (line.empty()) continue;
        try {
            const auto words = split_words(line);
            // There is a first word, because blank and comment-only lines were skipped above.
            const std::string_view head = words[0];
            if (head == "tempo") {
                if (words.size() != 2) throw ScoreError("tempo takes one number");
                score.tempo = to_number(words[1], "tempo");
                check_range(score.tempo, 30, 300, "tempo");
                have_tempo = true;
            } else if (head == "meter") {
                if (words.size() != 2) throw ScoreError("meter takes one value such as 4/4");
                const size_t slash = words[1].find('/');
                if (slash == std::string_view::npos) throw ScoreError("meter is written like 4/4");
                // Bars are measured against score.bar_ticks() as their line is read, so the meter
                // line belongs before the first bar.
                score.beats = to_int(words[1].substr(0, slash), "meter");
                score.beat_unit = to_int(words[1].substr(slash + 1), "meter");
                if (score.beats < 1 || score.beats > 16 ||
                    (score.beat_unit != 2 && score.beat_unit != 4 && score.beat_unit != 8))
                    throw ScoreError("unsupported meter");
            } else if (head == "voice") {
                if (words.size() < 3) throw ScoreError("voice takes a name and a wave");
                Voice v;
                v.name = std::string(words[1]);
                if (v.name.back() == ':') throw ScoreError("a voice name ends without \":\"");
                for (const auto& other : score.voices)
                    if (other.name == v.name) throw ScoreError("voice \"" + v.name + "\" declared twice");
                if (!sections.empty()) throw ScoreError("voices are declared before the first section");
                v.wave = to_wave(words[2]);
                // Settings left out keep the defaults of Voice.
                for (size_t i = 3; i < words.size(); ++i) set_option(v, words[i]);
                score.voices.push_back(v);
            } else if (head == "section") {
                if (words.size() != 2) throw ScoreError("section takes one name");
                for (const auto& s : sections)
                    if (s.name == words[1]) throw ScoreError("section \"" + std::string(words[1]) + "\" appears twice");
                sections.push_back(Section{std::string(words[1]), {}});
            } else if (head == "play") {
                if (have_order) throw ScoreError("only one play line");
                if (words.size() < 2) throw ScoreError("play names at least one section");
                // Names are not looked up until the layout, so the play line may stand before the
                // sections it names. A name may appear more than once to repeat its section.
                for (size_t i = 1; i < words.size(); ++i) order.emplace_back(words[i]);
                have_order = true;
            } else if (head.back() == ':' || line.find(':') != std::string_view::npos) {
                const size_t colon = line.find(':');
                // Trimmed so that a blank before the colon does not become part of the name.
                const std::string voice_name(trim(line.substr(0, colon)));
                const auto it = std::find_if(score.voices.begin(), score.voices.end(),
                                             [&](const Voice& v) { return v.name == voice_name; });
                if (it == score.voices.end()) throw ScoreError("unknown voice \"" + voice_name + "\"");
                if (sections.empty()) throw ScoreError("bars come after a section line");
                const bool noise = it->wave == Wave::Noise;
                // Creates the entry on first use and appends after that, so a voice may spread its
                // bars over several lines of one section.
                auto& bars = sections.back().bars[voice_name];
                std::string_view rest = line.substr(colon + 1);
                // "|" stands between bars and does not close them: one at the end of a line opens
                // another bar, which is empty and fails the length check.
                while (true) {
                    const size_t bar_end = rest.find('|');
                    const std::string_view bar_text = rest.substr(0, bar_end);
                    std::vector<Token> bar;
                    // Every bar starts again from a quarter note, so a length does not carry over
                    // the bar line.
                    int ticks = kWhole / 4;
                    int sum = 0;
                    for (const auto w : split_words(bar_text)) {
                        bar.push_back(parse_token(w, noise, ticks));
                        sum += bar.back().ticks;
                    }
                    if (sum != score.bar_ticks()) {
                        std::ostringstream msg;
                        // The number counts the voice's bars from the start of the section, not
                        // from the start of the line.
                        msg << "bar " << (bars.size() + 1) << " of " << voice_name << " in section "
                            << sections.back().name << " lasts " << sum << " ticks, the meter needs "
                            << score.bar_ticks() << " (a quarter note is " << kWhole / 4 << ")";
                        throw ScoreError(msg.str());
                    }
                    bars.push_back(std::move(bar));
                    if (bar_end == std::string_view::npos) break;
                    rest = rest.substr(bar_end + 1);
                }
            } else {
                throw ScoreError("unknown line \"" + std::string(head) + "\"");
            }
        } catch (const ScoreError& e) {
            // Helpers throw a bare message; the score name and line number are put in front here,
            // in one place.
            throw ScoreError(name + ":" + std::to_string(line_no) + ": " + e.what());
        }
    }
    // For faults that belong to the whole score and have no single line to point at.
    const auto fail = [&](const std::string& msg) { throw ScoreError(name + ": " + msg); };
    if (!have_tempo) fail("no tempo line");
    if (score.voices.empty()) fail("no voices");
    if (sections.empty()) fail("no sections");
    // Without a play line the sections run once each, in the order they were written.
    if (!have_order)
        for (const auto& s : sections) order.push_back(s.name);

    // Every section has one length shared by the voices that play in it.
    std::map<std::string, int> section_bars;
    for (const auto& s : sections) {
        // -1 means no voice has been seen yet, so the first one sets the length that the others
        // must match.
        int n = -1;
        for (const auto& [voice, bars] : s.bars) {
            if (n >= 0 && static_cast<int>(bars.size()) != n)
                fail("in section " + s.name + " voice " + voice + " has " + std::to_string(bars.size()) +
                     " bars, another voice has " + std::to_string(n));
            n = static_cast<int>(bars.size());
        }
        // Catches a section line with no voice lines under it, where n is still -1.
        if (n <= 0) fail("section " + s.name + " has no bars");
        section_bars[s.name] = n;
    }

    // Lay the sections end to end in playing order, voice by voice.
    score.tracks.assign(score.voices.size(), {});
    // True while a voice has no sounding note that a tie could lengthen.
    std::vector<bool> last_is_rest(score.voices.size(), true);
    // True once a voice has passed any token or sat out a section; a tie before that has nothing
    // to hold and is an error.
    std::vector<bool> started(score.voices.size(), false);
    int at = 0;
    for (const auto& sname : order) {
        const auto sit =
            std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.name == sname; });
        if (sit == sections.end()) fail("play names an unknown section \"" + sname + "\"");
        // The name is known to be valid here, so the map lookup does not add a new entry.
        const int length = section_bars[sname] * score.bar_ticks();
        for (size_t vi = 0; vi < score.voices.size(); ++vi) {
            auto& track = score.tracks[vi];
            const auto bit = sit->bars.find(score.voices[vi].name);
            if (bit == sit->bars.end()) {
                // Sitting out a section counts as a rest. A tie at the start of the voice's next
                // section then continues the silence and does not reach back to a note from before
                // the gap.
                last_is_rest[vi] = true;
                started[vi] = true;
                continue;
            }
            int t = at;
            for (const auto& bar : bit->second) {
                for (const auto& tok : bar) {
                    switch (tok.kind) {
                        case Token::Kind::Tie:
                            if (!started[vi]) fail("voice " + score.voices[vi].name + " opens the tune with a tie");
                            // Lengthens the last note in place, with no new attack, across bar
                            // lines and section seams too: a note at tick 0 of 24 ticks tied by 12
                            // more becomes one note of 36. After a rest or a drum hit the tie just
                            // passes time.
                            if (!last_is_rest[vi] && !track.empty() && !track.back().hit &&
                                track.back().start + track.back().ticks == t)
                                track.back().ticks += tok.ticks;
                            break;
                        case Token::Kind::Rest: last_is_rest[vi] = true; break;
                        case Token::Kind::Note:
                        case Token::Kind::Hit: {
                            Event e;
                            e.start = t;
                            e.ticks = tok.ticks;
                            // render chooses between add_hit and add_tone by this flag; a hit
                            // carries no pitches.
                            e.hit = tok.kind == Token::Kind::Hit;
                            e.pitches = tok.pitches;
                            // Shifts by the voice's octave setting: -1 turns 60 into 48.
                            for (int& p : e.pitches) p += 12 * score.voices[vi].octave;
                            e.drum = tok.drum;
                            e.accent = tok.accent;
                            track.push_back(std::move(e));
                            last_is_rest[vi] = false;
                            break;
                        }
                    }
                    started[vi] = true;
                    // Time moves on for every kind of token, so rests and ties keep the later
                    // notes in place.
                    t += tok.ticks;
                }
            }
        }
        // Moves on by the section's shared length, so voices that sat it out stay in step with
        // those that played.
        at += length;
    }
    score.order = order;
    // The end of the last section, which may lie beyond the last note; render sizes its buffers by
    // it, so closing rests are kept.
    score.total_ticks = at;
    return score;
}

}  // namespace music

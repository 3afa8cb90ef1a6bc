// Scores of the game's background music, read from plain text.
//
// A score file ("town.txt" and so on) is one tune. Lines are read top to
// bottom; a "#" at the start of a line or after a space starts a comment
// that runs to the end of the line (a "#" inside a word is a sharp); blank
// lines are ignored. Words are separated by spaces or tabs.
//
//   tempo 132                 quarter notes per minute
//   meter 4/4                 beats per bar / note value of a beat
//   voice NAME WAVE key=value...
//                             declares a voice. WAVE is one of
//                               pulse12  pulse25  pulse50   (duty 12.5/25/50 %)
//                               triangle                    (bass)
//                               noise                       (percussion)
//                             settings (all optional):
//                               vol=0.30     loudness, 0..1
//                               pan=-0.2     -1 left .. +1 right
//                               attack=4 decay=90 release=40   in ms
//                               sustain=0.6  level held after the decay, 0..1
//                               gate=0.9     share of a note's length it is
//                                            held before the release starts
//                               vib=12,5.5,180   vibrato: depth in cents,
//                                            rate in Hz, delay in ms
//                               arp=60       chord arpeggio speed, steps/s
//                               octave=-1    shifts every note by octaves
//                               echo=300,0.35,0.3  delay in ms, feedback,
//                                            wet level (the echo sits on the
//                                            other side of the stereo field)
//   section NAME              starts a section; the bar lines below belong
//                             to it until the next "section"
//   NAME: bar | bar | ...     bars of one voice, in order; "|" separates bars
//                             and every bar must fill the meter exactly. A
//                             voice may have several such lines per section;
//                             their bars follow one another. Within a section
//                             every voice that plays has the same number of
//                             bars; a voice with no bars there rests.
//   play A A B A              the order of the sections for one pass of the
//                             loop (without it: the sections in file order)
//
// Notes inside a bar:
//   c4 d#4 eb4 ...   pitch: letter, optional "#" or "b", octave (c4 = middle C)
//   c4+e4+g4         a chord, played as a fast arpeggio on one voice
//   r                rest
//   -                tie: holds the previous note (or rest) longer
//   k s h o          on a noise voice: kick, snare, closed hat, open hat
//   /8  /4.  /8t     length suffix: 1 2 4 8 16 32 as a fraction of a whole
//                    note, "." makes it dotted, "t" a triplet. Without a
//                    suffix a note takes the length of the note before it in
//                    the same bar; the first note of a bar defaults to /4.
//   !  ?             trailing mark: accent (louder) or ghost (softer)
//   e.g.   lead: e5/8 g5 c6/4. b5/8 a5/4 | g5/2 -/4 r
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace music {

// Ticks in a whole note: fine enough for dotted 32nds and 16th triplets.
constexpr int kWhole = 192;

enum class Wave { Pulse12, Pulse25, Pulse50, Triangle, Noise };
enum class Drum { Kick, Snare, HatClosed, HatOpen };

struct Voice {
    std::string name;
    Wave wave = Wave::Pulse50;
    double vol = 0.3;
    double pan = 0.0;
    double attack_ms = 4.0;
    double decay_ms = 90.0;
    double sustain = 0.7;
    double release_ms = 40.0;
    double gate = 0.9;
    double vib_cents = 0.0;
    double vib_hz = 5.5;
    double vib_delay_ms = 180.0;
    double arp_hz = 60.0;
    int octave = 0;
    double echo_ms = 0.0;
    double echo_feedback = 0.0;
    double echo_mix = 0.0;
};

// One token of a bar, as written.
struct Token {
    enum class Kind { Note, Rest, Tie, Hit };
    Kind kind = Kind::Rest;
    std::vector<int> pitches;  // MIDI numbers (69 = A4), Note only
    Drum drum = Drum::Kick;    // Hit only
    int ticks = 0;
    double accent = 1.0;
};

// A sounding event of a voice in the flattened tune.
struct Event {
    int start = 0;  // ticks from the start of the loop
    int ticks = 0;
    bool hit = false;
    std::vector<int> pitches;  // empty for a drum hit
    Drum drum = Drum::Kick;
    double accent = 1.0;
};

struct Score {
    std::string name;
    double tempo = 120.0;  // quarter notes per minute
    int beats = 4;
    int beat_unit = 4;
    std::vector<Voice> voices;
    std::vector<std::vector<Event>> tracks;  // one per voice, in time order
    std::vector<std::string> order;          // section names as played
    int total_ticks = 0;

    int bar_ticks() const { return beats * (kWhole / beat_unit); }
    double seconds_per_tick() const { return 60.0 / tempo / (kWhole / 4); }
    double seconds() const { return total_ticks * seconds_per_tick(); }
};

class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// MIDI number of a pitch such as "c4", "f#3", "bb2"; none if malformed.
std::optional<int> parse_pitch(std::string_view text);

// One token; `ticks` is the running default length of the bar and is
// updated by an explicit length. Throws ScoreError (without position).
Token parse_token(std::string_view text, bool noise_voice, int& ticks);

// A whole score; errors name the file and line: "town.txt:12: ...".
Score parse_score(std::string_view text, const std::string& name);

}  // namespace music

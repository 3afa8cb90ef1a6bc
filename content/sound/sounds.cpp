// One short recipe per sound effect. Each builds its sound from a few chip
// voices; finish() in main levels it afterwards, so gains here only balance
// the layers of one sound against each other.
#include "sounds.hpp"

#include <cmath>

namespace sfx {

namespace {

// Duty is the fraction of each cycle spent high, so 0.5 sounds hollow and 0.25 or 0.125 give a
// thinner, more nasal pulse.
Voice square(Curve pitch, Curve amp, double duty = 0.5, double gain = 1) {
    Voice v;
    v.wave = Wave::Square;
    v.pitch = std::move(pitch);
    v.amp = std::move(amp);
    v.duty = duty;
    v.gain = gain;
    return v;
}

// For the waves that have no duty, since play() reads that field only for squares. The seed keeps
// its default here, which matters only to noise.
Voice wave(Wave w, Curve pitch, Curve amp, double gain = 1) {
    Voice v;
    v.wave = w;
    v.pitch = std::move(pitch);
    v.amp = std::move(amp);
    v.gain = gain;
    return v;
}

// A noise layer of its own, `len` seconds, drawing new values at `rate` Hz.
Samples noise(double len, Curve rate, Curve amp, uint64_t seed) {
    // The layer gets its own buffer so that a recipe can filter it before mixing it in, leaving
    // the other layers untouched. A rate of kRate or more draws a fresh value for each sample.
    // Rates from half of kRate up to just below it all change every second sample, because play()
    // caps the phase step at 0.5.
    Samples s = silence(len);
    Voice v;
    v.wave = Wave::Noise;
    v.pitch = std::move(rate);
    v.amp = std::move(amp);
    v.seed = seed;
    play(s, 0, len, v);
    return s;
}

// A short metallic strike: two inharmonic squares and a bright click.
void clank(Samples& out, double at, double f, double decay, double gain, uint64_t seed) {
    // The partials stand at 1, 1.4983 and 2.76 times f, so f = 1250 gives 1250, about 1873 and
    // 3450 Hz. The higher ones die sooner, as in struck metal.
    play(out, at, decay, square(hold(f), perc(0.001, decay), 0.5, 0.5 * gain));
    play(out, at, decay, square(hold(f * 1.4983), perc(0.001, decay * 0.8), 0.3, 0.35 * gain));
    play(out, at, decay * 0.6, wave(Wave::Sine, hold(f * 2.76), perc(0.001, decay * 0.5), 0.3 * gain));
    // Only the click goes through the high-pass; filtering `out` instead would thin the partials
    // and whatever the caller had already placed there.
    Samples click = noise(0.015, hold(kRate), perc(0.0005, 0.012), seed);
    filter(click, Pass::High, hold(2500));
    mix(out, click, at, 0.8 * gain);
}

// --- interface --------------------------------------------------------------

Samples pi() {  // menu blip
    // Exactly the two notes, 0.028 + 0.047 s, about 1568 then 2093 Hz. The first holds full level
    // and relies on the short fades in play() to avoid a click at the join.
    Samples s = silence(0.075);
    play(s, 0, 0.028, square(hold(note(91)), hold(1), 0.25));
    play(s, 0.028, 0.047, square(hold(note(96)), perc(0.001, 0.06), 0.25));
    return s;
}

// At 0.06 s this is close to the 0.05 s minimum that main accepts, so there is little room to
// shorten it.
Samples step() {  // soft footfall on travel
    Samples s = silence(0.06);
    Samples scuff = noise(0.06, hold(6000), perc(0.002, 0.035), seed_of("step"));
    // Low-passed before the mix, so the falling triangle under it keeps its own tone.
    filter(scuff, Pass::Low, hold(1600));
    mix(s, scuff);
    play(s, 0, 0.055, wave(Wave::Triangle, glide(160, 70, 0.04), perc(0.002, 0.045), 0.8));
    return s;
}

// The notes are five semitones apart, about 988 and 1319 Hz. Only the second decays, which makes
// it the one that rings.
Samples pickup() {  // two-note coin chime
    Samples s = silence(0.3);
    play(s, 0, 0.06, square(hold(note(83)), hold(1), 0.25));
    play(s, 0.06, 0.24, square(hold(note(88)), perc(0.001, 0.22), 0.25));
    return s;
}

// The pitch drops from 520 to 170 Hz in 60 ms and then stays at 170 while the loudness decays,
// because glide() holds its end value.
Samples put() {  // something set down: a dull knock
    Samples s = silence(0.15);
    play(s, 0, 0.14, wave(Wave::Triangle, glide(520, 170, 0.06), perc(0.002, 0.11)));
    play(s, 0, 0.08, square(hold(130), perc(0.001, 0.06), 0.5, 0.3));
    Samples tap = noise(0.02, hold(9000), perc(0.0005, 0.015), seed_of("put"));
    filter(tap, Pass::Low, hold(3000));
    mix(s, tap, 0, 0.6);
    return s;
}

// Two rough saws whose vibrato and tremolo run at different rates, so their wobbles drift against
// each other instead of pulsing as one.
Samples hunger() {  // empty stomach growl
    Samples s = silence(0.7);
    const Curve swell = lines({{0, 0}, {0.1, 1}, {0.28, 0.55}, {0.45, 0.9}, {0.7, 0}});
    // Tremolo depth 0.6 makes the swell dip to 0.4 of its value 13 times a second, which gives the
    // rumbling flutter.
    Voice a = wave(Wave::Saw, vibrato(lines({{0, 95}, {0.35, 72}, {0.7, 60}}), 2.5, 9), tremolo(swell, 0.6, 13));
    play(s, 0, 0.7, a);
    Voice b = wave(Wave::Saw, vibrato(lines({{0, 142}, {0.7, 95}}), 3, 6.5), tremolo(swell, 0.5, 17), 0.5);
    play(s, 0, 0.7, b);
    // The cutoff opens to 650 Hz and closes again, with q 2.5 stressing the tones near it. drive()
    // follows the filter so that the overtones it adds are not filtered away.
    filter(s, Pass::Low, lines({{0, 300}, {0.3, 650}, {0.7, 250}}), 2.5);
    drive(s, 2);
    return s;
}

// --- hits -------------------------------------------------------------------

Samples damage() {  // the player's blow lands on an enemy
    // The noise rate falls from 9000 to 1500 Hz, so values are held longer and the crack turns
    // coarser as it fades.
    Samples s = silence(0.22);
    Samples crack = noise(0.22, glide(9000, 1500, 0.15), perc(0.001, 0.15), seed_of("damage"));
    filter(crack, Pass::Low, hold(4500));
    mix(s, crack);
    play(s, 0, 0.2, square(glide(440, 90, 0.12), perc(0.001, 0.18), 0.5, 0.7));
    return s;
}

// Kept light by a thin pulse and by high-passing the tick at 1500 Hz, with no low triangle under
// them as the heavier hits have.
Samples damage1() {  // a light hit on the player
    Samples s = silence(0.16);
    play(s, 0, 0.14, square(glide(900, 300, 0.08), perc(0.001, 0.12), 0.25, 0.6));
    Samples tick = noise(0.08, hold(14000), perc(0.001, 0.06), seed_of("damage1"));
    filter(tick, Pass::High, hold(1500));
    mix(s, tick, 0, 0.7);
    return s;
}

// Adds a 130 to 50 Hz triangle for body below the square.
Samples damage2() {  // a solid hit on the player
    Samples s = silence(0.27);
    play(s, 0, 0.24, square(glide(600, 120, 0.15), perc(0.001, 0.2), 0.5, 0.6));
    play(s, 0, 0.25, wave(Wave::Triangle, glide(130, 50, 0.12), perc(0.001, 0.22), 0.6));
    Samples crack = noise(0.2, glide(10000, 2000, 0.15), perc(0.001, 0.16), seed_of("damage2"));
    filter(crack, Pass::Low, hold(5000));
    mix(s, crack, 0, 0.8);
    // drive() comes after all the layers so that they saturate together. It bends loud samples
    // more than quiet ones, so raising the gains above it also raises the distortion, which
    // finish() cannot undo.
    drive(s, 1.5);
    return s;
}

// The slower falls, lower pitches and stronger drive make this the heaviest of the three.
Samples damage3() {  // a crushing hit on the player
    Samples s = silence(0.45);
    play(s, 0, 0.42, square(glide(320, 48, 0.3), perc(0.001, 0.38), 0.5, 0.6));
    play(s, 0, 0.44, wave(Wave::Triangle, glide(95, 35, 0.3), perc(0.001, 0.42), 0.9));
    Samples crash = noise(0.4, glide(8000, 600, 0.3), perc(0.001, 0.35), seed_of("damage3"));
    // Here the cutoff falls along with the noise rate, so the crash darkens from 6000 to 500 Hz
    // over 0.35 s.
    filter(crash, Pass::Low, glide(6000, 500, 0.35), 0.9);
    mix(s, crash);
    drive(s, 2.5);
    return s;
}

// Noise is the whole sound, so it serves as the output buffer directly. The band centre peaks at
// 0.14 s, just after the loudness at 0.12 s, and both then fall as if the swing had passed by.
Samples miss() {  // a swing through empty air
    Samples s = noise(0.32, hold(kRate), lines({{0, 0}, {0.12, 1}, {0.32, 0}}), seed_of("miss"));
    filter(s, Pass::Band, lines({{0, 600}, {0.14, 3500}, {0.32, 900}}), 1.6);
    filter(s, Pass::Low, hold(6000));
    return s;
}

// The swish is loudest at 0.09 s, the moment the impact starts. Move either time and the other
// must follow, or the two come apart.
Samples attack() {  // a strike: swish then impact
    Samples s = silence(0.3);
    Samples swish = noise(0.11, hold(kRate), lines({{0, 0}, {0.09, 1}, {0.11, 0.2}}), seed_of("attack-swish"));
    filter(swish, Pass::Band, glide(1000, 4000, 0.1), 1.2);
    mix(s, swish, 0, 0.8);
    Samples impact = noise(0.18, glide(9000, 1200, 0.12), perc(0.001, 0.13), seed_of("attack"));
    filter(impact, Pass::Low, hold(3500));
    mix(s, impact, 0.09);
    // Starts with the noise impact and ends at 0.29 s, inside the 0.3 s buffer; play() would drop
    // whatever ran past the end.
    play(s, 0.09, 0.2, square(glide(520, 110, 0.12), perc(0.001, 0.16), 0.5, 0.7));
    return s;
}

// Uses the full 0.8 s that main allows: 17640 samples at 22050 Hz. Any longer buffer makes main
// stop with an error.
Samples special_attack() {  // battle cry, fanfare and blast
    Samples s = silence(0.8);
    play(s, 0, 0.36,
         square(vibrato(glide(200, 1200, 0.34), 0.6, 12), lines({{0, 0.3}, {0.3, 1}, {0.36, 0.6}}), 0.5, 0.6));
    // Begins 20 ms before the cry ends, so there is no gap. The last note starts at 0.34 + 3 *
    // 0.05 = 0.49 s, just ahead of the blast at 0.5 s.
    arpeggio(s, 0.34, 0.05, 0.12, {note(84), note(88), note(91), note(96)},
             square(hold(0), perc(0.001, 0.12), 0.25, 0.55));
    Samples blast = noise(0.3, glide(7000, 800, 0.25), perc(0.002, 0.26), seed_of("special_attack"));
    filter(blast, Pass::Low, hold(3000));
    mix(s, blast, 0.5);
    play(s, 0.5, 0.3, wave(Wave::Triangle, glide(110, 40, 0.25), perc(0.002, 0.28), 0.8));
    drive(s, 1.5);
    return s;
}

// The second chomp is lower, coarser and longer: its noise rate is 3500 instead of 5000 Hz, and
// its square starts at 220 instead of 260 Hz.
Samples bite() {  // the dragon's jaws: two chomps
    Samples s = silence(0.3);
    const double at[] = {0, 0.13};
    for (int i = 0; i < 2; ++i) {
        // Adding i to the seed gives each chomp a noise pattern of its own; with one seed both
        // would draw the same values.
        Samples crunch = noise(0.1, hold(5000 - 1500 * i), perc(0.001, 0.07 + 0.02 * i), seed_of("bite") + uint64_t(i));
        filter(crunch, Pass::Low, hold(2600));
        mix(s, crunch, at[i], 0.9 + 0.1 * i);
        play(s, at[i], 0.12, square(glide(260 - 40 * i, 80, 0.06), perc(0.001, 0.09 + 0.03 * i), 0.25, 0.6));
    }
    drive(s, 1.5);
    return s;
}

// The ping has the narrowest pulse, 0.125, and is gone in about 0.1 s, leaving the lower triangle
// to carry the tail.
Samples receive() {  // a blow arrives: sharp ping over a thump
    Samples s = silence(0.23);
    play(s, 0, 0.12, square(glide(1400, 700, 0.05), perc(0.001, 0.1), 0.125, 0.5));
    Samples smack = noise(0.1, hold(12000), perc(0.001, 0.08), seed_of("receive"));
    filter(smack, Pass::Low, hold(6000));
    mix(s, smack, 0, 0.8);
    play(s, 0, 0.22, wave(Wave::Triangle, glide(170, 60, 0.12), perc(0.001, 0.18), 0.9));
    drive(s, 2);
    return s;
}

// A single clank() at full gain. Its 0.27 s decay fits the 0.3 s buffer.
Samples defense() {  // a guarded blow: metallic clank
    Samples s = silence(0.3);
    clank(s, 0, 1250, 0.27, 1, seed_of("defense"));
    return s;
}

// Each zip rises two octaves, from 400 to 1600 Hz, in 70 ms. The second starts at 0.1 s, 10 ms
// after the first ends, so they stay distinct.
Samples quick_attack() {  // a lunge: two fast zips
    Samples s = silence(0.23);
    for (int i = 0; i < 2; ++i) {
        const double at = 0.1 * i;
        play(s, at, 0.09, square(glide(400, 1600, 0.07), lines({{0, 1}, {0.06, 0.7}, {0.09, 0}}), 0.25, 0.6));
        Samples swish =
            noise(0.09, hold(kRate), lines({{0, 0}, {0.04, 1}, {0.09, 0}}), seed_of("quick_attack") + uint64_t(i));
        // The high-pass keeps the swish above the zip's pitch range, so the two do not mask each
        // other.
        filter(swish, Pass::High, hold(2500));
        mix(s, swish, at, 0.4);
    }
    return s;
}

// The saw runs an octave below the square. Both share the glide time and vibrato, so the interval
// holds all the way down; change one and the other must match.
Samples linear_attack() {  // a shot down the line: falling laser
    Samples s = silence(0.42);
    const Curve amp = lines({{0, 1}, {0.3, 0.6}, {0.38, 0}});
    play(s, 0, 0.38, square(vibrato(glide(1800, 250, 0.35), 1, 30), amp, 0.5, 0.6));
    play(s, 0, 0.38, wave(Wave::Saw, vibrato(glide(900, 125, 0.35), 1, 30), amp, 0.3));
    // echo() does not lengthen the buffer, so the repeats have only the 40 ms after the voices end
    // to ring on.
    echo(s, 0.06, 0.3);
    return s;
}

// --- traps and techniques ---------------------------------------------------

Samples set_trap() {  // a trap laid: ratchet and clack
    // Four ticks 50 ms apart, with pitches 700, 760, 820 and 880 Hz. The clack comes 90 ms after
    // the last tick, a longer wait that sets it off as the ending.
    Samples s = silence(0.4);
    for (int i = 0; i < 4; ++i) {
        const double at = 0.05 * i;
        Samples tick = noise(0.014, hold(kRate), perc(0.0005, 0.012), seed_of("set_trap") + uint64_t(i));
        filter(tick, Pass::High, hold(2000));
        mix(s, tick, at, 0.7);
        play(s, at, 0.02, wave(Wave::Triangle, hold(700 + 60 * i), perc(0.0005, 0.018), 0.5));
    }
    play(s, 0.24, 0.15, square(glide(300, 180, 0.05), perc(0.001, 0.12), 0.5, 0.6));
    // The clack has its own seed text, so its noise is unrelated to the ticks, whose seeds are
    // consecutive numbers.
    Samples clack = noise(0.05, hold(7000), perc(0.001, 0.04), seed_of("set_trap-clack"));
    filter(clack, Pass::Low, hold(3500));
    mix(s, clack, 0.24, 0.9);
    return s;
}

// The rumble and its triangle enter 30 ms after the snap, so the sharp attack is heard first. The
// rumble ends at 0.03 + 0.42 = 0.45 s, just inside the buffer.
Samples trigger() {  // a trap springs: snap and rumble
    Samples s = silence(0.46);
    Samples snap = noise(0.1, hold(kRate), perc(0.001, 0.08), seed_of("trigger-snap"));
    filter(snap, Pass::High, hold(1500));
    mix(s, snap);
    play(s, 0, 0.2, square(glide(1500, 200, 0.15), perc(0.001, 0.18), 0.125, 0.5));
    Samples rumble = noise(0.42, hold(3000), perc(0.01, 0.38), seed_of("trigger"));
    filter(rumble, Pass::Low, hold(1200));
    mix(s, rumble, 0.03, 0.9);
    play(s, 0.03, 0.4, wave(Wave::Triangle, glide(110, 40, 0.3), perc(0.002, 0.35), 0.8));
    return s;
}

Samples add_buff() {  // an enemy gathers strength: shimmering rise
    Samples s = silence(0.5);
    const std::vector<double> rise = {note(72), note(76), note(79), note(84), note(88)};
    // The pitch is only a placeholder: arpeggio() replaces it for each note, as it does for the
    // other voices built with hold(0).
    Voice tri = wave(Wave::Triangle, hold(0), perc(0.003, 0.15));
    arpeggio(s, 0, 0.06, 0.15, rise, tri);
    std::vector<double> up;
    // An octave up but slightly sharp: 523.25 Hz becomes about 1049.1 rather than 1046.5. The
    // mismatch against the triangle's notes makes the shimmer.
    for (double f : rise) up.push_back(f * 2.005);
    arpeggio(s, 0.015, 0.06, 0.13, up, square(hold(0), perc(0.003, 0.12), 0.125, 0.25));
    // The last main note ends at 4 * 0.06 + 0.15 = 0.39 s, which leaves about 0.1 s for the
    // echoes.
    echo(s, 0.09, 0.35);
    return s;
}

// The second voice follows the same path at 1.414 times the pitch, about six semitones up, an
// uneasy interval. Vibrato rates of 7 and 5.3 keep the pair from settling.
Samples add_abnormal() {  // an enemy brews something: eerie warble
    Samples s = silence(0.55);
    const Curve swell = lines({{0, 0}, {0.15, 1}, {0.4, 0.8}, {0.55, 0}});
    const Curve path = lines({{0, 300}, {0.25, 420}, {0.55, 260}});
    play(s, 0, 0.55, square(vibrato(path, 3, 7), swell, 0.25, 0.7));
    play(s, 0, 0.55, wave(Wave::Triangle, vibrato([path](double t) { return path(t) * 1.414; }, 3, 5.3), swell, 0.5));
    filter(s, Pass::Low, hold(2500));
    return s;
}

// --- status attacks (the dodge window opens) --------------------------------

Samples poison() {  // bubbling brew
    // One generator supplies both pitch and spacing, in that order, so adding or moving a draw
    // changes every bubble after it.
    Samples s = silence(0.55);
    Rng rng(seed_of("poison"));
    double at = 0;
    // The time limit keeps the bubbles whole: one that starts before 0.48 s ends before 0.53,
    // within the 0.55 s buffer.
    for (int i = 0; i < 8 && at < 0.48; ++i) {
        // Gives 280 to 800 Hz; each bubble then rises to 1.9 times its start within 40 ms.
        const double f = 280 + 520 * rng.real();
        play(s, at, 0.05, wave(Wave::Sine, glide(f, f * 1.9, 0.04), perc(0.002, 0.05), 0.8));
        play(s, at, 0.05, wave(Wave::Triangle, glide(f, f * 1.9, 0.04), perc(0.002, 0.04), 0.3));
        // Gaps vary from 45 to 80 ms, so a 50 ms bubble may overlap the next one slightly.
        at += 0.045 + 0.035 * rng.real();
    }
    Samples hiss = noise(0.55, hold(5000), lines({{0, 0}, {0.2, 1}, {0.55, 0}}), seed_of("poison-hiss"));
    filter(hiss, Pass::Low, hold(1500));
    mix(s, hiss, 0, 0.12);
    return s;
}

// Everything falls together over 0.55 s: the noise cutoff from 6000 to 300 Hz and both tones by
// about three octaves. Matching times make the layers sound like one sweep.
Samples blind() {  // the light drains away: darkening sweep
    Samples s = silence(0.6);
    Samples dark = noise(0.6, hold(kRate), lines({{0, 0}, {0.08, 1}, {0.6, 0}}), seed_of("blind"));
    filter(dark, Pass::Low, glide(6000, 300, 0.55), 1.2);
    mix(s, dark, 0, 0.7);
    play(s, 0, 0.58, wave(Wave::Triangle, glide(900, 110, 0.55), lines({{0, 1}, {0.58, 0}}), 0.7));
    play(s, 0, 0.58, square(glide(1200, 150, 0.55), lines({{0, 1}, {0.58, 0}}), 0.125, 0.25));
    return s;
}

// The gaps shrink from 0.12 to 0.06 s while the pitch climbs from 900 to 1080 Hz and the gain
// drops from 1 to 0.6, like a chain being drawn in. The start times and the loop count must agree.
Samples bind() {  // chains tighten
    Samples s = silence(0.5);
    const double at[] = {0, 0.12, 0.22, 0.3, 0.36};
    for (int i = 0; i < 5; ++i) clank(s, at[i], 900 + 45 * i, 0.09, 1 - 0.1 * i, seed_of("bind") + uint64_t(i));
    return s;
}

// Twelve sparkles: a four-note figure played three times, each pass three semitones lower, so 96
// is followed by 93 and 90.
Samples cold() {  // icy shimmer
    Samples s = silence(0.65);
    std::vector<double> sparkle;
    const int notes[] = {96, 100, 103, 108};
    for (int r = 0; r < 3; ++r)
        for (int n : notes) sparkle.push_back(note(n - 3 * r));
    arpeggio(s, 0, 0.035, 0.08, sparkle, wave(Wave::Sine, hold(0), perc(0.001, 0.08), 0.7));
    // The same notes 10 ms later and quieter, which blurs each attack.
    arpeggio(s, 0.01, 0.035, 0.06, sparkle, wave(Wave::Triangle, hold(0), perc(0.001, 0.05), 0.25));
    Samples frost = noise(0.6, hold(kRate), tremolo(lines({{0, 0}, {0.1, 1}, {0.6, 0}}), 0.8, 23), seed_of("cold"));
    filter(frost, Pass::High, hold(5000));
    mix(s, frost, 0, 0.25);
    // The last sparkle ends near 0.47 s, so the echoes, together with the frost noise, fill the
    // rest of the 0.65 s.
    echo(s, 0.07, 0.4);
    return s;
}

// The two saws sit at about 73.4 and 74.7 Hz, so they beat slowly, a little over once a second.
// The square adds a tone six semitones above, also a bit sharp.
Samples curse() {  // a dark, detuned drone
    Samples s = silence(0.8);
    const Curve swell = lines({{0, 0}, {0.25, 1}, {0.6, 0.8}, {0.8, 0}});
    play(s, 0, 0.8, wave(Wave::Saw, vibrato(hold(note(38)), 0.3, 3), swell, 0.6));
    play(s, 0, 0.8, wave(Wave::Saw, vibrato(hold(note(38) * 1.017), 0.3, 2.3), swell, 0.6));
    play(s, 0, 0.8, square(vibrato(hold(note(44) * 1.006), 0.5, 4.1), tremolo(swell, 0.4, 6), 0.3, 0.35));
    // A q of 3 makes the moving cutoff itself audible as a sweep up to 1000 Hz and back down.
    filter(s, Pass::Low, lines({{0, 300}, {0.35, 1000}, {0.8, 280}}), 3);
    drive(s, 1.8);
    return s;
}

// --- conditions taking hold -------------------------------------------------

Samples blinded() {  // the world swims away: falling wobble
    // The fall covers two octaves, 880 to 220 Hz, in 0.5 s; the wobble carries on at 220 until the
    // end.
    Samples s = silence(0.55);
    const Curve fall = vibrato(glide(880, 220, 0.5), 0.8, 10);
    const Curve fade = lines({{0, 1}, {0.15, 0.9}, {0.55, 0}});
    play(s, 0, 0.55, wave(Wave::Triangle, fall, fade));
    // Calls the same `fall` curve, so this layer wobbles in step with the triangle, one octave
    // above and slightly off.
    play(s, 0, 0.55, square([fall](double t) { return fall(t) * 2.01; }, fade, 0.125, 0.2));
    return s;
}

// Each step lasts 65 ms of its 70 ms slot, so a small gap parts them. The third ends at 0.205 s
// and the lock strikes at 0.21.
Samples binded() {  // bound fast: three steps down and a lock
    Samples s = silence(0.45);
    arpeggio(s, 0, 0.07, 0.065, {note(72), note(67), note(60)}, square(hold(0), hold(1), 0.5, 0.5));
    clank(s, 0.21, 600, 0.22, 1.2, seed_of("binded"));
    return s;
}

Samples colded() {  // caught a cold: "ah... choo!"
    Samples s = silence(0.7);
    play(s, 0, 0.34, square(vibrato(glide(300, 520, 0.3), 0.4, 8), lines({{0, 0}, {0.3, 0.7}, {0.34, 0}}), 0.5, 0.6));
    // Must run before the sneeze is mixed in: it muffles the "ah" alone, and later it would also
    // dull the noise burst.
    filter(s, Pass::Low, hold(1500));
    Samples choo = noise(0.34, hold(kRate), perc(0.002, 0.26), seed_of("colded"));
    filter(choo, Pass::Band, glide(3500, 1800, 0.2), 0.8);
    // The burst starts as the rising tone ends and runs to 0.68 s. The gain of 1.4 makes up for
    // what the band filter takes away.
    mix(s, choo, 0.34, 1.4);
    play(s, 0.34, 0.12, square(glide(700, 200, 0.1), perc(0.001, 0.1), 0.25, 0.35));
    return s;
}

Samples cursed() {  // a curse settles: sinister fall, detuned
    Samples s = silence(0.75);
    const std::vector<double> fall = {note(67), note(63), note(60), note(54)};
    arpeggio(s, 0, 0.12, 0.28, fall, square(hold(0), perc(0.003, 0.28), 0.5, 0.5));
    std::vector<double> sour;
    for (double f : fall) sour.push_back(f * 1.012);
    arpeggio(s, 0, 0.12, 0.28, sour, square(hold(0), perc(0.003, 0.28), 0.5, 0.5));
    filter(s, Pass::Low, hold(2000));
    echo(s, 0.11, 0.35);
    return s;
}

// --- buffs and items ----------------------------------------------------------

Samples powerup() {  // rising arpeggio
    // Six notes 50 ms apart fill the time to 0.3 s, where the held top note takes the next slot
    // and rings with vibrato.
    Samples s = silence(0.56);
    arpeggio(s, 0, 0.05, 0.09, {note(60), note(64), note(67), note(72), note(76), note(79)},
             square(hold(0), perc(0.002, 0.1), 0.25, 0.7));
    play(s, 0.3, 0.25, square(vibrato(hold(note(84)), 0.3, 9), perc(0.002, 0.25), 0.25, 0.7));
    return s;
}

// Mirrors powerup() with the same timing and the notes reversed. It ends on a slide one octave
// down, from about 196 to 98 Hz, and an even square makes it duller.
Samples powerdown() {  // falling arpeggio
    Samples s = silence(0.56);
    arpeggio(s, 0, 0.05, 0.09, {note(79), note(76), note(72), note(67), note(64), note(60)},
             square(hold(0), perc(0.002, 0.1), 0.5, 0.7));
    play(s, 0.3, 0.25, square(glide(note(55), note(43), 0.25), perc(0.002, 0.25), 0.5, 0.7));
    return s;
}

// The middle bite has a lower noise rate and a lower thud than the outer two, so the three do not
// sound like a copied loop.
Samples eating() {  // munching: three bites
    Samples s = silence(0.62);
    for (int i = 0; i < 3; ++i) {
        const double at = 0.2 * i;
        // Tremolo at 32 Hz cuts each bite into about four bursts, which is what turns plain noise
        // into crunching.
        Samples munch = noise(0.14, hold(i == 1 ? 3200 : 4200), tremolo(perc(0.004, 0.1), 0.6, 32),
                              seed_of("eating") + uint64_t(i));
        filter(munch, Pass::Low, hold(1800), 1.2);
        mix(s, munch, at);
        play(s, at, 0.12, wave(Wave::Triangle, glide(i == 1 ? 120 : 145, 80, 0.08), perc(0.003, 0.1), 0.6));
    }
    return s;
}

// The glide reaches its peak at 0.15 s, exactly when the two chime notes enter. They lie seven
// semitones apart, and the upper one is softer and decays sooner.
Samples use_item() {  // an item awakens: glide up and chime
    Samples s = silence(0.45);
    play(s, 0, 0.16, wave(Wave::Triangle, glide(400, 1600, 0.15), lines({{0, 0.3}, {0.15, 1}, {0.16, 0.5}}), 0.7));
    play(s, 0.15, 0.28, square(hold(note(88)), perc(0.001, 0.28), 0.125, 0.5));
    play(s, 0.15, 0.28, square(hold(note(95)), perc(0.001, 0.22), 0.125, 0.35));
    echo(s, 0.08, 0.3);
    return s;
}

}  // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. A function
// above yields a file only if it has a row here, and names must differ or one file would overwrite
// another. Sound `using` calls use_item() because `using` is a C++ keyword. The peaks are below 0
// dBFS; -3 gives about 0.71 of full scale.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        {"pi", -10, pi},
        {"step", -12, step},
        {"pickup", -8, pickup},
        {"put", -6, put},
        {"hunger", -8, hunger},
        {"damage", -3, damage},
        {"damage1", -3.5, damage1},
        {"damage2", -3, damage2},
        {"damage3", -3, damage3},
        {"miss", -6, miss},
        {"attack", -3, attack},
        {"special_attack", -3, special_attack},
        {"bite", -3, bite},
        {"receive", -3, receive},
        {"defense", -4, defense},
        {"quick_attack", -5, quick_attack},
        {"linear_attack", -8, linear_attack},
        {"set_trap", -5, set_trap},
        {"trigger", -3, trigger},
        {"add_buff", -4.5, add_buff},
        {"add_abnormal", -6, add_abnormal},
        {"poison", -5, poison},
        {"blind", -5, blind},
        {"bind", -3.5, bind},
        {"cold", -6, cold},
        {"curse", -8, curse},
        {"blinded", -7, blinded},
        {"binded", -5, binded},
        {"colded", -5, colded},
        {"cursed", -6, cursed},
        {"powerup", -6, powerup},
        {"powerdown", -7, powerdown},
        {"eating", -5, eating},
        {"using", -6, use_item},
    };
    return all;
}

}  // namespace sfx

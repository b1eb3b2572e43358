/*
 * Turns the program's arguments into a CommandLine: the chosen command with its options, or an
 * error text. All arguments are checked as UTF-8 first; then the first word sends the list to one
 * of two small commands, which share one loop, or to the longer loop for the options of a run.
 * Parsing stops at the first bad argument and returns what was read so far, so a caller must look
 * at the error before using the options. Nothing is printed here, and the usage text is only
 * handed out.
 */
#include "game/CommandLine.h"

#include "engine/json/JsonValue.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

namespace {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF), the only text a JSON value may hold.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        // `least` is the smallest code point that needs a sequence of this length. Comparing
        // against it later is what refuses overlong forms.
        uint32_t code = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, least = 0x10000;
        } else {
            // Reached by a continuation byte standing where a character should start (0x80 to
            // 0xBF) and by 0xF8 and above.
            return false;
        }
        // The lead byte is one of the remaining bytes, hence >=: E2 82 at the end of the text has
        // 2 bytes left but needs 2 more after the lead, and is refused. This keeps the reads below
        // in range.
        if (extra >= text.size() - i) return false;  // cut short
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below its least value of 0x80, and F4 90 80 80 decodes to 0x110000,
        // past the last code point.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// The arguments of a command after its name (`game prefs ...`): `--help` anywhere
// asks for the usage; every other argument goes to `take` with its place, which
// takes it (and the values after it, moving `i` on) and returns true, or returns
// false to have it refused. `valued` are the options that need a value.
CommandLine ParseCommand(const std::vector<std::string>& args, CommandLine::Command command,
                         std::initializer_list<std::string_view> valued,
                         const std::function<bool(CommandLine&, size_t& i)>& take) {
    CommandLine cl;
    cl.command = command;
    // Place 0 holds the command's own name, so the caller must pass a list that is not empty.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before `take`, so a command cannot claim it as an option. A value that `take` has
        // already stepped over is not seen here.
        if (a == "--help") {
            cl.command = CommandLine::Command::Help;
            return cl;
        }
        // `take` leaves `i` on the last argument it used, and the loop's own increment then moves
        // past it.
        if (take(cl, i)) continue;
        const bool needsValue = std::find(valued.begin(), valued.end(), a) != valued.end();
        // `prefs --data-dir` gives "--data-dir needs a value", while `prefs foo` gives: prefs:
        // unexpected argument "foo".
        cl.error = needsValue ? a + " needs a value" : args[0] + ": unexpected argument \"" + a + "\"";
        return cl;
    }
    return cl;
}

// Without `get` the key stays unset, which stands for printing the whole store. A repeated
// --data-dir replaces the earlier one. The callback may capture `args` by reference because it
// runs only inside ParseCommand.
CommandLine ParsePrefs(const std::vector<std::string>& args) {
    return ParseCommand(args, CommandLine::Command::Prefs, {"--data-dir", "get"}, [&](CommandLine& cl, size_t& i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--data-dir" && hasValue) {
            cl.prefs.dataDir = args[++i];
        } else if (a == "get" && hasValue && !cl.prefs.key) {
            cl.prefs.key = args[++i];
        } else {
            return false;
        }
        return true;
    });
}

// The scene and --assets may come in either order. Words starting with "--" are not taken as a
// scene, so a mistyped option is refused instead of being looked up as a name; a second scene is
// refused as well.
CommandLine ParseWiring(const std::vector<std::string>& args) {
    return ParseCommand(args, CommandLine::Command::Wiring, {"--assets"}, [&](CommandLine& cl, size_t& i) {
        const std::string& a = args[i];
        if (a == "--assets" && i + 1 < args.size()) {
            cl.wiring.assetsDir = args[++i];
        } else if (!a.starts_with("--") && !cl.wiring.scene) {
            cl.wiring.scene = a;
        } else {
            return false;
        }
        return true;
    });
}

}  // namespace

// An empty list is valid and yields a run with the default options. "prefs" and "wiring" count as
// commands only in first place; later on they are values or unknown arguments.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    // Arguments end up in JSON texts (the trace, the device's information), which
    // hold UTF-8 only.
    for (size_t i = 0; i < args.size(); ++i)
        if (!IsUtf8(args[i])) {
            CommandLine cl;
            // The message names the option before the bad value, or else the place counted from 1,
            // and leaves the bad bytes out. Testing i > 0 first keeps args[i - 1] in range.
            cl.error = i > 0 && args[i - 1].starts_with("--") ? args[i - 1] + ": the value is not UTF-8 text"
                                                               : "argument " + std::to_string(i + 1) + " is not UTF-8 text";
            return cl;
        }
    if (!args.empty() && args[0] == "prefs") return ParsePrefs(args);
    if (!args.empty() && args[0] == "wiring") return ParseWiring(args);
    CommandLine cl;
    RunOptions& o = cl.run;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options before this one have been checked already, so an earlier mistake wins over the
        // request for help; whatever follows is not looked at beyond the UTF-8 check.
        if (a == "--help" || a == "-h") {
            cl.command = CommandLine::Command::Help;
            return cl;
        }
        // These two take no value, so they must be handled before the code below, which demands
        // one. If both are given, the last one wins.
        if (a == "--window" || a == "--headless") {
            o.view = a == "--window" ? RunOptions::View::Window : RunOptions::View::Headless;
            continue;
        }
        // Every name here needs a branch in the chain below. A name without one would have its
        // value consumed and dropped without an error.
        static const char* const kValued[] = {"--scenario", "--device", "--channel", "--server", "--data-dir",
                                              "--fps",      "--seconds", "--boot",   "--trace",  "--assets",
                                              "--scene",    "--snapshots", "--snapshot-every", "--quality",
                                              "--record"};
        if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued)) {
            cl.error = "unknown argument \"" + a + "\"";
            return cl;
        }
        if (i + 1 >= args.size()) {
            cl.error = a + " needs a value";
            return cl;
        }
        // The next argument is taken as it stands, even if it starts with a dash; that is how
        // "--trace -" can mean stdout.
        const std::string& v = args[++i];
        if (a == "--scenario") o.scenario = v;
        else if (a == "--device") o.device = v;
        else if (a == "--channel") o.channel = v;
        else if (a == "--server") o.server = v;
        else if (a == "--data-dir") o.dataDir = v;
        else if (a == "--boot") o.boot = v;
        else if (a == "--scene") o.scene = v;
        else if (a == "--trace") o.trace = v;
        else if (a == "--assets") o.assetsDir = v;
        else if (a == "--snapshots") o.snapshots = v;
        else if (a == "--record") o.record = v;
        else if (a == "--quality") {
            engine::Quality q;
            // `q` has no value until the name is recognised, so it is copied only on success.
            if (engine::QualityFromName(v, q)) o.quality = q;
            else cl.error = "--quality: expected low, medium or high";
        }
        else if (a == "--snapshot-every") {
            o.snapshotEvery = engine::ParseNumberText<double>(v);
            // Written as !(x > 0) instead of x <= 0 because a NaN fails every comparison and is
            // refused this way too.
            if (!o.snapshotEvery || !(*o.snapshotEvery > 0))
                cl.error = "--snapshot-every: expected a number of seconds above 0";
        }
        else if (a == "--fps") {
            o.fps = engine::ParseNumberText<int>(v);
            // The empty optional, meaning the text was no whole number, is tested before it is
            // dereferenced. 1 and 1000 pass, 0 and 1001 do not.
            if (!o.fps || *o.fps < 1 || *o.fps > 1000) cl.error = "--fps: expected whole frames per second, 1 to 1000";
        } else if (a == "--seconds") {
            o.seconds = engine::ParseNumberText<double>(v);
            // Zero is allowed here, unlike for --snapshot-every. The message spells out
            // kMaxRunSeconds as digits, so change both together.
            if (!o.seconds || *o.seconds < 0 || *o.seconds > kMaxRunSeconds)
                cl.error = "--seconds: expected a number of seconds, 0 to 1000000000";
        }
        // One check serves all the branches above. Returning at once keeps a later argument from
        // replacing the first error.
        if (!cl.error.empty()) return cl;
    }
    return cl;
}

// The text is a string literal that lives as long as the program, so callers do not free it. It
// repeats by hand the option names, limits and defaults and the kExit statuses, and has to be
// edited along with them.
const char* UsageText() {
    return R"(usage: game [options]
       game prefs [--data-dir DIR] [get KEY]
       game wiring [SCENE] [--assets DIR]

Runs the game headless on the simulated device at a fixed frame clock, playing a
scenario (or, without one, the built-in tour assets/tour.json), and shows what
happens: a readable timeline on stdout, or the trace as JSON Lines.

options:
  --scenario FILE      play this scenario
  --device FILE|none   the simulated device: a device file, the name of one in
                       assets/devices/ (oppo, vivo, huawei, ohayoo, xiaomi, dev_server),
                       or none (no device, as outside Android); default vivo
  --channel NAME       the device's channel: oppo, vivo, huawei, ohayoo, xiaomi or 1-5;
                       without --device it also picks that channel's device file
  --server TYPE        the device's server type (public_server, dev_server)
  --data-dir DIR       the preferences folder; default the user's data folder, and
                       for a scenario a fresh temporary folder unless it names one
  --fps N              frames per second of the fixed frame clock (default 60)
  --seconds S          stop after S seconds (runs on after the last step until then)
  --boot NAME          which start-up scene is build index 0 (the names in
                       "startup_scenes" of assets/build.json)
  --scene NAME         start in the scene of that name (as the game loads scenes by
                       name) instead of build index 0; the boot object of build
                       index 0 is kept, without its start-up screens
  --trace FILE         write the trace as JSON Lines to FILE; - for stdout
  --assets DIR         the game's data folder (default the game's own assets/)
  --window             play in a window (720 x 1280, resizable): mouse, touch and
                       keys drive the game; F1 shows frame time, scene and log lines.
                       F9 starts a recording and stops it, writing the file.
                       Without --scenario the game runs until the window closes
  --record FILE        record the run as a scenario that replays it (the start,
                       then the input of every frame) into FILE, kept up to date
                       as the game runs; in a window F9 stops and starts again
  --headless           no window (the default of the game itself)
  --snapshots DIR      folder of the PNG pictures of "snapshot" steps (default
                       snapshots/); headless pictures are drawn at 720 x 1280
  --snapshot-every S   also write a picture every S seconds of the run
  --quality LEVEL      how much is drawn: low (the plain look, the least work),
                       medium (sky, fog, light in linear colours; the default) or
                       high (also the sun's shadow map and smoothed edges);
                       without it the preferences' "RenderQuality" if set
  --help               this text

game prefs prints every key of the preferences store with its type and value as
one JSON object; `get KEY` prints one value (exit status 1 if there is none). It
only reads: on a file that is not a sound store it says so (exit status 2) and
leaves the file as it is.

game wiring prints every call that a scene or template file binds to an event,
one line each: the object's path, its component and event, then the target object,
class and method with the argument. SCENE is a scene's name (match, Garage) or a
template's path (UI/MainUI); without it, every scene and template. It only reads.

exit status: 0 the scenario ran to its end; 1 a wait timed out or a step could not
be done (the message names the step); 2 bad arguments, or a malformed scenario,
device or scene file (the message names the file and the place in it); 3 the trace,
the timeline or the recording could not be written (a full disk). Every trace line is written
out before the next frame begins, so a run that crashes leaves what it traced.
)";
}

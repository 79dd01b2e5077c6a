// The trainer's command line: export a text's Morse sound without a window, decode the
// Morse in a sound file, help, version.
#include "cli/command_line.h"

#include "transmission/command_arguments.h"

#include "code/sound_controls.h"
#include "transmission/sound_export.h"

#include "audio/sound_file_sink.h"
#include "decoding/sound_file_decoding.h"
#include "rtf/text_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <random>

namespace kelvo::cli {

namespace {

// Turns the program's arguments into one decoding or one export and gives back an exit status. Run
// declares the options and parses them, then either hands a file to Decode or checks the export
// options and calls ExportSoundFile. NumberOption and KindOption return nothing for a bad value
// after printing the reason, so their callers only pass on the usage status. Argument errors are
// found before the text is loaded or a sound file is written. ReadBand adds the band conditions to
// settings that already hold the dot and the tone.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr int kDefaultRate = 48000, kMinRate = 8000, kMaxRate = 192000;
constexpr int kDefaultDot = 50;
// PARIS: a word of 50 dot lengths, so N words a minute take a dot of 1200/N ms. The
// speeds whose dot, rounded to the ms, the tempo bar can set.
constexpr int kParisDotsMs = 1200;
constexpr int kMinWpm = 12, kMaxWpm = 40;
constexpr int kDefaultSnrDb = 10;
// Proves that 12 and 40 are the outermost speeds. 12 gives 1206/12 = 100 ms, which must fit, and
// 11 gives 1205/11 = 109 ms, which must not; 40 gives 1220/40 = 30 ms, which must fit, and 41
// gives 1220/41 = 29 ms, which must not. A change to the tempo bar's limits that breaks this stops
// the build.
static_assert((kParisDotsMs + kMinWpm / 2) / kMinWpm <= kTempoMax &&
              (kParisDotsMs + (kMinWpm - 1) / 2) / (kMinWpm - 1) > kTempoMax &&
              (kParisDotsMs + kMaxWpm / 2) / kMaxWpm >= kTempoMin &&
              (kParisDotsMs + (kMaxWpm + 1) / 2) / (kMaxWpm + 1) < kTempoMin);

// Returns the status it was given, so a caller can report and leave in one statement. Writing to
// stderr keeps messages apart from the decoded text on stdout.
int Say(int status, const QString& message) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 message.toLocal8Bit().constData());
    return status;
}

// The value of a whole-number option within its range; nothing (after saying why) when
// it is not one.
std::optional<int> NumberOption(const QCommandLineParser& parser, const QString& name, int fallback,
                                int min, int max, const char* meaning) {
    // The fallback is not held to the range. --wpm relies on this: its fallback 0 lies below its
    // least value, 12, and so means "not given".
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (ok && value >= min && value <= max)
        return value;
    // One arg call fills all the places in a single pass, so a "%1" inside the typed value is
    // shown as typed and not filled in.
    Say(kExitUsage, QStringLiteral("--%1 takes %2 from %3 to %4, not \"%5\"")
                        .arg(name, QString::fromUtf8(meaning), QString::number(min),
                             QString::number(max), parser.value(name)));
    return std::nullopt;
}

// "8000, 11025, ... or 48000"
QString Mp3Rates() {
    QStringList rates;
    for (int rate : audio::kMp3SampleRates)
        rates << QString::number(rate);
    // Taken off the list so that "or" can stand before it; the list of rates must not be empty.
    const QString last = rates.takeLast();
    return rates.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The value of an option that names one of a few kinds; nothing (after saying why) when it
// names none.
template <typename Kind>
std::optional<Kind> KindOption(const QCommandLineParser& parser, const QString& name,
                               std::optional<Kind> (*parse)(std::string_view),
                               const QString& kinds) {
    // Kept in a named string because parse gets only a view of it. Callers check first that the
    // option is set.
    const std::string value = parser.value(name).toStdString();
    // "off" is refused even where parse knows it: leaving the option out is the way to have none.
    if (const auto kind = parse(value); kind && value != "off")
        return kind;
    Say(kExitUsage, QStringLiteral("--%1 takes %2, not \"%3\"").arg(name, kinds, parser.value(name)));
    return std::nullopt;
}

// Any one of these turns the band on. An option that ReadBand reads but this list lacks would be
// silently ignored when given alone.
const QStringList kBandOptions{QStringLiteral("snr"), QStringLiteral("qsb"),
                               QStringLiteral("qrm"), QStringLiteral("qrn"),
                               QStringLiteral("filter"), QStringLiteral("seed")};

// The band conditions the options ask for: Off when none is given. False (after saying
// why) for a value that is not one.
bool ReadBand(const QCommandLineParser& parser, ExportSettings& settings) {
    // Leaves the settings as they came, the seed included.
    if (std::none_of(kBandOptions.begin(), kBandOptions.end(),
                     [&](const QString& name) { return parser.isSet(name); }))
        return true;
    // A reference, so what follows writes straight into the caller's settings. With --seed alone
    // the band is still on, at the default 10 dB.
    band::BandConditions& c = settings.band;
    c.on = true;
    const auto snr = NumberOption(parser, QStringLiteral("snr"), kDefaultSnrDb, band::kMinSnrDb,
                                  band::kMaxSnrDb, "the S/N in dB (in 2500 Hz)");
    const auto qrm = NumberOption(parser, QStringLiteral("qrm"), 0, 0, band::kMostQrm,
                                  "the number of other stations");
    const auto filter =
        NumberOption(parser, QStringLiteral("filter"), band::kDefaultFilterHz, band::kMinFilterHz,
                     band::kMaxFilterHz, "the receive filter's width in Hz");
    // Tested only after all three are read, so one run reports each wrong number among them.
    if (!snr || !qrm || !filter)
        return false;
    c.snrDb = *snr;
    c.qrm = *qrm;
    c.filterHz = *filter;
    if (parser.isSet(QStringLiteral("qsb"))) {
        const auto qsb = KindOption<band::Fading>(parser, QStringLiteral("qsb"), band::ParseFading,
                                                  QStringLiteral("slow, fast or flutter"));
        if (!qsb)
            return false;
        c.qsb = *qsb;
    }
    if (parser.isSet(QStringLiteral("qrn"))) {
        const auto qrn = KindOption<band::Static>(parser, QStringLiteral("qrn"), band::ParseStatic,
                                                  QStringLiteral("light or heavy"));
        if (!qrn)
            return false;
        c.qrn = *qrn;
    }
    // Read as an unsigned 64-bit number, since a seed may go beyond what NumberOption's int can
    // hold.
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        settings.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            Say(kExitUsage, QStringLiteral("--seed takes a whole number from 0 to %1, not \"%2\"")
                                .arg(std::numeric_limits<std::uint64_t>::max())
                                .arg(parser.value(QStringLiteral("seed"))));
            return false;
        }
    } else {
        // Each file of a set sounds another band; --seed makes one again.
        settings.seed = std::random_device{}();
    }
    return true;
}

QString CreateError(const QString& path, const char* reason) {
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QFileInfo(path).absoluteFilePath(), QString::fromUtf8(reason));
}

// Prints the Morse heard in the sound file, then the pitch and speed it was heard at.
int Decode(const QString& path) {
    decoding::SoundDecoding decoded;
    try {
        // The path goes in as local 8-bit text, and an error's text is read back in the same
        // encoding.
        decoded = decoding::DecodeSoundFile(QFileInfo(path).absoluteFilePath().toLocal8Bit().toStdString());
    } catch (const std::exception& e) {
        return Say(kExitFailed, QString::fromLocal8Bit(e.what()));
    }
    const QString text = QString::fromStdU32String(decoded.text).trimmed();
    std::printf("%s\n", text.toLocal8Bit().constData());
    // Both figures are rounded to whole numbers; a speed that was not found prints as 0 WPM.
    std::printf("pitch %ld Hz, %ld WPM\n", std::lround(*decoded.pitchHz),
                std::lround(decoded.wpm.value_or(0)));
    // Output may wait in the buffer until here, so a full disk or a closed pipe can show only at
    // the flush, and must not end as success.
    return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}

} // namespace

int Run() {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Morse-code trainer. Without options it opens its window; with --export it writes the "
        "Morse sound of a text to a sound file, as Start would sound it, without a window; with "
        "any of --snr, --qsb, --qrm, --qrn, --filter and --seed, as a receiver would hear it on "
        "the air."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("export"),
         QStringLiteral("Export the Morse sound of the text file <in> (RTF or plain text) to the "
                        "sound file <out>, whose extension names its type: .wav, .flac, .ogg "
                        "(Vorbis) or .mp3.")},
        {QStringLiteral("decode"),
         QStringLiteral("Decode the Morse in the sound file <file> (WAV, FLAC, Ogg or MP3): print "
                        "the text, then the pitch and speed it was heard at.")},
        {QStringLiteral("dot"),
         QStringLiteral("The length of a dot in ms, as the tempo bar sets it: %1 to %2 "
                        "(default %3, which the window shows as tempo %4).")
             .arg(kTempoMin)
             .arg(kTempoMax)
             .arg(kDefaultDot)
             .arg(TempoFigure(kDefaultDot)),
         QStringLiteral("ms")},
        {QStringLiteral("wpm"),
         QStringLiteral("Instead of --dot, the speed in words per minute: a dot of 1200/n ms, "
                        "rounded to the ms (PARIS), %1 to %2. Dashes and gaps keep the "
                        "trainer's own lengths, as with the tempo bar.")
             .arg(kMinWpm)
             .arg(kMaxWpm),
         QStringLiteral("n")},
        {QStringLiteral("tone"),
         QStringLiteral("The tone in Hz, as the tone bar sets it: 500 to 1600 (default 800)."),
         QStringLiteral("hz")},
        {QStringLiteral("rate"),
         QStringLiteral("The sample rate in Hz, %1 to %2 (default %3); MP3 takes only %4.")
             .arg(kMinRate)
             .arg(kMaxRate)
             .arg(kDefaultRate)
             .arg(Mp3Rates()),
         QStringLiteral("hz")},
        {QStringLiteral("snr"),
         QStringLiteral("On the air: the signal-to-noise ratio in dB, the keyed signal's power "
                        "over the noise's in 2500 Hz, %1 to %2 (default %3 when another of the "
                        "options below is given).")
             .arg(band::kMinSnrDb)
             .arg(band::kMaxSnrDb)
             .arg(kDefaultSnrDb),
         QStringLiteral("db")},
        {QStringLiteral("qsb"),
         QStringLiteral("Fading: slow (%1 Hz), fast (%2 Hz) or flutter (%3 Hz).")
             .arg(band::FadingBandwidthHz(band::Fading::Slow))
             .arg(band::FadingBandwidthHz(band::Fading::Fast))
             .arg(band::FadingBandwidthHz(band::Fading::Flutter)),
         QStringLiteral("kind")},
        {QStringLiteral("qrm"),
         QStringLiteral("Other stations calling near the tone, 0 to %1 (default 0).")
             .arg(band::kMostQrm),
         QStringLiteral("n")},
        {QStringLiteral("qrn"), QStringLiteral("Static: light or heavy."), QStringLiteral("kind")},
        {QStringLiteral("filter"),
         QStringLiteral("The receive filter's width in Hz around the tone, %1 to %2 (default "
                        "%3).")
             .arg(band::kMinFilterHz)
             .arg(band::kMaxFilterHz)
             .arg(band::kDefaultFilterHz),
         QStringLiteral("hz")},
        {QStringLiteral("seed"),
         QStringLiteral("The seed of the noise, fading, static and other stations: the same "
                        "seed gives the same sound (default: a new one each time)."),
         QStringLiteral("n")},
    });
    // Shown together in the usage line as "[--export in out]".
    parser.addPositionalArgument(QStringLiteral("in"), QStringLiteral("The text file to export."),
                                 QStringLiteral("[--export in"));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The sound file to write."),
                                 QStringLiteral("out]"));

    // parse and not process, which would end the program itself on a wrong option; this way the
    // error gets the usage status, 2. In return, help and version must be handled by hand below.
    if (!parser.parse(QCoreApplication::arguments()))
        return Say(kExitUsage, parser.errorText());
    // showHelp and showVersion end the program and do not return. They come before the checks on
    // modes and files, so --help works beside incomplete arguments.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (parser.isSet(QStringLiteral("decode"))) {
        // Asked before the count of options, which would also refuse this pair but with a vaguer
        // message.
        if (parser.isSet(QStringLiteral("export")))
            return Say(kExitUsage, QStringLiteral("--export and --decode: give one"));
        // Holds --decode itself, and a repeated option once for each time it was given, so a size
        // of 1 means --decode once and nothing else.
        const QStringList optionNames = parser.optionNames();
        if (optionNames.size() != 1)
            return Say(kExitUsage, QStringLiteral("--decode takes a sound file and no other option"));
        if (parser.positionalArguments().size() != 1)
            return Say(kExitUsage, QStringLiteral("--decode takes one file"));
        return Decode(parser.positionalArguments().constFirst());
    }
    if (!parser.isSet(QStringLiteral("export")))
        return Say(kExitUsage, QStringLiteral("--dot, --wpm, --tone, --rate and the band's options "
                                              "go with --export in out"));
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return Say(kExitUsage, QStringLiteral("--export takes two files, in and out"));

    // Must be refused here, because further down a given --wpm simply replaces the dot.
    if (parser.isSet(QStringLiteral("dot")) && parser.isSet(QStringLiteral("wpm")))
        return Say(kExitUsage, QStringLiteral("--dot and --wpm set the same speed: give one"));
    auto dot = NumberOption(parser, QStringLiteral("dot"), kDefaultDot, kTempoMin, kTempoMax,
                            "the dot's length in ms");
    const auto wpm =
        NumberOption(parser, QStringLiteral("wpm"), 0, kMinWpm, kMaxWpm, "words per minute");
    const auto tone = NumberOption(parser, QStringLiteral("tone"), 800, kToneMin, kToneMax, "Hz");
    const auto rate =
        NumberOption(parser, QStringLiteral("rate"), kDefaultRate, kMinRate, kMaxRate, "Hz");
    // All four are read before this test, so several wrong values are reported together.
    if (!dot || !wpm || !tone || !rate)
        return kExitUsage;
    // Adding half the divisor rounds to the nearest ms: 18 WPM gives (1200 + 9)/18 = 67, where
    // plain division would give 66.
    if (*wpm > 0)
        dot = (kParisDotsMs + *wpm / 2) / *wpm;
    const QString& in = files[0];
    const QString& out = files[1];
    // The type comes from the name's extension alone, so an unknown one is refused as a usage
    // error before any file is touched.
    const auto type = audio::SoundFileTypeOf(QFile::encodeName(out).toStdString());
    if (!type)
        return Say(kExitUsage, CreateError(out, audio::kUnknownSoundFileType));
    // ReadBand works on top of these settings, so they must be made first.
    ExportSettings settings = StartupExportSettings(*dot, *tone);
    if (!ReadBand(parser, settings))
        return kExitUsage;
    // Needs both type and rate, so it waits until here. The default 48000 is a rate MP3 takes, so
    // a refusal means --rate was given and its typed value can be quoted.
    if (!audio::SoundFileTakesRate(*type, *rate))
        return Say(kExitUsage, QStringLiteral("--rate for an MP3 file takes %1, not \"%2\"")
                                   .arg(Mp3Rates(), parser.value(QStringLiteral("rate"))));

    // The inner try covers loading alone, where the message gets the text file's path unless it
    // already has it. Failures of the export go to the outer handlers: a refusal is reported under
    // the text file's path, others in their own words. All of them end with status 1.
    try {
        std::u32string text;
        try {
            text = WalkedText(rtf::LoadTextFile(in));
        } catch (const std::exception& e) {
            // Every message names the file, which "Failed to Load Stream" does not.
            const QString message = QString::fromUtf8(e.what());
            const QString path = QFileInfo(in).absoluteFilePath();
            return Say(kExitFailed, message.contains(path) ? message : path + ": " + message);
        }
        ExportSoundFile(std::move(text), settings, QFile::encodeName(out).toStdString(), *rate);
    } catch (const ExportRefused& e) {
        return Say(kExitFailed,
                   QFileInfo(in).absoluteFilePath() + ": " + QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        return Say(kExitFailed, QString::fromUtf8(e.what()));
    }
    return 0;
}

} // namespace kelvo::cli

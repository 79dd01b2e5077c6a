// A whole recording read as one sequence.
#include "decoding/sequence_decoder.h"

#include "sending/layout_signs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

namespace kelvo::decoding {

namespace {

using Complex = std::complex<double>;

constexpr double kWorkingRate = 4000;
// Frames short enough to place an edge to a fifth of a dot.
constexpr int kFramesPerDot = 5;
// The levels are taken from this much sound on each side of a frame.
constexpr double kLevelSeconds = 1.0;
// A level from few frames leans on the whole recording's, as if it had this many frames.
constexpr double kLevelPrior = 8;
// The tone is taken for at least this share of the noise's spread (in amplitude), so that
// a fade does not rule marks out altogether.
constexpr double kLeastAmplitude = 0.3;
constexpr int kLongestCode = 8;
// A sign the layout does not have is this much less likely (natural log) than one it has.
constexpr double kUnknownCost = 20;
// A punctuation mark is this much less likely than a letter or a digit.
constexpr double kMarkCost = 2;
// A pause longer than the longest word gap costs this much, however long.
constexpr double kPauseCost = 4;
// The spread of lengths (on a natural log scale) before they are learned, and its bounds.
constexpr double kFirstSpread = 0.25, kFirstWordSpread = 0.3;
constexpr double kLeastSpread = 0.12, kMostSpread = 0.45;
// How far (in spreads) a length may lie from its kind's middle.
constexpr double kReach = 3.5;
constexpr int kLongestLength = 255; // frames; a longer gap is a pause
// A kind's lengths are learned once the path holds this many of it.
constexpr int kLeastToLearn = 8;
constexpr int kSearches = 3;
// The search holds 13 bytes per state of the code tree and frame: longer recordings (over
// half an hour at 20 WPM) are left to the threshold reading.
constexpr std::size_t kMostFrames = 150000;
constexpr float kNone = -1e30f;
// The pitch's error is measured over frames this long.
constexpr double kPitchFrameSeconds = 0.010;
// The speeds tried, on the strongest this many seconds of sound.
constexpr double kSlowestWpm = 8, kFastestWpm = 50, kWpmStep = 1.2;
constexpr double kSpeedSeconds = 30;
// A speed whose reading of that stretch has fewer dots or dashes than these shares of its
// marks (and at least this many marks) is taken only when no other speed's is plausible:
// text keeps about 55 % dots.
constexpr double kLeastDotShare = 0.3, kLeastDashShare = 0.1;
constexpr int kLeastMarksToJudge = 20;
// Lengths are compared on this scale across speeds.
constexpr double kLengthScale = 0.002;
// The tone's phase is taken from the marks this far on each side.
constexpr double kPhaseSeconds = 0.5;
// How far it is trusted, by the mean cosine between each mark's phase and the one around
// it: not below the first (each mark at a phase of its own), fully above the second.
constexpr double kLoosePhase = 0.5, kSteadyPhase = 0.9;
// However many marks agree, the phase is not trusted beyond this (the von Mises
// concentration): a fade turns it, and a strong mark must not be ruled out by it.
constexpr double kMostPhaseTrust = 20;
// Clean sound is heard as if through a little noise (S/N in 1 Hz), so that it has a scale.
constexpr double kMostSnr = 3e4;
// A dot of this length (or shorter) this much stronger than the noise (in energy) is heard
// well by the first reading. Its length does not follow the first reading's speed, which
// is too slow when it takes noise for marks.
constexpr double kStrongDotSeconds = 0.06;
constexpr double kStrongDot = 25;
// On average a quarter of a frame's tone is lost at each edge of a mark.
constexpr double kEdgeLoss = 0.5;

enum Kind : int { kDot, kDash, kElementGap, kCharacterGap, kWordGap, kKinds };

// log I0(x), from the polynomials of Abramowitz and Stegun 9.8.1 and 9.8.2.
double LogI0(double x) {
    if (x < 3.75) {
        const double t = (x / 3.75) * (x / 3.75);
        return std::log(1 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 +
                                                                                  t * (0.0360768 + t * 0.0045813))))));
    }
    const double t = 3.75 / x;
    const double p = 0.39894228 +
                     t * (0.01328592 + t * (0.00225319 + t * (-0.00157565 + t * (0.00916281 +
                     t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))));
    return x - 0.5 * std::log(x) + std::log(p);
}

// The states of a sign being keyed: the prefixes of the layout's codes, then one state per
// length for codes that have left them all (unknown signs).
struct Node {
    std::array<int, 2> child{-1, -1}; // after a dot, after a dash
    std::string code;                 // empty for the unknown states
    bool sign = false;                // a whole code of the layout
    bool mark = false;                // of a punctuation mark: rarer than letters and digits
};

std::vector<Node> CodeTree(Layout layout) {
    std::map<std::string, int> index{{"", 0}};
    std::vector<Node> nodes(1);
    for (int length = 1; length <= kLongestCode; ++length)
        for (int bits = 0; bits < (1 << length); ++bits) {
            std::string code;
            for (int i = length - 1; i >= 0; --i)
                code += (bits >> i) & 1 ? '-' : '.';
            if (!CharacterOf(code, layout))
                continue;
            for (std::size_t n = 1; n <= code.size(); ++n)
                if (index.emplace(code.substr(0, n), static_cast<int>(nodes.size())).second) {
                    nodes.push_back({});
                    nodes.back().code = code.substr(0, n);
                }
            nodes[static_cast<std::size_t>(index[code])].sign = true;
            const char32_t c = *CharacterOf(code, layout);
            nodes[static_cast<std::size_t>(index[code])].mark =
                !(c >= U'0' && c <= U'9') && !(c >= U'A' && c <= U'Z') && !(c >= U'\u0410' && c <= U'\u042F');
        }
    const int firstUnknown = static_cast<int>(nodes.size()); // its length is 1
    nodes.resize(nodes.size() + kLongestCode);
    for (int length = 1; length < kLongestCode; ++length)
        nodes[static_cast<std::size_t>(firstUnknown + length - 1)].child = {firstUnknown + length,
                                                                           firstUnknown + length};
    for (auto& [code, i] : index)
        for (int e = 0; e < 2; ++e) {
            const std::string next = code + (e ? '-' : '.');
            const auto found = index.find(next);
            if (found != index.end())
                nodes[static_cast<std::size_t>(i)].child[static_cast<std::size_t>(e)] = found->second;
            else if (next.size() <= kLongestCode)
                nodes[static_cast<std::size_t>(i)].child[static_cast<std::size_t>(e)] =
                    firstUnknown + static_cast<int>(next.size()) - 1;
        }
    return nodes;
}

// The lengths of each kind, in frames: log-normal.
struct Timing {
    std::array<double, kKinds> middle{}; // of the log
    std::array<double, kKinds> spread{};

    int Shortest(int kind) const {
        return std::clamp(static_cast<int>(std::floor(std::exp(middle[kind] - kReach * spread[kind]))), 1,
                          kLongestLength);
    }
    int Longest(int kind) const {
        return std::clamp(static_cast<int>(std::ceil(std::exp(middle[kind] + kReach * spread[kind]))), 1,
                          kLongestLength);
    }
    double Score(int kind, int length) const {
        const double d = (std::log(length) - middle[kind]) / spread[kind];
        // The log of the chance of this many frames: a density on the log of the length.
        const double norm = -std::log(spread[kind] * length) - 0.5 * std::log(2 * std::numbers::pi);
        double score = -0.5 * d * d;
        if (kind == kWordGap && d > 0) // pauses between words may be any longer
            score = std::max(score, -kPauseCost);
        return score + norm;
    }
};

struct Element {
    Kind kind;
    int begin, end; // frames
};

struct Signal {
    std::vector<Complex> work; // the working samples, mixed down to 0 Hz
    int factor = 1;            // input samples per working sample
    int frame = 1;             // working samples per frame
    std::vector<Complex> frames;
};

void MakeFrames(Signal& s) {
    const std::size_t n = s.work.size() / static_cast<std::size_t>(s.frame);
    s.frames.assign(n, {});
    for (std::size_t k = 0; k < n; ++k)
        for (int i = 0; i < s.frame; ++i)
            s.frames[k] += s.work[k * static_cast<std::size_t>(s.frame) + static_cast<std::size_t>(i)];
}

// Turns the working samples by the phase the marks' frames turn on average from one to the
// next: what is left of the pitch's error.
void CorrectPitch(Signal& s, const std::vector<std::uint8_t>& mark) {
    Complex turn{};
    for (std::size_t k = 1; k < s.frames.size(); ++k)
        if (mark[k] && mark[k - 1])
            turn += s.frames[k] * std::conj(s.frames[k - 1]);
    if (std::abs(turn) == 0)
        return;
    const double perSample = -std::arg(turn) / s.frame;
    Complex phasor{1, 0};
    const Complex step = std::polar(1.0, perSample);
    for (std::size_t i = 0; i < s.work.size(); ++i) {
        s.work[i] *= phasor;
        phasor *= step;
        if ((i & 1023) == 0)
            phasor /= std::abs(phasor);
    }
    MakeFrames(s);
}

// The frames on the noise's scale, and the tone's amplitude on it, from the frames taken
// for marks and for gaps near each frame (away from their edges).
struct Levels {
    std::vector<Complex> z;
    std::vector<double> a;
    // The sum of the marks' frames around each frame, but for the nearest: the tone's
    // phase there, and how sure it is.
    std::vector<Complex> reference;
};

Levels LevelsOf(const Signal& s, const std::vector<std::uint8_t>& mark, double workRate, int exclude) {
    const std::size_t n = s.frames.size();
    std::vector<double> gapSum(n + 1, 0), gapCount(n + 1, 0), markSum(n + 1, 0), markCount(n + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const double e = std::norm(s.frames[k]);
        const bool inside = k > 0 && k + 1 < n && mark[k - 1] == mark[k] && mark[k + 1] == mark[k];
        gapSum[k + 1] = gapSum[k] + (inside && !mark[k] ? e : 0);
        gapCount[k + 1] = gapCount[k] + (inside && !mark[k] ? 1 : 0);
        markSum[k + 1] = markSum[k] + (inside && mark[k] ? e : 0);
        markCount[k + 1] = markCount[k] + (inside && mark[k] ? 1 : 0);
    }
    const double noiseAll = gapCount[n] > 0 ? gapSum[n] / gapCount[n] : 1.0;
    const double markAll = markCount[n] > 0 ? markSum[n] / markCount[n] : 4 * noiseAll;
    const double toneAll = std::max(markAll - noiseAll, kLeastAmplitude * kLeastAmplitude * noiseAll);
    const auto half = static_cast<std::size_t>(std::max(1.0, kLevelSeconds * workRate / s.frame));
    const double noiseFloor = workRate / s.frame / kMostSnr;
    Levels levels;
    levels.z.resize(n);
    levels.a.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t from = k > half ? k - half : 0, to = std::min(n, k + half + 1);
        const double noise = (gapSum[to] - gapSum[from] + kLevelPrior * noiseAll) /
                             (gapCount[to] - gapCount[from] + kLevelPrior);
        const double marks = markCount[to] - markCount[from];
        const double tone = ((markSum[to] - markSum[from]) - marks * noise + kLevelPrior * toneAll) /
                            (marks + kLevelPrior);
        const double spread = std::sqrt(std::max({noise, tone * noiseFloor, 1e-30}));
        levels.z[k] = s.frames[k] / spread;
        levels.a[k] = std::max(std::sqrt(std::max(tone, 0.0)) / spread, kLeastAmplitude);
    }
    levels.reference.assign(n, {});
    std::vector<Complex> marked(n + 1, 0);
    for (std::size_t k = 0; k < n; ++k)
        marked[k + 1] = marked[k] + (mark[k] ? levels.z[k] : Complex{});
    const auto x = static_cast<std::size_t>(std::max(exclude, 1));
    const auto reach = std::max(2 * x, static_cast<std::size_t>(kPhaseSeconds * workRate / s.frame));
    for (std::size_t k = 0; k < n; ++k) {
        const auto at = [&](std::size_t i) { return marked[std::min(i, n)]; };
        const std::size_t lowFar = k > reach ? k - reach : 0, lowNear = k > x ? k - x : 0;
        levels.reference[k] = (at(k + reach + 1) - at(k + x + 1)) + (at(lowNear) - at(lowFar));
    }
    // Some keyers start every mark at a phase of its own: the phase is only trusted as far
    // as the marks keep to it.
    double along = 0, size = 0;
    for (std::size_t k = 0; k < n;) {
        if (!mark[k]) {
            ++k;
            continue;
        }
        const std::size_t begin = k;
        while (k < n && mark[k])
            ++k;
        const Complex sum = marked[k] - marked[begin];
        const Complex r = levels.reference[(begin + k) / 2];
        along += std::real(std::conj(r) * sum);
        size += std::abs(r) * std::abs(sum);
    }
    const double agree = size > 0 ? along / size : 0.0;
    const double trust = std::clamp((agree - kLoosePhase) / (kSteadyPhase - kLoosePhase), 0.0, 1.0);
    for (std::size_t k = 0; k < n; ++k) {
        Complex& r = levels.reference[k];
        r *= trust;
        const double sure = 2 * levels.a[k] * std::abs(r);
        if (sure > kMostPhaseTrust)
            r *= kMostPhaseTrust / sure;
    }
    return levels;
}

// The most likely keying of signs: a semi-Markov Viterbi search over the code tree.
struct Found {
    std::vector<Element> path;
    double score = 0; // the log of its likelihood over that of noise alone
};

Found Search(const Levels& levels, const std::vector<Node>& nodes, const Timing& timing) {
    const std::size_t frames = levels.z.size();
    const std::size_t T = frames + 1, N = nodes.size();
    std::vector<Complex> zSum(T, 0);
    std::vector<double> aSum(T, 0);
    for (std::size_t k = 0; k < frames; ++k) {
        zSum[k + 1] = zSum[k] + levels.z[k];
        aSum[k + 1] = aSum[k] + levels.a[k];
    }
    struct Edge {
        int from, to;
        Kind kind;
    };
    std::vector<Edge> edges;
    for (std::size_t n = 0; n < N; ++n)
        for (int e = 0; e < 2; ++e)
            if (nodes[n].child[static_cast<std::size_t>(e)] >= 0)
                edges.push_back({static_cast<int>(n), nodes[n].child[static_cast<std::size_t>(e)], e ? kDash : kDot});
    std::array<int, kKinds> lo{}, hi{};
    std::array<std::vector<float>, kKinds> cost;
    for (int kind = 0; kind < kKinds; ++kind) {
        lo[kind] = timing.Shortest(kind);
        hi[kind] = timing.Longest(kind);
        cost[kind].assign(static_cast<std::size_t>(hi[kind]) + 1, kNone);
        for (int d = lo[kind]; d <= hi[kind]; ++d)
            cost[kind][static_cast<std::size_t>(d)] = static_cast<float>(timing.Score(kind, d));
    }
    const int longestMark = std::max(hi[kDot], hi[kDash]);
    // Every sign of the layout as likely as the next.
    const auto markCost = static_cast<float>(kMarkCost);
    const auto signCost = static_cast<float>(
        std::log(static_cast<double>(std::count_if(nodes.begin(), nodes.end(), [](const Node& n) { return n.sign; }))));
    const int pauseAfter = hi[kWordGap] + 1;

    std::vector<float> M(N * T, kNone), G(N * T, kNone);
    std::vector<std::uint32_t> mFrom(N * T, 0);
    std::vector<std::uint8_t> gLength(N * T, 0);
    std::vector<float> E(T, kNone), B(T, kNone), W(T, kNone), P(T, kNone), R(T, 0);
    std::vector<std::int32_t> eNode(T, -1);
    std::vector<std::uint8_t> bLength(T, 0), wLength(T, 0), pEntered(T, 0), rFrom(T, 0);
    enum From : std::uint8_t { kStart, kAfterCharacter, kAfterWord, kAfterPause };
    std::vector<float> markScore(static_cast<std::size_t>(longestMark) + 1, kNone);

    for (std::size_t t = 1; t < T; ++t) {
        for (int d = 1; d <= longestMark && static_cast<std::size_t>(d) <= t; ++d) {
            const double a = (aSum[t] - aSum[t - static_cast<std::size_t>(d)]) / d;
            const Complex r = levels.reference[t - static_cast<std::size_t>(d + 1) / 2];
            markScore[static_cast<std::size_t>(d)] = static_cast<float>(
                LogI0(2 * a * std::abs(zSum[t] - zSum[t - static_cast<std::size_t>(d)] + r)) -
                LogI0(2 * a * std::abs(r)) - d * a * a);
        }
        for (std::size_t e = 0; e < edges.size(); ++e) {
            const Edge& edge = edges[e];
            const std::vector<float>& c = cost[edge.kind];
            float best = kNone;
            int bestD = 0;
            for (int d = lo[edge.kind]; d <= hi[edge.kind] && static_cast<std::size_t>(d) <= t; ++d) {
                const std::size_t before = t - static_cast<std::size_t>(d);
                const float from = edge.from == 0 ? R[before] : G[static_cast<std::size_t>(edge.from) * T + before];
                if (from <= kNone)
                    continue;
                const float v = from + markScore[static_cast<std::size_t>(d)] + c[static_cast<std::size_t>(d)];
                if (v > best) {
                    best = v;
                    bestD = d;
                }
            }
            const std::size_t at = static_cast<std::size_t>(edge.to) * T + t;
            if (best > M[at]) {
                M[at] = best;
                mFrom[at] = static_cast<std::uint32_t>(e << 8) | static_cast<std::uint32_t>(bestD);
            }
        }
        for (std::size_t n = 1; n < N; ++n) {
            if (nodes[n].child[0] < 0 && nodes[n].child[1] < 0)
                continue;
            float best = kNone;
            int bestD = 0;
            for (int d = lo[kElementGap]; d <= hi[kElementGap] && static_cast<std::size_t>(d) <= t; ++d) {
                const float m = M[n * T + t - static_cast<std::size_t>(d)];
                if (m <= kNone)
                    continue;
                const float v = m + cost[kElementGap][static_cast<std::size_t>(d)];
                if (v > best) {
                    best = v;
                    bestD = d;
                }
            }
            G[n * T + t] = best;
            gLength[n * T + t] = static_cast<std::uint8_t>(bestD);
        }
        for (std::size_t n = 1; n < N; ++n) {
            const float m = M[n * T + t];
            if (m <= kNone)
                continue;
            const float v = m - (nodes[n].sign ? signCost + (nodes[n].mark ? markCost : 0.0f)
                                               : static_cast<float>(kUnknownCost));
            if (v > E[t]) {
                E[t] = v;
                eNode[t] = static_cast<std::int32_t>(n);
            }
        }
        for (const auto& [kind, out, length] : {std::tuple{kCharacterGap, &B, &bLength}, std::tuple{kWordGap, &W, &wLength}}) {
            for (int d = lo[kind]; d <= hi[kind] && static_cast<std::size_t>(d) <= t; ++d) {
                const float e = E[t - static_cast<std::size_t>(d)];
                if (e <= kNone)
                    continue;
                const float v = e + cost[kind][static_cast<std::size_t>(d)];
                if (v > (*out)[t]) {
                    (*out)[t] = v;
                    (*length)[t] = static_cast<std::uint8_t>(d);
                }
            }
        }
        P[t] = P[t - 1];
        if (t >= static_cast<std::size_t>(pauseAfter)) {
            const float e = E[t - static_cast<std::size_t>(pauseAfter)] - static_cast<float>(kPauseCost);
            if (e > P[t]) {
                P[t] = e;
                pEntered[t] = 1;
            }
        }
        R[t] = 0;
        rFrom[t] = kStart;
        if (B[t] > R[t]) {
            R[t] = B[t];
            rFrom[t] = kAfterCharacter;
        }
        if (W[t] > R[t]) {
            R[t] = W[t];
            rFrom[t] = kAfterWord;
        }
        if (P[t] > R[t]) {
            R[t] = P[t];
            rFrom[t] = kAfterPause;
        }
    }

    std::size_t t = 0;
    for (std::size_t k = 1; k < T; ++k)
        if (E[k] > kNone && (t == 0 || E[k] > E[t]))
            t = k;
    Found found;
    std::vector<Element>& path = found.path;
    if (t == 0)
        return found;
    found.score = E[t];
    // Back along the path: at the end of a character, then of its marks and gaps.
    for (;;) {
        std::size_t n = static_cast<std::size_t>(eNode[t]);
        for (;;) {
            const std::uint32_t from = mFrom[n * T + t];
            const Edge& edge = edges[from >> 8];
            const std::size_t d = from & 0xFF;
            path.push_back({edge.kind, static_cast<int>(t - d), static_cast<int>(t)});
            t -= d;
            if (edge.from == 0)
                break;
            n = static_cast<std::size_t>(edge.from);
            const std::size_t g = gLength[n * T + t];
            path.push_back({kElementGap, static_cast<int>(t - g), static_cast<int>(t)});
            t -= g;
        }
        std::size_t d = 0;
        Kind kind = kCharacterGap;
        switch (rFrom[t]) {
        case kStart:
            std::reverse(path.begin(), path.end());
            return found;
        case kAfterCharacter:
            d = bLength[t];
            break;
        case kAfterWord:
            d = wLength[t];
            kind = kWordGap;
            break;
        default: {
            std::size_t entered = t;
            while (!pEntered[entered])
                --entered;
            d = t - entered + static_cast<std::size_t>(pauseAfter);
            kind = kWordGap;
        }
        }
        path.push_back({kind, static_cast<int>(t - d), static_cast<int>(t)});
        t -= d;
    }
}

std::vector<std::uint8_t> MarkFrames(std::size_t frames, const std::vector<Element>& path) {
    std::vector<std::uint8_t> mark(frames, 0);
    for (const Element& e : path)
        if (e.kind == kDot || e.kind == kDash)
            for (int k = e.begin; k < e.end; ++k)
                mark[static_cast<std::size_t>(k)] = 1;
    return mark;
}

void Learn(Timing& timing, const std::vector<Element>& path) {
    std::array<std::vector<double>, kKinds> logs;
    for (const Element& e : path)
        if (e.end - e.begin <= kLongestLength)
            logs[e.kind].push_back(std::log(e.end - e.begin));
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::vector<double>& x = logs[kind];
        if (static_cast<int>(x.size()) < kLeastToLearn)
            continue;
        double mean = 0;
        for (double v : x)
            mean += v;
        mean /= static_cast<double>(x.size());
        double var = 0;
        for (double v : x)
            var += (v - mean) * (v - mean);
        var /= static_cast<double>(x.size() - 1);
        timing.middle[kind] = mean;
        timing.spread[kind] = std::clamp(std::sqrt(var), kLeastSpread, kMostSpread);
    }
}

// Where an edge lies to a working sample: the tone's amplitude on the mark (from its inside)
// is matched against the samples on either side of the frame edge.
struct Edges {
    double start, end; // working samples
};

Edges PlaceEdges(const Signal& s, int begin, int end) {
    const auto L = static_cast<std::ptrdiff_t>(s.frame);
    const auto size = static_cast<std::ptrdiff_t>(s.work.size());
    const std::ptrdiff_t a = begin * L, b = end * L;
    std::ptrdiff_t from = a, to = b;
    if (b - a > 3 * L) {
        from += L;
        to -= L;
    }
    Complex tone{};
    for (std::ptrdiff_t i = from; i < to; ++i)
        tone += s.work[static_cast<std::size_t>(i)];
    tone /= static_cast<double>(to - from);
    const double half = std::norm(tone) / 2;
    const auto gain = [&](std::ptrdiff_t i) {
        return std::real(std::conj(tone) * s.work[static_cast<std::size_t>(i)]) - half;
    };
    const std::ptrdiff_t inner = std::min(a + L, (a + b) / 2);
    std::ptrdiff_t start = a;
    double sum = 0, best = -1e300;
    for (std::ptrdiff_t q = inner - 1; q >= std::max<std::ptrdiff_t>(0, a - L); --q) {
        sum += gain(q);
        if (sum > best) {
            best = sum;
            start = q;
        }
    }
    const std::ptrdiff_t innerEnd = std::max(b - L, (a + b) / 2);
    std::ptrdiff_t stop = b;
    sum = 0;
    best = -1e300;
    for (std::ptrdiff_t q = innerEnd; q < std::min(size, b + L); ++q) {
        sum += gain(q);
        if (sum > best) {
            best = sum;
            stop = q + 1;
        }
    }
    return {static_cast<double>(start), static_cast<double>(std::max(stop, start + 1))};
}

std::vector<std::uint8_t> MarkFrames(std::size_t frames, const std::vector<SoundMark>& marks, double frameSeconds) {
    std::vector<std::uint8_t> mark(frames, 0);
    for (const SoundMark& m : marks) {
        const auto from = static_cast<std::size_t>(std::max(0.0, std::round(m.start / frameSeconds)));
        const auto to = std::min(frames, static_cast<std::size_t>(std::max(0.0, std::round(m.end / frameSeconds))));
        for (std::size_t k = from; k < to; ++k)
            mark[k] = 1;
    }
    return mark;
}

// Whether the marks read hold dots and dashes in a share text has. Read too fast, a
// recording's dots become dashes; too slow, its dashes dots: in fading such a reading can
// explain the sound about as well as the right one, so it is not believed.
bool Plausible(const std::vector<Element>& path) {
    int dots = 0, dashes = 0;
    for (const Element& e : path) {
        dots += e.kind == kDot;
        dashes += e.kind == kDash;
    }
    const int marks = dots + dashes;
    return marks < kLeastMarksToJudge ||
           (dots >= kLeastDotShare * marks && dashes >= kLeastDashShare * marks);
}

// The gap that closes a sign is taken as long as a dash, and a word's as 7/3 of it: the
// same as 3 and 7 dots in standard timing, and right for keyers whose dash (and so the gap
// after a sign) is not three dots, as the trainer's own fixed 150 ms dash at fast tempos.
Timing FirstTiming(double dot, double dash) {
    Timing timing;
    timing.middle = {std::log(dot), std::log(dash), std::log(dot), std::log(dash), std::log(dash * 7 / 3)};
    timing.spread = {kFirstSpread, kFirstSpread, kFirstSpread, kFirstSpread, kFirstWordSpread};
    return timing;
}

} // namespace

std::optional<SoundDecoding> ReadAsSequence(std::span<const float> samples, int sampleRate, Layout layout,
                                            const FirstReading& first) {
    if (sampleRate <= 0 || first.dotSeconds <= 0 || first.marks.empty())
        return std::nullopt;
    // Too long for the search at the speed first heard: left to the threshold reading
    // before the working copy, the largest part of the memory, is made.
    if (static_cast<double>(samples.size()) / sampleRate / (first.dotSeconds / kFramesPerDot) >
        static_cast<double>(kMostFrames))
        return std::nullopt;
    Signal s;
    s.factor = std::max(1, static_cast<int>(std::lround(sampleRate / kWorkingRate)));
    const double workRate = static_cast<double>(sampleRate) / s.factor;
    const double sampleSeconds = 1 / workRate;
    s.work.assign(samples.size() / static_cast<std::size_t>(s.factor), {});
    {
        Complex phasor{1, 0};
        const Complex turn = std::polar(1.0, -2 * std::numbers::pi * first.pitchHz / sampleRate);
        std::size_t i = 0;
        for (Complex& w : s.work) {
            for (int j = 0; j < s.factor; ++j, ++i) {
                w += phasor * static_cast<double>(samples[i]);
                phasor *= turn;
            }
            phasor /= std::abs(phasor);
        }
    }
    const auto framesOf = [&](Signal& signal, double seconds) {
        signal.frame = std::max(1, static_cast<int>(std::lround(seconds * workRate)));
        MakeFrames(signal);
        return signal.frame * sampleSeconds;
    };
    const std::vector<Node> nodes = CodeTree(layout);
    {
        const double frameSeconds = framesOf(s, kPitchFrameSeconds);
        const std::vector<std::uint8_t> mark = MarkFrames(s.frames.size(), first.marks, frameSeconds);
        CorrectPitch(s, mark);
        CorrectPitch(s, mark);
    }

    // The speed: the one whose best path explains the first stretch of sound best, of a
    // ladder of speeds and the first reading's own, that reads a plausible share of dots.
    std::vector<std::pair<double, double>> speeds{{first.dotSeconds, first.dashSeconds > 0 ? first.dashSeconds : 3 * first.dotSeconds}};
    for (double wpm = kSlowestWpm; wpm <= kFastestWpm; wpm *= kWpmStep)
        speeds.emplace_back(1.2 / wpm, 3.6 / wpm);
    double dotSeconds = first.dotSeconds, dashSeconds = speeds.front().second;
    bool strong = false;
    std::size_t from = 0; // the working sample the stretch for the speed starts at
    {
        const double frameSeconds = framesOf(s, dotSeconds / kFramesPerDot);
        if (s.frames.size() < 2)
            return std::nullopt;
        const Levels levels = LevelsOf(s, MarkFrames(s.frames.size(), first.marks, frameSeconds), workRate, 4 * kFramesPerDot);
        // The stretch where the tone is strongest (not in a fade).
        const std::size_t n = levels.a.size();
        const std::size_t width = std::min(n, static_cast<std::size_t>(kSpeedSeconds / frameSeconds));
        double sum = 0, most = -1;
        for (std::size_t k = 0; k < n; ++k) {
            sum += levels.a[k] * levels.a[k];
            if (k >= width)
                sum -= levels.a[k - width] * levels.a[k - width];
            if (k + 1 >= width && sum > most) {
                most = sum;
                from = (k + 1 - width) * static_cast<std::size_t>(s.frame);
            }
        }
        // A dot's energy over the noise's there: the threshold reading's speed is right.
        const double dotFrames = std::min(dotSeconds, kStrongDotSeconds) / frameSeconds;
        strong = most / static_cast<double>(std::max<std::size_t>(width, 1)) * dotFrames > kStrongDot;
    }
    if (!strong) {
        Signal part;
        part.factor = s.factor;
        const auto to = std::min(s.work.size(), from + static_cast<std::size_t>(kSpeedSeconds / sampleSeconds));
        part.work.assign(s.work.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                         s.work.begin() + static_cast<std::ptrdiff_t>(to));
        std::vector<SoundMark> marks;
        const double shift = static_cast<double>(std::min(from, to)) * sampleSeconds;
        for (const SoundMark& m : first.marks)
            marks.push_back({m.start - shift, m.end - shift});
        double best = -1e300;
        bool anyPlausible = false;
        for (const auto& [dot, dash] : speeds) {
            const double frameSeconds = framesOf(part, dot / kFramesPerDot);
            if (part.frames.size() < 2)
                continue;
            const Levels levels = LevelsOf(part, MarkFrames(part.frames.size(), marks, frameSeconds), workRate, 4 * kFramesPerDot);
            const Found found = Search(levels, nodes, FirstTiming(dot / frameSeconds, dash / frameSeconds));
            // Lengths are scored in frames: on a common scale the chance of each length
            // shrinks with the frame.
            double score =
                found.score + static_cast<double>(found.path.size()) * std::log(kLengthScale / frameSeconds);
            // Edges fall on frame edges, which loses more of a strong tone on the longer
            // frames of a slower speed.
            for (const Element& e : found.path)
                if (e.kind == kDot || e.kind == kDash) {
                    const double a = levels.a[static_cast<std::size_t>(e.begin + e.end) / 2];
                    score += kEdgeLoss * a * a;
                }
            if (found.path.empty())
                continue;
            const bool plausible = Plausible(found.path);
            if (plausible > anyPlausible || (plausible == anyPlausible && score > best)) {
                anyPlausible = plausible;
                best = score;
                dotSeconds = dot;
                dashSeconds = dash;
            }
        }
    }

    const double frameSeconds = framesOf(s, dotSeconds / kFramesPerDot);
    if (s.frames.size() < 2 || s.frames.size() > kMostFrames)
        return std::nullopt;
    std::vector<std::uint8_t> mark = MarkFrames(s.frames.size(), first.marks, frameSeconds);
    const double dot = dotSeconds / frameSeconds;
    Timing timing = FirstTiming(dot, dashSeconds / frameSeconds);
    std::vector<Element> path;
    for (int search = 0; search < kSearches; ++search) {
        const Levels levels = LevelsOf(s, mark, workRate, timing.Longest(kDash));
        path = Search(levels, nodes, timing).path;
        if (path.empty())
            return std::nullopt;
        mark = MarkFrames(s.frames.size(), path);
        Learn(timing, path);
    }

    SoundDecoding decoding;
    decoding.pitchHz = first.pitchHz;
    std::string code;
    const auto close = [&] {
        if (code.empty())
            return;
        const auto c = CharacterOf(code, layout);
        decoding.characters.push_back({c ? *c : U'*', code});
        code.clear();
    };
    const double rise = SoundDecoder::kRiseSeconds / 2;
    std::vector<double> dots, dashes;
    for (const Element& e : path) {
        if (e.kind == kDot || e.kind == kDash) {
            code += e.kind == kDash ? '-' : '.';
            const Edges edges = PlaceEdges(s, e.begin, e.end);
            SoundMark m{edges.start * s.factor / sampleRate - rise, edges.end * s.factor / sampleRate + rise};
            if (!decoding.marks.empty())
                m.start = std::max(m.start, decoding.marks.back().end);
            decoding.marks.push_back(m);
            (e.kind == kDot ? dots : dashes).push_back(m.end - m.start);
        } else if (e.kind != kElementGap) {
            close();
            if (e.kind == kWordGap)
                decoding.characters.push_back({U' ', ""});
        }
    }
    close();
    decoding.text = ShownText(decoding.characters);
    std::vector<double>& lengths = dots.empty() ? dashes : dots;
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2), lengths.end());
    const double heardDot = lengths[lengths.size() / 2] / (dots.empty() ? 3 : 1);
    decoding.wpm = WpmOf(KeyTime{std::llround(heardDot * 1e6)});
    return decoding;
}

} // namespace kelvo::decoding

// Ragchew QSOs and the short texts other stations send on a band, for copying practice.
#pragma once

#include "calls/callsign_generator.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Every text holds only what the trainer sounds in its Latin set: capitals A-Z, digits,
// "/" and single blanks between words. Prosigns are written as letters: AR, KN, SK, BK.

// A QSO is six overs, three from each station: greeting, report, name and QTH; rig,
// antenna and weather; thanks and 73.
inline constexpr int kOversPerQso = 6;
// The most words Words() gives.
inline constexpr int kMaxQsoWords = 50;
// The longest word a text holds ("JOHANNESBURG"); the practice history relies on it.
inline constexpr int kLongestQsoWord = 12;

class QsoGenerator {
public:
    // The same seed gives the same texts on every platform.
    explicit QsoGenerator(std::uint64_t seed);

    // The next over of the running QSO, 25 to 60 words: "PARTNER DE OWNCALL ..." ending
    // in K, KN, or SK after the last 73. After a QSO's last over the next begins, between
    // two new stations.
    std::u32string Over();

    // A whole new QSO, over by over; the QSO Over() is running goes on undisturbed.
    std::vector<std::u32string> Qso();

    // The first n words of a new QSO, a blank between them; n is held to 0..kMaxQsoWords.
    std::u32string Words(int n);

    // A short text another station sends on the band: a CQ, "QRL", a call answering one.
    std::u32string BandText();

private:
    std::mt19937_64 engine_;
    calls::CallsignGenerator calls_;
    calls::CallsignGenerator bandCalls_; // the band texts' own, now and then portable
    std::vector<std::u32string> running_;
    std::size_t nextOver_ = 0;
};

// The towns a station of this prefix ("DL", "K", "S5") may give as its QTH; empty for a
// prefix not in the calls' prefix table.
std::vector<std::string_view> TownsOf(std::string_view prefix);

} // namespace kelvo

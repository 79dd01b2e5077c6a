// Reads RTF documents as word processors write them, keeping text and basic formatting.
//
// The parser is iterative with an explicit group stack, so no input can exhaust the
// call stack; groups deeper than kMaxGroupDepth share the state of the deepest kept one.
#include "rtf/rtf_reader.h"

#include "rtf/code_page.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace kelvo::rtf {

namespace {

// Walks the RTF bytes once, from the first '{' to its matching '}', and builds a RichText. Read
// splits off groups, controls and text; control words are looked up in Words() and obeyed
// according to the current group's destination. Text bytes gather in pending_ until Flush decodes
// them in the current font's code page, so Flush has to run before anything changes the font, the
// format or the group, or adds a character by another way. '{' saves the GroupState and '}' brings
// it back.
constexpr std::size_t kMaxGroupDepth = 1000;
// Parameters saturate here: no real one comes near, and no arithmetic on it overflows.
constexpr int kParameterLimit = 100'000'000;
constexpr int kDefaultCodePage = 1252;

enum class Destination : unsigned char { Text, FontTable, Skip };

// What a group inherits from the one around it and gives up at its '}'. Whatever must outlast a
// group, such as the document's code page, is a member of Reader instead.
struct GroupState {
    CharFormat format;
    bool hidden = false;
    // -1 matches no entry of the font table, so the document's code page applies.
    int font = -1;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
    // Inside \upr the first group is the ANSI text, skipped; {\*\ud ...} goes back to this.
    Destination uprResume = Destination::Skip;
    bool upr = false;
};

enum class Action : unsigned char {
    SkipDestination,
    FontTable,
    Upr,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    Font,
    FontCharset,
    FontCodePage,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    FontSize,
    Plain,
    Hidden,
    Paragraph,
    Char,
    UnicodeSkip,
    Unicode,
    Binary,
};

struct WordInfo {
    Action action;
    char32_t c = 0;
};

// The keys are views into string literals, which live as long as the program.
const std::unordered_map<std::string_view, WordInfo>& Words() {
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        std::unordered_map<std::string_view, WordInfo> w;
        // Destinations whose content is no part of the document's text.
        constexpr std::string_view kSkipped =
            "aftncn aftnsep aftnsepc annotation atndate atnauthor atnicn atnid atnparent "
            "atnref atntime atrfend atrfstart author bkmkend bkmkstart buptim category "
            "colorschememapping colortbl comment company creatim datafield datastore "
            "defchp defpap do doccomm docvar falt fchars filetbl fldinst fname footer "
            "footerf footerl footerr footnote formfield ftncn ftnsep ftnsepc generator "
            "header headerf headerl headerr hlinkbase htmltag info keywords latentstyles "
            "lchars leveltext levelnumbers listoverridetable listpicture listtable manager "
            "mhtmltag mmathPr nonshppict objalias objclass objdata objname objsect objtime "
            "operator panose passwordhash pgdsctbl pgptbl pict pn pnseclvl pntxta pntxtb "
            "printim private protusertbl revtbl revtim rsidtbl rxe shpinst sn sp "
            "stylesheet subject sv tc template themedata title txe userprops wgrffmtfilter "
            "xe xmlnstbl ";
        // Every name, the last one too, must be followed by a space: otherwise find gives npos,
        // end + 1 wraps to 0 and the loop starts over without end.
        for (std::size_t start = 0; start < kSkipped.size();) {
            const std::size_t end = kSkipped.find(' ', start);
            w[kSkipped.substr(start, end - start)] = {Action::SkipDestination};
            start = end + 1;
        }
        for (const std::string_view name :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
              "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
              "ulwave"})
            w[name] = {Action::Underline};
        // Tables are flattened: a row ends a paragraph and a cell ends in a tab, so "A\cell
        // B\cell\row" gives one paragraph of A, tab, B, tab.
        for (const std::string_view name : {"par", "sect", "page", "row", "nestrow"})
            w[name] = {Action::Paragraph};
        const std::pair<std::string_view, char32_t> chars[] = {
            {"tab", U'\t'},           {"cell", U'\t'},          {"nestcell", U'\t'},
            {"line", U'\u2028'},      {"emdash", U'\u2014'},    {"endash", U'\u2013'},
            {"emspace", U'\u2003'},   {"enspace", U'\u2002'},   {"qmspace", U'\u2005'},
            {"bullet", U'\u2022'},    {"lquote", U'\u2018'},    {"rquote", U'\u2019'},
            {"ldblquote", U'\u201C'}, {"rdblquote", U'\u201D'}, {"zwj", U'\u200D'},
            {"zwnj", U'\u200C'},      {"ltrmark", U'\u200E'},   {"rtlmark", U'\u200F'},
            {"zwbo", U'\u200B'},      {"zwnbo", U'\u2060'},
        };
        for (const auto& [name, c] : chars)
            w[name] = {Action::Char, c};
        w["fonttbl"] = {Action::FontTable};
        w["upr"] = {Action::Upr};
        w["ansi"] = {Action::Ansi};
        w["mac"] = {Action::Mac};
        w["pc"] = {Action::Pc};
        w["pca"] = {Action::Pca};
        w["ansicpg"] = {Action::AnsiCodePage};
        w["deff"] = {Action::DefaultFont};
        w["f"] = {Action::Font};
        w["fcharset"] = {Action::FontCharset};
        w["cpg"] = {Action::FontCodePage};
        w["b"] = {Action::Bold};
        w["i"] = {Action::Italic};
        w["ulnone"] = {Action::UnderlineNone};
        w["fs"] = {Action::FontSize};
        w["plain"] = {Action::Plain};
        w["v"] = {Action::Hidden};
        w["uc"] = {Action::UnicodeSkip};
        w["u"] = {Action::Unicode};
        w["bin"] = {Action::Binary};
        return w;
    }();
    return words;
}

// The code page of a font's \fcharset; 0 for the document's own (ANSI, default, symbol,
// and any charset we do not know).
int CharsetCodePage(int charset) {
    static constexpr std::pair<int, int> kCharsets[] = {
        {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
        {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874},  {238, 1250}, {255, 437},
    };
    for (const auto& [set, codePage] : kCharsets) {
        if (set == charset)
            return codePage;
    }
    // Stored for the font all the same, replacing an earlier entry; TextCodePage passes over it.
    return 0;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Reads one document: Read may be called once, as it moves the result out, and the data must
// outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    std::optional<RichText> Read();

private:
    bool AtEnd() const { return pos_ >= data_.size(); }
    bool InText() const { return state_.destination == Destination::Text && !state_.hidden; }

    void OpenGroup();
    bool CloseGroup(); // false once the document's outer group is closed
    void ReadControl(bool afterStar);
    void ReadHex();
    void OnWord(std::string_view name, bool hasParameter, int parameter, bool afterStar);
    void OnTextWord(const WordInfo& info, bool hasParameter, int parameter);
    void OnFontTableWord(Action action, bool hasParameter, int parameter);
    void OnSymbol(char c);
    void OnTextByte(char byte);

    void Flush();
    void Append(std::u32string_view text);
    void Put(char32_t c);
    void PutUnicode(int n);
    void ResolveSurrogate();
    void EndParagraph();
    CodePage& TextCodePage();

    std::string_view data_;
    std::size_t pos_ = 0;
    RichText result_;
    GroupState state_;
    // Saved states of the open groups, at most kMaxGroupDepth of them; depth_ counts the deeper
    // ones too.
    std::vector<GroupState> stack_;
    std::size_t depth_ = 0;
    // Holds for the one token after \*, line breaks aside.
    bool afterStar_ = false;
    bool notRtf_ = false;
    int fallbackLeft_ = 0; // characters after \uN that stand in for it, still to skip
    // First half of a surrogate pair waiting for its second; 0 when there is none.
    char32_t highSurrogate_ = 0;
    std::string pending_; // text bytes waiting to be decoded in their code page
    std::u32string decoded_;

    int documentCodePage_ = kDefaultCodePage;
    // Once \ansicpg has named a page, \ansi, \mac, \pc and \pca no longer change it.
    bool codePageGiven_ = false;
    int defaultFont_ = -1;
    int tableFont_ = -1; // the font the font table is describing
    std::map<int, int> fontCodePages_;
    std::map<int, std::unique_ptr<CodePage>> codePages_; // nullptr: the C library lacks it
};

std::optional<RichText> Reader::Read() {
    if (!IsRtf(data_))
        return std::nullopt;
    // IsRtf has let only white space come before this brace, so it is always found.
    pos_ = data_.find('{');
    bool open = true;
    // Anything after the outer group is left unread, and a document cut off before its last brace
    // keeps the text read so far.
    while (open && !AtEnd() && !notRtf_) {
        const char c = data_[pos_++];
        const bool afterStar = std::exchange(afterStar_, false);
        switch (c) {
        case '{':
            Flush();
            fallbackLeft_ = 0;
            OpenGroup();
            break;
        case '}':
            // Decoded before CloseGroup brings back the outer font and format, which these bytes
            // were not written in.
            Flush();
            fallbackLeft_ = 0;
            open = CloseGroup();
            break;
        case '\\':
            ReadControl(afterStar);
            break;
        case '\r':
        case '\n':
            afterStar_ = afterStar; // line breaks are no tokens
            break;
        case '\0':
            notRtf_ = true;
            break;
        default:
            OnTextByte(c);
            break;
        }
    }
    if (notRtf_)
        return std::nullopt;
    // Finds bytes only when the data ended without the closing brace; a first surrogate half may
    // be waiting in either case.
    Flush();
    ResolveSurrogate();
    // Word processors end the last paragraph with \par too; it opens no new one.
    if (result_.paragraphs.size() > 1 && result_.paragraphs.back().empty())
        result_.paragraphs.pop_back();
    return std::move(result_);
}

void Reader::OpenGroup() {
    ++depth_;
    // Nothing is saved for such a group, so what it changes stays in force after its '}', until
    // the deepest kept group closes.
    if (depth_ > kMaxGroupDepth)
        return;
    stack_.push_back(state_);
    state_.uprResume = Destination::Skip;
    if (std::exchange(state_.upr, false)) {
        state_.uprResume = state_.destination;
        state_.destination = Destination::Skip;
    }
}

bool Reader::CloseGroup() {
    // The same bound as in OpenGroup, tested before depth_ goes down, so that pushes and pops stay
    // paired.
    if (depth_ <= kMaxGroupDepth) {
        state_ = stack_.back();
        stack_.pop_back();
    }
    --depth_;
    return depth_ > 0;
}

// Takes a symbol, a \'hh or a word. "\fs24 x" is the word fs with parameter 24; the space belongs
// to the word and x is text.
void Reader::ReadControl(bool afterStar) {
    if (AtEnd())
        return;
    const char c = data_[pos_];
    if (!IsLetter(c)) {
        ++pos_;
        if (c == '\'')
            ReadHex();
        else
            OnSymbol(c);
        return;
    }
    const std::size_t start = pos_;
    while (!AtEnd() && IsLetter(data_[pos_]))
        ++pos_;
    const std::string_view name = data_.substr(start, pos_ - start);
    bool negative = false;
    // A hyphen is a sign only before a digit; in "\b-x" it stays behind as text.
    if (pos_ + 1 < data_.size() && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    bool hasParameter = false;
    int value = 0;
    while (!AtEnd() && IsDigit(data_[pos_])) {
        hasParameter = true;
        // Past the limit digits are read but not counted. The largest value is 99,999,999 * 10 +
        // 9, which an int holds.
        if (value < kParameterLimit)
            value = value * 10 + (data_[pos_] - '0');
        ++pos_;
    }
    // Just one space ends the word; a second one is text.
    if (!AtEnd() && data_[pos_] == ' ')
        ++pos_;
    OnWord(name, hasParameter, negative ? -value : value, afterStar);
}

// The byte joins pending_ without a Flush, so the two halves of a double-byte character, written
// as two escapes, are decoded together.
void Reader::ReadHex() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && !AtEnd() && HexValue(data_[pos_]) >= 0) {
        value = value * 16 + HexValue(data_[pos_]);
        ++pos_;
        ++digits;
    }
    if (digits < 2)
        return; // a truncated escape stands for nothing
    if (fallbackLeft_ > 0) {
        --fallbackLeft_;
        return;
    }
    if (InText() && value != 0)
        pending_.push_back(char(value));
}

void Reader::OnWord(std::string_view name, bool hasParameter, int parameter, bool afterStar) {
    Flush();
    // Writers put only text and \'hh after \uN, so a control word ends its stand-ins.
    fallbackLeft_ = 0;
    const auto it = Words().find(name);
    // Looked at before the destination, because pictures sit in skipped groups and a brace among
    // their bytes would upset the group count.
    if (it != Words().end() && it->second.action == Action::Binary) {
        // Binary data may hold any byte, braces and NUL too: step over it whole.
        const std::size_t length = hasParameter ? std::size_t(std::max(parameter, 0)) : 0;
        pos_ += std::min(length, data_.size() - pos_);
        return;
    }
    if (afterStar && name == "ud") {
        state_.destination = state_.uprResume;
        return;
    }
    // An unknown word is ignored, but the text of its group is kept unless \* came first.
    if (it == Words().end())
        return;
    switch (state_.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        OnFontTableWord(it->second.action, hasParameter, parameter);
        return;
    case Destination::Text:
        OnTextWord(it->second, hasParameter, parameter);
        return;
    }
}

// \fN names the font and the words after it describe that font: \f2\fcharset204 maps font 2 to
// page 1251. If both \fcharset and \cpg are given, the later one wins.
void Reader::OnFontTableWord(Action action, bool hasParameter, int parameter) {
    switch (action) {
    case Action::Font:
        if (hasParameter)
            tableFont_ = parameter;
        break;
    case Action::FontCharset:
        if (hasParameter && tableFont_ >= 0)
            fontCodePages_[tableFont_] = CharsetCodePage(parameter);
        break;
    case Action::FontCodePage:
        if (hasParameter && tableFont_ >= 0)
            fontCodePages_[tableFont_] = parameter;
        break;
    case Action::SkipDestination:
        state_.destination = Destination::Skip;
        break;
    default:
        break;
    }
}

void Reader::OnTextWord(const WordInfo& info, bool hasParameter, int parameter) {
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParameter || parameter != 0;
    switch (info.action) {
    case Action::SkipDestination:
        state_.destination = Destination::Skip;
        break;
    case Action::FontTable:
        state_.destination = Destination::FontTable;
        // A charset given before the table's first \f must not go to a font of an earlier table.
        tableFont_ = -1;
        break;
    case Action::Upr:
        state_.upr = true;
        break;
    case Action::Ansi:
    case Action::Mac:
    case Action::Pc:
    case Action::Pca:
        if (!codePageGiven_) {
            documentCodePage_ = info.action == Action::Ansi  ? 1252
                                : info.action == Action::Mac ? 10000
                                : info.action == Action::Pc  ? 437
                                                             : 850;
        }
        break;
    case Action::AnsiCodePage:
        if (hasParameter && parameter > 0) {
            documentCodePage_ = parameter;
            codePageGiven_ = true;
        }
        break;
    case Action::DefaultFont:
        if (hasParameter) {
            defaultFont_ = parameter;
            // Text before any \f is in the default font. The number is looked up when text is
            // decoded, so the font table may come later.
            state_.font = parameter;
        }
        break;
    case Action::Font:
        if (hasParameter)
            state_.font = parameter;
        break;
    case Action::Bold:
        state_.format.bold = on;
        break;
    case Action::Italic:
        state_.format.italic = on;
        break;
    case Action::Underline:
        state_.format.underline = on;
        break;
    case Action::UnderlineNone:
        state_.format.underline = false;
        break;
    case Action::FontSize:
        // A missing or negative size becomes 0, the editor's own size.
        state_.format.halfPoints = std::clamp(hasParameter ? parameter : 0, 0, kMaxHalfPoints);
        break;
    case Action::Plain:
        state_.format = CharFormat{};
        state_.hidden = false;
        state_.font = defaultFont_;
        break;
    case Action::Hidden:
        state_.hidden = on;
        break;
    case Action::Paragraph:
        EndParagraph();
        break;
    case Action::Char:
        Put(info.c);
        break;
    case Action::UnicodeSkip:
        if (hasParameter)
            state_.unicodeSkip = std::clamp(parameter, 0, 255);
        break;
    case Action::Unicode:
        if (hasParameter) {
            PutUnicode(parameter);
            fallbackLeft_ = state_.unicodeSkip;
        }
        break;
    case Action::FontCharset:
    case Action::FontCodePage:
    case Action::Binary:
        break;
    }
}

void Reader::OnSymbol(char c) {
    if (c == '*') {
        // An ignorable destination: skipped unless it is one we know (only \ud).
        Flush();
        state_.destination = Destination::Skip;
        afterStar_ = true;
        return;
    }
    if (c == '\0') {
        notRtf_ = true;
        return;
    }
    // An escaped symbol stands in as one character, like a plain one.
    if (fallbackLeft_ > 0) {
        --fallbackLeft_;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // Kept with the neighbouring bytes, so the order holds without a Flush.
        if (InText())
            pending_.push_back(c);
        break;
    case '~':
        Put(U'\u00A0');
        break;
    case '-':
        Put(U'\u00AD');
        break;
    case '_':
        Put(U'\u2011');
        break;
    // A backslash before a line break means \par. With CR LF the LF is left for Read, which
    // ignores it, so one paragraph ends and not two.
    case '\r':
    case '\n':
        EndParagraph();
        break;
    default:
        break; // \: and \| belong to index entries and formulas
    }
}

void Reader::OnTextByte(char byte) {
    if (fallbackLeft_ > 0) {
        --fallbackLeft_;
        return;
    }
    if (!InText())
        return;
    if (byte == '\t')
        Put(U'\t');
    else if (static_cast<unsigned char>(byte) >= 0x20)
        pending_.push_back(byte);
}

// Needs no InText test: bytes enter pending_ only as visible text, and callers flush before that
// can change.
void Reader::Flush() {
    if (pending_.empty())
        return;
    decoded_.clear();
    TextCodePage().Decode(pending_, decoded_);
    pending_.clear();
    Append(decoded_);
}

void Reader::Append(std::u32string_view text) {
    if (text.empty())
        return;
    // Other text has come before the second half, so the waiting one is given up, and its U+FFFD
    // goes in ahead of this text.
    ResolveSurrogate();
    result_.paragraphs.back().Append(text, state_.format);
}

void Reader::Put(char32_t c) {
    if (!InText())
        return;
    // Bytes read earlier must come out before this character.
    Flush();
    if (IsHighSurrogate(c)) {
        ResolveSurrogate();
        highSurrogate_ = c;
    } else if (IsLowSurrogate(c)) {
        const char32_t high = std::exchange(highSurrogate_, 0);
        const char32_t whole =
            high ? 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00) : kReplacementChar;
        result_.paragraphs.back().Append(whole, state_.format);
    } else {
        Append(std::u32string_view(&c, 1));
    }
}

// \uN takes a signed 16-bit N; characters above 32767 come negative.
void Reader::PutUnicode(int n) {
    // -10179 becomes 55357, which is D83D. A value below -65536 stays negative and ends as U+FFFD.
    if (n < 0)
        n += 0x10000;
    // NUL is dropped here, as it is for \'00.
    if (n == 0)
        return;
    Put(n > 0 && n <= 0x10FFFF ? char32_t(n) : kReplacementChar);
}

void Reader::ResolveSurrogate() {
    if (highSurrogate_ != 0) {
        highSurrogate_ = 0;
        result_.paragraphs.back().Append(kReplacementChar, state_.format);
    }
}

void Reader::EndParagraph() {
    if (!InText())
        return;
    // Both steps come before the new paragraph: the waiting bytes and a lone surrogate half belong
    // to the one that ends.
    Flush();
    ResolveSurrogate();
    result_.paragraphs.emplace_back();
}

// Picks the page for the current font: its own from the font table when that is above 0, else the
// document's. Runs at each flush, so opened pages are kept.
CodePage& Reader::TextCodePage() {
    int number = documentCodePage_;
    if (const auto it = fontCodePages_.find(state_.font);
        it != fontCodePages_.end() && it->second > 0)
        number = it->second;
    auto found = codePages_.find(number);
    // A failed open is stored as nullptr too, so a missing page is asked for once.
    if (found == codePages_.end())
        found = codePages_.emplace(number, CodePage::Open(number)).first;
    if (found->second)
        return *found->second;
    if (number == kDefaultCodePage)
        throw std::runtime_error("The C library cannot convert Windows-1252");
    // A code page the C library lacks is read as the default one.
    auto fallback = codePages_.find(kDefaultCodePage);
    if (fallback == codePages_.end())
        fallback = codePages_.emplace(kDefaultCodePage, CodePage::Open(kDefaultCodePage)).first;
    if (!fallback->second)
        throw std::runtime_error("The C library cannot convert Windows-1252");
    return *fallback->second;
}

} // namespace

// Just the first five characters after white space are compared, so any version digit passes.
// Empty data gives false.
bool IsRtf(std::string_view data) {
    std::size_t start = 0;
    while (start < data.size() && IsSpace(data[start]))
        ++start;
    return data.substr(start, 5) == "{\\rtf";
}

// Nothing means no RTF, or a NUL outside \bin data; it throws when text needs Windows-1252 and the
// C library lacks it.
std::optional<RichText> ReadRtf(std::string_view data) {
    return Reader(data).Read();
}

} // namespace kelvo::rtf

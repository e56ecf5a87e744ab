// The keywords of a format file: a table for each simple kind of argument, and a handler for each
// of the others.
#include <algorithm>
#include <optional>

#include "platform/numbers.h"
#include "platform/text.h"
#include "post/format/parser.h"

namespace quintor::post {
namespace {

constexpr int max_line_spaces = 130;
constexpr std::size_t max_modal_gs = 50;
constexpr std::size_t max_eob_text = 20;
constexpr std::size_t max_replacements = 32;
constexpr std::size_t max_replace_from = 10;
constexpr std::size_t max_replace_with = 40;
constexpr std::size_t max_prompt = 80;
constexpr std::size_t max_default_answer = 10;

// Y or N. Here and below, an empty label means that the trace does not echo the keyword.
struct switch_keyword {
    std::string_view name;
    bool machine::*setting;
    std::string_view label;
};

constexpr auto switch_keywords = std::to_array<switch_keyword>({
    {"AGIE?", &machine::Agie, "Agie: "},
    {"ASKPECKCLEAR?", &machine::AskPeckClear, ""},
    {"BYDIAMETER?", &machine::ByDiam, "ByDiam: "},
    {"BYQUADRANTS?", &machine::ByQuadrants, "BYQUADRANTS: "},
    {"CTRINCREMENTAL?", &machine::CtrIncremental, "CtrIncremental: "},
    {"INCREMENTAL?", &machine::IncrementalAxes, ""},
    {"REVTURRET2?", &machine::RevTurret2, ""},
    {"ZRESTART?", &machine::ZRestart, "ZRestart: "},
});

// One letter.
struct letter_keyword {
    std::string_view name;
    letter machine::*setting;
    bool keeps_case;
    std::string_view label;
};

constexpr auto letter_keywords = std::to_array<letter_keyword>({
    {"DCODE2", &machine::DCode2, false, ""},
    {"DUMMY", &machine::Dummy, false, "Dummy: >"},
    {"FEEDCODE", &machine::FRateLetter, false, "FRateLetter >"},
    {"HCODE2", &machine::HCode2, true, "HCode2 >"},
    {"VCODE2", &machine::VCode2, true, "VCode2 >"},
});

// A code such as G<3>.
struct code_keyword {
    std::string_view name;
    letter machine::*address;
    int machine::*value;
    std::string_view address_label;
    std::string_view value_label;
};

constexpr auto code_keywords = std::to_array<code_keyword>({
    {"CCW", &machine::ccwCode, &machine::ccwVal, "ccwCode: >", "< ccwVal: >"},
    {"CW", &machine::CwCode, &machine::CwVal, "CwCode: >", "< CwVal: >"},
    {"FEED", &machine::FeedMoveLetter, &machine::FeedMoveVal, "Doing FEED:\nFeedMoveLetter: >",
     "<.\nFeedMoveVal: >"},
    {"2NDCIRCLECODE", &machine::Circle2Letter, &machine::Circle2Val,
     "Doing 2NDCIRCLECODE:\nCircle2Letter: >", "<.\nCircle2Val: >"},
    {"THREAD", &machine::ThreadLetter, &machine::ThreadVal, "ThreadLetter: >", "<.\nThreadVal: >"},
});

// The three codes of SWAPCODES, in their order.
constexpr auto swap_codes = std::to_array<code_keyword>({
    {"", &machine::PreSwapLetter, &machine::PreSwapVal, "PreSwapLetter: >", "< PreSwapVal: >"},
    {"", &machine::SwapLetter, &machine::SwapVal, "SwapLetter: >", "< SwapVal: >"},
    {"", &machine::PostSwapLetter, &machine::PostSwapVal, "PostSwapLetter: >", "< PostSwapVal: >"},
});

void parse(format_parser& p, const switch_keyword& row) {
    p.m.*row.setting = p.next_switch();
    if (!row.label.empty()) p.ui.trace(row.label, p.m.*row.setting);
}

void parse(format_parser& p, const letter_keyword& row) {
    p.m.*row.setting = row.keeps_case ? p.next_written_letter() : p.next_letter();
    if (!row.label.empty()) p.ui.trace(row.label, p.m.*row.setting, "<.");
}

void parse(format_parser& p, const code_keyword& row) {
    p.m.*row.address = first_letter(p.CurrentLine);
    p.m.*row.value = p.next_integer();
    p.ui.trace(row.address_label, p.m.*row.address, row.value_label, p.m.*row.value, "<.");
}

// Whole numbers up to the first empty word; the rest are 0.
template <std::size_t Count>
std::array<int, Count> optional_integers(format_parser& p) {
    std::array<int, Count> numbers{};
    for (int& number : numbers) {
        number = p.next_integer();
        if (p.LastWord.empty()) break;
    }
    return numbers;
}

std::optional<std::string> QuotedPhrase(format_parser& p, std::size_t capacity) {
    std::string& line = p.written_line;
    const std::size_t open = line.find('"');
    if (open == std::string::npos) return std::nullopt;
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) {
        p.FormatError(joined("No ending quote (\") on phrase in \"", p.keyword, "\" line."));
    }
    std::string phrase = line.substr(open + 1, std::min(close - open - 1, capacity));
    line.erase(0, close + 1);
    return phrase;
}

// Sets one flag in the format of each letter, and returns the letters.
std::string ParseLetterList(format_parser& p, bool LetterFormat::*flag) {
    std::string letters;
    while (true) {
        const std::string word = NextWord(p.written_line);
        if (word.empty()) return letters;
        if (word.size() > 1) p.FormatError(joined("The ", p.keyword, " line is messed up!"));
        p.m.formats[first_letter(word)].*flag = true;
        letters += word;
    }
}

void ask(format_parser& p) {
    constexpr std::string_view usage = "ASK must be followed by <Val1> to <Val10>.";
    const std::string word = NextWord(p.CurrentLine);
    int index = ref::VAL1;
    while (index <= ref::VAL10 && word != joined('<', reference_name(index), '>')) ++index;
    if (index > ref::VAL10) p.FormatError(usage);

    run_time_question& question = p.m.AskQuestion[index - ref::VAL1];
    if (!question.prompt.empty()) {
        p.FormatError("You are attempting to ASK the same variable twice!");
    }
    const auto prompt = QuotedPhrase(p, max_prompt);
    if (!prompt) p.FormatError(usage);
    question = {*prompt, QuotedPhrase(p, max_default_answer).value_or("")};
}

void cdc(format_parser& p) {
    p.m.CDCCodes = {p.next_letter(), p.next_letter()};
    p.m.CdcGiven = true;
    p.ui.trace("CDCCodes: >", p.m.CDCCodes[0], "< >", p.m.CDCCodes[1], "<.");
}

void circdir(format_parser& p) {
    p.m.CircDirLetter = p.next_letter();
    if (p.m.CircDirLetter == no_letter) return;
    p.m.CircDirValue1 = p.next_integer();
    p.m.CircDirValue2 = p.next_integer();
}

void comment(format_parser& p) {
    p.m.CommentStart = p.next_letter();
    p.m.CommentEnd = p.next_letter();
    p.ui.trace("Comment: >", p.m.CommentStart, "< >", p.m.CommentEnd, "<.");
}

void coolant(format_parser& p) {
    const auto [on, off, mist, fourth, fifth] = optional_integers<5>(p);
    p.m.Coolant = {off, on, mist, fourth, fifth};
    if (p.LastWord.empty()) return;  // the trace wants all five
    p.ui.trace("Coolant values: On, Off, Mist:\n", on, '\n', off, '\n', mist);
}

void ctrcode(format_parser& p) {
    auto& codes = p.m.CtrCodes;
    codes = {p.next_letter(), p.next_letter(), p.next_letter()};
    p.ui.trace("CtrCodes: >", codes[0], "< >", codes[1], "< >", codes[2], "<.");
}

void dcode(format_parser& p) {
    p.m.DCode = p.next_written_letter();
    p.m.DRapidCode = p.next_written_letter();
    p.ui.trace("DCode >", p.m.DCode, "<; DRapidCode >", p.m.DRapidCode, "<.");
}

// The right and off codes are read whenever the left one is given, also behind an empty word.
void dcomp(format_parser& p) {
    const int left = p.next_integer();
    const bool has_more = !p.LastWord.empty();
    const int right = has_more ? p.next_integer() : 0;
    const int off = has_more ? p.next_integer() : 0;
    p.m.DcompLeft = left;
    p.m.DcompRight = right;
    p.m.DcompOff = off;
    p.ui.trace("Dcomp L, R, Off: ", IntText(left), IntText(right), IntText(off));
}

void drive(format_parser& p) { p.m.current_directory_only = true; }

void each(format_parser& p) {
    const std::string text = NextWord(p.CurrentLine);
    const SeqWord word = p.TechRefValue(text);
    p.m.EachLetter = first_letter(text);
    p.m.EachValue = word.value;
    p.m.EachHard = word.hard;
    p.ui.trace("EACH:\nLetter, #, HardCode: ", p.m.EachLetter, ' ', word.value, word.hard);
}

void eob(format_parser& p) {
    p.m.EobText.clear();
    while (!p.CurrentLine.empty()) {
        const auto code = fit<unsigned char>(p.next_integer());
        if (!code) p.FormatError("The codes on the EOB line must lie between 0 and 255.");
        if (p.m.EobText.size() < max_eob_text) p.m.EobText += static_cast<char>(*code);
    }
}

void feedtype(format_parser& p) {
    p.m.FeedTypeIpr = p.NextNumber();
    p.m.FeedTypeIpm = p.NextNumber();
    p.ui.trace("IPR, IPM vals: ", p.m.FeedTypeIpr, p.m.FeedTypeIpm);
}

bool says_no(format_parser& p) { return NextWord(p.CurrentLine) == "N"; }

// The numbered lines come one line later: with a number on every line, the first has none.
void first_numbered(format_parser& p) {
    if (says_no(p)) --p.m.numbering.SeqCounter;
}

void hcode(format_parser& p) {
    p.m.HCode = p.next_written_letter();
    if (!is_one_of('e', p.file_name())) return;  // the name allows no second letter set
    p.m.HCode2 = p.next_written_letter();
    if (p.m.HCode2 != no_letter) p.m.SecondSetEnabled = true;
}

void inc_abs(format_parser& p) {
    const std::string word = NextWord(p.CurrentLine);
    if (word.size() > 1) {
        p.FormatError(R"(The "INC/ABS" line should follow the format: "INC/ABS G 91 90" .)");
    }
    p.m.IncAbsLetter = first_letter(word);
    p.m.IncCode = p.next_integer();
    p.m.AbsCode = p.next_integer();
    p.ui.trace("Inc/Abs: ", p.m.IncAbsLetter, ' ', p.m.IncCode, p.m.AbsCode);
}

void last_numbered(format_parser& p) {
    if (says_no(p)) p.m.LastNumbered = false;
}

// Read and traced; nothing uses the codes.
void lcomp(format_parser& p) {
    const auto [on, off] = optional_integers<2>(p);
    p.ui.trace("On, Off: ", IntText(on), IntText(off));
}

void maxrad(format_parser& p) {
    p.m.MaxRad = p.NextNumber();
    p.m.ArcTolerance = p.NextNumber();
    p.ui.trace("MaxRad, ArcTolerance: ", p.m.MaxRad, p.m.ArcTolerance);
    if (p.m.ArcTolerance < p.m.Tolerance) {
        p.FormatError(joined("The arc tolerance (2nd parameter on the MaxRad line) less than ",
                             ShortText(p.m.Tolerance), '!'));
    }
}

void minrad(format_parser& p) { p.m.MinRad = p.NextNumber(); }

void modal_gs(format_parser& p) {
    p.m.ModalG.clear();
    std::string listed;
    while (!p.CurrentLine.empty() && p.m.ModalG.size() < max_modal_gs) {
        p.LastWord = NextWord(p.CurrentLine);
        if (const auto code = parse_real(p.LastWord)) {
            listed += IntText(p.m.ModalG.emplace_back(p.whole(*code)));
        }
    }
    p.ui.trace("Modal Gs: ", listed, '(', p.m.ModalG.size(), " total).");
}

void modal_letters(format_parser& p) {
    p.modal_letters_given = true;
    p.ui.trace("ModalLetters: ", ParseLetterList(p, &LetterFormat::Modal));
}

void rapid(format_parser& p) {
    const auto read_code = [&p](letter& address, double& value) {
        address = p.CurrentLine.empty() ? no_letter : first_letter(p.written_line);
        value = p.NextNumber();
        NextWord(p.written_line);
    };
    read_code(p.m.RapidCode, p.m.RapidVal);
    read_code(p.m.RapidCode2, p.m.RapidVal2);
    p.ui.trace("RapidCode: >", p.m.RapidCode, "< RapidVal: >", p.m.RapidVal, "<.");
    p.ui.trace("RapidCode2: >", p.m.RapidCode2, "< RapidVal2: >", p.m.RapidVal2, "<.");
}

void replace(format_parser& p) {
    if (p.m.replacements.size() == max_replacements) {
        p.FormatError(
            joined("You can have only ", IntText(max_replacements), " \"Replace\" statements."));
    }
    const auto from = QuotedPhrase(p, max_replace_from);
    if (!from) p.FormatError("1st phrase improperly quoted in \"Replace\" statement.");
    p.written_line.erase(0, 1);
    if (to_upper(NextWord(p.written_line)) != "WITH") {
        p.FormatError(R"("With" misspelled or missing in "Replace" line.)");
    }
    const auto with = QuotedPhrase(p, max_replace_with);
    if (!with) p.FormatError("2nd phrase improperly quoted in \"Replace\" statement.");
    p.m.replacements.push_back({*from, *with});
}

void reverse_signs(format_parser& p) { ParseLetterList(p, &LetterFormat::Reversed); }
void reverse_v(format_parser& p) { p.m.formats[p.m.VCode].Reversed = true; }
void reverse_h(format_parser& p) { p.m.formats[p.m.HCode].Reversed = true; }

void sequence_numbers(format_parser& p) {
    sequence_numbering& numbering = p.m.numbering;
    numbering.SeqLetter = p.next_letter();
    if (numbering.SeqLetter == no_letter) return;
    numbering.SeqEvery = p.next_integer();
    numbering.SeqIncrement = p.next_integer();
    numbering.SeqStart = p.next_integer();
    numbering.SeqCurrent = std::int64_t{numbering.SeqStart} - numbering.SeqIncrement;
    if (p.CurrentLine.empty()) return;
    p.m.SeqNumber4 = p.next_integer();
    p.m.SeqNumber5 = p.next_integer();
}

void spaces(format_parser& p) {
    p.m.LineSpaces = p.next_integer();
    if (p.m.LineSpaces > max_line_spaces) {
        p.FormatError(joined("Maximum line length is ", IntText(max_line_spaces), '.'));
    }
    p.ui.trace("LineSpaces: ", p.m.LineSpaces);
}

void spaces_between_words(format_parser& p) {
    if (says_no(p)) p.m.WordSeparator.clear();
}

void speedtype(format_parser& p) {
    p.m.SpeedTypeRpm = p.NextNumber();
    p.m.SpeedTypeCss = p.NextNumber();
    p.ui.trace("Rpm, Css vals: ", p.m.SpeedTypeRpm, p.m.SpeedTypeCss);
}

void spindle(format_parser& p) {
    p.m.SpindleCw = p.next_integer();
    p.m.SpindleCcw = p.next_integer();
    p.m.SpindleOff = p.next_integer();
    p.ui.trace("Cw, Ccw, Off: ", p.m.SpindleCw, ' ', p.m.SpindleCcw, ' ', p.m.SpindleOff);
}

void swapcodes(format_parser& p) {
    for (const code_keyword& code : swap_codes) {
        if (!p.CurrentLine.empty()) parse(p, code);
    }
}

void tolerance(format_parser& p) {
    p.m.Tolerance = p.NextNumber();
    p.ui.trace("Tolerance: >", p.m.Tolerance, "<.");
}

void tools(format_parser& p) {
    p.m.IncrementalTools = p.next_integer();
    p.ui.trace("IncrementalTools: ", p.m.IncrementalTools);
}

void vcode(format_parser& p) {
    p.m.VCode = p.next_written_letter();
    p.m.VCode2 = p.next_written_letter();
    p.ui.trace("VCode >", p.m.VCode, "<.");
}

void vrapid(format_parser& p) { p.next_integer(); }  // read, and not used

struct handled_keyword {
    std::string_view name;
    void (*handler)(format_parser&);
};

constexpr auto handled_keywords = std::to_array<handled_keyword>({
    {"ASK", ask},
    {"CDC", cdc},
    {"CIRCDIR", circdir},
    {"COMMENT", comment},
    {"COOLANT", coolant},
    {"CTRCODE", ctrcode},
    {"DCODE", dcode},
    {"DCOMP", dcomp},
    {"DRIVE", drive},
    {"EACH", each},
    {"EOB", eob},
    {"FEEDTYPE", feedtype},
    {"FIRST#?", first_numbered},
    {"HCODE", hcode},
    {"INC/ABS", inc_abs},
    {"LAST#?", last_numbered},
    {"LCOMP", lcomp},
    {"MAXRAD", maxrad},
    {"MINRAD", minrad},
    {"MODALGS", modal_gs},
    {"MODALLETTERS", modal_letters},
    {"OUTDRIVE", drive},
    {"RAPID", rapid},
    {"REPLACE", replace},
    {"REVSIGNS", reverse_signs},
    {"REVX?", reverse_v},
    {"REVZ?", reverse_h},
    {"SEQUENCE#S", sequence_numbers},
    {"SPACES", spaces},
    {"SPACES?", spaces_between_words},
    {"SPEEDTYPE", speedtype},
    {"SPINDLE", spindle},
    {"SWAPCODES", swapcodes},
    {"TOLERANCE", tolerance},
    {"TOOLS", tools},
    {"VCODE", vcode},
    {"VRAPID", vrapid},
});

void parse(format_parser& p, const handled_keyword& row) { row.handler(p); }

template <class Row, std::size_t Count>
bool parse_from(format_parser& p, const std::array<Row, Count>& table) {
    const auto* const row = std::ranges::find(table, p.keyword, &Row::name);
    if (row == table.end()) return false;
    parse(p, *row);
    return true;
}

}  // namespace

bool parse_keyword(format_parser& parser) {
    return parse_from(parser, switch_keywords) || parse_from(parser, letter_keywords) ||
           parse_from(parser, code_keywords) || parse_from(parser, handled_keywords);
}

}  // namespace quintor::post

// A sequence section: its name, lines of words such as "G<0> X<H>", and END.
#include <algorithm>
#include <utility>

#include "post/format/parser.h"

namespace quintor::post {
namespace {

constexpr int max_sequence_lines = 150;  // of all sequences together
constexpr std::size_t max_line_words = 15;

// clang-format off
constexpr std::array<std::string_view, seq::count> names = {
    "", "RAPIDCODE", "INFEED", "OUTFEED", "CANCEL", "GROOVE", "", "LINECODE", "STARTCODE",
    "1STTOOLCHANGE", "TOOLCHANGE", "ENDCODE", "EXACTSTOP", "DRILL", "LTAP", "PECK", "TAP", "REAM",
    "BORE", "BACK", "", "CUSTOM1", "CUSTOM2", "CUSTOM3", "ROUGH", "FINISH", "CANTHREAD",
    "AUTOTHREAD", "INDEX", "UNWIND", "CCWCODE", "CWCODE", "SUBSTART", "SUBEND", "SUBCALL"};
// clang-format on
static_assert(names[seq::SUBCALL] == "SUBCALL");

// Some letters get a role from the reference that they carry.
void note_role(format_parser& parser, int number, const SeqWord& word) {
    machine& m = parser.m;
    if (word.refers_to(ref::ROTANGLE)) {
        m.RotaryLetter = word.address;
        // Keeps the axis and clears the rest, so the base is the origin and matrices from an
        // earlier ROTANGLE word are gone before SetupRotary makes new ones.
        m.rotary = {.RotaryAxis = m.rotary.RotaryAxis};
        SetupRotary(m.rotary, parser.ui);
    }
    // Other sequences may use VCLEAR without changing this letter; among these two, the last such
    // word read decides.
    if (word.refers_to(ref::VCLEAR) && (number == seq::DRILL || number == seq::AUTOTHREAD)) {
        m.DrillClearLetter = word.address;
    }
    if (word.refers_to(ref::HOMEH) || word.refers_to(ref::HOMEV)) m.HomeUsed = true;
}

// Turns a line into words: "G<0> X<H>" gives G with the fixed value 0, and X with index 137 and
// hard false.
std::vector<SeqWord> ParseSequenceLine(format_parser& parser, int number) {
    std::vector<SeqWord> words;
    while (true) {
        const std::string text = NextWord(parser.CurrentLine);
        // The address comes from the line as written, so its case survives. Both strings must give
        // up a word in each pass, or letters and values would no longer belong together.
        const letter address = parser.next_written_letter();
        if (text.empty()) return words;
        // Tested before the word is added, so 15 words pass and a sixteenth is refused.
        if (words.size() == max_line_words) {
            parser.FormatError(joined("Too many \"Words\" in ", parser.keyword, " cycle: only ",
                                      IntText(max_line_words), " \"words\" allowed per line."));
        }
        // The letter must have its format by the time a sequence uses it.
        if (!parser.m.formats[address].Defined) {
            parser.FormatError(joined("The letter \"", address, "\" has not been formatted"));
        }
        // TechRefValue leaves the address empty, so it is filled in before note_role copies it
        // into the machine.
        SeqWord& word = words.emplace_back(parser.TechRefValue(text.substr(1)));
        word.address = address;
        note_role(parser, number, word);
    }
}

// Runs while CurrentLine still holds the END line, since CANCEL is looked for there, as in "END
// CANCEL".
void finish_cycle(format_parser& parser, sequence& cycle) {
    cycle.SeqCancel = parser.CurrentLine.find("CANCEL") != std::string::npos;
    // Zero or less makes every line a setup line: a cycle of 4 lines with a count of 0 gets 4,
    // while a count of 6 is an error.
    if (cycle.SeqSetup <= 0) cycle.SeqSetup = cycle.SeqCount();
    if (cycle.SeqSetup > cycle.SeqCount()) {
        parser.LineNumber = 0;  // no single line is at fault
        parser.FormatError(joined("The # of \"Setup\" lines in the ", parser.keyword, " cycle (",
                                  IntText(cycle.SeqSetup), ") ", LineBreak,
                                  "exceeds the # of lines in the cycle (",
                                  IntText(cycle.SeqCount()), ")!"));
    }
}

void ShowSequence(dialogue& ui, int number, const sequence& section) {
    ui.say_line("Sequence type: ", number);
    for (const auto& line : section.SeqBody) {
        for (const SeqWord& word : line) {
            if (word.hard) {
                ui.say(word.address, word.value, "  ");
            } else {
                // The value of such a word is an index held as a double, so it is rounded before
                // the lookup.
                ui.say(word.address, '<', reference_name(Round(word.value)), ">  ");
            }
        }
        ui.say_line();
    }
}

}  // namespace

// A name's position in the table is its sequence number. An empty name matches place 0 first,
// which is seq::none as well, so the unused places 6 and 20 are never returned.
int SequenceNumber(std::string_view name) {
    const auto* const found = std::ranges::find(names, name);
    return found == names.end() ? seq::none : static_cast<int>(found - names.begin());
}

// A number outside the table makes at() throw.
std::string_view sequence_name(int sequence) { return names.at(sequence); }

void parse_sequence_section(format_parser& parser, int number) {
    sequence section;
    // The count stands on the section's opening line, so it must be taken before ReadFormatLine
    // replaces CurrentLine. A missing count reads as 0.
    if (seq::is_cycle(number)) section.SeqSetup = parser.next_integer();
    while (true) {
        if (!parser.ReadFormatLine()) {
            parser.FormatError(joined("Your ", parser.keyword, " section has no END to it!"));
        }
        if (parser.CurrentLine.starts_with("END")) break;
        // Such a line sets NoPeck whatever the section, and neither joins the body nor counts
        // towards the limit.
        if (parser.CurrentLine.starts_with("NONE")) {
            parser.m.NoPeck = true;
            continue;
        }
        if (++parser.SeqLines > max_sequence_lines) {
            parser.FormatError(joined(parser.keyword, " sequence too long: only ",
                                      IntText(max_sequence_lines), " allowed per sequence."));
        }
        section.SeqBody.push_back(ParseSequenceLine(parser, number));
    }
    if (seq::is_cycle(number)) finish_cycle(parser, section);

    parser.ui.trace("SeqType (SeqType) = ", number);
    if (section.SeqCancel) parser.ui.trace("Cancel!");
    if (parser.ui.PostDebug) ShowSequence(parser.ui, number, section);
    // Comes last because the move empties the section, which the trace above still needs. A later
    // section with the same number replaces this one whole.
    parser.m.sequences[number] = std::move(section);
}

}  // namespace quintor::post

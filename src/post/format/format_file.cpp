#include "post/format/format_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/numbers.h"
#include "platform/system.h"
#include "post/format/parser.h"

namespace quintor::post {
namespace {

constexpr std::string_view name_keyword = "NAME";
constexpr std::uint64_t bytes_per_kb = 1024;
constexpr std::size_t short_name_cut = 2;  // "postform.luc" becomes "postform.l"

// Moves behind the next NAME line, and keeps its name.
bool next_machine(format_parser& parser) {
    while (parser.ReadFormatLine()) {
        if (NextWord(parser.CurrentLine, WordMode::listing) != name_keyword) continue;
        const std::string& line = parser.OriginalLine;
        parser.m.MachineName = line.substr(std::min(line.size(), name_keyword.size() + 1));
        return true;
    }
    return false;
}

std::int64_t choose_from_menu(format_parser& parser) {
    dialogue& ui = parser.ui;
    std::int64_t count = 0;
    while (next_machine(parser)) ui.say_line(++count, ". ", parser.m.MachineName);
    ui.say_line();
    if (count == 1) return count;
    while (true) {
        ui.say_line("Please enter the number of the machine for this NC program");
        ui.say_line("(or enter 0 to abort...):");
        const std::int64_t answer = parse_integer(ui.con.answer_line()).value_or(-1);
        if (answer == 0) abort_run();
        if (answer > 0 && answer <= count) return answer;
    }
}

void SelectMachine(format_parser& parser, std::string_view argument) {
    const std::int64_t number =
        argument.empty() ? choose_from_menu(parser) : parse_integer(argument).value_or(0);
    parser.rewind();
    for (std::int64_t count = 1; next_machine(parser); ++count) {
        if (count == number) return;
    }
    parser.ui.ErrorBox("Incorrect machine number");
}

void parse_lines(format_parser& parser) {
    while (parser.ReadFormatLine()) {
        // The line as written keeps pace; a letter line's address keeps its case.
        parser.keyword = NextWord(parser.CurrentLine);
        const letter written = parser.next_written_letter();
        if (parser.keyword == name_keyword) return;
        if (parser.keyword.empty()) continue;

        if (parser.keyword.size() == 1) {
            ParseLetterFormat(parser, written);
        } else if (const int number = SequenceNumber(parser.keyword); number != seq::none) {
            parse_sequence_section(parser, number);
        } else if (!parse_keyword(parser)) {
            parser.FormatError(
                joined("Unrecognized command in format file: >", parser.keyword, "<."));
        }
        parser.ui.trace();
    }
}

void apply_defaults(format_parser& parser) {
    machine& m = parser.m;
    if (!parser.modal_letters_given) {
        for (const letter c :
             {m.HCode, m.VCode, m.DCode, m.DrillClearLetter, m.RotaryLetter, m.FRateLetter}) {
            if (c != no_letter) m.formats[c].Modal = true;
        }
        parser.ui.trace("ModalLetters not found; setting H,V,D,A,B,C and F to modal.");
    }
    for (const letter c : {m.HCode, m.VCode, m.DCode, m.RotaryLetter}) {
        if (m.IncrementalAxes && c != no_letter) m.formats[c].Incremental = true;
    }
}

// Without these, moves would vanish from the program or be cut at no feed rate.
void require_move_letters(format_parser& parser) {
    const machine& m = parser.m;
    const std::array<std::pair<std::string_view, letter>, 3> required = {
        {{"HCODE", m.HCode}, {"VCODE", m.VCode}, {"FEEDCODE", m.FRateLetter}}};
    for (const auto& [keyword, address] : required) {
        if (address != no_letter) continue;
        parser.LineNumber = 0;  // no single line is at fault
        parser.FormatError(joined("The machine has no ", keyword, " line, or it names no letter."));
    }
    // A feed move without a code of its own would go on in the mode of the rapid or arc before it.
    const auto is_code = [&m](letter c) { return c != no_letter && c != m.FRateLetter; };
    const bool other_codes =
        is_code(m.RapidCode) || is_code(m.RapidCode2) || is_code(m.CwCode) || is_code(m.ccwCode);
    if (m.FeedMoveLetter == no_letter && !m.has(seq::LINECODE) && other_codes) {
        parser.LineNumber = 0;
        parser.FormatError(
            "The machine has no FEED line or LINECODE sequence: its feed moves would be taken as "
            "its rapids or arcs.");
    }
}

void trace_summary(const format_parser& parser) {
    const machine& m = parser.m;
    int lines = 0;
    for (int number = seq::INFEED; number < seq::count; ++number) {
        lines += m.sequences[number].SeqCount();
    }
    parser.ui.trace("Order >", std::string(m.Order.begin(), m.Order.end()), "<.");
    parser.ui.trace("# of sequence lines (Old method): ", lines);
    parser.ui.trace("                    (New method): ", parser.SeqLines);
    parser.ui.trace("Available memory: ", available_memory_kb() * bytes_per_kb);
}

}  // namespace

format_file load_format_file(std::string name, dialogue& ui) {
    while (true) {
        opened<input_file> input = input_file::open(name);
        if (input) return {std::move(name), input->read_text()};
        if (name.size() > short_name_cut && name.ends_with('c')) {
            name.resize(name.size() - short_name_cut);
        } else {
            ui.IoCheck(name, input.error);
        }
    }
}

machine ReadFormatFile(const format_file& file, std::string_view machine_number, dialogue& ui) {
    format_parser parser(file, ui);
    SelectMachine(parser, machine_number);
    parse_lines(parser);
    require_move_letters(parser);
    apply_defaults(parser);
    if (ui.PostDebug) trace_summary(parser);
    return std::move(parser.m);
}

}  // namespace quintor::post

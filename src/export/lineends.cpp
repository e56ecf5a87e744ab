// lineends copies a file with its line ends rewritten, or cuts a file without any into lines.

#include <algorithm>
#include <array>

#include "platform/numbers.h"
#include "platform/program.h"
#include "util/cfgfile.h"

namespace quintor {
namespace {

constexpr std::string_view usage_text =
    "\n   usage: infile outfile char_num [#perline]\n"
    " options:\n"
    "  infile: input file (no default extension assumed)\n"
    " outfile: output file (no default extension assumed)\n"
    "char_num:\n"
    "       0: No character at the end of line.\n"
    "       1: New line character at the end of line.\n"
    "       2: Carriage return Line feed characters at the end of line.\n"
    "#perline: This option specifies number of characters per line.\n"
    "          It assumes that the input file does not have any line\n"
    "          ending characters.\n"
    "\n";

// Where each word stands on the command line.
enum word : std::size_t { infile = 1, outfile, char_num, perline };

// By the char_num code: none, LF, CR LF. Any other code writes none too.
constexpr std::array<std::string_view, 3> endings = {"", "\n", "\r\n"};

std::string_view ending_of(int code) {
    return code >= 0 && code < std::ssize(endings) ? endings[code] : "";
}

constexpr bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Writes the ending in place of the CR and LF bytes, if any, that come next in the input.
void write_line_end(input_file& input, output_file& output, std::string_view ending) {
    output.write(ending);
    while (!input.at_end() && is_line_end(input.peek(1).front())) input.take(1);
}

void convert_line_ends(input_file& input, output_file& output, std::string_view ending) {
    bool in_line_end = false;  // a run of CR and LF may span two blocks
    while (!input.at_end()) {
        const std::string_view block = input.take_block();
        // Two searches for one byte each are much faster than one search for either.
        std::size_t next_cr = block.find('\r');
        std::size_t next_lf = block.find('\n');
        for (std::size_t at = 0; at < block.size();) {
            if (is_line_end(block[at])) {
                if (!in_line_end) output.write(ending);
                in_line_end = true;
                ++at;
                continue;
            }
            if (next_cr < at) next_cr = block.find('\r', at);
            if (next_lf < at) next_lf = block.find('\n', at);
            const std::string_view text = block.substr(at, std::min(next_cr, next_lf) - at);
            output.write(text);
            in_line_end = false;
            at += text.size();
        }
    }
}

void cut_lines(input_file& input, output_file& output, std::string_view ending,
               std::size_t length) {
    constexpr std::size_t longest_piece = 4096;
    for (std::size_t column = 0; !input.at_end();) {
        const std::string_view piece = input.take(std::min(length - column, longest_piece));
        output.write(piece);
        column += piece.size();
        if (column == length) {
            write_line_end(input, output, ending);
            column = 0;
        }
    }
}

}  // namespace

int lineends_main(const arguments& args, console& con) {
    con.print_error("lineends -- change the end of line to specified form. version 3.60\n");

    const std::size_t last_word = args.size() - 1;
    if (last_word == outfile) {
        con.print("Number of characters at the end of line not specifiedm");
        con.print("Copying the input file to the output file\n");
    }
    if (last_word <= outfile) con.out().write(usage_text);
    if (last_word < outfile) return exit_success;

    const int length = last_word == perline ? leading_integer(args[perline]) : 0;
    if (last_word == perline && length < 1) {
        fatal("The number of characters per line must be 1 or more: %s\n", args[perline].c_str());
    }

    input_file input = opened_or_exit(con, input_file::open(args[infile]));
    output_file output = opened_or_exit(con, output_file::create(args[outfile], {&input.source()}));
    if (last_word == outfile) {
        copy_rest(input, output);
    } else {
        const std::string_view ending = ending_of(leading_integer(args[char_num]));
        if (length > 0) {
            cut_lines(input, output, ending, length);
        } else {
            convert_line_ends(input, output, ending);
        }
    }
    output.close();
    return exit_success;
}

}  // namespace quintor

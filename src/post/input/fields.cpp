/*
 * Reads a toolpath file record by record: a header of two bytes gives the code and the length, and
 * the field readers then take the body in order. They all draw their bytes through take, which
 * counts them in Consumed, and check_length compares that count with the header once the body is
 * read.
 */
#include "post/input/fields.h"

#include <cmath>

#include "platform/packed.h"

namespace quintor::post {

std::string_view field_reader::take(int count) {
    const std::string_view bytes = input_->file.take(count);
    if (std::ssize(bytes) < count) {
        ui_.ErrorBox(joined("Can't read the .INC file; last record read was type ", LastCode, '.'));
    }
    Consumed += count;
    return bytes;
}

void field_reader::honour_abort_request() {
    if (is_main_ && ui_.AbortRequest) {
        ui_.ErrorBox("Bad record; trying to read past end of INC file.");
    }
}

bool field_reader::ReadRecordHeader() {
    if (input_->file.at_end()) return false;
    const std::string_view bytes = take(2);
    // The casts keep byte values above 127 from turning negative where char is signed.
    code = static_cast<std::uint8_t>(bytes[0]);
    nwords = static_cast<std::uint8_t>(bytes[1]);
    // take has just counted the header, but nwords covers only the body.
    Consumed = 0;
    ++record_number;
    return true;
}

double field_reader::ReadFloat() {
    const double value = unpack<float>(take(sizeof(float)).data());
    // Stops infinities and NaN here, before they can reach any calculation.
    if (!std::isfinite(value)) corrupt("a number is not finite");
    if (ui_.IncDebug) ui_.say(value);  // a real brings its blank
    return value;
}

int field_reader::ReadInt() {
    const int value = unpack<std::int16_t>(take(sizeof(std::int16_t)).data());
    IncTrace(value);
    return value;
}

// An empty skip does not look at the abort request.
std::string_view field_reader::skipped(int count) {
    const std::string_view bytes = take(count);
    if (count > 0) honour_abort_request();
    IncTrace('(', IntText(count), " bytes.)");
    return bytes;
}

void field_reader::SkipBytes(int count) { skipped(count); }

std::string field_reader::ReadText() {
    std::string text(up_to_nul(take(2 * nwords)));
    if (nwords > 0) honour_abort_request();
    IncTrace(text);
    return text;
}

void field_reader::check_length() {
    // Lengths are in words of two bytes: a record of 3 words holds 6 bytes, such as one real and
    // one integer.
    if (Consumed == 2 * nwords) return;
    ui_.say_line("Rev: ", IncVersion, " This: ", code, " Last: ", LastCode, " Size: ", nwords);
    corrupt("record length mismatch");
}

void field_reader::corrupt(std::string_view reason) {
    ui_.ErrorBox(joined("Data in ", file_name(), " is corrupt or unusable (", reason, ")."));
}

}  // namespace quintor::post

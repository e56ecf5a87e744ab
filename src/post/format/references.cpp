/*
 * Translates between the names of references and their indices through one table, in which a
 * name's position plus 123 is its index. Empty strings fill the indices that have no name, 125 and
 * 154 to 156, and keep the later names in place.
 */
#include "post/format/references.h"

#include <algorithm>

namespace quintor::post {
namespace {

// clang-format off
constexpr auto names = std::to_array<std::string_view>({
    "HCDC", "VCDC", "", "FEED", "DWELL", "DCOMP", "LCOMP", "HCTR", "VCTR", "SPEED", "FRATE",
    "DIRECT", "COOL", "SIDE", "H", "V", "D", "ROTANGLE", "TOOL", "PROGRAM#", "WORK", "TOOLH",
    "TOOLV", "TOOLD", "WORKH", "WORKV", "ENDH", "ENDV", "LENGTH", "WORKD", "MAXRPM", "", "", "",
    "VBITE", "RPLANE", "PLUNGE", "SLEAVE", "VLEAVE", "DEPTH", "LASTLENGTH", "SPEEDTYPE", "TOOL1",
    "SCLEAR", "COMP", "LASTTOOL", "VCLEAR", "COOLANTOFF", "TURRET", "HVECTOR", "VVECTOR",
    "FEEDTYPE", "HOMEH", "HOMEV", "STYLE", "STARTANG", "ENDANG", "ARCRAD", "IVAL", "JVAL", "CORNER",
    "TOOLDIAM", "TOOLRAD", "INIDEP", "SBITE", "NEXTTOOL", "BLOCK", "VAL1", "VAL2", "VAL3", "VAL4",
    "VAL5", "VAL6", "VAL7", "VAL8", "VAL9", "VAL10", "IVECT", "JVECT", "KVECT", "LASTH", "LASTV",
    "LASTD", "LASTROTANG", "POINTD", "STARTN", "ENDN", "TAPER", "PECK1", "TPARAMS", "SUB", "SWEEP"});
// clang-format on

static_assert(names.size() == ref::SWEEP - ref::HCDC + 1);
// The size alone would not show a name that slipped across a gap, so one name behind each of the
// gaps is pinned too.
static_assert(names[ref::MAXRPM - ref::HCDC] == "MAXRPM" && names[ref::VAL1 - ref::HCDC] == "VAL1");

}  // namespace

std::optional<int> reference_named(std::string_view name) {
    const auto* const found = std::ranges::find(names, name);
    // An empty name would otherwise match the gap at 125.
    if (name.empty() || found == names.end()) return std::nullopt;
    return ref::HCDC + static_cast<int>(found - names.begin());
}

// A gap gives an empty name; an index outside the table, below HCDC too, makes at() throw.
std::string_view reference_name(int index) { return names.at(index - ref::HCDC); }

}  // namespace quintor::post

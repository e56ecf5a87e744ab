// Technology references: the named values, such as <H> or <FRATE>, that the words of a sequence
// take when they are written.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quintor::post {

namespace ref {

// The numbers show in a format file, where a reference that stands for a number gives its index.
// They lie above the character codes of the address letters.
// clang-format off
enum index : int {
    HCDC = 123, VCDC,
    FEED = 126, DWELL, DCOMP, LCOMP, HCTR, VCTR, SPEED, FRATE, DIRECT, COOL, SIDE, H, V, D,
    ROTANGLE, TOOL, PROGRAM, WORK, TOOLH, TOOLV, TOOLD, WORKH, WORKV, ENDH, ENDV, LENGTH, WORKD,
    MAXRPM,
    VBITE = 157, RPLANE, PLUNGE, SLEAVE, VLEAVE, DEPTH, LASTLENGTH, SPEEDTYPE, TOOL1, SCLEAR, COMP,
    LASTTOOL, VCLEAR, COOLANTOFF, TURRET, HVECTOR, VVECTOR, FEEDTYPE, HOMEH, HOMEV, STYLE,
    STARTANG, ENDANG, ARCRAD, IVAL, JVAL, CORNER, TOOLDIAM, TOOLRAD, INIDEP, SBITE, NEXTTOOL, BLOCK,
    VAL1,
    VAL10 = 199, IVECT, JVECT, KVECT, LASTH, LASTV, LASTD, LASTROTANG, POINTD, STARTN, ENDN, TAPER,
    PECK1, TPARAMS, SUB, SWEEP
};
// clang-format on

}  // namespace ref

// A table of this size has a place for every character and every reference.
inline constexpr std::size_t index_count = 256;

std::optional<int> reference_named(std::string_view name);
std::string_view reference_name(int index);

// The job's references by index, as the toolpath and the answers at the start have set them. Only
// the main loop writes them while a run goes on; what the NC program has written so far is the
// output's to remember.
struct job_references {
    std::array<double, index_count> Value{};
};

}  // namespace quintor::post

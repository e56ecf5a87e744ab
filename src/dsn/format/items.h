// The design file (.dsn) as values: a header, then items back to back. docs/formats/design-file.md
// describes the format; layout.h says in which order the pieces of an item are stored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/packed.h"
#include "util/inccalc.h"

namespace quintor {

inline constexpr std::uint16_t DB_SIGNATURE = 0xE5E5;
inline constexpr std::uint16_t DB_VERSION_MIN = 208;
inline constexpr std::uint16_t DB_VERSION_OLD = 300;  // this and below have the old layout
inline constexpr std::uint16_t DB_VERSION = 301;

// The offset in the file of an item's header; 0 for no item.
using db_link = std::uint32_t;

// The most that a count of points, nodes, records or entries can say.
inline constexpr std::size_t db_max_count = 0xFFFF;
inline constexpr std::size_t db_layer_count = 256;

struct db_header {
    std::uint16_t signature = DB_SIGNATURE;
    std::uint16_t version = DB_VERSION;
    fixed_text<20> author;
    fixed_text<70> title;
};

// A file may hold any value here.
enum db_type : std::uint8_t {
    DB_UNKNOWN = 0,
    DB_POINT = 1,
    DB_LINE = 2,
    DB_PLINE = 3,
    DB_LMESH = 4,
    DB_SURF = 5,
    DB_LAYER = 6,
    DB_ARC = 7,
    DB_SPLINE = 8,
    DB_VIEW = 9,
    DB_TOOL = 10,  // has no layout
    DB_COMP = 11,
    DB_NCURVE = 12,
    DB_NSURF = 13
};

const char* db_type_name(db_type type);

// db_gen_header::flags
inline constexpr std::uint8_t DB_BLANKED = 0x01;    // of a Layer
inline constexpr std::uint8_t DB_HAS_INTER = 0x04;  // of a Spline
inline constexpr std::uint8_t DB_DELETED = 0x80;

// All zero, it ends the data.
struct db_gen_header {
    db_type type = DB_UNKNOWN;
    std::uint8_t flags = 0;
    std::uint8_t layer = 0;  // a View holds its number in these two bytes
    std::uint8_t color = 0;
    db_link link = 0;

    bool operator==(const db_gen_header&) const = default;
};

// flag1 of curves and surfaces
inline constexpr std::uint16_t DB_RATIONAL = 0x04;  // the weights are used
inline constexpr std::uint16_t DB_UKNOTS = 0x08;  // display the u lines at the knots, not mu lines
inline constexpr std::uint16_t DB_VKNOTS = 0x10;

// normdir of surfaces
inline constexpr std::uint16_t DB_NORMAL_REVERSED = 0x01;

struct db_point {
    vec3 p;
};

struct db_line {
    vec3 start;
    vec3 end;
};

struct db_pline {
    std::uint16_t n = 0;
    std::vector<vec3> points;
};

struct db_lmesh {
    std::uint16_t rows = 0;
    std::uint16_t cols = 0;
    std::vector<vec3> points;  // row after row
};

struct db_layer {
    fixed_text<30> name;
    std::array<char, 4> reserved{};
};

// The bit fields of db_surf::form.
constexpr std::uint16_t surface_form(unsigned evalflags, unsigned basis, unsigned twist,
                                     unsigned stype) {
    return static_cast<std::uint16_t>(evalflags | basis << 1 | twist << 2 | stype << 4);
}

// What version 301 keeps in the place of db_surf::endu1.
struct db_surf_display {
    std::uint16_t mu = 0;
    std::uint16_t mv = 0;
    std::uint16_t flag1 = 0;
    std::uint16_t reserved = 0;
};

// A grid of bicubic Hermite patches; whole parameters are the nodes. The fields ending in 1 belong
// to the old layout: see set_old_layout.
struct db_surf {
    std::uint16_t nrows = 0;  // along v
    std::uint16_t ncols = 0;  // along u
    std::uint16_t form = 0;
    std::uint16_t normdir = 0;
    double startu = 0;
    double startv = 0;
    double startu1 = 0;
    double startv1 = 0;
    double endu = 0;
    double endv = 0;
    double endu1 = 0;
    double endv1 = 0;
    std::uint32_t off = 0;
    db_link bnd = 0;  // the first Spline of the boundary chain

    bool evalflags() const { return (form & 1) != 0; }  // ruled in v
    db_surf_display display() const { return std::bit_cast<db_surf_display>(endu1); }
    void set_display(db_surf_display display) { endu1 = std::bit_cast<double>(display); }
};

// A patch's tangents are u * hu and v * hv, and its twist uv * hu * hv.
struct db_surf_node {
    vec3 p;
    vec3 u;
    vec3 v;
    vec3 uv;
    double hu = 0;  // the lengths of the spans that start here
    double hv = 0;
};

struct surface_body {
    db_surf head;
    std::vector<db_surf_node> nodes;  // row after row
};

// A chain of cubic Hermite segments; whole parameters are the nodes.
struct db_spline {
    std::uint16_t npts = 0;
    std::uint16_t reserved = 0;
    double start = 0;
    double start1 = 0;
    double end = 0;
    double end1 = 0;
    std::uint32_t off = 0;
    db_link bnd = 0;

    static constexpr auto fields(auto& s) {
        return std::tie(s.npts, s.reserved, s.start, s.start1, s.end, s.end1, s.off, s.bnd);
    }
};

// At both its ends, a segment's tangent is the node's t times the length of its first node.
struct db_spline_node {
    vec3 p;
    vec3 t;
    double length = 0;  // of the segment that starts here
};

// db_inter::flags holds these for side 0, and shifted by inter_side_shift for side 1.
inline constexpr std::uint16_t INTER_CHK = 0x01;
inline constexpr std::uint16_t INTER_LAST = 0x02;
inline constexpr std::uint16_t INTER_DIR = 0x04;
inline constexpr std::uint16_t INTER_EXTEND = 0x08;
inline constexpr std::uint16_t INTER_CLOSE = 0x10;
inline constexpr std::uint16_t INTER_SIDE = 0x20;
inline constexpr int inter_side_shift = 6;
inline constexpr std::uint16_t DB_INTER_PARAM = 0x1000;  // the records hold t

// Ties a Spline to the one or two surfaces that it lies on.
struct db_inter {
    std::uint16_t n = 0;
    db_link surf0 = 0;
    db_link surf1 = 0;
    db_link next0 = 0;  // the next Spline in the boundary chain of surf0
    db_link next1 = 0;
    std::array<float, 2> reserved{};
    std::uint16_t flags = 0;
    db_link bnd = 0;  // the Composite
    std::uint16_t start_index = 0;
    float start_dist = 0;
    std::uint16_t end_index = 0;
    float end_dist = 0;

    db_link surf(int side) const { return side == 0 ? surf0 : surf1; }
    db_link next(int side) const { return side == 0 ? next0 : next1; }
    void set_next(int side, db_link link) { (side == 0 ? next0 : next1) = link; }
    bool has(int side, std::uint16_t flag) const {
        return (flags >> side * inter_side_shift & flag) != 0;
    }

    static constexpr auto fields(auto& i) {
        return std::tie(i.n, i.surf0, i.surf1, i.next0, i.next1, i.reserved, i.flags, i.bnd,
                        i.start_index, i.start_dist, i.end_index, i.end_dist);
    }
};

struct db_inter_uv {
    std::array<float, 2> uv0{};
    std::array<float, 2> uv1{};
    float t = 0;  // the curve's parameter; stored only with DB_INTER_PARAM
};

struct inter_block {
    db_inter head;
    std::vector<db_inter_uv> records;
};

struct spline_body {
    db_spline head;
    std::vector<db_spline_node> nodes;
    std::optional<inter_block> inter;  // with DB_HAS_INTER
};

struct db_comp {
    std::uint16_t n = 0;     // entries in use
    std::uint16_t nmax = 0;  // entries stored
    std::uint32_t reserved = 0;
};

struct db_comp_entry {
    db_link surf = 0;
    db_link inter = 0;  // the first Spline of its boundary chain
};

struct composite_body {
    db_comp head;
    std::vector<db_comp_entry> entries;
};

struct db_ncurve {
    std::uint16_t order = 0;
    std::uint16_t npts = 0;
    double startu = 0;
    double endu = 0;
    std::uint16_t flag1 = 0;
    std::array<char, 14> reserved{};

    static constexpr auto fields(auto& c) {
        return std::tie(c.order, c.npts, c.startu, c.endu, c.flag1, c.reserved);
    }
};

struct ncurve_body {
    db_ncurve head;
    std::vector<double> knots;    // npts + order
    std::vector<vec3> points;     // not multiplied by their weights
    std::vector<double> weights;  // 1.0 unless DB_RATIONAL
};

struct db_nsurf {
    std::uint16_t orderu = 0;
    std::uint16_t orderv = 0;
    std::uint16_t nptsu = 0;
    std::uint16_t nptsv = 0;
    double startu = 0;
    double endu = 0;
    double startv = 0;
    double endv = 0;
    std::uint16_t flag1 = 0;
    std::uint16_t flag2 = 0;
    std::uint16_t flag3 = 0;
    std::uint16_t normdir = 0;
    std::uint16_t mu = 0;
    std::uint16_t mv = 0;
    std::uint32_t flag5 = 0;
    db_link bnd = 0;  // the first Spline of the boundary chain

    static constexpr auto fields(auto& s) {
        return std::tie(s.orderu, s.orderv, s.nptsu, s.nptsv, s.startu, s.endu, s.startv, s.endv,
                        s.flag1, s.flag2, s.flag3, s.normdir, s.mu, s.mv, s.flag5, s.bnd);
    }
};

struct nsurf_body {
    db_nsurf head;
    std::vector<double> uknots;
    std::vector<double> vknots;
    std::vector<vec3> points;  // u varies fastest
    std::vector<double> weights;
};

static_assert(packed_size<db_header> == 94);
static_assert(packed_size<db_gen_header> == 8);
static_assert(packed_size<db_point> == 24);
static_assert(packed_size<db_line> == 48);
static_assert(packed_size<db_layer> == 34);
static_assert(packed_size<db_arc> == 88);
static_assert(packed_size<db_surf> == 80);
static_assert(packed_size<db_surf_node> == 112);
static_assert(packed_size<db_spline> == 44);
static_assert(packed_size<db_spline_node> == 56);
static_assert(packed_size<db_inter> == 44);
static_assert(packed_size<db_inter_uv> == 20);
static_assert(packed_size<view_record> == 232);
static_assert(packed_size<db_comp> == 8);
static_assert(packed_size<db_comp_entry> == 8);
static_assert(packed_size<db_ncurve> == 36);
static_assert(packed_size<db_nsurf> == 60);

// The index of each alternative is its db_type.
struct no_body {};
struct no_tool_body {};
using db_body =
    std::variant<no_body, db_point, db_line, db_pline, db_lmesh, surface_body, db_layer, db_arc,
                 spline_body, view_record, no_tool_body, composite_body, ncurve_body, nsurf_body>;

constexpr bool has_layout(db_type type) {
    return type != DB_UNKNOWN && type != DB_TOOL && type <= DB_NSURF;
}

struct db_item {
    db_gen_header header;
    db_body body;

    bool deleted() const { return (header.flags & DB_DELETED) != 0; }
};

// An item whose header agrees with its body.
db_item make_item(db_body body, std::uint8_t layer = 0, std::uint8_t color = 0);

// Bodies whose counts and parameter ranges follow from their arrays. An array too long for its
// count gives a body that is_sound (checks.h) refuses.
db_pline make_pline(std::vector<vec3> points);
db_lmesh make_lmesh(std::size_t rows, std::size_t cols, std::vector<vec3> points);
surface_body make_surface(std::size_t nrows, std::size_t ncols, std::vector<db_surf_node> nodes);
spline_body make_spline(std::vector<db_spline_node> nodes);

// The orders follow from the numbers of knots and points. Without weights, all are 1.0; with them,
// the item is rational.
ncurve_body make_ncurve(std::vector<double> knots, std::vector<vec3> points,
                        std::vector<double> weights = {});
nsurf_body make_nsurf(std::size_t nptsu, std::vector<double> uknots, std::vector<double> vknots,
                      std::vector<vec3> points, std::vector<double> weights = {});

// Fills the fields that versions 208 and 300 derive from the parameter limits.
void set_old_layout(db_surf& head);
void set_old_layout(db_spline& head);

}  // namespace quintor

/*
 * Follows and rewrites the links in an open file that tie surfaces to boundary Splines and those
 * to a Composite. A surface's `bnd` names its first Spline, and that Spline's intersection block
 * names the next one and the Composite. An edit reads a whole item, changes the copy and writes it
 * back at once, so later reads see it. Order matters when edits are combined, because one may
 * erase a link that another has to follow.
 */
#include "dsn/format/dsnlinks.h"

#include <algorithm>
#include <set>
#include <span>

#include "dsn/format/reader.h"
#include "dsn/format/writer.h"
#include "platform/fatal.h"

namespace quintor {
namespace {

// Lets read_item start at a position in the file. Each read moves the position on by what it got.
// The file is held by reference and must outlive the source.
class positioned_source final : public byte_source {
public:
    positioned_source(const file& fp, db_link pos) : fp_(fp), position_(pos) {}

    std::size_t read(std::span<char> bytes) override {
        const transfer done = fp_.read_at(position_, bytes);
        if (done.error) {
            fatal("Error reading %s: %s\n", fp_.name().c_str(), done.error.message().c_str());
        }
        position_ += done.size;
        return done.size;
    }

private:
    const file& fp_;
    std::uint64_t position_;
};

template <class Body>
Body* body_as(std::optional<db_item>& item) {
    return item ? std::get_if<Body>(&item->body) : nullptr;
}

db_link* bnd_of(std::optional<db_item>& item) {
    if (auto* surface = body_as<surface_body>(item)) return &surface->head.bnd;
    if (auto* surface = body_as<nsurf_body>(item)) return &surface->head.bnd;
    return nullptr;
}

db_inter* inter_of(std::optional<db_item>& item) {
    auto* const spline = body_as<spline_body>(item);
    return spline != nullptr && spline->inter ? &spline->inter->head : nullptr;
}

// The file may claim more entries in use than it stores: 5 in use of 3 stored gives 3.
std::span<db_comp_entry> entries_in_use(composite_body& composite) {
    return std::span(composite.entries).first(std::min(composite.head.n, composite.head.nmax));
}

}  // namespace

std::optional<db_item> item_read(const file& fp, db_link pos) {
    db_item item;
    positioned_source source(fp, pos);
    // Link 0 and positions inside the file header are no item. A cut body is refused as well.
    if (pos < packed_size<db_header> || read_item(source, item) != db_read::item) {
        return std::nullopt;
    }
    return item;
}

void item_write(file& fp, db_link pos, const db_item& item) {
    std::string bytes;
    append_item(bytes, item);
    if (const std::error_code error = fp.write_at(pos, bytes).error) {
        fatal("Error writing %s: %s\n", fp.name().c_str(), error.message().c_str());
    }
}

db_type item_type(const file& fp, db_link pos) {
    // The type is the first byte of an item's header; it stays DB_UNKNOWN when nothing can be
    // read.
    char type = DB_UNKNOWN;
    if (pos >= packed_size<db_header>) positioned_source(fp, pos).read({&type, 1});
    return static_cast<db_type>(type);
}

bool item_is(const file& fp, db_link pos, db_type type) { return item_type(fp, pos) == type; }

bool item_is_surface(const file& fp, db_link pos) { return type_is_surface(item_type(fp, pos)); }

db_link surface_bnd(const file& fp, db_link pos) {
    auto item = item_read(fp, pos);
    const db_link* const bnd = bnd_of(item);
    return bnd != nullptr ? *bnd : 0;
}

void surface_set_bnd(file& fp, db_link pos, db_link value) {
    auto item = item_read(fp, pos);
    if (db_link* const bnd = bnd_of(item)) {
        *bnd = value;
        item_write(fp, pos, *item);
    }
}

db_link spline_inter_pos(const file& fp, db_link pos) {
    auto item = item_read(fp, pos);
    if (inter_of(item) == nullptr) return 0;
    // A Spline at 94 with 4 nodes has its block at 94 + 8 + 44 + 4 * 56 = 370.
    const std::size_t nodes = body_as<spline_body>(item)->nodes.size();
    return static_cast<db_link>(pos + packed_size<db_gen_header> + packed_size<db_spline> +
                                nodes * packed_size<db_spline_node>);
}

std::optional<int> inter_side(const db_inter& inter, db_link surface) {
    if (inter.surf1 == surface) return 1;
    if (inter.surf0 == surface) return 0;
    return std::nullopt;
}

void chain_for_each(const file& fp, db_link surface, db_link first,
                    const std::function<void(db_link)>& visit) {
    std::set<db_link> seen;
    // Link 0 ends the walk because item_read finds no item there; a Spline that does not name the
    // surface ends it too.
    for (db_link spline = first; seen.insert(spline).second;) {
        auto item = item_read(fp, spline);
        const db_inter* const inter = inter_of(item);
        const auto side = inter != nullptr ? inter_side(*inter, surface) : std::nullopt;
        if (!side) return;
        visit(spline);
        // This link was read before the visit, so the walk goes on even when spline_unlink has
        // just cleared it in the file.
        spline = inter->next(*side);
    }
}

bool chain_contains(const file& fp, db_link first, db_link surface, db_link spline) {
    bool found = false;
    chain_for_each(fp, surface, first, [&](db_link member) { found = found || member == spline; });
    return found;
}

std::size_t chain_count(const file& fp, db_link surface) {
    std::size_t count = 0;
    chain_for_each(fp, surface, surface_bnd(fp, surface), [&](db_link /*spline*/) { ++count; });
    return count;
}

std::optional<db_link> item_composite(const file& fp, db_link pos) {
    if (item_is(fp, pos, DB_COMP)) return pos;
    // A surface reaches its Composite through its first Spline; with no chain the link is 0 and
    // there is no result.
    auto spline = item_read(fp, item_is_surface(fp, pos) ? surface_bnd(fp, pos) : pos);
    const db_inter* const inter = inter_of(spline);
    if (inter == nullptr || !item_is(fp, inter->bnd, DB_COMP)) return std::nullopt;
    return inter->bnd;
}

bool composite_remove_surface(file& fp, db_link comp, db_link surface) {
    auto item = item_read(fp, comp);
    auto* const composite = body_as<composite_body>(item);
    if (composite == nullptr) return false;
    const auto entries = entries_in_use(*composite);
    const auto entry = std::ranges::find(entries, surface, &db_comp_entry::surf);
    if (entry == entries.end()) return false;
    entry->surf = 0;
    item_write(fp, comp, *item);
    surface_set_bnd(fp, surface, 0);
    return true;
}

void composite_compact(file& fp, db_link comp, bool delete_when_empty) {
    auto item = item_read(fp, comp);
    auto* const composite = body_as<composite_body>(item);
    if (composite == nullptr) return;
    const auto entries = entries_in_use(*composite);
    std::uint16_t kept = 0;
    for (const db_comp_entry& entry : entries) {
        // `kept` is never ahead of the entry being read, so nothing is overwritten too early:
        // surfaces 200, 0, 300 become 200, 300, 0 with a count of 2.
        if (entry.surf != 0) entries[kept++] = entry;
    }
    for (db_comp_entry& spare : entries.subspan(kept)) spare.surf = 0;
    composite->head.n = kept;
    if (kept == 0 && delete_when_empty) item->header.flags |= DB_DELETED;
    item_write(fp, comp, *item);
}

bool spline_unlink(file& fp, db_link surface, db_link spline) {
    auto item = item_read(fp, spline);
    db_inter* const inter = inter_of(item);
    const auto side = inter != nullptr ? inter_side(*inter, surface) : std::nullopt;
    if (!side) return false;
    const db_link other = inter->surf(1 - *side);
    // The other surface's chain runs over the other side's links, so a Spline shared by surfaces
    // 200 and 300 keeps its Composite when 200 lets go, as long as the chain of 300 holds it.
    if (!chain_contains(fp, surface_bnd(fp, other), other, spline)) inter->bnd = 0;
    inter->set_next(*side, 0);
    item_write(fp, spline, *item);
    return true;
}

bool composite_drop_surface(file& fp, db_link comp, db_link surface) {
    if (!item_is_surface(fp, surface)) return false;
    // This has to be read first: composite_remove_surface sets the surface's `bnd` to 0, and the
    // chain could not be found afterwards.
    const db_link first = surface_bnd(fp, surface);
    composite_remove_surface(fp, comp, surface);
    chain_for_each(fp, surface, first, [&](db_link spline) { spline_unlink(fp, surface, spline); });
    composite_compact(fp, comp, true);
    return true;
}

}  // namespace quintor

#include "iges/trim/composite.h"

#include "platform/fatal.h"

namespace quintor::iges {
namespace {

constexpr std::uint16_t spare_entries = 20;

std::size_t item_size(const spline_body& spline) {
    return packed_size<db_gen_header> + packed_size<db_spline> + packed_size<db_inter> +
           spline.nodes.size() * packed_size<db_spline_node> +
           spline.inter->records.size() * packed_size<db_inter_uv>;
}

// Links the splines as they will lie from `first` on, with the Composite right behind them.
db_link composite_link_boundaries(boundary_list& list, db_link first) {
    db_link end = first;
    for (bnd_entry& entry : list) {
        end += static_cast<db_link>(item_size(entry.spline));
        entry.spline.inter->head.next0 = &entry == &list.back() ? 0 : end;
        entry.spline.inter->head.flags |= entry.flags;
    }
    for (bnd_entry& entry : list) entry.spline.inter->head.bnd = end;
    return end;
}

composite_body make_composite(db_link surface, db_link first_spline) {
    composite_body composite{{.n = 1, .nmax = 1 + spare_entries}};
    composite.entries.resize(composite.head.nmax);
    composite.entries.front() = {surface, first_spline};
    return composite;
}

void write_boundary_link(store_handle& store, db_link surface, db_link first_spline) {
    db_item item = store.load(surface);
    auto* nurb = std::get_if<nsurf_body>(&item.body);
    (nurb ? nurb->head.bnd : std::get<surface_body>(item.body).head.bnd) = first_spline;
    const bool rewritten = store.rewrite(surface, item);
    QUINTOR_ASSERT(rewritten);
}

// Takes back what was appended to a store, unless it is kept. So a run that ends in the middle of a
// face, as when the design file is full, leaves no link to an item that was never written.
class tentative_items {
public:
    explicit tentative_items(store_handle& store) : store_(store), end_(store.store_get_end()) {}
    tentative_items(const tentative_items&) = delete;
    tentative_items& operator=(const tentative_items&) = delete;
    ~tentative_items() { store_.store_set_end(end_); }

    void keep() { end_ = store_.store_get_end(); }

private:
    store_handle& store_;
    db_link end_;
};

}  // namespace

std::optional<db_link> trim_composite_end(store_handle& store, db_link surface, boundary_list list,
                                          const db_gen_header& tmpl, bool finish) {
    if (list.empty()) return std::nullopt;
    const db_link first = store.store_get_end();
    const db_link expected = finish ? composite_link_boundaries(list, first) : 0;

    tentative_items written(store);
    for (bnd_entry& entry : list) {
        if (!store.append(tmpl, std::move(entry.spline))) return std::nullopt;
    }
    std::optional<db_link> composite;
    if (finish) {
        composite = store.append(db_gen_header{}, make_composite(surface, first));
        QUINTOR_ASSERT(composite == expected);
        write_boundary_link(store, surface, first);
    }
    written.keep();
    return composite;
}

}  // namespace quintor::iges

// The order in which the pieces of each body are stored: the one description that the reader, the
// writer and the checks all follow. Private to this folder.
//
// A Pass offers
//     value(v)                   one value;
//     array(vector, count, size) `count` values, of each only the first `size` bytes;
//     block(optional, present)   a part that may be absent: true when it is to be passed.
// While reading, a count is known as soon as the value that holds it has been passed.
#pragma once

#include <concepts>
#include <type_traits>
#include <variant>

#include "dsn/format/items.h"

namespace quintor {

template <class Body, class Wanted>
concept body_of = std::same_as<std::remove_const_t<Body>, Wanted>;

constexpr std::size_t inter_record_size(const db_inter& inter) {
    return packed_size<db_inter_uv> - ((inter.flags & DB_INTER_PARAM) != 0 ? 0 : sizeof(float));
}

template <class Pass, class Body>
void lay_out(Pass& pass, Body& body, std::uint8_t item_flags) {
    const auto array = [&pass](auto& values, std::size_t count) {
        pass.array(values, count, sizeof values.front());
    };

    if constexpr (body_of<Body, db_pline>) {
        pass.value(body.n);
        array(body.points, body.n);
    } else if constexpr (body_of<Body, db_lmesh>) {
        pass.value(body.rows);
        pass.value(body.cols);
        array(body.points, std::size_t{body.rows} * body.cols);
    } else if constexpr (body_of<Body, surface_body>) {
        pass.value(body.head);
        array(body.nodes, std::size_t{body.head.nrows} * body.head.ncols);
    } else if constexpr (body_of<Body, spline_body>) {
        pass.value(body.head);
        array(body.nodes, body.head.npts);
        if (pass.block(body.inter, (item_flags & DB_HAS_INTER) != 0)) {
            auto& inter = *body.inter;
            pass.value(inter.head);
            pass.array(inter.records, inter.head.n, inter_record_size(inter.head));
        }
    } else if constexpr (body_of<Body, composite_body>) {
        pass.value(body.head);
        array(body.entries, body.head.nmax);
    } else if constexpr (body_of<Body, ncurve_body>) {
        pass.value(body.head);
        array(body.knots, std::size_t{body.head.npts} + body.head.order);
        array(body.points, body.head.npts);
        array(body.weights, body.head.npts);
    } else if constexpr (body_of<Body, nsurf_body>) {
        pass.value(body.head);
        array(body.uknots, std::size_t{body.head.nptsu} + body.head.orderu);
        array(body.vknots, std::size_t{body.head.nptsv} + body.head.orderv);
        array(body.points, std::size_t{body.head.nptsu} * body.head.nptsv);
        array(body.weights, std::size_t{body.head.nptsu} * body.head.nptsv);
    } else if constexpr (!std::is_empty_v<Body>) {
        pass.value(body);
    }
}

template <class Pass, class Item>
void lay_out_body(Pass& pass, Item& item) {
    std::visit([&](auto& body) { lay_out(pass, body, item.header.flags); }, item.body);
}

}  // namespace quintor

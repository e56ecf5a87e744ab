#include "importers/vdaload/bernstein.h"

#include "platform/fatal.h"

namespace quintor {
namespace {

using matrix = std::vector<std::vector<long double>>;  // its rows

// Every step is a whole number, so the result is exact.
long double binomial(std::size_t n, std::size_t k) {
    long double product = 1;
    for (std::size_t i = 1; i <= k; ++i) product = product * (n - k + i) / i;
    return product;
}

matrix mat_identity(std::size_t n) {
    matrix identity(n, std::vector<long double>(n));
    for (std::size_t i = 0; i < n; ++i) identity[i][i] = 1;
    return identity;
}

// Column i holds the power coefficients of the Bernstein polynomial i.
matrix bernstein_matrix(std::size_t order) {
    const std::size_t degree = order - 1;
    matrix a = mat_identity(order);
    for (std::size_t j = 0; j < order; ++j) {
        for (std::size_t i = 0; i <= j; ++i) {
            const int sign = (j - i) % 2 == 0 ? 1 : -1;
            a[j][i] = sign * binomial(degree, i) * binomial(degree - i, j - i);
        }
    }
    return a;
}

// For a triangular matrix, whose diagonal gives the pivots. Exchanging rows would fill in the
// empty half, and cost six digits at order 24.
matrix gauss_jordan_invert(matrix w) {
    const std::size_t n = w.size();
    matrix b = mat_identity(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < n; ++k) {
            if (k == i) continue;
            const long double factor = -w[k][i] / w[i][i];
            for (std::size_t column = 0; column < n; ++column) {
                w[k][column] += factor * w[i][column];
                b[k][column] += factor * b[i][column];
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (long double& element : b[i]) element /= w[i][i];
    }
    return b;
}

}  // namespace

std::vector<double> bernstein_inverse(std::size_t order) {
    std::vector<double> inverse;
    for (const auto& row : gauss_jordan_invert(bernstein_matrix(order))) {
        for (const long double element : row) inverse.push_back(static_cast<double>(element));
    }
    return inverse;
}

void power_to_bezier::convert(std::span<vec3> values, std::size_t order, std::size_t stride) {
    QUINTOR_ASSERT(order <= highest_order && (order - 1) * stride < values.size());
    std::vector<double>& inverse = inverses_[order];
    if (inverse.empty()) inverse = bernstein_inverse(order);

    // Pole r depends on the coefficients up to r only, so the last pole is put in place first.
    for (std::size_t r = order; r-- > 0;) {
        vec3 pole;
        for (std::size_t k = 0; k <= r; ++k) pole += inverse[r * order + k] * values[k * stride];
        values[r * stride] = pole;
    }
}

}  // namespace quintor

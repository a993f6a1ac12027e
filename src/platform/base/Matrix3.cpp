/*
 * Multiplies and inverts 3 x 3 matrices held row by row, the inverse by way of cofactors.
 */
#include "platform/base/Matrix3.h"

#include <cmath>

#include "platform/base/Failure.h"

namespace kv {

Vector3 MultiplyMatrixVector3(const Matrix3& matrix, const Vector3& vector) {
    const auto times = [&](const Vector3& row) {
        return row[0] * vector[0] + row[1] * vector[1] + row[2] * vector[2];
    };
    return {times(matrix[0]), times(matrix[1]), times(matrix[2])};
}

Matrix3 InvertMatrix3(const Matrix3& m) {
    // Cyclic indices give each cofactor its sign: (0, 1) yields m[1][2] * m[2][0] - m[1][0] *
    // m[2][2].
    const auto cofactor = [&](int row, int column) {
        const int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (column + 1) % 3, c2 = (column + 2) % 3;
        return m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
    };
    const double determinant =
        m[0][1] * cofactor(0, 1) + (m[0][2] * cofactor(0, 2) + m[0][0] * cofactor(0, 0));
    // Negated, so that a determinant that is NaN fails as well.
    if (!(std::abs(determinant) > 0.000001)) RaiseFailure(kErrBadMonitorValues);

    Matrix3 inverse;
    // Row and column are swapped: the inverse needs the cofactors transposed.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) inverse[row][column] = cofactor(column, row) / determinant;
    return inverse;
}

}  // namespace kv

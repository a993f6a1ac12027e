// 3 x 3 matrices, row by row.
#pragma once

#include <array>

namespace kv {

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

Vector3 MultiplyMatrixVector3(const Matrix3& matrix, const Vector3& vector);
// Raises kErrBadMonitorValues when the determinant is within a millionth of 0.
Matrix3 InvertMatrix3(const Matrix3& matrix);

}  // namespace kv

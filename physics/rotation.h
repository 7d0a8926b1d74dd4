// 4 x 4 rotation matrices in OpenGL's column-major layout (row r, column c at index 4c + r), built
// and multiplied in double precision without a GL context, for the balls' orientations.
#pragma once

constexpr int MatrixSize = 16;

void setIdentity(double matrix[MatrixSize]);
void buildRotation(double matrix[MatrixSize], double degrees, double x, double y, double z);
void multiplyMatrices(double result[MatrixSize], const double left[MatrixSize],
                      const double right[MatrixSize]);

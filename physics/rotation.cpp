#include "physics/rotation.h"

#include <cmath>
#include <numbers>

void setIdentity(double matrix[MatrixSize])
{
    for (int i = 0; i < MatrixSize; i++)
    {
        matrix[i] = i % 5 == 0 ? 1.0 : 0.0;
    }
}

// The right-handed rotation about the axis (x, y, z) as glRotated builds it: the axis is scaled to
// unit length first. An axis of length zero has no direction to turn about and gives the identity,
// so a ball at rest or an unlucky random axis can never bring a NaN into an orientation.
void buildRotation(double matrix[MatrixSize], double degrees, double x, double y, double z)
{
    setIdentity(matrix);
    double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0))
    {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    double radians = degrees * std::numbers::pi / 180.0;
    double c = std::cos(radians);
    double s = std::sin(radians);
    double t = 1.0 - c;
    matrix[0] = x * x * t + c;
    matrix[1] = y * x * t + z * s;
    matrix[2] = x * z * t - y * s;
    matrix[4] = x * y * t - z * s;
    matrix[5] = y * y * t + c;
    matrix[6] = y * z * t + x * s;
    matrix[8] = x * z * t + y * s;
    matrix[9] = y * z * t - x * s;
    matrix[10] = z * z * t + c;
}

// result = left x right; the sum over k runs in a fixed order so products are reproducible. The
// result may be either operand.
void multiplyMatrices(double result[MatrixSize], const double left[MatrixSize],
                      const double right[MatrixSize])
{
    double product[MatrixSize];
    for (int column = 0; column < 4; column++)
    {
        for (int row = 0; row < 4; row++)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; k++)
            {
                sum += left[4 * k + row] * right[4 * column + k];
            }
            product[4 * column + row] = sum;
        }
    }
    for (int i = 0; i < MatrixSize; i++)
    {
        result[i] = product[i];
    }
}

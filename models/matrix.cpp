/*
 * Builds and combines 4x4 float transforms stored row-major, with the translation in m[12..14], so
 * points are row vectors. Rotations and translation are composed onto an existing matrix in place,
 * and the inverse handles affine matrices only.
 */
#include "models/matrix.h"

#include <cmath>

void Matrix_Identity(Matrix* M) {
    for (int k = 0; k < 16; k++) M->m[k] = 0.0f;
    M->m[0] = M->m[5] = M->m[10] = M->m[15] = 1.0f;
}

// Out is B times A in row-major terms: each entry is row `row` of B dotted with column `col` of A.
void Matrix_Multiply(const Matrix* A, const Matrix* B, Matrix* Out) {
    // Formed in a temporary so that Out may be A or B.
    Matrix t;
    const float* a = A->m;
    const float* b = B->m;
    for (int row = 0; row < 4; row++) {
        const float* br = b + row * 4;
        for (int col = 0; col < 4; col++) {
            t.m[row * 4 + col] =
                br[0] * a[col] + br[1] * a[4 + col] + br[2] * a[8 + col] + br[3] * a[12 + col];
        }
    }
    *Out = t;
}

namespace {

// Sine and cosine in extended precision, stored as floats.
void Sin_Cos(float angle, float* s, float* c) {
    long double a = angle;
    *s = (float)sinl(a);
    *c = (float)cosl(a);
}

} // namespace

void Matrix_Rotate_X(Matrix* M, float angle) {
    float s, c;
    Sin_Cos(angle, &s, &c);
    Matrix r;
    Matrix_Identity(&r);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    // With r passed as B, the rotation lands on the left of M, so a point is rotated before the
    // old transform acts on it.
    Matrix_Multiply(M, &r, M);
}

void Matrix_Rotate_Y(Matrix* M, float angle) {
    float s, c;
    Sin_Cos(angle, &s, &c);
    Matrix r;
    Matrix_Identity(&r);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    Matrix_Multiply(M, &r, M);
}

void Matrix_Rotate_Z(Matrix* M, float angle) {
    float s, c;
    Sin_Cos(angle, &s, &c);
    Matrix r;
    Matrix_Identity(&r);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    Matrix_Multiply(M, &r, M);
}

void Matrix_Translate(Matrix* M, float x, float y, float z) {
    Matrix t;
    Matrix_Identity(&t);
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    // Same order as the rotations: the shift is applied to a point before M.
    Matrix_Multiply(M, &t, M);
}

// Reads only the upper 3x3 and the translation row; the fourth column is written as 0,0,0,1.
// Returns 0 on a zero determinant, with Out already partly written.
int Matrix_Inverse(const Matrix* In, Matrix* Out) {
    // A copy, so that an aliased Out cannot change what is still to be read.
    const Matrix src = *In;
    const float* m = src.m;
    float* o = Out->m;

    o[0] = m[5] * m[10] - m[9] * m[6];
    o[1] = m[9] * m[2] - m[10] * m[1];
    o[2] = m[6] * m[1] - m[5] * m[2];

    // The determinant, expanded along the first column with the cofactors just stored in o[0..2].
    const float d = (float)((double)m[4] * o[1] + (double)m[0] * o[0] + (double)o[2] * m[8]);
    // Unordered: a determinant that is not a number fails as well.
    if (!(d < 0.0f || d > 0.0f)) return 0;

    o[4] = m[8] * m[6] - m[4] * m[10];
    o[5] = m[0] * m[10] - m[8] * m[2];
    o[6] = m[4] * m[2] - m[0] * m[6];
    o[8] = m[9] * m[4] - m[5] * m[8];
    o[9] = m[8] * m[1] - m[9] * m[0];
    o[10] = m[5] * m[0] - m[4] * m[1];

    o[0] /= d;
    o[1] /= d;
    o[2] /= d;
    o[4] /= d;
    o[5] /= d;
    o[6] /= d;
    o[8] /= d;
    o[9] /= d;
    o[10] /= d;

    // Minus the old translation carried through the inverted 3x3; a pure shift by (1,2,3) gives
    // (-1,-2,-3).
    o[12] = -(o[0] * m[12]) - m[13] * o[4] - m[14] * o[8];
    o[13] = -(o[1] * m[12]) - m[13] * o[5] - m[14] * o[9];
    o[14] = -(o[2] * m[12]) - o[6] * m[13] - m[14] * o[10];

    o[3] = o[7] = o[11] = 0.0f;
    o[15] = 1.0f;
    return 1;
}

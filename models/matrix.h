// 4x4 transforms. Row-major (element k is row k / 4, column k % 4); points are row
// vectors multiplied on the left, p' = p x M, so the translation sits in elements 12 to
// 14. A x B applies A first, then B. Angles in radians. Nothing here allocates.
#pragma once

struct Matrix {
    float m[16];
};

// M := identity.
void Matrix_Identity(Matrix* M);
// Out := B x A: the first argument is the right-hand factor. Out may be A or B.
void Matrix_Multiply(const Matrix* A, const Matrix* B, Matrix* Out);
// M := R x M, so each acts in the matrix's own frame (about its own axis, along its
// own axes).
void Matrix_Rotate_X(Matrix* M, float angle);
void Matrix_Rotate_Y(Matrix* M, float angle);
void Matrix_Rotate_Z(Matrix* M, float angle);
void Matrix_Translate(Matrix* M, float x, float y, float z);
// Out := inverse of the affine matrix In (column 3 of In is not read). In and Out
// must be different matrices. Returns 1, or 0 when the 3 x 3 part is singular (or its
// determinant is not a number); Out then holds only elements 0 to 2 of the adjugate
// and keeps its previous elements 3 to 15, so callers start from an initialised Out
// and skip the result on 0.
int Matrix_Inverse(const Matrix* In, Matrix* Out);

/*
 * Tests the 4 x 4 matrix helpers, which use row vectors: a point is multiplied as p x M, and the
 * translation sits in elements 12 to 14. Make fills the 16 floats row by row, Apply transforms a
 * point the same way, and Expect_Near compares every element. The tests fix the order of
 * Matrix_Multiply's factors and allow its output to alias either input. They check each rotation's
 * direction and that later transforms act in the matrix's own turned frame. They also cover
 * Matrix_Inverse on invertible input and what it leaves in the output when it fails.
 */
#include "models/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// A quarter turn, pi / 2, as a float.
constexpr float kQuarter = 1.5707963267948966f;

// Writes values from m[0] onwards; every caller passes all 16, so no element is left unset.
Matrix Make(std::initializer_list<float> values) {
    Matrix M;
    int k = 0;
    for (float v : values) M.m[k++] = v;
    return M;
}

Matrix Identity() {
    Matrix M;
    Matrix_Identity(&M);
    return M;
}

// p x M for a point (w = 1).
void Apply(const Matrix& M, const float p[3], float out[3]) {
    // Column c of M gives out[c]; row 3 is added with weight 1, which is the translation.
    for (int c = 0; c < 3; c++)
        out[c] = p[0] * M.m[c] + p[1] * M.m[4 + c] + p[2] * M.m[8 + c] + M.m[12 + c];
}

// A tolerance of 0 demands exact equality, which the hand-worked integer cases can meet.
void Expect_Near(const Matrix& got, const Matrix& want, float tol, const char* what) {
    for (int k = 0; k < 16; k++) EXPECT_NEAR(got.m[k], want.m[k], tol) << what << " element " << k;
}

TEST(Matrix, MultiplyTakesTheFirstArgumentAsTheRightHandFactor) {
    // Worked by hand: Out = B x A.
    // A: shear x += 2y... rows (1 2 0 0) (0 1 0 0) (0 0 1 0) (5 6 7 1)
    // B: rows (1 0 0 0) (3 1 0 0) (0 0 2 0) (1 1 1 1)
    // B x A rows: (1 2 0 0); 3*(1 2 0 0) + (0 1 0 0) = (3 7 0 0); 2*(0 0 1 0) = (0 0 2 0);
    // row0 + row1 + row2 + row3 of A = (6 9 8 1).
    const Matrix A = Make({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    const Matrix B = Make({1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1});
    const Matrix want = Make({1, 2, 0, 0, 3, 7, 0, 0, 0, 0, 2, 0, 6, 9, 8, 1});
    Matrix out;
    // Argument order is (A, B, out) but the product is B x A, as the hand-worked rows above show.
    Matrix_Multiply(&A, &B, &out);
    Expect_Near(out, want, 0.0f, "B x A");

    // Aliasing: the result is the same when Out is either factor.
    Matrix a = A, b = B;
    // Out aliases the first factor; the product must still use A's original values, giving the
    // same want.
    Matrix_Multiply(&a, &B, &a);
    Expect_Near(a, want, 0.0f, "Out = A");
    Matrix_Multiply(&A, &b, &b);
    Expect_Near(b, want, 0.0f, "Out = B");
}

TEST(Matrix, MultiplySquaresInPlace) {
    Matrix M = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Matrix want;
    const Matrix copy = M;
    // The expected square comes from a separate output, so it is free of any aliasing effect.
    Matrix_Multiply(&copy, &copy, &want);
    // Row 0 of M x M: (1 2 3 4) x M = (90 100 110 120).
    EXPECT_EQ(want.m[0], 90.0f);
    EXPECT_EQ(want.m[3], 120.0f);
    // All three arguments are the same matrix here.
    Matrix_Multiply(&M, &M, &M);
    Expect_Near(M, want, 0.0f, "M x M in place");
}

// Out = B x A applies the rotation first and then the translation, so the translation row stays
// (1, 0, 0): the rotation never turns it.
TEST(Matrix, TranslationAfterRotationAppliesTheRotationFirst) {
    Matrix A = Identity(), B = Identity(), out;
    Matrix_Translate(&A, 1, 0, 0);
    Matrix_Rotate_Y(&B, kQuarter);
    Matrix_Multiply(&A, &B, &out);
    EXPECT_NEAR(out.m[12], 1.0f, 1e-6f);
    EXPECT_NEAR(out.m[13], 0.0f, 1e-6f);
    EXPECT_NEAR(out.m[14], 0.0f, 1e-6f);
    EXPECT_EQ(out.m[15], 1.0f);
}

TEST(Matrix, RotationsTurnTheirAxesTheDocumentedWay) {
    struct Case {
        void (*rotate)(Matrix*, float);
        float in[3], out[3];
    };
    const Case cases[] = {
        {Matrix_Rotate_X, {0, 1, 0}, {0, 0, 1}}, // y towards z
        {Matrix_Rotate_Y, {0, 0, 1}, {1, 0, 0}}, // z towards x
        {Matrix_Rotate_Z, {1, 0, 0}, {0, 1, 0}}, // x towards y
    };
    for (const Case& c : cases) {
        Matrix M = Identity();
        c.rotate(&M, kQuarter);
        float got[3];
        Apply(M, c.in, got);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], c.out[i], 1e-6f);
    }
}

// A float cannot hold pi exactly, so its sine is about -8.74e-8 rather than 0; the entries must
// keep that small value and not round it away.
TEST(Matrix, RotationOfPiAsAFloatKeepsItsSmallSine) {
    Matrix M = Identity();
    Matrix_Rotate_X(&M, 3.14159265358979f);
    EXPECT_FLOAT_EQ(M.m[6], -8.742278e-8f);
    EXPECT_FLOAT_EQ(M.m[9], 8.742278e-8f);
    EXPECT_EQ(M.m[5], -1.0f);
}

TEST(Matrix, TransformsActInTheMatrixsOwnFrame) {
    Matrix M = Identity();
    Matrix_Rotate_Y(&M, kQuarter);
    // Translate moves along M's already turned z axis, so the origin ends up 10 along the parent's
    // x.
    Matrix_Translate(&M, 0, 0, 10);
    // The origin moved along the turned z axis, which points along the parent's x.
    EXPECT_NEAR(M.m[12], 10.0f, 1e-5f);
    EXPECT_NEAR(M.m[13], 0.0f, 1e-5f);
    EXPECT_NEAR(M.m[14], 0.0f, 1e-5f);

    // A later rotation turns about the object's own axis: the origin stays.
    Matrix_Rotate_X(&M, 0.7f);
    EXPECT_NEAR(M.m[12], 10.0f, 1e-5f);
    EXPECT_NEAR(M.m[14], 0.0f, 1e-5f);
}

TEST(Matrix, InverseOfTranslationAndRotation) {
    Matrix T = Identity(), inv;
    Matrix_Translate(&T, 3, -4, 5);
    // The inverse of a pure translation is the negated translation, exactly (tolerance 0).
    ASSERT_EQ(Matrix_Inverse(&T, &inv), 1);
    Matrix want = Identity();
    want.m[12] = -3;
    want.m[13] = 4;
    want.m[14] = -5;
    Expect_Near(inv, want, 0.0f, "translation");

    Matrix R = Identity();
    Matrix_Rotate_X(&R, 0.3f);
    Matrix_Rotate_Y(&R, -1.1f);
    Matrix_Rotate_Z(&R, 2.0f);
    ASSERT_EQ(Matrix_Inverse(&R, &inv), 1);
    // For a pure rotation the upper 3 x 3 of the inverse is the transpose.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) EXPECT_NEAR(inv.m[r * 4 + c], R.m[c * 4 + r], 1e-6f);
}

TEST(Matrix, InverseTimesItselfIsIdentityInBothOrders) {
    Matrix M = Identity();
    Matrix_Translate(&M, 12.5f, -3, 40);
    Matrix_Rotate_Y(&M, 0.8f);
    Matrix_Rotate_X(&M, -0.4f);
    // Scaling the x row by 2 makes the inverse differ from a transpose; the products must still
    // give identity in both orders.
    for (int k = 0; k < 3; k++) M.m[k] *= 2.0f; // a scaled x axis
    Matrix inv, p, q;
    ASSERT_EQ(Matrix_Inverse(&M, &inv), 1);
    Matrix_Multiply(&M, &inv, &p);
    Matrix_Multiply(&inv, &M, &q);
    Expect_Near(p, Identity(), 1e-5f, "inv x M");
    Expect_Near(q, Identity(), 1e-5f, "M x inv");
}

TEST(Matrix, InverseIgnoresColumnThree) {
    Matrix M = Identity();
    Matrix_Rotate_Z(&M, 0.5f);
    Matrix_Translate(&M, 1, 2, 3);
    Matrix a, b;
    ASSERT_EQ(Matrix_Inverse(&M, &a), 1);
    // Elements 3, 7, 11 and 15 form column 3; changing them, even m[15] to 0, must leave the
    // inverse unchanged.
    M.m[3] = 7;
    M.m[7] = -2;
    M.m[11] = 99;
    M.m[15] = 0;
    ASSERT_EQ(Matrix_Inverse(&M, &b), 1);
    Expect_Near(b, a, 0.0f, "column 3 changed");
}

// Each case is singular, including a NaN entry. Matrix_Inverse returns 0, writes the first row's
// three cofactors and leaves the rest of out as it was.
TEST(Matrix, SingularInverseReturnsZeroAndWritesOnlyTheFirstRow) {
    struct Case {
        const char* name;
        Matrix in;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"zero row 0", Make({0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1})},
        {"equal rows", Make({1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"not a number", Make({nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"all zero", Make({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        Matrix out;
        // A sentinel of 100 + k shows which elements were never written.
        for (int k = 0; k < 16; k++) out.m[k] = 100.0f + k;
        EXPECT_EQ(Matrix_Inverse(&c.in, &out), 0) << c.name;
        const float* m = c.in.m;
        // These are the cofactors for row 0 of out, computed from the input's lower 3 x 3 rows.
        EXPECT_FLOAT_EQ(out.m[0], m[5] * m[10] - m[9] * m[6]) << c.name;
        EXPECT_FLOAT_EQ(out.m[1], m[9] * m[2] - m[10] * m[1]) << c.name;
        EXPECT_FLOAT_EQ(out.m[2], m[6] * m[1] - m[5] * m[2]) << c.name;
        for (int k = 3; k < 16; k++) EXPECT_EQ(out.m[k], 100.0f + k) << c.name << " " << k;
    }
}

} // namespace
